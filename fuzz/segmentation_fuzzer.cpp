// Segmentation of any text by every iterator kind the library offers: grapheme clusters, word
// segments, sentences, segments between line-break opportunities and lines, and the ranges. Each
// kind has its own function below; a new kind gets one more.
//
// The input: a byte choosing line terminators and options, then the text (see Fuzz::Text_Of).
// Checked for every kind: a forward walk gives segments that follow each other without gap or
// overlap from the first character to the last, so that they concatenate to the text; each
// segment's Element is its characters; its character indices and its UTF-8 and UTF-16 code
// unit offsets equal those counted here from the code points; where the iterator walks
// backward (all of them), the backward walk from the end gives the same segments in reverse
// order; the ranges find what the iterators find. For lines, the segments are also those of a
// line splitter written here, and the string's Split_Lines agrees.
#include "fuzz_support.hpp"

#include <algorithm>
#include <qorvi/cursors/character_iterator.hpp>
#include <qorvi/cursors/grapheme_cluster_iterator.hpp>
#include <qorvi/cursors/line_break_iterator.hpp>
#include <qorvi/cursors/line_iterator.hpp>
#include <qorvi/cursors/ranges.hpp>
#include <qorvi/cursors/sentence_iterator.hpp>
#include <qorvi/cursors/word_iterator.hpp>
#include <qorvi/strings/string_vector.hpp>
#include <utility>
#include <vector>

namespace {

namespace Strings = Qorvi::Strings;
using Strings::Line_Terminator;
using Strings::Line_Terminator_Set;
using Strings::Virtual_String;

// The text with its code unit counts before each character.
struct Indexed_Text {
    std::u32string Characters;
    Virtual_String String;
    std::vector<std::int32_t> UTF8_Before;  // [i]: UTF-8 units before character i (0-based)
    std::vector<std::int32_t> UTF16_Before; // the same in UTF-16 units

    explicit Indexed_Text(std::u32string Text) : Characters(std::move(Text)), String(Characters) {
        std::int32_t utf8 = 0;
        std::int32_t utf16 = 0;
        for (const char32_t c : Characters) {
            UTF8_Before.push_back(utf8);
            UTF16_Before.push_back(utf16);
            utf8 += static_cast<std::int32_t>(Fuzz::UTF8_Length(c));
            utf16 += static_cast<std::int32_t>(Fuzz::UTF16_Length(c));
        }
        UTF8_Before.push_back(utf8);
        UTF16_Before.push_back(utf16);
    }

