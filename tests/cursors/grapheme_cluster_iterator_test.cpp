// Grapheme_Cluster_Iterator, its factories, Is_Emoji, Display_Width and the whole-string width.

#include "segmentation_test_files.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <qorvi/cursors/character_iterator.hpp>
#include <qorvi/cursors/display_width.hpp>
#include <qorvi/cursors/grapheme_cluster_iterator.hpp>
#include <qorvi/cursors/ranges.hpp>
#include <qorvi/strings/conversions.hpp>
#include <qorvi/strings/virtual_string.hpp>
#include <string>
#include <vector>

namespace {

using Qorvi::Strings::Virtual_String;
using Qorvi::Strings::Cursors::Iterators::Grapheme_Clusters::Grapheme_Cluster_Iterator;
using namespace Qorvi::Strings;

// Where one segment lies, by character index and by UTF-8 and UTF-16 offsets.
struct Place {
    std::int32_t First_Index, Last_Index;
    std::int32_t First_UTF8, Last_UTF8;
    std::int32_t First_UTF16, Last_UTF16;
    friend bool operator==(const Place&, const Place&) = default;
};

void PrintTo(const Place& p, std::ostream* os) {
    *os << "[" << p.First_Index << ".." << p.Last_Index << " utf8 " << p.First_UTF8 << ".."
        << p.Last_UTF8 << " utf16 " << p.First_UTF16 << ".." << p.Last_UTF16 << "]";
}

// The expected places of segments of the given lengths in Text.
std::vector<Place> expected_places(const std::u32string& text,
                                   const std::vector<std::size_t>& lengths) {
    std::vector<Place> places;
    std::size_t index = 0;
    std::int32_t utf8 = 0;
    std::int32_t utf16 = 0;
    for (const std::size_t length : lengths) {
        Place p{static_cast<std::int32_t>(index + 1),
                static_cast<std::int32_t>(index + length),
                utf8,
                0,
                utf16,
                0};
        for (std::size_t i = index; i < index + length; ++i) {
            const char32_t c = text[i];
            const std::int32_t size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
            p.Last_UTF8 = utf8 + size - 1;
            p.Last_UTF16 = utf16 + (size == 4 ? 1 : 0);
            utf8 += size;
            utf16 += size == 4 ? 2 : 1;
        }
        places.push_back(p);
        index += length;
    }
    return places;
}

Place place_of(const Qorvi::Strings::Cursors::Abstract_Cursor& it) {
    return {it.First_Character_Index(), it.Last_Character_Index(), it.First_UTF8_Offset(),
            it.Last_UTF8_Offset(),      it.First_UTF16_Offset(),   it.Last_UTF16_Offset()};
}

std::vector<std::u32string> clusters_forward(const Virtual_String& s) {
    std::vector<std::u32string> result;
    for (auto it = Before_First_Grapheme_Cluster(s); it.Forward();) {
        result.push_back(Conversions::To_Wide_Wide_String(it.Element()));
    }
    return result;
}

TEST(Grapheme_Cluster_Iterator_Conformance, EveryLineForwardAndBackward) {
    const auto cases = Segmentation_Test::read_break_cases("auxiliary/GraphemeBreakTest.txt");
    ASSERT_GT(cases.size(), 1000u);
    for (const auto& test : cases) {
        SCOPED_TRACE("GraphemeBreakTest.txt line " + std::to_string(test.Line) + ": " +
                     test.Source);
        const Virtual_String s(test.Text);
        const std::vector<Place> expected = expected_places(test.Text, test.Segments);

        std::vector<Place> forward;
        auto it = Before_First_Grapheme_Cluster(s);
        while (it.Forward()) {
            ASSERT_TRUE(it.Has_Element());
            forward.push_back(place_of(it));
        }
        EXPECT_FALSE(it.Has_Element());
        EXPECT_FALSE(it.Forward());
        EXPECT_EQ(forward, expected);

        // Backward from after the last cluster: the UTF-16 offsets are counted from the end
        // there, and the queries must still report them from the start.
        std::vector<Place> backward;
        auto back = After_Last_Grapheme_Cluster(s);
        while (back.Backward()) {
            backward.insert(backward.begin(), place_of(back));
        }
        EXPECT_FALSE(back.Has_Element());
        EXPECT_EQ(back.First_Character_Index(), 0);
        EXPECT_EQ(backward, expected);
    }
}

TEST(Grapheme_Cluster_Iterator_Conformance, EveryFullyQualifiedEmoji) {
    const auto cases = Segmentation_Test::read_fully_qualified_emoji();
    ASSERT_GT(cases.size(), 3700u);
    for (const auto& test : cases) {
        SCOPED_TRACE("emoji-test.txt line " + std::to_string(test.Line));
        const Virtual_String s(test.Text);
        auto it = At_First_Grapheme_Cluster(s);
        ASSERT_TRUE(it.Has_Element());
        EXPECT_EQ(static_cast<std::size_t>(it.Character_Length()), test.Text.size());
        EXPECT_TRUE(it.Is_Emoji());
        EXPECT_EQ(it.Display_Width(), 2);
        EXPECT_FALSE(it.Forward());
        EXPECT_EQ(Utilities::Display_Width(s), 2);
    }
}

// Checks that the clusters of the concatenation of Clusters are those clusters: forward and
// backward, by the iterator and by the range, and with forward and backward steps mixed.
void expect_clusters(const std::vector<std::u32string>& clusters) {
    std::u32string text;
    std::vector<std::size_t> lengths;
    for (const auto& cluster : clusters) {
        text += cluster;
        lengths.push_back(cluster.size());
    }
    SCOPED_TRACE("text of " + std::to_string(text.size()) + " characters");
    const Virtual_String s(text);
    const std::vector<Place> expected = expected_places(text, lengths);

    std::vector<Place> forward;
    for (auto it = Before_First_Grapheme_Cluster(s); it.Forward();) {
        forward.push_back(place_of(it));
    }
    EXPECT_EQ(forward, expected);
    std::vector<Place> backward;
    for (auto it = After_Last_Grapheme_Cluster(s); it.Backward();) {
        backward.insert(backward.begin(), place_of(it));
    }
    EXPECT_EQ(backward, expected);

    std::vector<Place> range;
    for (const auto& cluster : Grapheme_Clusters_Of(s)) {
        range.push_back({cluster.First_Character_Index(), cluster.Last_Character_Index(),
                         cluster.First_UTF8_Offset(), cluster.Last_UTF8_Offset(),
                         cluster.First_UTF16_Offset(), cluster.Last_UTF16_Offset()});
    }
    EXPECT_EQ(range, expected);
    std::vector<Place> range_backward;
    const auto clusters_of = Grapheme_Clusters_Of(s);
    for (auto it = clusters_of.end(); it != clusters_of.begin();) {
        const auto cluster = *--it;
        range_backward.insert(range_backward.begin(),
                              {cluster.First_Character_Index(), cluster.Last_Character_Index(),
                               cluster.First_UTF8_Offset(), cluster.Last_UTF8_Offset(),
                               cluster.First_UTF16_Offset(), cluster.Last_UTF16_Offset()});
    }
    EXPECT_EQ(range_backward, expected);

    // Forward and backward steps mixed: each cluster found again after a step back.
    auto it = Before_First_Grapheme_Cluster(s);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(it.Forward());
        if (i > 0) {
            ASSERT_TRUE(it.Backward());
            EXPECT_EQ(place_of(it), expected[i - 1]);
            ASSERT_TRUE(it.Forward());
        }
        EXPECT_EQ(place_of(it), expected[i]);
    }
}

