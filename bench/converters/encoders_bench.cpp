// Encoding throughput: this library's encoders against glibc's iconv (and ICU's converters where
// available), all converting the same UTF-8 text to Shift_JIS, EUC-JP and GB18030 in the same
// process. Throughput is counted in input bytes (UTF-8).
//
// The texts are the shared benchmark corpora: ja.txt and zh.txt, about 8 MB of UTF-8 each, in
// the folder named by the environment variable QORVI_BENCH_CORPUS (by default
// /tmp/anchors-corpus, where the corpus script writes them). Before anything is timed, our
// output of each text is decoded back and must give the text, and every peer must convert the
// whole text without error.
//
// Ours: Qorvi/ encodes the text (one string) into a new byte vector per run, sized once for the
// output, so fresh pages from the system are part of the cost, as for a caller that keeps the
// result; Qorvi-64KiB/ encodes it as strings of 64 KiB, each into a new vector (the streaming
// use, as the tool does), so the allocator hands the same small blocks back. The peers write
// into an output buffer allocated once.

#include "bench_corpus.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>
#include <map>
#include <qorvi/converters/decoders.hpp>
#include <qorvi/converters/encoders.hpp>
#include <qorvi/strings/conversions.hpp>
#include <string>
#include <vector>

#if defined(QORVI_BENCH_WITH_ICU)
#include <unicode/ucnv.h>
#endif

namespace {

namespace Encoders = Qorvi::Strings::Converters::Encoders;
namespace Decoders = Qorvi::Strings::Converters::Decoders;
namespace Vectors = Qorvi::Stream_Element_Vectors;
using Qorvi::Strings::Virtual_String;

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "encoders_bench: %s\n", message.c_str());
    std::exit(1);
}

struct Data_Set {
    std::string Label;                  // our label
    const char* Iconv_Name;             // iconv's name
    const char* ICU_Name;               // ICU's name
    std::string Text;                   // UTF-8
    Virtual_String String;              // the same, as one string
    std::vector<Virtual_String> Chunks; // the same, as strings of at most 64 KiB
    std::size_t Output_Size = 0;        // bytes of our output
};

std::vector<Virtual_String> Split(const std::string& text) {
    std::vector<Virtual_String> chunks;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = std::min(text.size(), at + (64 << 10));
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end; // cut between characters
        }
        chunks.push_back(Qorvi::Strings::Conversions::To_Virtual_String(
            std::string_view(text).substr(at, end - at)));
        at = end;
    }
    return chunks;
}

std::map<std::string, Data_Set>& Data_Sets() {
    static std::map<std::string, Data_Set> sets = [] {
        std::map<std::string, Data_Set> result;
        const std::string japanese = Qorvi_Bench::Read_Corpus("ja.txt");
        const std::string chinese = Qorvi_Bench::Read_Corpus("zh.txt");
        const auto add = [&](const std::string& name, const std::string& label,
                             const char* iconv_name, const char* icu_name,
                             const std::string& text) {
            Data_Set set{label,
                         iconv_name,
                         icu_name,
                         text,
                         Qorvi::Strings::Conversions::To_Virtual_String(text),
                         Split(text)};
            // Our bytes must decode back to the text.
            Encoders::Virtual_String_Encoder encoder;
            encoder.Initialize(Virtual_String(label));
            const Vectors::Stream_Element_Vector bytes = encoder.Encode(set.String);
            if (encoder.Has_Error()) {
                Fail(name + ": " +
                     Qorvi::Strings::Conversions::To_UTF_8_String(encoder.Error_Message()));
            }
            Decoders::Virtual_String_Decoder decoder;
            decoder.Initialize(Virtual_String(label));
            if (decoder.Decode(bytes, true) != set.String || decoder.Has_Error()) {
                Fail(name + ": our bytes do not decode back to the text");
            }
            set.Output_Size = static_cast<std::size_t>(bytes.Length());
            result.emplace(name, std::move(set));
        };
        add("Shift_JIS/ja", "shift_jis", "SHIFT_JIS", "Shift_JIS", japanese);
        add("EUC-JP/ja", "euc-jp", "EUC-JP", "EUC-JP", japanese);
        add("GB18030/zh", "gb18030", "GB18030", "GB18030", chinese);
        return result;
    }();
    return sets;
}