    std::int32_t Length() const { return static_cast<std::int32_t>(Characters.size()); }
    // Characters First .. Last (1-based, inclusive).
    std::u32string Slice(std::int32_t First, std::int32_t Last) const {
        if (Last < First) {
            return {};
        }
        return Characters.substr(static_cast<std::size_t>(First - 1),
                                 static_cast<std::size_t>(Last - First + 1));
    }
};

using Segment = std::pair<std::int32_t, std::int32_t>; // first and last character index

// The checks every non-empty segment passes: its indices, offsets and text.
Segment checked_segment(const Indexed_Text& Text,
                        const Strings::Cursors::Abstract_Segment_Cursor& It) {
    const std::int32_t first = It.First_Character_Index();
    const std::int32_t last = It.Last_Character_Index();
    FUZZ_CHECK(first >= 1 && first <= last && last <= Text.Length());
    FUZZ_CHECK(It.Character_Length() == last - first + 1);
    const auto f = static_cast<std::size_t>(first);
    const auto l = static_cast<std::size_t>(last);
    FUZZ_CHECK(It.First_UTF8_Offset() == Text.UTF8_Before[f - 1]);
    FUZZ_CHECK(It.Last_UTF8_Offset() == Text.UTF8_Before[l] - 1);
    FUZZ_CHECK(It.First_UTF16_Offset() == Text.UTF16_Before[f - 1]);
    FUZZ_CHECK(It.Last_UTF16_Offset() == Text.UTF16_Before[l] - 1);
    FUZZ_CHECK(Fuzz::Checked_Characters(It.Element()) == Text.Slice(first, last));
    FUZZ_CHECK(It.First_Marker().First_Character_Index() == first);
    FUZZ_CHECK(It.Last_Marker().First_Character_Index() == last);
    return {first, last};
}

// Segments that tile the text: each starts after the one before, the first at 1, the last ends
// at the last character.
void check_tiling(const Indexed_Text& Text, const std::vector<Segment>& Segments) {
    std::int32_t next = 1;
    for (const Segment& segment : Segments) {
        FUZZ_CHECK(segment.first == next);
        next = segment.second + 1;
    }
    FUZZ_CHECK(next == Text.Length() + 1);
}

void grapheme_clusters(const Indexed_Text& Text) {
    std::vector<Segment> forward;
    for (auto it = Strings::Before_First_Grapheme_Cluster(Text.String); it.Forward();) {
        forward.push_back(checked_segment(Text, it));
        const std::int32_t width = it.Display_Width();
        FUZZ_CHECK(width == 1 || width == 2);
        it.Is_Emoji();
    }
    check_tiling(Text, forward);

    std::vector<Segment> backward;
    for (auto it = Strings::After_Last_Grapheme_Cluster(Text.String); it.Backward();) {
        backward.push_back(checked_segment(Text, it));
    }
    std::reverse(backward.begin(), backward.end());
    FUZZ_CHECK(backward == forward);

    // The places a cluster iterator can be put at directly.
    const auto first = Strings::At_First_Grapheme_Cluster(Text.String);
    const auto last = Strings::At_Last_Grapheme_Cluster(Text.String);
    FUZZ_CHECK(first.Has_Element() == !forward.empty());
    FUZZ_CHECK(last.Has_Element() == !forward.empty());
    if (!forward.empty()) {
        FUZZ_CHECK(checked_segment(Text, first) == forward.front());
        FUZZ_CHECK(checked_segment(Text, last) == forward.back());
        const auto at_end =
            Strings::At_Grapheme_Cluster(Text.String, Text.String.At_Last_Character());
        FUZZ_CHECK(checked_segment(Text, at_end) == forward.back());
    }
}

bool is_line_break_segment(std::u32string_view Text) {
    static constexpr std::u32string_view breaks[] = {U"\r",     U"\n",     U"\r\n", U"\u0085",
                                                     U"\u2028", U"\u2029", U"\v",   U"\f"};
    return std::find(std::begin(breaks), std::end(breaks), Text) != std::end(breaks);
}

// WSegSpace of Unicode 15.1.
bool is_segment_space(char32_t Code) {
    return Code == 0x20 || Code == 0x1680 || (Code >= 0x2000 && Code <= 0x2006) ||
           (Code >= 0x2008 && Code <= 0x200A) || Code == 0x205F || Code == 0x3000;
}

void words(const Indexed_Text& Text) {
    std::vector<Segment> forward;
    for (auto it = Strings::Before_First_Word(Text.String); it.Forward();) {
        const Segment segment = checked_segment(Text, it);
        forward.push_back(segment);
        const std::u32string characters = Text.Slice(segment.first, segment.second);
        FUZZ_CHECK(it.On_Line_Break() == is_line_break_segment(characters));
        if (it.On_Whitespace()) {
            FUZZ_CHECK(std::all_of(characters.begin(), characters.end(), is_segment_space));
        }
    }
    check_tiling(Text, forward);

    std::vector<Segment> backward;
    for (auto it = Strings::After_Last_Word(Text.String); it.Backward();) {
        backward.push_back(checked_segment(Text, it));
    }
    std::reverse(backward.begin(), backward.end());
    FUZZ_CHECK(backward == forward);
}

void sentences(const Indexed_Text& Text) {
    std::vector<Segment> forward;
    for (auto it = Strings::Before_First_Sentence(Text.String); it.Forward();) {
        forward.push_back(checked_segment(Text, it));
    }
    check_tiling(Text, forward);

    std::vector<Segment> backward;
    for (auto it = Strings::After_Last_Sentence(Text.String); it.Backward();) {
        backward.push_back(checked_segment(Text, it));
    }
    std::reverse(backward.begin(), backward.end());
    FUZZ_CHECK(backward == forward);

    // The range finds the same sentences.
    std::vector<Segment> ranged;
    for (const auto& sentence : Strings::Sentences_Of(Text.String)) {
        ranged.emplace_back(sentence.First_Character_Index(), sentence.Last_Character_Index());
    }
    FUZZ_CHECK(ranged == forward);
}

// Segments between line-break opportunities: the last one ends with a mandatory break exactly
// when the text ends with a line end (it is the end of the text otherwise).
void line_break_segments(const Indexed_Text& Text) {
    std::vector<Segment> forward;
    std::vector<bool> mandatory;
    for (auto it = Strings::Before_First_Line_Segment(Text.String); it.Forward();) {
        forward.push_back(checked_segment(Text, it));
        mandatory.push_back(it.Is_Mandatory_Break());
    }
    check_tiling(Text, forward);

    std::vector<Segment> backward;
    std::vector<bool> mandatory_backward;
    for (auto it = Strings::After_Last_Line_Segment(Text.String); it.Backward();) {
        backward.push_back(checked_segment(Text, it));
        mandatory_backward.push_back(it.Is_Mandatory_Break());
    }
    std::reverse(backward.begin(), backward.end());
    std::reverse(mandatory_backward.begin(), mandatory_backward.end());
    FUZZ_CHECK(backward == forward);
    FUZZ_CHECK(mandatory_backward == mandatory);
}

// The cluster and word ranges find what the iterators find, both ways.
void ranges(const Indexed_Text& Text) {
    std::vector<Segment> clusters;
    for (auto it = Strings::Before_First_Grapheme_Cluster(Text.String); it.Forward();) {
        clusters.emplace_back(it.First_Character_Index(), it.Last_Character_Index());
    }
    std::vector<Segment> ranged;
    for (const auto& cluster : Strings::Grapheme_Clusters_Of(Text.String)) {
        ranged.emplace_back(cluster.First_Character_Index(), cluster.Last_Character_Index());
    }
    FUZZ_CHECK(ranged == clusters);

    std::vector<Segment> words;
    for (auto it = Strings::Before_First_Word(Text.String); it.Forward();) {
        words.emplace_back(it.First_Character_Index(), it.Last_Character_Index());
    }
    std::vector<Segment> backward;
    const auto range = Strings::Words_Of(Text.String);
    for (auto it = range.end(); it != range.begin();) {
        --it;
        backward.emplace_back((*it).First_Character_Index(), (*it).Last_Character_Index());
    }
    std::reverse(backward.begin(), backward.end());
    FUZZ_CHECK(backward == words);
}

// A line as the splitter below finds it: its first character, its length without the
// terminator and the terminator's length.
struct Line {
    std::int32_t First;
    std::int32_t Content;
    std::int32_t Terminator;

