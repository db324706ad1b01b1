// Several threads attach, walk and detach cursors, markers and iterators of every kind on one
// string that nobody modifies. Run under ThreadSanitizer in CI (scripts/tsan), where a race on
// the string's referrer lists fails the test.
#include <gtest/gtest.h>
#include <qorvi/cursors/character_iterator.hpp>
#include <qorvi/cursors/grapheme_cluster_iterator.hpp>
#include <qorvi/cursors/line_iterator.hpp>
#include <qorvi/cursors/markers.hpp>
#include <qorvi/cursors/word_iterator.hpp>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Qorvi::Strings::Virtual_String;
using Qorvi::Strings::Cursors::Markers::Character_Marker;
using Qorvi::Strings::Cursors::Markers::Internals::New_Segment_Marker;

// What one thread sees in one round; every round over the unchanged text must agree.
struct Round {
    int characters = 0;
    int clusters = 0;
    int words = 0;
    int lines = 0;
    Qorvi::Character_Count marked = 0;
    Qorvi::Character_Count segment_length = 0;

    bool operator==(const Round&) const = default;
};

Round walk(const Virtual_String& text) {
    Round round;
    for (auto it = text.Before_First_Character(); it.Forward();) {
        ++round.characters;
    }
    for (auto it = Qorvi::Strings::Before_First_Grapheme_Cluster(text); it.Forward();) {
        ++round.clusters;
    }
    for (auto it = Qorvi::Strings::Before_First_Word(text); it.Forward();) {
        ++round.words;
    }
    for (auto it = Qorvi::Strings::At_First_Line(text); it.Has_Element(); it.Forward()) {
        ++round.lines;
    }
    // Markers: a copy attaches a second referrer, and both detach when they go.
    auto last = text.At_Last_Character();
    const Character_Marker marker = last.First_Marker();
    const Character_Marker copy = marker; // NOLINT(performance-unnecessary-copy-initialization)
    round.marked = copy.First_Character_Index();
    auto first = text.At_First_Character();
    const auto segment = New_Segment_Marker(
        Qorvi::Strings::Internals::To_Magic_String_Access(const_cast<Virtual_String*>(&text)),
        Qorvi::Strings::Cursors::Internals::First_Cursor_Access_Constant(first),
        Qorvi::Strings::Cursors::Internals::First_Cursor_Access_Constant(last));
    round.segment_length = segment.Character_Length();
    return round;
}

TEST(Referrer_Threads, ConstStringServesIteratorsAndMarkersOfManyThreads) {
    // Long enough to live in shared storage; mixed scripts, clusters, words and two lines.
    const Virtual_String text(
        "Grüße, 世界! 👩‍👩‍👧 e\u0301 done.\nSecond line: 42 words?");
    const Round expected = walk(text);
    ASSERT_GT(expected.clusters, 10);
    ASSERT_EQ(expected.lines, 2);

    constexpr int threads = 4;
    constexpr int rounds = 10'000;
    std::vector<int> mismatches(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                if (!(walk(text) == expected)) {
                    ++mismatches[static_cast<std::size_t>(t)];
                }
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << "thread " << t;
    }
    // Everything detached again: the string's lists are empty, so assignment has nothing to
    // invalidate, and a new iterator still walks the whole text.
    EXPECT_EQ(walk(text), expected);
}

// The lists belong to the first thread that attaches, which changes them without the lock
// until a second thread takes them over. Here the takeover happens while the first thread is
// busy attaching and detaching markers, on many fresh strings. Afterwards every marker that is
// still alive must be in its string's list: an edit moves each of them, and none is lost or
// moved twice.
TEST(Referrer_Threads, TakeoverWhileTheFirstThreadChangesTheLists) {
    // ThreadSanitizer builds always lock (they cannot see the barrier), so a few rounds there
    // check the locked way; the takeover itself is raced in the other builds.
#if defined(__SANITIZE_THREAD__)
    constexpr int strings = 10;
#else
    constexpr int strings = 600;
#endif
    constexpr int steps = 2'000;
    constexpr int kept = 16;
    for (int round = 0; round < strings; ++round) {
        Virtual_String text("0123456789 shared storage for every marker of this round");
        std::vector<Character_Marker> markers[2];
        const auto churn = [&text, &markers](int t) {
            auto& mine = markers[t];
            for (int i = 0; i < steps; ++i) {
                // A marker on character 1 .. 10, kept in a window of the last few.
                auto it = std::as_const(text).At_First_Character();
                for (int k = 0; k < (i + t) % 10; ++k) {
                    it.Forward();
                }
                mine.push_back(it.First_Marker());
                if (mine.size() > kept) {
                    mine.erase(mine.begin());
                }
            }
        };
        std::thread second;
        {
            // The first thread claims the lists before the second one starts.
            const Character_Marker claim = std::as_const(text).At_First_Character().First_Marker();
            second = std::thread(churn, 1);
            churn(0);
        }
        second.join();
        std::vector<Qorvi::Character_Count> before;
        for (const auto& list : markers) {
            for (const auto& marker : list) {
                before.push_back(marker.First_Character_Index());
            }
        }
        ASSERT_EQ(before.size(), 2u * kept);
        text.Prepend(Virtual_String("ab"));
        std::size_t i = 0;
        for (const auto& list : markers) {
            for (const auto& marker : list) {
                ASSERT_EQ(marker.First_Character_Index(), before[i++] + 2) << "round " << round;
            }
        }
    }
}

} // namespace
