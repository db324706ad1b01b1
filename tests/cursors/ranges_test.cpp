// The ranges of characters, grapheme clusters, words and lines: the same elements as the
// iterators (the official break test files through the ranges), both directions, the segment
// values' queries, the standard algorithms, and walks over a string edited underneath.
#include "segmentation_test_files.hpp"
#include "test_support.hpp"

#include <algorithm>
#include <qorvi/cursors/grapheme_cluster_iterator.hpp>
#include <qorvi/cursors/line_iterator.hpp>
#include <qorvi/cursors/ranges.hpp>
#include <qorvi/cursors/word_iterator.hpp>
#include <qorvi/strings/string_vector.hpp>
#include <ranges>
#include <tuple>

namespace {

using namespace Qorvi_Test;
using Qorvi::Constraint_Error;
using Qorvi::Strings::Characters_Of;
using Qorvi::Strings::Grapheme_Clusters_Of;
using Qorvi::Strings::Line_Terminator;
using Qorvi::Strings::Line_Terminator_Set;
using Qorvi::Strings::Lines_Of;
using Qorvi::Strings::Words_Of;
using Qorvi::Strings::Cursors::Iterators::Words::Element_Kind;
namespace Ranges = Qorvi::Strings::Ranges;

static_assert(std::ranges::bidirectional_range<Ranges::Character_Range>);
static_assert(std::ranges::bidirectional_range<Ranges::Grapheme_Cluster_Range>);
static_assert(std::ranges::bidirectional_range<Ranges::Word_Range>);
static_assert(std::ranges::bidirectional_range<Ranges::Sentence_Range>);
static_assert(std::ranges::bidirectional_range<Ranges::Line_Range>);
static_assert(std::ranges::borrowed_range<Ranges::Grapheme_Cluster_Range>);
static_assert(std::same_as<std::ranges::range_value_t<Ranges::Character_Range>, char32_t>);

// The elements of a bidirectional range, walked from its end back to its begin.
template <typename Range>
auto walk_backward(const Range& range) {
    std::vector<std::ranges::range_value_t<Range>> result;
    const auto first = range.begin();
    for (auto it = range.end(); it != first;) {
        --it;
        result.push_back(*it);
    }
    return result;
}

// Where a segment lies: indices, UTF-8 and UTF-16 offsets of both ends.
using Place = std::tuple<int, int, int, int, int, int>;

template <typename Segment>
Place place_of(const Segment& s) {
    return {s.First_Character_Index(), s.Last_Character_Index(), s.First_UTF8_Offset(),
            s.Last_UTF8_Offset(),      s.First_UTF16_Offset(),   s.Last_UTF16_Offset()};
}

// The places of segments of the given lengths in Text.
std::vector<Place> expected_places(const std::u32string& text,
                                   const std::vector<std::size_t>& lengths) {
    std::vector<Place> places;
    int index = 0;
    int utf8 = 0;
    int utf16 = 0;
    for (const std::size_t length : lengths) {
        Place p{index + 1, index + static_cast<int>(length), utf8, 0, utf16, 0};
        for (std::size_t i = 0; i < length; ++i) {
            const char32_t c = text[static_cast<std::size_t>(index) + i];
            const int size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
            std::get<3>(p) = utf8 + size - 1;
            std::get<5>(p) = utf16 + (size == 4 ? 1 : 0);
            utf8 += size;
            utf16 += size == 4 ? 2 : 1;
        }
        places.push_back(p);
        index += static_cast<int>(length);
    }
    return places;
}

TEST(Ranges_Conformance, GraphemeClustersOfEveryLineBothWays) {
    const auto cases = Segmentation_Test::read_break_cases("auxiliary/GraphemeBreakTest.txt");
    ASSERT_GT(cases.size(), 1000u);
    for (const auto& test : cases) {
        SCOPED_TRACE("GraphemeBreakTest.txt line " + std::to_string(test.Line));
        const Virtual_String s(test.Text);
        const std::vector<Place> expected = expected_places(test.Text, test.Segments);
        std::vector<Place> forward;
        for (const auto& cluster : Grapheme_Clusters_Of(s)) {
            forward.push_back(place_of(cluster));
        }
        EXPECT_EQ(forward, expected);
        // Backward from the end: UTF-16 offsets are known from the end there and reported
        // from the start.
        std::vector<Place> backward;
        for (const auto& cluster : walk_backward(Grapheme_Clusters_Of(s))) {
            backward.insert(backward.begin(), place_of(cluster));
        }
        EXPECT_EQ(backward, expected);
    }
}

TEST(Ranges_Conformance, WordsOfEveryLineBothWays) {
    const auto cases = Segmentation_Test::read_break_cases("auxiliary/WordBreakTest.txt");
    ASSERT_GT(cases.size(), 1000u);
    for (const auto& test : cases) {
        SCOPED_TRACE("WordBreakTest.txt line " + std::to_string(test.Line));
        const Virtual_String s(test.Text);
        std::vector<Place> forward;
        for (const auto& word : Words_Of(s)) {
            forward.push_back(place_of(word));
        }
        EXPECT_EQ(forward, expected_places(test.Text, test.Segments));
        std::vector<Place> backward;
        for (const auto& word : walk_backward(Words_Of(s))) {
            backward.insert(backward.begin(), place_of(word));
        }
        EXPECT_EQ(backward, forward);
    }
}

TEST(Ranges_Conformance, SentencesOfEveryLineBothWays) {
    const auto cases = Segmentation_Test::read_break_cases("auxiliary/SentenceBreakTest.txt");
    ASSERT_GT(cases.size(), 400u);
    for (const auto& test : cases) {
        SCOPED_TRACE("SentenceBreakTest.txt line " + std::to_string(test.Line));
        const Virtual_String s(test.Text);
        std::vector<Place> forward;
        for (const auto& sentence : Qorvi::Strings::Sentences_Of(s)) {
            forward.push_back(place_of(sentence));
        }
        EXPECT_EQ(forward, expected_places(test.Text, test.Segments));
        std::vector<Place> backward;
        for (const auto& sentence : walk_backward(Qorvi::Strings::Sentences_Of(s))) {
            backward.insert(backward.begin(), place_of(sentence));
        }
        EXPECT_EQ(backward, forward);
    }
}

const char* const sample_texts[] = {
    "",
    "a",
    "Cafe\xCC\x81 \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 ok",
    "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xAF\xE6\x97\xA5\xE6\x9C\xAC 1\xE2\x83\xA3\r\n",
    "Hello,  world!\tIt's 3.14\xE2\x80\xA8next\r\nline\n\nend",
    "\r\n\r\n",
};

TEST(Ranges, CharactersBothWaysAndWithAlgorithms) {
    for (const char* text : sample_texts) {
        SCOPED_TRACE(text);
        const Virtual_String s(text);
        const std::u32string expected = Qorvi::Strings::Conversions::To_Wide_Wide_String(s);
        std::u32string forward;
        for (const char32_t c : Characters_Of(s)) {
            forward += c;
        }
        EXPECT_EQ(forward, expected);
        std::u32string backward;
        for (const char32_t c : walk_backward(Characters_Of(s))) {
            backward.insert(backward.begin(), c);
        }
        EXPECT_EQ(backward, expected);
        EXPECT_EQ(std::ranges::distance(Characters_Of(s)), s.Character_Length());
        EXPECT_EQ(std::ranges::count(Characters_Of(s), U' '), std::ranges::count(expected, U' '));
    }
    const Virtual_String s = u8"x\u00E9\U0001F600y";
    const auto found = std::ranges::find(Characters_Of(s), U'\U0001F600');
    ASSERT_NE(found, Characters_Of(s).end());
    EXPECT_EQ(*std::ranges::next(found), U'y');
    EXPECT_EQ(*std::ranges::prev(found), U'\u00E9');
    EXPECT_EQ(Characters_Of(s).front(), U'x');
    EXPECT_EQ(Characters_Of(s).back(), U'y');
    EXPECT_TRUE(Characters_Of(Qorvi::Strings::Empty_Virtual_String).empty());
    EXPECT_TRUE(Ranges::Character_Range().empty());
}

TEST(Ranges, ClusterValuesMatchTheIterator) {
    for (const char* text : sample_texts) {
        SCOPED_TRACE(text);
        const Virtual_String s(text);
        auto it = Qorvi::Strings::Before_First_Grapheme_Cluster(s);
        for (const auto& cluster : Grapheme_Clusters_Of(s)) {
            ASSERT_TRUE(it.Forward());
            EXPECT_EQ(cluster.Text(), it.Element());
            EXPECT_EQ(cluster.Character_Length(), it.Character_Length());
            EXPECT_EQ(cluster.Display_Width(), it.Display_Width());
            EXPECT_EQ(cluster.Is_Emoji(), it.Is_Emoji());
        }
        EXPECT_FALSE(it.Forward());
    }
    // A cluster that is the whole text shares it.
    const Virtual_String family(
        std::string("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"));
    const auto only = Grapheme_Clusters_Of(family).front();
    EXPECT_EQ(only.Text().UTF8_View().data(), family.UTF8_View().data());
    EXPECT_EQ(only.Display_Width(), 2);
    EXPECT_TRUE(only.Is_Emoji());
    // A value that no range gave has no text to read.
    EXPECT_THROW(Ranges::Grapheme_Cluster().Text(), Constraint_Error);
}

TEST(Ranges, WordKindsMatchTheIterator) {
    for (const char* text : sample_texts) {
        SCOPED_TRACE(text);
        const Virtual_String s(text);
        auto it = Qorvi::Strings::Before_First_Word(s);
        for (const auto& word : Words_Of(s)) {
            ASSERT_TRUE(it.Forward());
            EXPECT_EQ(word.Text(), it.Element());
            EXPECT_EQ(word.Kind() == Element_Kind::WHITESPACE, it.On_Whitespace());
            EXPECT_EQ(word.Kind() == Element_Kind::LINE_BREAK, it.On_Line_Break());
        }
        EXPECT_FALSE(it.Forward());
    }
}

// Clang before 16 can not compile the range adaptors of libstdc++ 12 at all; the ranges are
// checked with them where the adaptors themselves build.
#if !defined(__clang__) || __clang_major__ >= 16
TEST(Ranges, WorkWithTheRangeAdaptors) {
    const Virtual_String s = "Hello,  world! 42";
    std::vector<std::string> words;
    for (const auto& word : Words_Of(s) | std::views::filter([](const Ranges::Word& w) {
                                return w.Kind() == Element_Kind::TEXT;
                            })) {
        words.push_back(Text(word.Text()));
    }
    EXPECT_EQ(words, (std::vector<std::string>{"Hello", ",", "world", "!", "42"}));
    std::u32string reversed;
    for (const char32_t c : Characters_Of(s) | std::views::reverse | std::views::take(2)) {
        reversed += c;
    }
    EXPECT_EQ(reversed, U"24");
    std::vector<std::string> last_lines;
    const Virtual_String text = "a\nb\nc";
    for (const auto& line : Lines_Of(text) | std::views::reverse | std::views::take(2)) {
        last_lines.push_back(Text(line.Text()));
    }
    EXPECT_EQ(last_lines, (std::vector<std::string>{"c", "b"}));
}
#endif

// A line as the iterator reports it: text, terminator and place.
struct Line_Record {
    std::string text;
    bool has_terminator;
    std::string terminator;
    Place place;
    friend bool operator==(const Line_Record&, const Line_Record&) = default;
};

void PrintTo(const Line_Record& r, std::ostream* os) {
    *os << '"' << r.text << "\" terminator \"" << r.terminator << "\" at " << std::get<0>(r.place)
        << ".." << std::get<1>(r.place);
}

TEST(Ranges, LinesMatchTheIteratorBothWays) {
    const Line_Terminator_Set sets[] = {
        Qorvi::Strings::New_Line_Function, Line_Terminator_Set{Line_Terminator::LF},
        Line_Terminator_Set{Line_Terminator::CR, Line_Terminator::LF, Line_Terminator::LS}};
    for (const char* text : sample_texts) {
        for (const Line_Terminator_Set& terminators : sets) {
            for (const bool keep : {false, true}) {
                SCOPED_TRACE(std::string(text) + (keep ? " keeping terminators" : ""));
                const Virtual_String s(text);
                std::vector<Line_Record> expected;
                for (auto it = Qorvi::Strings::At_First_Line(s, terminators, keep);
                     it.Has_Element(); it.Forward()) {
                    const Virtual_String terminator = it.Element_Terminator();
                    // The iterator's element of an empty line is null; the range gives an
                    // empty string, as Split_Lines does.
                    // An empty first line ends before the first character: the iterator has
                    // no offset to give there, the range gives -1 (just before offset 0).
                    const bool before_first = it.Last_Character_Index() == 0;
                    expected.push_back(
                        {Text(it.Element()),
                         it.Has_Line_Terminator(),
                         Text(terminator),
                         {it.First_Character_Index(), it.Last_Character_Index(),
                          it.First_UTF8_Offset(), before_first ? -1 : it.Last_UTF8_Offset(),
                          it.First_UTF16_Offset(), before_first ? -1 : it.Last_UTF16_Offset()}});
                }
                std::vector<Line_Record> forward;
                for (const auto& line : Lines_Of(s, terminators, keep)) {
                    EXPECT_FALSE(line.Text().Is_Null());
                    forward.push_back({Text(line.Text()), line.Has_Line_Terminator(),
                                       Text(line.Terminator()), place_of(line)});
                }
                EXPECT_EQ(forward, expected);
                std::vector<Line_Record> backward;
                for (const auto& line : walk_backward(Lines_Of(s, terminators, keep))) {
                    backward.insert(backward.begin(),
                                    {Text(line.Text()), line.Has_Line_Terminator(),
                                     Text(line.Terminator()), place_of(line)});
                }
                EXPECT_EQ(backward, expected);
            }
        }
    }
}

TEST(Ranges, LinesAgreeWithSplitLines) {
    const Virtual_String s = "one\r\ntwo\n\nthree";
    std::vector<std::string> lines;
    for (const auto& line : Lines_Of(s)) {
        lines.push_back(Text(line.Text()));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three"}));
    const auto split = s.Split_Lines();
    EXPECT_EQ(static_cast<std::size_t>(split.Length()), lines.size());
}

TEST(Ranges, WalkOverAnEditedStringNeverReadsOutsideIt) {
    // Ranges do not follow edits: a walk over a string that shrinks underneath it raises, and
    // one over a string whose text is replaced reads the new text by offset.
    Virtual_String s(std::string(40, 'a') + "\xC3\xA9");
    auto characters = Characters_Of(s);
    auto it = characters.begin();
    ++it;
    s.Clear();
    EXPECT_THROW(++it, Constraint_Error);

    Virtual_String t(std::string(40, 'b'));
    auto clusters = Grapheme_Clusters_Of(t);
    auto cluster = clusters.begin();
    t = Virtual_String("xy");
    int steps = 0;
    for (; cluster != clusters.end() && steps < 10; ++cluster, ++steps) {
        const std::string part = Text((*cluster).Text());
        EXPECT_NE(std::string("xy").find(part), std::string::npos) << part;
    }
    EXPECT_LT(steps, 10);
}

} // namespace
