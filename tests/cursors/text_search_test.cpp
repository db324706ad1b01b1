// Find, Find_Last, Contains, Count and Replace_All.
#include "test_support.hpp"

#include <qorvi/cursors/text_search.hpp>

namespace {

using namespace Qorvi_Test;
using Qorvi::Program_Error;
using Qorvi::Strings::Contains;
using Qorvi::Strings::Count;
using Qorvi::Strings::Find;
using Qorvi::Strings::Find_Last;
using Qorvi::Strings::Marker_At;
using Qorvi::Strings::Replace_All;
using Qorvi::Strings::Cursors::Markers::Segment_Marker;

// The reference: the match by a walk over the code points, as (first index, last index), or
// (0, 0) when none. Indices are 1-based; an empty pattern matches at From.
std::pair<int, int> naive_find(const std::u32string& text, const std::u32string& pattern,
                               std::size_t from) {
    const std::size_t at = text.find(pattern, from);
    if (at == std::u32string::npos) {
        return {0, 0};
    }
    return {static_cast<int>(at + 1), static_cast<int>(at + pattern.size())};
}

// What a marker covers: its ends and their offsets, read back from the string.
void expect_match(const Virtual_String& s, const Segment_Marker& m, int first, int last) {
    ASSERT_TRUE(m.Is_Valid());
    EXPECT_EQ(m.First_Character_Index(), first);
    EXPECT_EQ(m.Last_Character_Index(), last);
    EXPECT_EQ(m.Character_Length(), last - first + 1);
    if (last >= first) {
        // The offsets are those of a walk of the text.
        const auto at_first = Marker_At(s, first);
        const auto at_last = Marker_At(s, last);
        EXPECT_EQ(m.First_UTF8_Offset(), at_first.First_UTF8_Offset());
        EXPECT_EQ(m.First_UTF16_Offset(), at_first.First_UTF16_Offset());
        EXPECT_EQ(m.Last_UTF8_Offset(), at_last.Last_UTF8_Offset());
        EXPECT_EQ(m.Last_UTF16_Offset(), at_last.Last_UTF16_Offset());
    }
}

TEST(Text_Search, FindAgreesWithACodePointSearch) {
    // Multi-unit characters before and inside the matches; a pattern whose bytes occur inside
    // another character's bytes (U+00E9 is C3 A9; U+00C3 is C3 83, U+00A9 is C2 A9) must not
    // match there.
    const std::u32string text = U"x\u00E9\U0001F600ab\u00C3\u00A9 \u20ACab\U0001F600ab!";
    const std::u32string patterns[] = {U"ab",
                                       U"\U0001F600ab",
                                       U"\u00E9",
                                       U"\u00C3",
                                       U"\u00A9",
                                       U"b!",
                                       U"!",
                                       U"x",
                                       U"zz",
                                       U"ab\u00C3\u00A9 ",
                                       U"\u20ACab\U0001F600ab!",
                                       U"\U0001F600"};
    const Virtual_String s(text);
    for (const std::u32string& pattern : patterns) {
        SCOPED_TRACE(Text(Virtual_String(pattern)));
        // Every start position, the before-first and the after-last one included.
        for (std::size_t from = 0; from <= text.size() + 1; ++from) {
            SCOPED_TRACE(from);
            const auto expected = naive_find(text, pattern, from == 0 ? 0 : from - 1);
            const Segment_Marker m =
                from == 0 ? Find(s, Virtual_String(pattern))
                          : Find(s, Virtual_String(pattern), Marker_At(s, static_cast<int>(from)));
            if (expected.first == 0) {
                EXPECT_FALSE(m.Is_Valid());
                EXPECT_EQ(m.Character_Length(), 0);
            } else {
                expect_match(s, m, expected.first, expected.second);
            }
        }
        const std::size_t last = text.rfind(pattern);
        if (last == std::u32string::npos) {
            EXPECT_FALSE(Find_Last(s, Virtual_String(pattern)).Is_Valid());
            EXPECT_FALSE(Contains(s, Virtual_String(pattern)));
        } else {
            expect_match(s, Find_Last(s, Virtual_String(pattern)), static_cast<int>(last + 1),
                         static_cast<int>(last + pattern.size()));
            EXPECT_TRUE(Contains(s, Virtual_String(pattern)));
        }
    }
}

TEST(Text_Search, FindFromAnIteratorAndFromForeignCursors) {
    const Virtual_String s = "abcabc";
    auto it = s.At_Last_Character(); // on the second "c"; stepped back, so UTF-16 from the end
    it.Backward();
    it.Backward();
    expect_match(s, Find(s, "bc", it), 5, 6);
    const Virtual_String other = "abcabc";
    EXPECT_FALSE(Find(s, "a", Marker_At(other, 1)).Is_Valid());
    EXPECT_FALSE(Find(s, "a", Qorvi::Strings::Cursors::Markers::Character_Marker()).Is_Valid());
    EXPECT_THROW(Find(s, "a", Foreign_Cursor()), Program_Error);
}

TEST(Text_Search, EmptyPatternMatchesEveryPosition) {
    const Virtual_String s = u8"a\U0001F600b";
    const Segment_Marker first = Find(s, "");
    ASSERT_TRUE(first.Is_Valid());
    EXPECT_EQ(first.First_Character_Index(), 1);
    EXPECT_EQ(first.Last_Character_Index(), 0);
    EXPECT_EQ(first.Character_Length(), 0);
    const Segment_Marker from = Find(s, Virtual_String(), Marker_At(s, 3));
    EXPECT_EQ(from.First_Character_Index(), 3);
    EXPECT_EQ(from.First_UTF8_Offset(), 5);
    EXPECT_EQ(from.First_UTF16_Offset(), 3);
    EXPECT_EQ(from.Last_Character_Index(), 2);
    const Segment_Marker last = Find_Last(s, "");
    EXPECT_EQ(last.First_Character_Index(), 4);
    EXPECT_EQ(last.Character_Length(), 0);
    EXPECT_TRUE(Contains(s, ""));
    EXPECT_EQ(Count(s, ""), 4);
    EXPECT_EQ(Text(Replace_All(s, "", "-")), "-a-\xF0\x9F\x98\x80-b-");
    // An empty text: one empty match.
    const Virtual_String null;
    EXPECT_TRUE(Find(null, "").Is_Valid());
    EXPECT_EQ(Count(null, ""), 1);
    EXPECT_EQ(Text(Replace_All(null, "", "x")), "x");
    EXPECT_FALSE(Find(null, "a").Is_Valid());
    EXPECT_FALSE(Contains(null, "a"));
}

TEST(Text_Search, CountAndReplaceAllAreNonOverlapping) {
    const struct {
        const char* text;
        const char* pattern;
        const char* by;
        std::int64_t count;
        const char* replaced;
    } cases[] = {
        {"aaaa", "aa", "b", 2, "bb"},
        {"aaaaa", "aa", "", 2, "a"},
        {"a cat, a hat", "at", "og", 2, "a cog, a hog"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9", "\xF0\x9F\x98\x80", 2,
         "\xF0\x9F\x98\x80t\xF0\x9F\x98\x80"},
        {"no match", "xyz", "!", 0, "no match"},
        {"abab", "abab", "", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Virtual_String s = c.text;
        EXPECT_EQ(Count(s, c.pattern), c.count);
        const Virtual_String replaced = Replace_All(s, c.pattern, c.by);
        EXPECT_EQ(Text(replaced), c.replaced);
        // The result's length is that of its text (the runs between matches are counted).
        EXPECT_EQ(replaced.Character_Length(), Virtual_String(c.replaced).Character_Length());
    }
    // Without a match the result shares the text.
    const Virtual_String long_text(std::string(100, 'x'));
    const Virtual_String same = Replace_All(long_text, "y", "z");
    EXPECT_EQ(same.UTF8_View().data(), long_text.UTF8_View().data());
}

TEST(Text_Search, FoundMarkerFollowsEditsOfTheString) {
    Virtual_String s = u8"one \u00E9two three";
    const Segment_Marker match = Find(s, u8"\u00E9two");
    expect_match(s, match, 5, 8);
    // Text inserted before the match moves it; the match keeps its text.
    s.Prepend(Virtual_String(u8"\U0001F600 "));
    EXPECT_EQ(match.First_Character_Index(), 7);
    EXPECT_EQ(match.First_UTF8_Offset(), 9);
    EXPECT_EQ(match.First_UTF16_Offset(), 7);
    EXPECT_EQ(Text(match.Element()), "\xC3\xA9two");
    // Text inserted inside the match widens it.
    s.Insert(Marker_At(s, 8), U'-');
    EXPECT_EQ(Text(match.Element()), "\xC3\xA9-two");
    // Text after it changes nothing.
    s.Append(Virtual_String("!"));
    EXPECT_EQ(match.Last_Character_Index(), 11);
    // Removing an end loses the match.
    s.Delete(Marker_At(s, 7), Marker_At(s, 7));
    EXPECT_FALSE(match.Is_Valid());
    EXPECT_EQ(Text(s), "\xF0\x9F\x98\x80 one -two three!");
    // The string going away detaches a match.
    Segment_Marker orphan;
    {
        const Virtual_String temporary = "abc";
        orphan = Find(temporary, "b");
        EXPECT_TRUE(orphan.Is_Valid());
    }
    EXPECT_FALSE(orphan.Is_Valid());
}

TEST(Text_Search, LongTextMatchesAcrossBlocks) {
    // Matches far into a long mixed text: their indices and UTF-16 offsets are counted over
    // many blocks of code units.
    std::u32string text;
    for (int i = 0; i < 2000; ++i) {
        text += U"ab\u00E9\u20AC\U0001F600 ";
    }
    text += U"needle";
    text += U"\U0001F600 needle";
    const Virtual_String s(text);
    const std::size_t first = text.find(U"needle");
    const std::size_t last = text.rfind(U"needle");
    expect_match(s, Find(s, "needle"), static_cast<int>(first + 1), static_cast<int>(first + 6));
    expect_match(s, Find_Last(s, "needle"), static_cast<int>(last + 1), static_cast<int>(last + 6));
    EXPECT_EQ(Count(s, "needle"), 2);
    EXPECT_EQ(Count(s, u8"\U0001F600"), 2001);
}

} // namespace