// Clusters after ASCII characters are found from the code units alone while the characters
// around are ASCII; these texts put what ends that (an extender, ZWJ, a spacing mark, CR LF, the
// end of the text) at every distance from the start, and check the clusters found forward and
// backward, by the iterator and by the range, against the clusters the texts are made of.
TEST(Grapheme_Cluster_Iterator, ASCIIRunsAndWhatEndsThem) {
    const std::vector<std::vector<std::u32string>> tails = {
        {U"e\u0301", U"x"},                  // a letter and a combining accent (Extend)
        {U"k\u200D", U"z", U"z"},            // ZWJ joins the ASCII character before it
        {U"k\u0903", U"q"},                  // a spacing mark (Devanagari visarga)
        {U"a\U0001F3FB", U"b"},              // an emoji modifier (Extend) after a letter
        {U"\r\n", U"a", U"b", U"c"},         // CR LF inside the text
        {U"\r\n"},                           // CR LF at the end
        {U"\r", U"a", U"b"},                 // CR alone
        {U"\n", U"\r", U"a", U"b"},          // LF CR: two clusters
        {U"\r", U"\r\n", U"\n", U"x", U"y"}, // CR, CR LF, LF
        {U"\u00E9", U"a", U"b", U"c"},       // a non-ASCII letter, then ASCII again
        {U"z"},                              // the run ends with the text
        {},
    };
    for (std::size_t run = 0; run <= 9; ++run) {
        for (const auto& tail : tails) {
            SCOPED_TRACE("run " + std::to_string(run));
            std::vector<std::u32string> clusters(run, U"a");
            for (std::size_t i = 0; i < run; ++i) {
                clusters[i][0] = static_cast<char32_t>(U'a' + i);
            }
            clusters.insert(clusters.end(), tail.begin(), tail.end());
            // A second run after the tail, so that the walk enters the fast steps again.
            for (const char32_t c : std::u32string(U"0123456")) {
                clusters.emplace_back(1, c);
            }
            expect_clusters(clusters);
        }
    }
}

