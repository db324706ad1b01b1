// How the segment iterators (clusters, words, sentences, lines) follow edits of their string:
// each reads its segment again from its first character, moved along with the edit, so that it
// holds a whole segment of the new text; losing that character loses the segment.

#include "test_support.hpp"

#include <functional>
#include <optional>
#include <qorvi/cursors/grapheme_cluster_iterator.hpp>
#include <qorvi/cursors/line_iterator.hpp>
#include <qorvi/cursors/sentence_iterator.hpp>
#include <qorvi/cursors/word_iterator.hpp>
#include <string>

namespace {

using namespace Qorvi_Test;
using namespace Qorvi::Strings;

enum class Kind { Cluster, Word, Sentence, Line };

// A marker on the character with the given index (0: before the first one).
Qorvi::Strings::Cursors::Markers::Character_Marker cursor_at(const Virtual_String& s, int index) {
    auto it = s.Before_First_Character();
    for (int i = 0; i < index; ++i) {
        it.Forward();
    }
    return it.First_Marker();
}

// Inserts Text before the character at Index (Length + 1: at the end).
std::function<void(Virtual_String&)> insert(int index, const char32_t* text) {
    return [index, text](Virtual_String& s) {
        s.Insert(cursor_at(s, index), Virtual_String(std::u32string(text)));
    };
}

// Deletes the characters First .. Last.
std::function<void(Virtual_String&)> erase(int first, int last) {
    return [first, last](Virtual_String& s) { s.Delete(cursor_at(s, first), cursor_at(s, last)); };
}

struct Case {
    const char* Name;
    Kind Of;
    const char32_t* Text;
    int At;
    std::function<void(Virtual_String&)> Edit;
    std::optional<std::u32string> Segment; // none: the iterator is left invalid
    Qorvi::Character_Count First = 0;
};

// Places an iterator with Make at the case's character, edits the string and checks the
// segment the iterator holds then; that is also the segment a fresh iterator finds there.
template <typename Make>
void check(const Case& c, Make make) {
    Virtual_String s{std::u32string(c.Text)};
    auto it = make(s, cursor_at(s, c.At));
    c.Edit(s);
    if (!c.Segment) {
        EXPECT_FALSE(it.Is_Valid());
        return;
    }
    ASSERT_TRUE(it.Is_Valid());
    ASSERT_TRUE(it.Has_Element());
    EXPECT_EQ(Conversions::To_Wide_Wide_String(it.Element()), *c.Segment);
    EXPECT_EQ(it.First_Character_Index(), c.First);
    auto fresh = make(s, cursor_at(s, c.First));
    EXPECT_EQ(fresh.Last_Character_Index(), it.Last_Character_Index());
}

TEST(Segment_Iterator_Edits, SegmentIsReadAgainFromItsFirstCharacter) {
    const Case cases[] = {
        // Words of "one two three", the iterator on "two" (characters 5 .. 7).
        {"word, text inserted before", Kind::Word, U"one two three", 6, insert(1, U"zero "), U"two",
         10},
        {"word, letter inserted inside", Kind::Word, U"one two three", 6, insert(6, U"x"), U"txwo",
         5},
        {"word, space inserted inside", Kind::Word, U"one two three", 6, insert(6, U" "), U"t", 5},
        {"word, letter inserted at its start", Kind::Word, U"one two three", 6, insert(5, U"x"),
         U"xtwo", 5},
        {"word, letter inserted after", Kind::Word, U"one two three", 6, insert(8, U"s"), U"twos",
         5},
        {"word, text removed after", Kind::Word, U"one two three", 6, erase(8, 13), U"two", 5},
        {"word, removal across its end", Kind::Word, U"one two three", 6, erase(7, 9), U"twhree",
         5},
        {"word, removal across its start", Kind::Word, U"one two three", 7, erase(3, 5),
         std::nullopt},
        {"word, first character removed", Kind::Word, U"one two three", 6, erase(5, 5),
         std::nullopt},
        // Clusters: combining marks join the cluster they follow.
        {"cluster, mark appended", Kind::Cluster, U"e\u0301x", 1, insert(3, U"\u0302"),
         U"e\u0301\u0302", 1},
        {"cluster, base inserted inside", Kind::Cluster, U"e\u0301x", 1, insert(2, U"a"), U"e", 1},
        {"cluster, mark inserted at its start", Kind::Cluster, U"ab", 2, insert(2, U"\u0301"), U"b",
         3},
        {"cluster, joiner removed", Kind::Cluster, U"\U0001F469\u200D\U0001F4BB", 1, erase(2, 2),
         U"\U0001F469", 1},
        // Sentences.
        {"sentence, terminator removed before", Kind::Sentence, U"A b. C d.", 6, erase(4, 4),
         U"A b C d.", 1},
        {"sentence, terminator inserted inside", Kind::Sentence, U"A b. C d.", 6, insert(8, U". E"),
         U"C . ", 6},
        {"sentence, text inserted before", Kind::Sentence, U"A b. C d.", 6, insert(1, U"Z. "),
         U"C d.", 9},
        // Lines.
        {"line, terminator removed before", Kind::Line, U"ab\ncd\nef", 5, erase(3, 3), U"abcd", 1},
        {"line, terminator inserted inside", Kind::Line, U"ab\ncd\nef", 4, insert(5, U"\n"), U"c",
         4},
        {"line, terminator removed after", Kind::Line, U"ab\ncd\nef", 4, erase(6, 6), U"cdef", 4},
        {"line, first character removed", Kind::Line, U"ab\ncd\nef", 5, erase(4, 4), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        switch (c.Of) {
        case Kind::Cluster:
            check(c, [](const Virtual_String& s, const auto& at) {
                return At_Grapheme_Cluster(s, at);
            });
            break;
        case Kind::Word:
            check(c, [](const Virtual_String& s, const auto& at) { return At_Word(s, at); });
            break;
        case Kind::Sentence:
            check(c, [](const Virtual_String& s, const auto& at) { return At_Sentence(s, at); });
            break;
        case Kind::Line:
            check(c, [](const Virtual_String& s, const auto& at) { return At_Line(s, at); });
            break;
        }
    }
}

} // namespace
