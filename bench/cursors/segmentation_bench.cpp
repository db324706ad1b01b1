// Grapheme cluster, word, sentence and line-break iteration over the same UTF-8 texts: this
// library's iterators (on Virtual_String) and, for clusters and words, its ranges; ICU's
// BreakIterator on a UText opened over the UTF-8 bytes; and utf8proc's grapheme break function
// (utf8proc has no other segmentation). Also backward walks, and the whole-string display
// width. Throughput is in bytes of text per second; the "segments" counter lets the results be
// compared (the peers implement Unicode 15.0 and differ on a few clusters, such as Indic
// conjuncts; ICU segments Chinese and Japanese words with a dictionary).
//
// The texts are the shared benchmark corpora, about 8 MB of UTF-8 per script (see
// bench_corpus.hpp).
//
// Every walk counts in a local and hands the total to DoNotOptimize after the walk: a counter
// whose address escapes stays in memory, and its add through memory on each segment (several
// cycles of store forwarding) would be timed instead of the walk.

#include "bench_corpus.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <qorvi/cursors/display_width.hpp>
#include <qorvi/cursors/grapheme_cluster_iterator.hpp>
#include <qorvi/cursors/line_break_iterator.hpp>
#include <qorvi/cursors/ranges.hpp>
#include <qorvi/cursors/sentence_iterator.hpp>
#include <qorvi/cursors/word_iterator.hpp>
#include <qorvi/strings/virtual_string.hpp>
#include <string>
#include <unicode/brkiter.h>
#include <unicode/utext.h>
#include <utf8proc.h>

namespace {

using Qorvi::Strings::Virtual_String;

// The corpus files, by script.
const char* const corpora[] = {"en", "latin1-nfc", "latin1-nfd", "ru",   "ar",
                               "ja", "zh",         "hi",         "emoji"};

const std::string& text_of(int index) {
    static std::string texts[std::size(corpora)];
    std::string& text = texts[index];
    if (text.empty()) {
        text = Qorvi_Bench::Read_Corpus(std::string(corpora[index]) + ".txt");
    }
    return text;
}

const Virtual_String& string_of(int index) {
    static Virtual_String strings[std::size(corpora)];
    Virtual_String& string = strings[index];
    if (string.Is_Empty()) {
        string = Virtual_String(text_of(index));
    }
    return string;
}

void finish(benchmark::State& state, const std::string& text, std::int64_t segments) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["segments"] = static_cast<double>(segments);
}

void BM_Qorvi_Graphemes(benchmark::State& state, int index) {
    const std::string& text = text_of(index);
    const Virtual_String& s = string_of(index);
    std::int64_t segments = 0;
    for (auto _ : state) {
        std::int64_t count = 0;
        for (auto it = Qorvi::Strings::Before_First_Grapheme_Cluster(s); it.Forward();) {
            count += 1;
        }
        segments = count;
        benchmark::DoNotOptimize(segments);
    }
    finish(state, text, segments);
}

// The same walk through the range.
void BM_Qorvi_Graphemes_Range(benchmark::State& state, int index) {
    const std::string& text = text_of(index);
    const Virtual_String& s = string_of(index);
    std::int64_t segments = 0;
    for (auto _ : state) {
        std::int64_t count = 0;
        for (const auto& cluster : Qorvi::Strings::Grapheme_Clusters_Of(s)) {
            static_cast<void>(cluster);
            count += 1;
        }
        segments = count;
        benchmark::DoNotOptimize(segments);
    }
    finish(state, text, segments);
}

void BM_Qorvi_Graphemes_Backward(benchmark::State& state, int index) {
    const std::string& text = text_of(index);
    const Virtual_String& s = string_of(index);
    std::int64_t segments = 0;
    for (auto _ : state) {
        std::int64_t count = 0;
        for (auto it = Qorvi::Strings::After_Last_Grapheme_Cluster(s); it.Backward();) {
            count += 1;
        }
        segments = count;
        benchmark::DoNotOptimize(segments);
    }
    finish(state, text, segments);
}

void BM_Qorvi_Words(benchmark::State& state, int index) {
    const std::string& text = text_of(index);
    const Virtual_String& s = string_of(index);
    std::int64_t segments = 0;
    for (auto _ : state) {
        std::int64_t count = 0;
        for (auto it = Qorvi::Strings::Before_First_Word(s); it.Forward();) {
            count += 1;
        }
        segments = count;
        benchmark::DoNotOptimize(segments);
    }
    finish(state, text, segments);
}

void BM_Qorvi_Words_Backward(benchmark::State& state, int index) {
    const std::string& text = text_of(index);
    const Virtual_String& s = string_of(index);
    std::int64_t segments = 0;
    for (auto _ : state) {
        std::int64_t count = 0;
        for (auto it = Qorvi::Strings::After_Last_Word(s); it.Backward();) {
            count += 1;
        }
        segments = count;
        benchmark::DoNotOptimize(segments);
    }
    finish(state, text, segments);
}

void BM_Qorvi_Sentences(benchmark::State& state, int index) {
    const std::string& text = text_of(index);
    const Virtual_String& s = string_of(index);
    std::int64_t segments = 0;
    for (auto _ : state) {
        std::int64_t count = 0;
        for (auto it = Qorvi::Strings::Before_First_Sentence(s); it.Forward();) {
            count += 1;
        }
        segments = count;
        benchmark::DoNotOptimize(segments);
    }
    finish(state, text, segments);
}

