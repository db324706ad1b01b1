// Sentence_Iterator and its factories: SentenceBreakTest.txt in full, both ways and from every
// character, and the iterator's places.

#include "segmentation_test_files.hpp"

#include <gtest/gtest.h>
#include <qorvi/cursors/character_iterator.hpp>
#include <qorvi/cursors/sentence_iterator.hpp>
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
    std::int32_t First_UTF8;
    std::int32_t First_UTF16;
    friend bool operator==(const Span&, const Span&) = default;
};

Span span_of(const Cursors::Iterators::Sentences::Sentence_Iterator& it) {
    return {it.First_Character_Index(), it.Character_Length(), it.First_UTF8_Offset(),
            it.First_UTF16_Offset()};
}

std::vector<Span> forward_walk(const Virtual_String& s) {
    std::vector<Span> result;
    for (auto it = Before_First_Sentence(s); it.Forward();) {
        result.push_back(span_of(it));
    }
    return result;
}

std::vector<Span> backward_walk(const Virtual_String& s) {
    std::vector<Span> result;
    auto it = After_Last_Sentence(s);
    while (it.Backward()) {
        result.insert(result.begin(), span_of(it));
    }
    EXPECT_EQ(it.First_Character_Index(), 0);
    return result;
}

TEST(Sentence_Iterator_Conformance, EveryLineForwardBackwardAndFromEveryCharacter) {
    const auto cases = Segmentation_Test::read_break_cases("auxiliary/SentenceBreakTest.txt");
    ASSERT_GT(cases.size(), 500u);
    for (const auto& test : cases) {
        SCOPED_TRACE("SentenceBreakTest.txt line " + std::to_string(test.Line) + ": " +
                     test.Source);
        const Virtual_String s(test.Text);
        const std::vector<Span> forward = forward_walk(s);
        std::vector<std::size_t> lengths;
        Qorvi::Character_Count next = 1;
        for (const Span& span : forward) {
            EXPECT_EQ(span.First, next);
            next += span.Length;
            lengths.push_back(static_cast<std::size_t>(span.Length));
        }
        EXPECT_EQ(lengths, test.Segments);
        EXPECT_EQ(backward_walk(s), forward);
        auto character = s.At_First_Character();
        for (const Span& span : forward) {
            for (Qorvi::Character_Count i = 0; i < span.Length; ++i) {
                EXPECT_EQ(span_of(At_Sentence(s, character)), span);
                character.Forward();
            }
        }
    }
}

// A random text of characters from every Sentence_Break value and around the terminators.
std::u32string random_text(std::uint32_t& State, const std::u32string& Pool, std::uint32_t Length) {
    std::u32string text;
    for (std::uint32_t i = 0; i < Length; ++i) {
        State = State * 1103515245u + 12345u;
        text += Pool[(State >> 16) % Pool.size()];
    }
    return text;
}

TEST(Sentence_Iterator, RandomTextBothWaysAndFromAnywhere) {
    const std::u32string pool = U"aB1 .?!,:;\"')(\u201D\n\r\u2029\u0301\u00AD\u3002\u05D0\t\u0085"
                                U"\u00A0\uFF0E\u2024";
    std::uint32_t state = 2024;
    for (int round = 0; round < 600; ++round) {
        const Virtual_String s(
            random_text(state, pool, 1 + static_cast<std::uint32_t>(round % 40)));
        SCOPED_TRACE(s.Image());
        const std::vector<Span> forward = forward_walk(s);
        Qorvi::Character_Count next = 1;
        for (const Span& span : forward) {
            EXPECT_EQ(span.First, next);
            next += span.Length;
        }
        EXPECT_EQ(next, s.Character_Length() + 1);
        EXPECT_EQ(backward_walk(s), forward);
        auto character = s.At_First_Character();
        for (const Span& span : forward) {
            for (Qorvi::Character_Count i = 0; i < span.Length; ++i) {
                EXPECT_EQ(span_of(At_Sentence(s, character)), span);
                character.Forward();
            }
        }
    }
}

TEST(Sentence_Iterator, SentencesOfAText) {
    const std::pair<std::u32string, std::vector<std::u32string>> cases[] = {
        {U"Hello there. How are you? Fine!", {U"Hello there. ", U"How are you? ", U"Fine!"}},
        // No abbreviation list: a full stop, a space and a capital end a sentence; a lowercase
        // letter after them does not (SB8).
        {U"Mr. Smith went e.g. home.", {U"Mr. ", U"Smith went e.g. home."}},
        {U"He said \u201CStop.\u201D Then left.", {U"He said \u201CStop.\u201D ", U"Then left."}},
        {U"One\nTwo\r\nThree", {U"One\n", U"Two\r\n", U"Three"}},
        // A terminator after a terminator continues the sentence (SB8a).
        {U"3.14 is pi. \u3002\u65E5", {U"3.14 is pi. \u3002", U"\u65E5"}},
        {U"", {}},
    };
    for (const auto& [text, expected] : cases) {
        const Virtual_String s(text);
        SCOPED_TRACE(s.Image());
        std::vector<std::u32string> found;
        for (auto it = At_First_Sentence(s); it.Has_Element(); it.Forward()) {
            found.push_back(Conversions::To_Wide_Wide_String(it.Element()));
        }
        EXPECT_EQ(found, expected);
    }
}

TEST(Sentence_Iterator, PlacesAndDetachedUse) {
    const Virtual_String s("A b. C d.");
    auto last = At_Last_Sentence(s);
    EXPECT_EQ(Conversions::To_UTF_8_String(last.Element()), "C d.");
    ASSERT_TRUE(last.Backward());
    EXPECT_EQ(Conversions::To_UTF_8_String(last.Element()), "A b. ");
    EXPECT_FALSE(last.Backward());
    EXPECT_FALSE(last.Has_Element());

    const Virtual_String empty("");
    EXPECT_FALSE(At_First_Sentence(empty).Has_Element());
    EXPECT_FALSE(At_Last_Sentence(empty).Has_Element());
    auto none = After_Last_Sentence(empty);
    EXPECT_FALSE(none.Backward());

    const Virtual_String copy = s;
    auto foreign = copy.At_First_Character();
    auto detached = At_Sentence(s, foreign);
    EXPECT_FALSE(detached.Is_Valid());
    EXPECT_THROW(detached.Forward(), Qorvi::Constraint_Error);
    EXPECT_THROW(detached.Backward(), Qorvi::Constraint_Error);
    EXPECT_THROW((void)detached.Has_Element(), Qorvi::Constraint_Error);
}

} // namespace