void Qorvi_Encode(benchmark::State& state, const std::string& name) {
    const Data_Set& set = Data_Sets().at(name);
    Encoders::Virtual_String_Encoder encoder;
    encoder.Initialize(Virtual_String(set.Label));
    for (auto _ : state) {
        Vectors::Stream_Element_Vector bytes;
        bytes.Set_Capacity(static_cast<Vectors::Stream_Element_Offset>(set.Output_Size));
        encoder.Encode(set.String, bytes);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(set.Text.size()));
}

// The tool's way: 64 KiB strings, each encoded into a new vector.
void Qorvi_Encode_Chunks(benchmark::State& state, const std::string& name) {
    const Data_Set& set = Data_Sets().at(name);
    Encoders::Virtual_String_Encoder encoder;
    encoder.Initialize(Virtual_String(set.Label));
    for (auto _ : state) {
        for (const Virtual_String& chunk : set.Chunks) {
            Vectors::Stream_Element_Vector bytes;
            encoder.Encode(chunk, bytes);
            benchmark::DoNotOptimize(bytes);
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(set.Text.size()));
}

void Iconv_Encode(benchmark::State& state, const std::string& name) {
    const Data_Set& set = Data_Sets().at(name);
    iconv_t cd = iconv_open(set.Iconv_Name, "UTF-8");
    if (cd == iconv_t(-1)) {
        state.SkipWithError("iconv does not know the encoding");
        return;
    }
    std::string out(set.Text.size() * 2 + 64, '\0');
    for (auto _ : state) {
        char* in = const_cast<char*>(set.Text.data());
        std::size_t in_left = set.Text.size();
        char* o = out.data();
        std::size_t out_left = out.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in, &in_left, &o, &out_left) == std::size_t(-1)) {
            state.SkipWithError("iconv cannot encode the text");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(set.Text.size()));
}

#if defined(QORVI_BENCH_WITH_ICU)
// UTF-8 to the encoding through ICU's UTF-16 pivot, as ucnv_convertEx does it.
void ICU_Encode(benchmark::State& state, const std::string& name) {
    const Data_Set& set = Data_Sets().at(name);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* target_converter = ucnv_open(set.ICU_Name, &status);
    UConverter* utf8 = ucnv_open("UTF-8", &status);
    if (U_FAILURE(status)) {
        state.SkipWithError("ICU has no converter");
        return;
    }
    // Stop at an unmappable character instead of writing a substitute.
    ucnv_setFromUCallBack(target_converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    std::string out(set.Text.size() * 2 + 64, '\0');
    std::vector<UChar> pivot(4096);
    for (auto _ : state) {
        status = U_ZERO_ERROR;
        char* target = out.data();
        const char* in = set.Text.data();
        UChar* pivot_source = pivot.data();
        UChar* pivot_target = pivot.data();
        ucnv_convertEx(target_converter, utf8, &target, out.data() + out.size(), &in,
                       in + set.Text.size(), pivot.data(), &pivot_source, &pivot_target,
                       pivot.data() + pivot.size(), true, true, &status);
        if (U_FAILURE(status)) {
            state.SkipWithError("ICU cannot encode the text");
            break;
        }
        benchmark::DoNotOptimize(target);
    }
    ucnv_close(target_converter);
    ucnv_close(utf8);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(set.Text.size()));
}
#endif

const int Registered = [] {
    for (const auto& [name, set] : Data_Sets()) {
        benchmark::RegisterBenchmark(("Qorvi/" + name).c_str(), Qorvi_Encode, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Qorvi-64KiB/" + name).c_str(), Qorvi_Encode_Chunks, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("iconv/" + name).c_str(), Iconv_Encode, name)
            ->Unit(benchmark::kMillisecond);
#if defined(QORVI_BENCH_WITH_ICU)
        benchmark::RegisterBenchmark(("ICU/" + name).c_str(), ICU_Encode, name)
            ->Unit(benchmark::kMillisecond);
#endif
    }
    return 0;
}();

} // namespace
