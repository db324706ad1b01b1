// Line_Break_Iterator and its factories: LineBreakTest.txt in full, both ways and from every
// character, and which breaks are mandatory.

#include "segmentation_test_files.hpp"

#include <gtest/gtest.h>
#include <qorvi/cursors/character_iterator.hpp>
#include <qorvi/cursors/line_break_iterator.hpp>
#include <qorvi/strings/conversions.hpp>
#include <qorvi/strings/virtual_string.hpp>
#include <string>
#include <vector>

namespace {

using Qorvi::Strings::Virtual_String;
using namespace Qorvi::Strings;

struct Span {
    Qorvi::Character_Count First;
    Qorvi::Character_Count Length;
    std::int32_t First_UTF16;
    bool Mandatory;
    friend bool operator==(const Span&, const Span&) = default;
};

Span span_of(const Cursors::Iterators::Line_Breaks::Line_Break_Iterator& it) {
    return {it.First_Character_Index(), it.Character_Length(), it.First_UTF16_Offset(),
            it.Is_Mandatory_Break()};
}

TEST(Line_Break_Iterator_Conformance, EveryLineForwardBackwardAndFromEveryCharacter) {
    const auto cases = Segmentation_Test::read_break_cases("auxiliary/LineBreakTest.txt");
    ASSERT_GT(cases.size(), 7000u);
    for (const auto& test : cases) {
        SCOPED_TRACE("LineBreakTest.txt line " + std::to_string(test.Line) + ": " + test.Source);
        const Virtual_String s(test.Text);
        std::vector<Span> forward;
        std::vector<std::size_t> lengths;
        for (auto it = Before_First_Line_Segment(s); it.Forward();) {
            forward.push_back(span_of(it));
            lengths.push_back(static_cast<std::size_t>(it.Character_Length()));
        }
        ASSERT_EQ(lengths, test.Segments);
        std::vector<Span> backward;
        for (auto it = After_Last_Line_Segment(s); it.Backward();) {
            backward.insert(backward.begin(), span_of(it));
        }
        EXPECT_EQ(backward, forward);
        auto character = s.At_First_Character();
        for (const Span& span : forward) {
            for (Qorvi::Character_Count i = 0; i < span.Length; ++i) {
                EXPECT_EQ(span_of(At_Line_Segment(s, character)), span);
                character.Forward();
            }
        }
    }
}

TEST(Line_Break_Iterator, RandomTextBothWaysAndFromAnywhere) {
    // Characters of the classes the quick walk settles itself and of those it leaves to the
    // full rules: spaces after ZW, OP, QU, CL, CP and B2, marks, joiners, numbers, regional
    // indicators, emoji bases and modifiers, Brahmic aksaras, quotation marks.
    const std::u32string pool =
        U"a1 $%.,-()[\u201C\u201D\u00AB\u00BB\"\u200B\u2060\u00A0\u0301\u200D\u2014"
        U"\u3002\u65E5\u3041\u05D0\n\r\u000B\u0085\U0001F1FA\U0001F1F8\U0001F44D"
        U"\U0001F3FB\u1B05\u1B44\u25CC\U00011003\u1B72\t/!?";
    std::uint32_t state = 77;
    for (int round = 0; round < 800; ++round) {
        std::u32string text;
        const std::uint32_t length = 1 + static_cast<std::uint32_t>(round % 30);
        for (std::uint32_t i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            text += pool[(state >> 16) % pool.size()];
        }
        const Virtual_String s(text);
        SCOPED_TRACE(s.Image());
        std::vector<Span> forward;
        for (auto it = Before_First_Line_Segment(s); it.Forward();) {
            forward.push_back(span_of(it));
        }
        std::vector<Span> backward;
        for (auto it = After_Last_Line_Segment(s); it.Backward();) {
            backward.insert(backward.begin(), span_of(it));
        }
        EXPECT_EQ(backward, forward);
        auto character = s.At_First_Character();
        for (const Span& span : forward) {
            for (Qorvi::Character_Count i = 0; i < span.Length; ++i) {
                EXPECT_EQ(span_of(At_Line_Segment(s, character)), span);
                character.Forward();
            }
        }
    }
}

TEST(Line_Break_Iterator, SegmentsAndMandatoryBreaks) {
    struct Case {
        std::u32string Text;
        std::vector<std::pair<std::u32string, bool>> Segments;
    };
    const Case cases[] = {
        {U"The quick (\u201Cbrown\u201D) fox",
         {{U"The ", false}, {U"quick ", false}, {U"(\u201Cbrown\u201D) ", false}, {U"fox", false}}},
        {U"one\ntwo\r\nthree\u2028four",
         {{U"one\n", true}, {U"two\r\n", true}, {U"three\u2028", true}, {U"four", false}}},
        {U"\u65E5\u672C\u8A9E\u3002",
         {{U"\u65E5", false}, {U"\u672C", false}, {U"\u8A9E\u3002", false}}},
        {U"$(12.50) well-known", {{U"$(12.50) ", false}, {U"well-", false}, {U"known", false}}},
        {U"a\u00A0b c\u200Bd", {{U"a\u00A0b ", false}, {U"c\u200B", false}, {U"d", false}}},
        {U"end\n", {{U"end\n", true}}},
    };
    for (const auto& test : cases) {
        const Virtual_String s(test.Text);
        SCOPED_TRACE(s.Image());
        std::vector<std::pair<std::u32string, bool>> found;
        for (auto it = At_First_Line_Segment(s); it.Has_Element(); it.Forward()) {
            found.emplace_back(Conversions::To_Wide_Wide_String(it.Element()),
                               it.Is_Mandatory_Break());
        }
        EXPECT_EQ(found, test.Segments);
    }
}

TEST(Line_Break_Iterator, PlacesAndDetachedUse) {
    const Virtual_String s("ab cd\n");
    auto last = At_Last_Line_Segment(s);
    EXPECT_EQ(Conversions::To_UTF_8_String(last.Element()), "cd\n");
    EXPECT_TRUE(last.Is_Mandatory_Break());
    ASSERT_TRUE(last.Backward());
    EXPECT_FALSE(last.Is_Mandatory_Break());
    EXPECT_FALSE(last.Backward());
    EXPECT_FALSE(last.Is_Mandatory_Break());

    const Virtual_String empty("");
    EXPECT_FALSE(At_First_Line_Segment(empty).Has_Element());
    EXPECT_FALSE(At_Last_Line_Segment(empty).Has_Element());

    const Virtual_String copy = s;
    auto foreign = copy.At_First_Character();
    auto detached = At_Line_Segment(s, foreign);
    EXPECT_FALSE(detached.Is_Valid());
    EXPECT_THROW(detached.Forward(), Qorvi::Constraint_Error);
    EXPECT_THROW(detached.Backward(), Qorvi::Constraint_Error);
    EXPECT_THROW((void)detached.Is_Mandatory_Break(), Qorvi::Constraint_Error);
}

} // namespace