void BM_Qorvi_Line_Breaks(benchmark::State& state, int index) {
    const std::string& text = text_of(index);
    const Virtual_String& s = string_of(index);
    std::int64_t segments = 0;
    for (auto _ : state) {
        std::int64_t count = 0;
        for (auto it = Qorvi::Strings::Before_First_Line_Segment(s); it.Forward();) {
            count += 1;
        }
        segments = count;
        benchmark::DoNotOptimize(segments);
    }
    finish(state, text, segments);
}

void BM_Qorvi_Display_Width(benchmark::State& state, int index) {
    const std::string& text = text_of(index);
    const Virtual_String& s = string_of(index);
    std::int64_t width = 0;
    for (auto _ : state) {
        width = Qorvi::Strings::Utilities::Display_Width(s);
        benchmark::DoNotOptimize(width);
    }
    finish(state, text, width);
}

// ICU: a BreakIterator set on a UText over the UTF-8 bytes (no conversion to UTF-16).
enum class Unit { Characters, Words, Sentences, Lines };

void icu_breaks(benchmark::State& state, int index, Unit unit) {
    const std::string& text = text_of(index);
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    const icu::Locale& root = icu::Locale::getRoot();
    std::unique_ptr<icu::BreakIterator> iterator(
        unit == Unit::Words       ? icu::BreakIterator::createWordInstance(root, status)
        : unit == Unit::Sentences ? icu::BreakIterator::createSentenceInstance(root, status)
        : unit == Unit::Lines     ? icu::BreakIterator::createLineInstance(root, status)
                                  : icu::BreakIterator::createCharacterInstance(root, status));
    if (U_FAILURE(status)) {
        state.SkipWithError("ICU failed to set up");
        utext_close(utext);
        return;
    }
    std::int64_t segments = 0;
    for (auto _ : state) {
        iterator->setText(utext, status);
        std::int64_t count = 0;
        for (std::int32_t at = iterator->next(); at != icu::BreakIterator::DONE;
             at = iterator->next()) {
            count += 1;
        }
        segments = count;
        benchmark::DoNotOptimize(segments);
    }
    utext_close(utext);
    finish(state, text, segments);
}

void BM_ICU_Graphemes(benchmark::State& state, int index) {
    icu_breaks(state, index, Unit::Characters);
}

void BM_ICU_Words(benchmark::State& state, int index) {
    icu_breaks(state, index, Unit::Words);
}

void BM_ICU_Sentences(benchmark::State& state, int index) {
    icu_breaks(state, index, Unit::Sentences);
}

void BM_ICU_Line_Breaks(benchmark::State& state, int index) {
    icu_breaks(state, index, Unit::Lines);
}

// utf8proc: decode each code point and ask the stateful break function about each pair.
void BM_utf8proc_Graphemes(benchmark::State& state, int index) {
    const std::string& text = text_of(index);
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const auto size = static_cast<utf8proc_ssize_t>(text.size());
    std::int64_t segments = 0;
    for (auto _ : state) {
        std::int64_t count = 0;
        utf8proc_int32_t previous = -1;
        utf8proc_int32_t boundary_state = 0;
        utf8proc_ssize_t at = 0;
        while (at < size) {
            utf8proc_int32_t code;
            at += utf8proc_iterate(bytes + at, size - at, &code);
            if (previous < 0 || utf8proc_grapheme_break_stateful(previous, code, &boundary_state)) {
                count += 1;
            }
            previous = code;
        }
        segments = count;
        benchmark::DoNotOptimize(segments);
    }
    finish(state, text, segments);
}

// Registered as Graphemes/<text>/<implementation>, so each text's figures sit together.
const bool registered = [] {
    using Function = void (*)(benchmark::State&, int);
    const struct {
        const char* group;
        const char* implementation;
        Function function;
    } benchmarks[] = {
        {"Graphemes", "Qorvi", BM_Qorvi_Graphemes},
        {"Graphemes", "Qorvi_Range", BM_Qorvi_Graphemes_Range},
        {"Graphemes", "Qorvi_Backward", BM_Qorvi_Graphemes_Backward},
        {"Graphemes", "ICU", BM_ICU_Graphemes},
        {"Graphemes", "utf8proc", BM_utf8proc_Graphemes},
        {"Words", "Qorvi", BM_Qorvi_Words},
        {"Words", "ICU", BM_ICU_Words},
        {"Words", "Qorvi_Backward", BM_Qorvi_Words_Backward},
        {"Sentences", "Qorvi", BM_Qorvi_Sentences},
        {"Sentences", "ICU", BM_ICU_Sentences},
        {"Line_Breaks", "Qorvi", BM_Qorvi_Line_Breaks},
        {"Line_Breaks", "ICU", BM_ICU_Line_Breaks},
        {"Display_Width", "Qorvi", BM_Qorvi_Display_Width},
    };
    for (const auto& b : benchmarks) {
        for (int i = 0; i < static_cast<int>(std::size(corpora)); ++i) {
            const std::string name =
                std::string(b.group) + "/" + corpora[i] + "/" + b.implementation;
            benchmark::RegisterBenchmark(name.c_str(), b.function, i);
        }
    }
    return true;
}();

} // namespace