    friend bool operator==(const Line&, const Line&) = default;
};

// The length of the terminator of Set that starts at character At, 0 when none does.
std::int32_t terminator_at(const std::u32string& Text, std::size_t At, Line_Terminator_Set Set) {
    const char32_t c = Text[At];
    const bool lf_follows = At + 1 < Text.size() && Text[At + 1] == U'\n';
    switch (c) {
    case U'\r':
        if (Set.Contains(Line_Terminator::CRLF) && lf_follows) {
            return 2;
        }
        return Set.Contains(Line_Terminator::CR) ? 1 : 0;
    case U'\n':
        return Set.Contains(Line_Terminator::LF) ? 1 : 0;
    case U'\u0085':
        return Set.Contains(Line_Terminator::NEL) ? 1 : 0;
    case U'\v':
        return Set.Contains(Line_Terminator::VT) ? 1 : 0;
    case U'\f':
        return Set.Contains(Line_Terminator::FF) ? 1 : 0;
    case U'\u2028':
        return Set.Contains(Line_Terminator::LS) ? 1 : 0;
    case U'\u2029':
        return Set.Contains(Line_Terminator::PS) ? 1 : 0;
    default:
        return 0;
    }
}

std::vector<Line> split_lines(const std::u32string& Text, Line_Terminator_Set Set) {
    std::vector<Line> lines;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < Text.size()) {
        const std::int32_t terminator = terminator_at(Text, at, Set);
        if (terminator != 0) {
            lines.push_back({static_cast<std::int32_t>(start) + 1,
                             static_cast<std::int32_t>(at - start), terminator});
            at += static_cast<std::size_t>(terminator);
            start = at;
        } else {
            ++at;
        }
    }
    if (start < Text.size()) {
        lines.push_back(
            {static_cast<std::int32_t>(start) + 1, static_cast<std::int32_t>(at - start), 0});
    }
    return lines;
}