// A character of Grapheme_Cluster_Break Other (or ASCII) followed by one that is not an extender,
// ZWJ or spacing mark is a cluster of its own without a look at the pair table, and the character
// after it is decoded without room checks when four code units are left. These texts put plain
// letters of two and three code units, and what joins or does not join them, at every distance
// from the start and from the end of the text (where that room runs out).
TEST(Grapheme_Cluster_Iterator, PlainCharactersAndWhatJoinsThem) {
    const std::vector<std::vector<std::u32string>> middles = {
        {U"\u0436\u0301", U"\u0436"},             // Cyrillic letter and a combining accent
        {U"\u4E2D\u200D", U"\u4E2D"},             // ZWJ after an ideograph
        {U"\u0915\u0903", U"\u0916"},             // consonant and visarga (SpacingMark)
        {U"\u0628\u064E", U"\u0628"},             // Arabic letter and fatha (Extend)
        {U"\u0436\U0001F3FB", U"\u0436"},         // a four-unit extender after a plain letter
        {U"\u0600\u0628", U"\u0436"},             // a prepend before a plain letter
        {U"\u0915\u094D\u0937", U"\u0915"},       // Indic conjunct (GB9c)
        {U"\u0915\u094D", U"\u0436"},             // a linker before a non-consonant
        {U"\u1100\u1161\u11A8", U"\uAC00\u11A8"}, // Hangul L V T, then LV T
        {U"\uAC01", U"\u1100", U"\u0436"},        // LVT, then L before a plain letter
        {U"\u0436", U"\r\n", U"\u4E2D"},          // CR LF between plain letters
        {U"\u0436", U"\u0001", U"\u0301"},        // a control is not joined
        {U"\U0001F600", U"\u0436"},               // a four-unit character before a plain one
        {U"\u0436\u200D", U"\u2764"},             // ZWJ before a pictograph, not after one
        {U"\u2764\u200D\u2764"},                  // GB11
        {U"\U0001F1E6\U0001F1E8", U"\u0436"},     // regional indicators
    };
    const std::u32string plain = U"\u0436\u4E2Da\u0628\u0915";
    for (std::size_t before = 0; before <= 5; ++before) {
        for (std::size_t after = 0; after <= 4; ++after) {
            for (const auto& middle : middles) {
                SCOPED_TRACE(std::to_string(before) + " before, " + std::to_string(after) +
                             " after");
                std::vector<std::u32string> clusters;
                for (std::size_t i = 0; i < before; ++i) {
                    clusters.emplace_back(1, plain[i % plain.size()]);
                }
                clusters.insert(clusters.end(), middle.begin(), middle.end());
                for (std::size_t i = 0; i < after; ++i) {
                    clusters.emplace_back(1, plain[(i + 2) % plain.size()]);
                }
                expect_clusters(clusters);
            }
        }
    }
}

