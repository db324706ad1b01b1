// Word_Iterator and its factories.

#include "segmentation_test_files.hpp"

#include <gtest/gtest.h>
#include <qorvi/cursors/character_iterator.hpp>
#include <qorvi/cursors/word_iterator.hpp>
#include <qorvi/strings/conversions.hpp>
#include <qorvi/strings/virtual_string.hpp>
#include <string>
#include <utility>
#include <vector>

namespace {

using Qorvi::Strings::Virtual_String;
using Qorvi::Strings::Cursors::Iterators::Words::Element_Kind;
using namespace Qorvi::Strings;

TEST(Word_Iterator_Conformance, EveryLineForward) {
    const auto cases = Segmentation_Test::read_break_cases("auxiliary/WordBreakTest.txt");
    ASSERT_GT(cases.size(), 1800u);
    for (const auto& test : cases) {
        SCOPED_TRACE("WordBreakTest.txt line " + std::to_string(test.Line) + ": " + test.Source);
        const Virtual_String s(test.Text);
        std::vector<std::size_t> lengths;
        Qorvi::Character_Count next_index = 1;
        std::int32_t next_utf8 = 0;
        auto it = Before_First_Word(s);
        while (it.Forward()) {
            ASSERT_TRUE(it.Has_Element());
            EXPECT_EQ(it.First_Character_Index(), next_index);
            EXPECT_EQ(it.First_UTF8_Offset(), next_utf8);
            lengths.push_back(static_cast<std::size_t>(it.Character_Length()));
            next_index = it.Last_Character_Index() + 1;
            next_utf8 = it.Last_UTF8_Offset() + 1;
        }
        EXPECT_FALSE(it.Has_Element());
        EXPECT_FALSE(it.Forward());
        EXPECT_EQ(lengths, test.Segments);
    }
}

// The segments of S as (first index, length, kind), walking forward from before the first.
struct Found {
    Qorvi::Character_Count First;
    Qorvi::Character_Count Length;
    Element_Kind Kind;
    std::int32_t First_UTF16;
    friend bool operator==(const Found&, const Found&) = default;
};

Element_Kind kind_of(const Cursors::Iterators::Words::Word_Iterator& it) {
    return it.On_Line_Break()   ? Element_Kind::LINE_BREAK
           : it.On_Whitespace() ? Element_Kind::WHITESPACE
                                : Element_Kind::TEXT;
}

Found found(const Cursors::Iterators::Words::Word_Iterator& it) {
    return {it.First_Character_Index(), it.Character_Length(), kind_of(it),
            it.First_UTF16_Offset()};
}

std::vector<Found> forward_walk(const Virtual_String& s) {
    std::vector<Found> result;
    for (auto it = Before_First_Word(s); it.Forward();) {
        result.push_back(found(it));
    }
    return result;
}

// Backward from after the last segment gives the forward segments reversed (with the same
// kinds and offsets), and placing the iterator on any character gives the segment holding it.
void expect_both_ways_and_from_anywhere(const Virtual_String& s) {
    const std::vector<Found> forward = forward_walk(s);
    std::vector<Found> backward;
    auto it = After_Last_Word(s);
    while (it.Backward()) {
        backward.insert(backward.begin(), found(it));
    }
    EXPECT_EQ(it.First_Character_Index(), 0);
    EXPECT_EQ(backward, forward);
    auto character = s.At_First_Character();
    for (const Found& segment : forward) {
        for (Qorvi::Character_Count i = 0; i < segment.Length; ++i) {
            auto at = At_Word(s, character);
            EXPECT_EQ(found(at), segment) << "at character " << segment.First + i;
            character.Forward();
        }
    }
}

TEST(Word_Iterator_Conformance, EveryLineBackwardAndFromEveryCharacter) {
    const auto cases = Segmentation_Test::read_break_cases("auxiliary/WordBreakTest.txt");
    ASSERT_GT(cases.size(), 1800u);
    for (const auto& test : cases) {
        SCOPED_TRACE("WordBreakTest.txt line " + std::to_string(test.Line) + ": " + test.Source);
        const Virtual_String s(test.Text);
        std::vector<std::size_t> lengths;
        for (auto it = After_Last_Word(s); it.Backward();) {
            lengths.insert(lengths.begin(), static_cast<std::size_t>(it.Character_Length()));
        }
        EXPECT_EQ(lengths, test.Segments);
        expect_both_ways_and_from_anywhere(s);
    }
}

TEST(Word_Iterator, RandomTextBothWaysAndFromAnywhere) {
    // Characters of every Word_Break value and the context rules' favourites.
    const std::u32string pool = U"aZ\u05D0\u30A2\u3042\u4E00019_.,:;'\"\u2019!? \u3000\t\r\n"
                                U"\u0085\u2028\u0301\u00AD\u200D\u200B\u2060\U0001F1FA"
                                U"\U0001F1F8\U0001F469\u2764\U0001F3FB\uFF0E\u066B";
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (int round = 0; round < 400; ++round) {
        std::u32string text;
        const std::uint32_t length = 1 + next() % 24;
        for (std::uint32_t i = 0; i < length; ++i) {
            text += pool[next() % pool.size()];
        }
        const Virtual_String s(text);
        SCOPED_TRACE(s.Image());
        expect_both_ways_and_from_anywhere(s);
    }
}

using Segments = std::vector<std::pair<std::u32string, Element_Kind>>;

Segments segments_of(const Virtual_String& s) {
    Segments result;
    for (auto it = At_First_Word(s); it.Has_Element(); it.Forward()) {
        const Element_Kind kind = it.On_Line_Break()   ? Element_Kind::LINE_BREAK
                                  : it.On_Whitespace() ? Element_Kind::WHITESPACE
                                                       : Element_Kind::TEXT;
        result.emplace_back(Conversions::To_Wide_Wide_String(it.Element()), kind);
    }
    return result;
}

TEST(Word_Iterator, SegmentsAndTheirKinds) {
    constexpr auto T = Element_Kind::TEXT;
    constexpr auto W = Element_Kind::WHITESPACE;
    constexpr auto L = Element_Kind::LINE_BREAK;
    const std::pair<std::u32string, Segments> cases[] = {
        {U"Hello, world", {{U"Hello", T}, {U",", T}, {U" ", W}, {U"world", T}}},
        {U"\r\n", {{U"\r\n", L}}},
        {U"\n\r", {{U"\n", L}, {U"\r", L}}},
        {U"a\u2028\u000Bb", {{U"a", T}, {U"\u2028", L}, {U"\u000B", L}, {U"b", T}}},
        {U"  ", {{U"  ", W}}},
        {U"\t", {{U"\t", T}}},
        {U"\u3000", {{U"\u3000", W}}},
        {U" \u0301", {{U" \u0301", T}}},
        {U"can't", {{U"can't", T}}},
        {U"3.14", {{U"3.14", T}}},
        {U"a_b", {{U"a_b", T}}},
        {U"a.", {{U"a", T}, {U".", T}}},
        {U"\u05D0\"\u05D1", {{U"\u05D0\"\u05D1", T}}},
        {U"\U0001F1FA\U0001F1F8\U0001F1EB\U0001F1F7",
         {{U"\U0001F1FA\U0001F1F8", T}, {U"\U0001F1EB\U0001F1F7", T}}},
        {U"\U0001F469\u200D\U0001F4BB!", {{U"\U0001F469\u200D\U0001F4BB", T}, {U"!", T}}},
    };
    for (const auto& [text, expected] : cases) {
        const Virtual_String s(text);
        SCOPED_TRACE(s.Image());
        EXPECT_EQ(segments_of(s), expected);
    }
}

TEST(Word_Iterator, EmptyString) {
    const Virtual_String s("");
    auto it = At_First_Word(s);
    EXPECT_FALSE(it.Has_Element());
    EXPECT_FALSE(it.Forward());
    EXPECT_FALSE(it.On_Whitespace());
    auto last = At_Last_Word(s);
    EXPECT_FALSE(last.Has_Element());
}

TEST(Word_Iterator, PositioningOnAnyCharacter) {
    const Virtual_String s("ab cd");
    auto character = s.At_First_Character();
    const std::pair<std::string, Element_Kind> expected[] = {
        {"ab", Element_Kind::TEXT}, {"ab", Element_Kind::TEXT}, {" ", Element_Kind::WHITESPACE},
        {"cd", Element_Kind::TEXT}, {"cd", Element_Kind::TEXT},
    };
    for (const auto& [text, kind] : expected) {
        auto it = At_Word(s, character);
        ASSERT_TRUE(it.Has_Element());
        EXPECT_EQ(Conversions::To_UTF_8_String(it.Element()), text);
        EXPECT_EQ(it.On_Whitespace(), kind == Element_Kind::WHITESPACE);
        character.Forward();
    }
    auto after = At_Word(s, character);
    EXPECT_TRUE(after.Is_Valid());
    EXPECT_FALSE(after.Has_Element());
    EXPECT_FALSE(after.Forward());
    ASSERT_TRUE(after.Backward());
    EXPECT_EQ(Conversions::To_UTF_8_String(after.Element()), "cd");

    auto last = At_Last_Word(s);
    EXPECT_EQ(Conversions::To_UTF_8_String(last.Element()), "cd");
    ASSERT_TRUE(last.Backward());
    EXPECT_TRUE(last.On_Whitespace());
    ASSERT_TRUE(last.Backward());
    EXPECT_EQ(Conversions::To_UTF_8_String(last.Element()), "ab");
    EXPECT_FALSE(last.Backward());
    EXPECT_FALSE(last.Has_Element());
    EXPECT_EQ(last.First_Character_Index(), 0);
    EXPECT_FALSE(last.Backward());
    ASSERT_TRUE(last.Forward());
    EXPECT_EQ(Conversions::To_UTF_8_String(last.Element()), "ab");
}

TEST(Word_Iterator, EveryCharacterOfEveryPlane) {
    std::u32string text;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            text += c;
        }
    }
    const Virtual_String s(text);
    Qorvi::Character_Count covered = 0;
    for (auto it = Before_First_Word(s); it.Forward();) {
        EXPECT_EQ(it.First_Character_Index(), covered + 1);
        covered += it.Character_Length();
    }
    EXPECT_EQ(covered, s.Character_Length());
}

