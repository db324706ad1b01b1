// Searching one string for another: Find (from the start and from a marker), Find_Last,
// Contains, Count and Replace_All against the same searches on the code points.
//
// Input: a byte giving the pattern's length in characters (0 .. 7) and how the texts are made, a
// byte giving where Find starts from, then the characters: either the rest read as text (see
// Fuzz::Text_Of) or each byte taken as one of a few characters of one to four UTF-8 units (so
// that patterns recur, and a match of bytes that is not a match of characters would show). The
// first characters are the pattern, the next few the replacement, the rest the text. Checked:
// every match is the first (or last) match of the code points, with the marker's character
// indices and UTF-8 offsets; Contains, Count (non-overlapping, from the start; Length + 1 for
// an empty pattern) and Replace_All agree with the code point model.
#include "fuzz_support.hpp"

#include <qorvi/cursors/markers.hpp>
#include <qorvi/cursors/text_search.hpp>
#include <string>

namespace {

using Qorvi::Strings::Virtual_String;
using Qorvi::Strings::Cursors::Markers::Segment_Marker;

// Characters of one to four UTF-8 units, some sharing leading bytes ("é" and "ê", two emoji),
// and a combining mark, so that byte prefixes of one character begin others.
constexpr char32_t alphabet[] = {U'a',      U'b',          U'\u00E9',     U'\u00EA',
                                 U'\u65E5', U'\U0001F600', U'\U0001F601', U'\u0301'};

std::int64_t utf8_units(std::u32string_view Characters) {
    return static_cast<std::int64_t>(Fuzz::Encode_UTF8(Characters).size());
}

// The marker covers characters First .. First + Length - 1 (1-based) of Text.
void check_match(const Segment_Marker& Match, const std::u32string& Text, std::size_t At,
                 std::size_t Length) {
    FUZZ_CHECK(Match.Is_Valid());
    FUZZ_CHECK(Match.First_Character_Index() == static_cast<std::int64_t>(At + 1));
    FUZZ_CHECK(Match.Character_Length() == static_cast<std::int64_t>(Length));
    FUZZ_CHECK(Match.Last_Character_Index() == static_cast<std::int64_t>(At + Length));
    if (Length > 0) {
        const std::u32string_view text(Text);
        FUZZ_CHECK(Match.First_UTF8_Offset() == utf8_units(text.substr(0, At)));
        FUZZ_CHECK(Match.Last_UTF8_Offset() == utf8_units(text.substr(0, At + Length)) - 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Fuzz::Reader in(Data, Size);
    const std::uint8_t shape = in.Byte();
    const std::uint8_t start = in.Byte();
    const std::string_view rest = in.Rest();
    std::u32string all;
    if ((shape & 0x80) != 0) {
        all = Fuzz::Text_Of(rest);
    } else {
        for (const char c : rest) {
            all.push_back(alphabet[static_cast<unsigned char>(c) % std::size(alphabet)]);
        }
    }
    const std::size_t pattern_length = std::min<std::size_t>(shape & 7, all.size());
    const std::size_t by_length =
        std::min<std::size_t>(shape >> 3 & 3, all.size() - pattern_length);
    const std::u32string pattern = all.substr(0, pattern_length);
    const std::u32string by = all.substr(pattern_length, by_length);
    const std::u32string text = all.substr(pattern_length + by_length);
    const Virtual_String s(text);
    const Virtual_String p(pattern);
    const Virtual_String b(by);

    const std::size_t first = text.find(pattern);
    const Segment_Marker found = Find(s, p);
    if (first == std::u32string::npos) {
        FUZZ_CHECK(!found.Is_Valid());
    } else {
        check_match(found, text, first, pattern.size());
    }

    // From a marker on any character (or after the last one).
    const std::size_t from = start % (text.size() + 1); // 0-based
    const Segment_Marker after =
        Find(s, p, Qorvi::Strings::Marker_At(s, static_cast<std::int32_t>(from + 1)));
    const std::size_t next = text.find(pattern, from);
    if (next == std::u32string::npos) {
        FUZZ_CHECK(!after.Is_Valid());
    } else {
        check_match(after, text, next, pattern.size());
    }

    const std::size_t last = text.rfind(pattern);
    const Segment_Marker found_last = Find_Last(s, p);
    if (last == std::u32string::npos) {
        FUZZ_CHECK(!found_last.Is_Valid());
    } else {
        check_match(found_last, text, last, pattern.size());
    }

    FUZZ_CHECK(Contains(s, p) == (first != std::u32string::npos));

    // Count and Replace_All: non-overlapping matches from the start; an empty pattern matches
    // before every character and after the last.
    std::int64_t count = 0;
    std::u32string replaced;
    if (pattern.empty()) {
        count = static_cast<std::int64_t>(text.size()) + 1;
        for (const char32_t c : text) {
            replaced += by;
            replaced.push_back(c);
        }
        replaced += by;
    } else {
        std::size_t at = 0;
        for (std::size_t match = text.find(pattern); match != std::u32string::npos;
             match = text.find(pattern, at)) {
            ++count;
            replaced.append(text, at, match - at);
            replaced += by;
            at = match + pattern.size();
        }
        replaced.append(text, at);
    }
    FUZZ_CHECK(Count(s, p) == count);
    FUZZ_CHECK(Fuzz::Checked_Characters(Replace_All(s, p, b)) == replaced);
    return 0;
}