// An edit that puts an extender after an ASCII character an iterator stands on: the iterator
// reads its cluster again, and the steps after it see the new text.
TEST(Grapheme_Cluster_Iterator, ASCIIClusterExtendedByAnEdit) {
    Virtual_String s("abcdefghij");
    auto it = At_First_Grapheme_Cluster(s);
    ASSERT_TRUE(it.Forward());
    ASSERT_TRUE(it.Forward());
    ASSERT_EQ(Conversions::To_Wide_Wide_String(it.Element()), U"c");
    auto d = s.At_First_Character();
    for (int i = 0; i < 3; ++i) {
        d.Forward();
    }
    s.Insert(d, Virtual_String(U"\u0301"));
    EXPECT_EQ(Conversions::To_Wide_Wide_String(it.Element()), U"c\u0301");
    ASSERT_TRUE(it.Forward());
    EXPECT_EQ(Conversions::To_Wide_Wide_String(it.Element()), U"d");
    EXPECT_EQ(it.First_UTF8_Offset(), 5);
    // CR inserted before the LF an iterator stands on: CR LF is now its cluster.
    Virtual_String t("abcd\nfghij");
    auto lf = At_First_Grapheme_Cluster(t);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(lf.Forward());
    }
    ASSERT_EQ(Conversions::To_Wide_Wide_String(lf.Element()), U"\n");
    auto at_lf = t.At_First_Character();
    for (int i = 0; i < 4; ++i) {
        at_lf.Forward();
    }
    t.Insert(at_lf, U'\r');
    EXPECT_EQ(Conversions::To_Wide_Wide_String(lf.Element()), U"\r\n");
    EXPECT_EQ(lf.First_UTF8_Offset(), 4);
    ASSERT_TRUE(lf.Forward());
    EXPECT_EQ(Conversions::To_Wide_Wide_String(lf.Element()), U"f");
    ASSERT_TRUE(lf.Backward());
    EXPECT_EQ(Conversions::To_Wide_Wide_String(lf.Element()), U"\r\n");
    ASSERT_TRUE(lf.Backward());
    EXPECT_EQ(Conversions::To_Wide_Wide_String(lf.Element()), U"d");
}

TEST(Grapheme_Cluster_Iterator, ClustersOfTypicalTexts) {
    struct Case {
        std::u32string Text;
        std::vector<std::u32string> Clusters;
    };
    const Case cases[] = {
        {U"\r\n", {U"\r\n"}},
        {U"\n\r", {U"\n", U"\r"}},
        {U"\u0001\u0301", {U"\u0001", U"\u0301"}}, // a control is always its own cluster
        {U"e\u0301x", {U"e\u0301", U"x"}},
        {U"\u1100\u1161\u11A8", {U"\u1100\u1161\u11A8"}},
        {U"\u0915\u094D\u0937", {U"\u0915\u094D\u0937"}}, // GB9c
        {U"\u0915\u0937", {U"\u0915", U"\u0937"}},
        {U"\U0001F469\u200D\U0001F4BB", {U"\U0001F469\u200D\U0001F4BB"}},
        {U"a\u200D\U0001F4BB", {U"a\u200D", U"\U0001F4BB"}},
        {U"\U0001F1FA\U0001F1F8\U0001F1EB\U0001F1F7",
         {U"\U0001F1FA\U0001F1F8", U"\U0001F1EB\U0001F1F7"}},
        {U"\U0001F1FA\U0001F1F8\U0001F1EB", {U"\U0001F1FA\U0001F1F8", U"\U0001F1EB"}},
        {U"1\uFE0F\u20E3\U0001F44D\U0001F3FB", {U"1\uFE0F\u20E3", U"\U0001F44D\U0001F3FB"}},
    };
    for (const auto& test : cases) {
        const Virtual_String s(test.Text);
        SCOPED_TRACE(s.Image());
        EXPECT_EQ(clusters_forward(s), test.Clusters);
    }
}

TEST(Grapheme_Cluster_Iterator, EmptyAndNullStrings) {
    for (const Virtual_String& s : {Virtual_String(), Virtual_String("")}) {
        auto before = Before_First_Grapheme_Cluster(s);
        EXPECT_FALSE(before.Has_Element());
        EXPECT_FALSE(before.Forward());
        EXPECT_FALSE(before.Backward());
        auto first = At_First_Grapheme_Cluster(s);
        EXPECT_FALSE(first.Has_Element());
        EXPECT_EQ(first.First_Character_Index(), 1); // (0, 0, 1): after the last cluster
        auto last = At_Last_Grapheme_Cluster(s);
        EXPECT_FALSE(last.Has_Element());
        EXPECT_EQ(last.First_Character_Index(), 0);
        EXPECT_EQ(Utilities::Display_Width(s), 0);
    }
}

