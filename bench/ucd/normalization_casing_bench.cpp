// The four normalization forms and full lower and upper case over the shared 8 MB corpora, for
// this library (through the transformers, on Virtual_String), ICU (Normalizer2::normalizeUTF8,
// ucasemap_utf8ToLower / ucasemap_utf8ToUpper) and utf8proc (utf8proc_map; its case mapping is
// per code point, simple mappings only). Throughput is in bytes of source text per second.
//
// Corpora: en, latin1-nfc, latin1-nfd, ru, ar, ja, zh, hi and emoji (bench_corpus.hpp). For each
// form and corpus two texts are measured:
//   Form/in_form/corpus   the corpus already in the form (normalized once, before any timing);
//   Form/needs_work/corpus the corpus in the other form of its kind: NFD for NFC and NFKC, NFC
//                         for NFD and NFKD (the same as in_form for text without marks).
// Lowercase/corpus and Uppercase/corpus convert the corpus as it is. A corpus is read and its
// texts made when one of its benchmarks first runs; before it is timed, each case's result of
// this library is compared with ICU's, and a difference ends the program.
//
// Run with --benchmark_filter to pick cases; with --benchmark_enable_random_interleaving and
// repetitions, the peers of a case alternate with ours.

#include "bench_corpus.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <qorvi/strings/virtual_string.hpp>
#include <qorvi/ucd/case_mapping.hpp>
#include <qorvi/ucd/normalization.hpp>
#include <string>
#include <vector>

#if defined(QORVI_BENCH_ICU)
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/ucasemap.h>
#endif
#if defined(QORVI_BENCH_UTF8PROC)
#include <utf8proc.h>
#endif