TEST(Word_Iterator, DetachedIteratorsRaise) {
    const Virtual_String s("ab");
    const Virtual_String copy = s;
    auto foreign = copy.At_First_Character();
    auto it = At_Word(s, foreign);
    EXPECT_FALSE(it.Is_Valid());
    EXPECT_THROW(it.Forward(), Qorvi::Constraint_Error);
    EXPECT_THROW(it.Backward(), Qorvi::Constraint_Error);
    EXPECT_THROW((void)it.Has_Element(), Qorvi::Constraint_Error);
    EXPECT_THROW((void)it.On_Line_Break(), Qorvi::Constraint_Error);
    EXPECT_THROW((void)it.On_Whitespace(), Qorvi::Constraint_Error);
}

TEST(Word_Iterator, FollowsEditsOfTheString) {
    Virtual_String s("one two");
    auto it = At_First_Word(s);
    ASSERT_TRUE(it.Forward());
    ASSERT_TRUE(it.On_Whitespace());
    s.Prepend(Virtual_String("zero "));
    EXPECT_EQ(it.First_Character_Index(), 9);
    ASSERT_TRUE(it.Forward());
    EXPECT_EQ(Conversions::To_UTF_8_String(it.Element()), "two");
    // The segment is read again: removing its last character leaves the rest of the word.
    auto o = s.At_Last_Character();
    s.Delete(o, o);
    EXPECT_EQ(Conversions::To_UTF_8_String(it.Element()), "tw");
    auto t = s.At_Last_Character();
    t.Backward();
    s.Delete(t, t);
    EXPECT_FALSE(it.Is_Valid());
}

} // namespace