TEST(Grapheme_Cluster_Iterator, PositioningOnAnyCharacter) {
    const Virtual_String s(U"e\u0301xa\u0308");
    auto first = At_First_Grapheme_Cluster(s);
    EXPECT_EQ(Conversions::To_Wide_Wide_String(first.Element()), U"e\u0301");
    auto last = At_Last_Grapheme_Cluster(s);
    EXPECT_EQ(Conversions::To_Wide_Wide_String(last.Element()), U"a\u0308");
    EXPECT_EQ(last.First_Character_Index(), 4);
    EXPECT_TRUE(last.Backward());
    EXPECT_EQ(Conversions::To_Wide_Wide_String(last.Element()), U"x");

    auto character = s.At_First_Character();
    auto at = At_Grapheme_Cluster(s, character);
    EXPECT_EQ(at.Last_Character_Index(), 2);
    character.Set_At_Last(s);
    auto at_last = At_Grapheme_Cluster(s, character);
    EXPECT_EQ(at_last.First_Character_Index(), 4);
    EXPECT_EQ(at_last.Last_Character_Index(), 5);
    character.Set_After_Last(s);
    auto after = At_Grapheme_Cluster(s, character);
    EXPECT_FALSE(after.Has_Element());
    EXPECT_TRUE(after.Backward());
    EXPECT_EQ(after.First_Character_Index(), 4);

    // Inside: the combining mark of the first cluster, the x, the a of the last cluster.
    const std::pair<Qorvi::Character_Count, std::u32string> inside[] = {
        {2, U"e\u0301"}, {3, U"x"}, {4, U"a\u0308"}};
    for (const auto& [index, cluster] : inside) {
        character.Set_At_First(s);
        while (character.First_Character_Index() < index) {
            character.Forward();
        }
        first.Set_At(character);
        EXPECT_EQ(Conversions::To_Wide_Wide_String(first.Element()), cluster);
    }
}

TEST(Grapheme_Cluster_Iterator, EveryCharacterOfEveryPlane) {
    // Any valid text is walked without failure, forward and backward, into the same clusters.
    std::u32string text;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            text += c;
        }
    }
    const Virtual_String s(text);
    std::vector<Qorvi::Character_Count> firsts;
    Qorvi::Character_Count covered = 0;
    for (auto it = Before_First_Grapheme_Cluster(s); it.Forward();) {
        EXPECT_EQ(it.First_Character_Index(), covered + 1);
        covered += it.Character_Length();
        firsts.push_back(it.First_Character_Index());
    }
    EXPECT_EQ(covered, s.Character_Length());
    std::vector<Qorvi::Character_Count> backward;
    for (auto it = After_Last_Grapheme_Cluster(s); it.Backward();) {
        backward.push_back(it.First_Character_Index());
    }
    EXPECT_EQ(std::vector<Qorvi::Character_Count>(backward.rbegin(), backward.rend()), firsts);
}

TEST(Grapheme_Cluster_Iterator, ForeignAndDetachedCursorsGiveDetachedIterators) {
    const Virtual_String s("abc");
    const Virtual_String copy = s;
    auto foreign = copy.At_First_Character();
    auto it = At_Grapheme_Cluster(s, foreign);
    EXPECT_FALSE(it.Is_Valid());
    EXPECT_FALSE(it.Forward());
    EXPECT_FALSE(it.Backward());
    EXPECT_THROW((void)it.Has_Element(), Qorvi::Constraint_Error);
    EXPECT_THROW((void)it.Is_Emoji(), Qorvi::Constraint_Error);
    EXPECT_EQ(it.Display_Width(), 0);

    auto attached = At_First_Grapheme_Cluster(s);
    const Cursors::Markers::Character_Marker detached;
    attached.Set_At(detached); // no exception: the iterator ends detached
    EXPECT_FALSE(attached.Is_Valid());
    EXPECT_FALSE(attached.Forward());
}

TEST(Grapheme_Cluster_Iterator, DestroyingTheStringDetaches) {
    auto s = std::make_unique<Virtual_String>("ab");
    auto it = At_First_Grapheme_Cluster(*s);
    s.reset();
    EXPECT_FALSE(it.Is_Valid());
    EXPECT_EQ(it.Character_Length(), 0);
    EXPECT_TRUE(it.Element().Is_Null());
    EXPECT_FALSE(it.Forward());
}