Line checked_line(const Indexed_Text& Text,
                  const Strings::Cursors::Iterators::Lines::Line_Iterator& It, bool Keep) {
    FUZZ_CHECK(It.Has_Element());
    const std::int32_t first = It.First_Character_Index();
    const std::int32_t terminator_first = It.Terminator_First_Character_Index();
    const std::int32_t terminator_last = It.Terminator_Last_Character_Index();
    const bool has_terminator = It.Has_Line_Terminator();
    Line line{first, 0, 0};
    if (has_terminator) {
        FUZZ_CHECK(terminator_first > first - 1 && terminator_last >= terminator_first);
        line.Content = terminator_first - first;
        line.Terminator = terminator_last - terminator_first + 1;
        FUZZ_CHECK(Fuzz::Checked_Characters(It.Element_Terminator()) ==
                   Text.Slice(terminator_first, terminator_last));
    } else {
        FUZZ_CHECK(terminator_first == Text.Length() + 1 && terminator_last == Text.Length());
        FUZZ_CHECK(It.Element_Terminator().Is_Null());
        line.Content = Text.Length() - first + 1;
    }
    const std::int32_t last = first + line.Content + (Keep ? line.Terminator : 0) - 1;
    FUZZ_CHECK(It.Last_Character_Index() == last);
    if (last >= first) {
        checked_segment(Text, It);
    } else {
        FUZZ_CHECK(It.Element().Is_Null());
    }
    return line;
}

void lines(const Indexed_Text& Text, Line_Terminator_Set Set, bool Keep) {
    const std::vector<Line> expected = split_lines(Text.Characters, Set);
    std::vector<Line> forward;
    for (auto it = Strings::At_First_Line(Text.String, Set, Keep); it.Has_Element(); it.Forward()) {
        forward.push_back(checked_line(Text, it, Keep));
    }
    FUZZ_CHECK(forward == expected);

    std::vector<Line> backward;
    auto it = Strings::At_Last_Line(Text.String, Set, Keep);
    for (bool on_line = it.Has_Element(); on_line; on_line = it.Backward()) {
        backward.push_back(checked_line(Text, it, Keep));
    }
    std::reverse(backward.begin(), backward.end());
    FUZZ_CHECK(backward == expected);

    const auto vector = Text.String.Split_Lines(Set, Keep);
    FUZZ_CHECK(vector.Length() == static_cast<std::int32_t>(expected.size()));
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const Line& line = expected[k];
        const Virtual_String element = vector.Element(static_cast<std::int32_t>(k) + 1);
        FUZZ_CHECK(
            Fuzz::Checked_Characters(element) ==
            Text.Slice(line.First, line.First + line.Content + (Keep ? line.Terminator : 0) - 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Fuzz::Reader in(Data, Size);
    const std::uint8_t options = in.Byte();
    const std::uint8_t set_bits = in.Byte();
    Line_Terminator_Set set;
    for (unsigned k = 0; k < 8; ++k) {
        if ((static_cast<unsigned>(set_bits) >> k & 1U) != 0) {
            set = set | Line_Terminator_Set{static_cast<Line_Terminator>(k)};
        }
    }
    const Indexed_Text text(Fuzz::Text_Of(in.Rest()));
    grapheme_clusters(text);
    words(text);
    sentences(text);
    line_break_segments(text);
    ranges(text);
    lines(text, set, (options & 1) != 0);
    return 0;
}