namespace {

using Qorvi::Strings::Virtual_String;

const char* const corpora[] = {"en", "latin1-nfc", "latin1-nfd", "ru",   "ar",
                               "ja", "zh",         "hi",         "emoji"};

enum class Operation { NFC, NFD, NFKC, NFKD, Lower, Upper };

const Qorvi::Transformers::Abstract_Transformer& transformer_of(Operation operation) {
    using namespace Qorvi::Transformers;
    switch (operation) {
    case Operation::NFC:
        return Normalization::To_Normalization_Form_C;
    case Operation::NFD:
        return Normalization::To_Normalization_Form_D;
    case Operation::NFKC:
        return Normalization::To_Normalization_Form_KC;
    case Operation::NFKD:
        return Normalization::To_Normalization_Form_KD;
    case Operation::Lower:
        return Casing::To_Lowercase;
    case Operation::Upper:
        break;
    }
    return Casing::To_Uppercase;
}

std::string utf8_of(const Virtual_String& item) {
    const auto& data = *Qorvi::Strings::Internals::Data_Access_Constant(item);
    return std::string(Qorvi::Implementation::UTF8_Strings::To_String_View(data));
}

std::string qorvi_result(const std::string& text, Operation operation) {
    return utf8_of(transformer_of(operation).Transform(Virtual_String(text)));
}

#if defined(QORVI_BENCH_ICU)
const icu::Normalizer2* icu_normalizer(Operation operation) {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = nullptr;
    switch (operation) {
    case Operation::NFC:
        normalizer = icu::Normalizer2::getNFCInstance(error);
        break;
    case Operation::NFD:
        normalizer = icu::Normalizer2::getNFDInstance(error);
        break;
    case Operation::NFKC:
        normalizer = icu::Normalizer2::getNFKCInstance(error);
        break;
    case Operation::NFKD:
        normalizer = icu::Normalizer2::getNFKDInstance(error);
        break;
    default:
        break;
    }
    return U_SUCCESS(error) ? normalizer : nullptr;
}

// ICU's result, for the check before timing ("" when ICU fails).
std::string icu_result(const std::string& text, Operation operation) {
    UErrorCode error = U_ZERO_ERROR;
    std::string result;
    if (const icu::Normalizer2* normalizer = icu_normalizer(operation)) {
        icu::StringByteSink<std::string> sink(&result);
        normalizer->normalizeUTF8(0, icu::StringPiece(text.data(), int32_t(text.size())), sink,
                                  nullptr, error);
    } else {
        UCaseMap* case_map = ucasemap_open("", 0, &error);
        std::vector<char> buffer(text.size() * 3 + 16);
        const auto convert =
            operation == Operation::Lower ? ucasemap_utf8ToLower : ucasemap_utf8ToUpper;
        const int32_t length = convert(case_map, buffer.data(), int32_t(buffer.size()), text.data(),
                                       int32_t(text.size()), &error);
        ucasemap_close(case_map);
        result.assign(buffer.data(), U_SUCCESS(error) ? std::size_t(length) : 0);
    }
    return U_SUCCESS(error) ? result : std::string();
}
#endif

// The texts of one corpus: the corpus itself and its four normalized forms.
struct Corpus_Texts {
    std::string original;
    std::map<Operation, std::string> in_form;
};

const Corpus_Texts& texts_of(const std::string& corpus) {
    static std::map<std::string, std::unique_ptr<Corpus_Texts>> made;
    auto& slot = made[corpus];
    if (!slot) {
        slot = std::make_unique<Corpus_Texts>();
        slot->original = Qorvi_Bench::Read_Corpus(corpus + ".txt");
        for (const Operation form :
             {Operation::NFC, Operation::NFD, Operation::NFKC, Operation::NFKD}) {
            slot->in_form[form] = qorvi_result(slot->original, form);
        }
    }
    return *slot;
}

enum class Kind { In_Form, Needs_Work, As_Is };

const std::string& text_of(const std::string& corpus, Operation operation, Kind kind) {
    const Corpus_Texts& texts = texts_of(corpus);
    switch (kind) {
    case Kind::In_Form:
        return texts.in_form.at(operation);
    case Kind::Needs_Work:
        return texts.in_form.at(operation == Operation::NFC || operation == Operation::NFKC
                                    ? Operation::NFD
                                    : Operation::NFC);
    case Kind::As_Is:
        break;
    }
    return texts.original;
}

// Ours against ICU's result, once per text and operation, before the first timing.
void check_once(const std::string& text, Operation operation, const std::string& name) {
#if defined(QORVI_BENCH_ICU)
    static std::map<std::pair<const std::string*, Operation>, bool> checked;
    if (checked[{&text, operation}]) {
        return;
    }
    checked[{&text, operation}] = true;
    if (qorvi_result(text, operation) != icu_result(text, operation)) {
        std::fprintf(stderr, "normalization_casing_bench: %s: the result differs from ICU's\n",
                     name.c_str());
        std::exit(1);
    }
#else
    (void)text;
    (void)operation;
    (void)name;
#endif
}

void run_qorvi(benchmark::State& state, const std::string& text, Operation operation) {
    const Virtual_String source(text);
    const auto& transformer = transformer_of(operation);
    for (auto _ : state) {
        Virtual_String result = transformer.Transform(source);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

#if defined(QORVI_BENCH_ICU)
void run_icu(benchmark::State& state, const std::string& text, Operation operation) {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu_normalizer(operation);
    UCaseMap* case_map = ucasemap_open("", 0, &error);
    std::string result;
    result.reserve(text.size() * 3);
    std::vector<char> buffer(text.size() * 3 + 16);
    if (U_FAILURE(error)) {
        state.SkipWithError("ICU setup failed");
        return;
    }
    for (auto _ : state) {
        if (normalizer != nullptr) {
            result.clear();
            icu::StringByteSink<std::string> sink(&result);
            normalizer->normalizeUTF8(0, icu::StringPiece(text.data(), int32_t(text.size())), sink,
                                      nullptr, error);
            benchmark::DoNotOptimize(result.data());
        } else {
            const auto convert =
                operation == Operation::Lower ? ucasemap_utf8ToLower : ucasemap_utf8ToUpper;
            const int32_t length = convert(case_map, buffer.data(), int32_t(buffer.size()),
                                           text.data(), int32_t(text.size()), &error);
            benchmark::DoNotOptimize(length);
        }
    }
    if (U_FAILURE(error)) {
        state.SkipWithError("ICU failed");
    }
    ucasemap_close(case_map);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
#endif

#if defined(QORVI_BENCH_UTF8PROC)
void run_utf8proc(benchmark::State& state, const std::string& text, Operation operation) {
    const auto* source = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const auto size = static_cast<utf8proc_ssize_t>(text.size());
    int options = UTF8PROC_STABLE;
    switch (operation) {
    case Operation::NFC:
        options |= UTF8PROC_COMPOSE;
        break;
    case Operation::NFD:
        options |= UTF8PROC_DECOMPOSE;
        break;
    case Operation::NFKC:
        options |= UTF8PROC_COMPOSE | UTF8PROC_COMPAT;
        break;
    case Operation::NFKD:
        options |= UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT;
        break;
    default:
        break;
    }
    std::vector<utf8proc_uint8_t> buffer(text.size() * 4 + 16);
    for (auto _ : state) {
        if (operation == Operation::Lower || operation == Operation::Upper) {
            // utf8proc has no whole-string case conversion: one code point at a time.
            utf8proc_ssize_t at = 0;
            utf8proc_ssize_t written = 0;
            while (at < size) {
                utf8proc_int32_t code;
                at += utf8proc_iterate(source + at, size - at, &code);
                code =
                    operation == Operation::Lower ? utf8proc_tolower(code) : utf8proc_toupper(code);
                written += utf8proc_encode_char(code, buffer.data() + written);
            }
            benchmark::DoNotOptimize(written);
        } else {
            utf8proc_uint8_t* result = nullptr;
            const utf8proc_ssize_t length =
                utf8proc_map(source, size, &result, static_cast<utf8proc_option_t>(options));
            benchmark::DoNotOptimize(length);
            std::free(result);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
#endif

struct Case {
    const char* name;
    Operation operation;
    Kind kind;
};

const Case cases[] = {
    {"NFC/in_form", Operation::NFC, Kind::In_Form},
    {"NFD/in_form", Operation::NFD, Kind::In_Form},
    {"NFKC/in_form", Operation::NFKC, Kind::In_Form},
    {"NFKD/in_form", Operation::NFKD, Kind::In_Form},
    {"NFC/needs_work", Operation::NFC, Kind::Needs_Work},
    {"NFD/needs_work", Operation::NFD, Kind::Needs_Work},
    {"NFKC/needs_work", Operation::NFKC, Kind::Needs_Work},
    {"NFKD/needs_work", Operation::NFKD, Kind::Needs_Work},
    {"Lowercase", Operation::Lower, Kind::As_Is},
    {"Uppercase", Operation::Upper, Kind::As_Is},
};

using Runner = void (*)(benchmark::State&, const std::string&, Operation);

void add(const std::string& name, const Case& c, const std::string& corpus, Runner runner) {
    benchmark::RegisterBenchmark(name.c_str(), [c, corpus, runner, name](benchmark::State& state) {
        const std::string& text = text_of(corpus, c.operation, c.kind);
        check_once(text, c.operation, name);
        runner(state, text, c.operation);
    })->Unit(benchmark::kMillisecond);
}

const bool registered = [] {
    for (const Case& c : cases) {
        for (const char* corpus : corpora) {
            const std::string name = std::string(c.name) + "/" + corpus;
            add(name + "/qorvi", c, corpus, run_qorvi);
#if defined(QORVI_BENCH_ICU)
            add(name + "/icu", c, corpus, run_icu);
#endif
#if defined(QORVI_BENCH_UTF8PROC)
            add(name + "/utf8proc", c, corpus, run_utf8proc);
#endif
        }
    }
    return true;
}();

} // namespace