TEST(Grapheme_Cluster_Iterator, FollowsEditsOfTheString) {
    Virtual_String s(U"ab\u00E9\u0301c");
    auto it = At_First_Grapheme_Cluster(s);
    ASSERT_TRUE(it.Forward());
    ASSERT_TRUE(it.Forward());
    EXPECT_EQ(Conversions::To_Wide_Wide_String(it.Element()), U"\u00E9\u0301");
    // Text inserted before the cluster moves it along; text appended after it does not.
    s.Prepend(Virtual_String(U"\u4E00x"));
    EXPECT_EQ(Conversions::To_Wide_Wide_String(it.Element()), U"\u00E9\u0301");
    EXPECT_EQ(it.First_Character_Index(), 5);
    EXPECT_EQ(it.First_UTF8_Offset(), 6);
    s.Append(U'd');
    ASSERT_TRUE(it.Forward());
    EXPECT_EQ(Conversions::To_Wide_Wide_String(it.Element()), U"c");
    ASSERT_TRUE(it.Backward());
    ASSERT_TRUE(it.Backward());
    EXPECT_EQ(Conversions::To_Wide_Wide_String(it.Element()), U"b");
    // Removing a character of the cluster detaches the iterator.
    auto b = s.At_First_Character();
    for (int i = 0; i < 3; ++i) {
        b.Forward();
    }
    s.Delete(b, b);
    EXPECT_FALSE(it.Is_Valid());
    EXPECT_FALSE(it.Forward());
}

TEST(Grapheme_Cluster_Iterator, DisplayWidthAndIsEmojiOfTheCurrentCluster) {
    struct Case {
        std::u32string Text;
        std::int32_t Width;
        bool Emoji;
    };
    const Case cases[] = {
        {U"a", 1, false},
        {U"\u4E00", 2, false},
        {U"\U0001F600", 2, true},
        {U"\u263A", 1, true},
        {U"\u263A\uFE0F", 2, true},
        {U"1\uFE0F\u20E3", 2, true},
        {U"1\u20E3", 1, false},
        {U"1", 1, true},
        {U"e\u0301", 1, false},
        {U"\U0001F44D\U0001F3FB", 2, true},
        {U"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F", 2, true},
        {U"\U0001F1FA", 2, true},
        {U"\U0001F469\u200D\U0001F4BB", 2, true},
        {U"a\u200D", 1, false},
        // A closed tag sequence followed by a character other than U+200D in the same cluster:
        // not an emoji sequence, and no error.
        {U"\U0001F3F4\U000E0067\U000E007F\u0301", 2, false},
    };
    for (const auto& test : cases) {
        const Virtual_String s(test.Text);
        SCOPED_TRACE(s.Image());
        auto it = At_First_Grapheme_Cluster(s);
        ASSERT_EQ(static_cast<std::size_t>(it.Character_Length()), test.Text.size());
        EXPECT_EQ(it.Display_Width(), test.Width);
        EXPECT_EQ(it.Is_Emoji(), test.Emoji);
    }
    const Virtual_String s("a");
    auto before = Before_First_Grapheme_Cluster(s);
    EXPECT_EQ(before.Display_Width(), 0);
    EXPECT_FALSE(before.Is_Emoji());
}

TEST(Display_Width, SumsTheClusters) {
    EXPECT_EQ(Utilities::Display_Width(Virtual_String(U"a\u4E00")), 3);
    EXPECT_EQ(Utilities::Display_Width(Virtual_String(U"e\u0301\U0001F469\u200D\U0001F4BB"
                                                      U"\u263A\uFF21\r\n")),
              1 + 2 + 1 + 2 + 1);
    // A long text in heap storage gives the same sum as its clusters.
    std::u32string long_text;
    for (int i = 0; i < 1000; ++i) {
        long_text += U"x\u4E00\U0001F1FA\U0001F1F8";
    }
    EXPECT_EQ(Utilities::Display_Width(Virtual_String(long_text)), 5000);
}

TEST(Display_Width, EqualsTheSumOverTheIteratorClusters) {
    // The whole-string width takes shortcuts for one-character clusters; the iterator's width
    // goes through every step (wide characters, emoji sequence, presentation). Over every test
    // sequence of the break and emoji files, and every character up to U+FFFF, the two agree.
    std::u32string text;
    for (const auto& test :
         Segmentation_Test::read_break_cases("auxiliary/GraphemeBreakTest.txt")) {
        text += test.Text;
    }
    for (const auto& test : Segmentation_Test::read_fully_qualified_emoji()) {
        text += test.Text;
    }
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            text += c;
        }
    }
    const Virtual_String s(text);
    std::int32_t sum = 0;
    for (auto it = Before_First_Grapheme_Cluster(s); it.Forward();) {
        sum += it.Display_Width();
    }
    EXPECT_GT(sum, 60000);
    EXPECT_EQ(Utilities::Display_Width(s), sum);
}

} // namespace
