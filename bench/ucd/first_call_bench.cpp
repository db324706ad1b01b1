// The cost of the first call of an operation in a fresh process against that of the second:
// what the process pays once (tables touched for the first time, anything made on first use).
// One operation per process, so that no other call has warmed anything; run it in several
// processes with scripts/first-call-bench, which prints the medians.
//
// Usage: ucd_first_call_bench OPERATION
//   OPERATION: nfc, nfd, nfkc, nfkd, lower, upper, title, caseless, or, when built with ICU,
//   icu-nfc, icu-nfd, icu-nfkc, icu-nfkd, icu-lower, icu-upper (ICU's first call includes
//   getting its normalizer or opening its case map, which is where ICU loads its data).
// Prints "OPERATION FIRST_NS SECOND_NS".
//
// Each call converts the same short text, which needs work in every operation (accented
// Latin, Cyrillic, Greek, a ligature, kana with a voiced mark, Hangul, Devanagari with a
// nukta); title is the title case mapping of one character (U+01C6), the one title case
// operation of the library. The source string is made before the first timing.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <qorvi/strings/virtual_string.hpp>
#include <qorvi/ucd/case_mapping.hpp>
#include <qorvi/ucd/caseless.hpp>
#include <qorvi/ucd/characters.hpp>
#include <qorvi/ucd/normalization.hpp>
#include <string>
#include <string_view>

#if defined(QORVI_BENCH_ICU)
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/ucasemap.h>
#endif

namespace {

using Qorvi::Strings::Virtual_String;

const char sample[] = "\u00C7a d\u00E9j\u00E0 vu, Zw\u00F6lf e\u0301 \u0401\u043B\u043A\u0430 "
                      "\u0419\u041E\u0414 \u039F\u0394\u039F\u03A3 \uFB01 \u30AB\u3099 "
                      "\u1100\u1161\u11A8 \u0915\u093C\u0958 \u01C6";

// The size of a result, so that the call cannot be left out.
std::size_t transformed(const Qorvi::Transformers::Abstract_Transformer& transformer,
                        const Virtual_String& source) {
    return static_cast<std::size_t>(transformer.Transform(source).Character_Length());
}

#if defined(QORVI_BENCH_ICU)
std::size_t icu_normalized(const std::string& text, const char* form) {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer =
        std::strcmp(form, "nfc") == 0    ? icu::Normalizer2::getNFCInstance(error)
        : std::strcmp(form, "nfd") == 0  ? icu::Normalizer2::getNFDInstance(error)
        : std::strcmp(form, "nfkc") == 0 ? icu::Normalizer2::getNFKCInstance(error)
                                         : icu::Normalizer2::getNFKDInstance(error);
    std::string result;
    icu::StringByteSink<std::string> sink(&result);
    if (U_SUCCESS(error)) {
        normalizer->normalizeUTF8(0, icu::StringPiece(text.data(), int32_t(text.size())), sink,
                                  nullptr, error);
    }
    return U_SUCCESS(error) ? result.size() : 0;
}

std::size_t icu_case(const std::string& text, bool lower) {
    UErrorCode error = U_ZERO_ERROR;
    UCaseMap* map = ucasemap_open("", 0, &error);
    char buffer[512];
    const int32_t length = (lower ? ucasemap_utf8ToLower : ucasemap_utf8ToUpper)(
        map, buffer, int32_t(sizeof buffer), text.data(), int32_t(text.size()), &error);
    ucasemap_close(map);
    return U_SUCCESS(error) ? std::size_t(length) : 0;
}
#endif

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ucd_first_call_bench OPERATION\n");
        return 2;
    }
    const std::string_view operation = argv[1];
    const std::string text = sample;
    const Virtual_String source(text);
    namespace Transformers = Qorvi::Transformers;
    std::function<std::size_t()> call;
    if (operation == "nfc") {
        call = [&] {
            return transformed(Transformers::Normalization::To_Normalization_Form_C, source);
        };
    } else if (operation == "nfd") {
        call = [&] {
            return transformed(Transformers::Normalization::To_Normalization_Form_D, source);
        };
    } else if (operation == "nfkc") {
        call = [&] {
            return transformed(Transformers::Normalization::To_Normalization_Form_KC, source);
        };
    } else if (operation == "nfkd") {
        call = [&] {
            return transformed(Transformers::Normalization::To_Normalization_Form_KD, source);
        };
    } else if (operation == "lower") {
        call = [&] { return transformed(Transformers::Casing::To_Lowercase, source); };
    } else if (operation == "upper") {
        call = [&] { return transformed(Transformers::Casing::To_Uppercase, source); };
    } else if (operation == "caseless") {
        call = [&] { return transformed(Transformers::Caseless::To_Identifier_Caseless, source); };
    } else if (operation == "title") {
        call = [] {
            return static_cast<std::size_t>(
                Qorvi::Characters::Get_Titlecase_Mapping(0x01C6).Character_Length());
        };
#if defined(QORVI_BENCH_ICU)
    } else if (operation.substr(0, 4) == "icu-" && operation.size() <= 8 &&
               operation.substr(4, 1) == "n") {
        const std::string form(operation.substr(4));
        call = [&text, form] { return icu_normalized(text, form.c_str()); };
    } else if (operation == "icu-lower" || operation == "icu-upper") {
        const bool lower = operation == "icu-lower";
        call = [&text, lower] { return icu_case(text, lower); };
#endif
    } else {
        std::fprintf(stderr, "ucd_first_call_bench: unknown operation %s\n", argv[1]);
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::size_t first = call();
    const auto middle = Clock::now();
    const std::size_t second = call();
    const auto end = Clock::now();
    if (first == 0 || first != second) {
        std::fprintf(stderr, "ucd_first_call_bench: %s gave no result or two different ones\n",
                     argv[1]);
        return 1;
    }
    const auto ns = [](Clock::duration d) {
        return static_cast<long long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
    };
    std::printf("%s %lld %lld\n", argv[1], ns(middle - start), ns(end - middle));
    return 0;
}
