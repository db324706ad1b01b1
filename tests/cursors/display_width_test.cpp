// Terminal_Width of clusters and strings, against glibc's wcwidth for every character it knows,
// with the deliberate differences the header lists.

#include <clocale>
#include <cwchar>
#include <gtest/gtest.h>
#include <qorvi/cursors/display_width.hpp>
#include <qorvi/cursors/grapheme_cluster_iterator.hpp>
#include <qorvi/strings/virtual_string.hpp>
#include <qorvi/ucd/characters.hpp>
#include <string>
#include <vector>

namespace {

using Qorvi::Strings::Virtual_String;
using namespace Qorvi::Strings;

// The characters where this library differs from wcwidth on purpose, and its width for them.
int deliberate_width(char32_t c) {
    if (c == 0xAD) {
        return 0; // a default-ignorable format character
    }
    if ((c >= 0x600 && c <= 0x605) || c == 0x6DD || c == 0x70F || c == 0x890 || c == 0x891 ||
        c == 0x8E2 || c == 0x110BD || c == 0x110CD || (c >= 0xFFF9 && c <= 0xFFFB) ||
        (c >= 0x13430 && c <= 0x1343F)) {
        return 1; // format characters that are drawn (not default-ignorable)
    }
    if (c >= 0x3248 && c <= 0x324F) {
        return 1; // East Asian Ambiguous
    }
    if (c >= 0x4DC0 && c <= 0x4DFF) {
        return 1; // East Asian Neutral, though next to the ideographs
    }
    if ((c >= 0x1160 && c <= 0x11FF) || (c >= 0xD7B0 && c <= 0xD7FF)) {
        return 1; // a lone Hangul vowel or final consonant
    }
    if (c >= 0x1F1E6 && c <= 0x1F1FF) {
        return 2; // a lone regional indicator, shown as an emoji
    }
    return -1;
}

TEST(Terminal_Width, AgreesWithWcwidthOnEveryCharacterItKnows) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    int compared = 0;
    std::vector<char32_t> differing;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        const int expected = ::wcwidth(static_cast<wchar_t>(c));
        if (expected < 0) {
            continue; // not known to glibc (or a control character)
        }
        const Virtual_String s(std::u32string(1, c));
        const int deliberate = deliberate_width(c);
        const int width = Utilities::Terminal_Width(s);
        compared += 1;
        if (width != (deliberate >= 0 ? deliberate : expected)) {
            differing.push_back(c);
        }
        const auto it = At_First_Grapheme_Cluster(s);
        EXPECT_EQ(it.Terminal_Width(), width);
    }
    EXPECT_GT(compared, 200000);
    std::string listed;
    for (std::size_t i = 0; i < differing.size() && i < 40; ++i) {
        char hex[16];
        std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(differing[i]));
        listed += hex;
    }
    EXPECT_TRUE(differing.empty()) << differing.size() << " characters differ:" << listed;
    std::setlocale(LC_CTYPE, "C");
}

TEST(Terminal_Width, ClustersAndStrings) {
    const std::pair<std::u32string, std::int32_t> cases[] = {
        {U"", 0},
        {U"abc", 3},
        {U"a\tb\r\n", 2},                   // control characters draw nothing
        {U"\u200B\u2060\uFEFF", 0},         // default-ignorable format characters
        {U"\u0301\u20DD", 0},               // a cluster of marks alone
        {U"e\u0301", 1},                    // a mark on a base
        {U"\u4E00\u3042", 4},               // wide characters
        {U"\U0001F469\u200D\U0001F4BB", 2}, // one emoji sequence
        {U"\u263A\uFE0F", 2},
        {U"\u0600", 1},             // a drawn format character
        {U"\u1100\u1161\u11A8", 2}, // one Hangul syllable of jamo
    };
    for (const auto& [text, width] : cases) {
        const Virtual_String s(text);
        SCOPED_TRACE(s.Image());
        EXPECT_EQ(Utilities::Terminal_Width(s), width);
        std::int32_t sum = 0;
        for (auto it = Before_First_Grapheme_Cluster(s); it.Forward();) {
            sum += it.Terminal_Width();
        }
        EXPECT_EQ(sum, width);
    }
    const Cursors::Iterators::Grapheme_Clusters::Grapheme_Cluster_Iterator detached;
    EXPECT_EQ(detached.Terminal_Width(), 0);
}

} // namespace
