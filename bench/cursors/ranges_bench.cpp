// Walking a string through its ranges beside walking it with the corresponding iterator, in
// the same run, over about 1 MB of mixed multilingual text (64 KB lines): characters (summing
// the code points), grapheme clusters, words and lines (counting them and summing their
// lengths in characters).
#include <benchmark/benchmark.h>
#include <cstdint>
#include <qorvi/cursors/character_iterator.hpp>
#include <qorvi/cursors/grapheme_cluster_iterator.hpp>
#include <qorvi/cursors/line_iterator.hpp>
#include <qorvi/cursors/ranges.hpp>
#include <qorvi/cursors/word_iterator.hpp>
#include <qorvi/strings/conversions.hpp>
#include <string>

namespace {

using Qorvi::Strings::Virtual_String;

const char* const phrases[] = {
    "The quick brown fox jumps over the lazy dog. ",
    "Gr\xC3\xBC\xC3\x9F"
    "e aus K\xC3\xB6ln, une fa\xC3\xA7"
    "ade na\xC3\xAFve. ",
    "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 "
    "\xD1\x8D\xD1\x82\xD0\xB8\xD1\x85 \xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA. ",
    "\xCE\x9E\xCE\xB5\xCF\x83\xCE\xBA\xCE\xB5\xCF\x80\xCE\xAC\xCE\xB6\xCF\x89 \xCF\x84\xCE\xB7\xCE"
    "\xBD \xCF\x88\xCF\x85\xCF\x87\xCE\xBF\xCF\x86\xCE\xB8\xCF\x8C\xCF\x81\xCE\xB1. ",
    "\xE0\xA4\x8B\xE0\xA4\xB7\xE0\xA4\xBF\xE0\xA4\xAF\xE0\xA5\x8B\xE0\xA4\x82 \xE0\xA4\x95\xE0\xA5"
    "\x8B \xE0\xA4\xB8\xE0\xA4\xA4\xE0\xA4\xBE\xE0\xA4\xA8\xE0\xA5\x87. ",
    "\xE6\x88\x91\xE8\x83\xBD\xE5\x90\x9E\xE4\xB8\x8B\xE7\x8E\xBB\xE7\x92\x83\xE8\x80\x8C\xE4\xB8"
    "\x8D\xE4\xBC\xA4\xE8\xBA\xAB\xE4\xBD\x93\xE3\x80\x82",
    "\xF0\x9F\x98\x80\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
    " \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7 ",
};

const Virtual_String& sample() {
    static const Virtual_String text = [] {
        std::string result;
        for (std::size_t i = 0; result.size() < (1u << 20); ++i) {
            result += phrases[(i * 5) % std::size(phrases)];
            if (i % 40 == 39) {
                result += '\n';
            }
        }
        return Qorvi::Strings::Conversions::To_Virtual_String(result);
    }();
    return text;
}

void set_rates(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(sample().UTF8_View().size()));
}

void BM_Characters_Range(benchmark::State& state) {
    const Virtual_String& text = sample();
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (const char32_t c : Qorvi::Strings::Characters_Of(text)) {
            sum += c;
        }
        benchmark::DoNotOptimize(sum);
    }
    set_rates(state);
}

void BM_Character_Iterator(benchmark::State& state) {
    const Virtual_String& text = sample();
    for (auto _ : state) {
        std::uint32_t sum = 0;
        char32_t c;
        for (auto it = text.Before_First_Character(); it.Forward(c);) {
            sum += c;
        }
        benchmark::DoNotOptimize(sum);
    }
    set_rates(state);
}

// Segments: their number plus their lengths, read from the first and last indices.
template <typename Range>
void walk_range(benchmark::State& state, Range range) {
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const auto& segment : range) {
            sum += 1 + segment.Last_Character_Index() - segment.First_Character_Index();
        }
        benchmark::DoNotOptimize(sum);
    }
    set_rates(state);
}

template <typename Iterator>
std::int64_t walk_iterator(Iterator& it) {
    std::int64_t sum = 0;
    while (it.Forward()) {
        sum += 1 + it.Last_Character_Index() - it.First_Character_Index();
    }
    return sum;
}

void BM_Grapheme_Clusters_Range(benchmark::State& state) {
    walk_range(state, Qorvi::Strings::Grapheme_Clusters_Of(sample()));
}

void BM_Grapheme_Cluster_Iterator(benchmark::State& state) {
    for (auto _ : state) {
        auto it = Qorvi::Strings::Before_First_Grapheme_Cluster(sample());
        benchmark::DoNotOptimize(walk_iterator(it));
    }
    set_rates(state);
}

void BM_Words_Range(benchmark::State& state) {
    walk_range(state, Qorvi::Strings::Words_Of(sample()));
}

void BM_Word_Iterator(benchmark::State& state) {
    for (auto _ : state) {
        auto it = Qorvi::Strings::Before_First_Word(sample());
        benchmark::DoNotOptimize(walk_iterator(it));
    }
    set_rates(state);
}

void BM_Lines_Range(benchmark::State& state) {
    walk_range(state, Qorvi::Strings::Lines_Of(sample()));
}

void BM_Line_Iterator(benchmark::State& state) {
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (auto it = Qorvi::Strings::At_First_Line(sample()); it.Has_Element(); it.Forward()) {
            sum += 1 + it.Last_Character_Index() - it.First_Character_Index();
        }
        benchmark::DoNotOptimize(sum);
    }
    set_rates(state);
}

BENCHMARK(BM_Characters_Range)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Character_Iterator)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Grapheme_Clusters_Range)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Grapheme_Cluster_Iterator)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Words_Range)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Word_Iterator)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lines_Range)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Line_Iterator)->Unit(benchmark::kMicrosecond);

} // namespace
