// UTF-16 conversions and search over about 1 MB of text, with peers measured in the same run:
// - To_UTF_16_String and To_Virtual_String (std::u16string_view) beside ICU's u_strFromUTF8 and
//   u_strToUTF8 writing into a buffer made ready before the timing (so ICU neither allocates nor
//   clears memory, while the library builds a new string each time);
// - Find (a Segment_Marker: the byte search, the count of the characters before the match and
//   the marker's attachment) and Contains beside std::string_view::find over the same bytes, for
//   a match at the end of the text, on ASCII and on mixed multilingual text.
#include <benchmark/benchmark.h>
#include <qorvi/cursors/text_search.hpp>
#include <qorvi/strings/conversions.hpp>
#include <string>
#include <unicode/ustring.h>
#include <vector>

namespace {

using Qorvi::Strings::Virtual_String;
namespace Conversions = Qorvi::Strings::Conversions;

constexpr std::size_t text_size = 1 << 20;

std::string repeat_to_size(const std::vector<std::string>& paragraphs) {
    std::string text;
    while (text.size() < text_size) {
        for (const std::string& paragraph : paragraphs) {
            text += paragraph;
            text += '\n';
        }
    }
    return text;
}

const std::string& ascii_text() {
    static const std::string text = repeat_to_size({
        "The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs.",
        "It was the best of times, it was the worst of times, it was the age of wisdom.",
        "Sphinx of black quartz, judge my vow! 0123456789 (brackets) [and] {braces}.",
    });
    return text;
}

const std::string& mixed_text() {
    static const std::string text = repeat_to_size({
        "Grüße aus Köln: Straße, Bäckerei, Übermut; une façade naïve, un café crème à Noël.",
        "Καλημέρα κόσμε· η γρήγορη καφέ αλεπού πηδά πάνω από τον τεμπέλη σκύλο.",
        "Съешь же ещё этих мягких французских булок да выпей чаю. Здравствуй, мир!",
        "いろはにほへと ちりぬるを わかよたれそ つねならむ。東京の天気は晴れです。",
        "你好，世界！我能吞下玻璃而不伤身体。天地玄黄，宇宙洪荒。",
        "नमस्ते दुनिया, मैं काँच खा सकता हूँ और मुझे उससे कोई चोट नहीं पहुंचती।",
        "Emoji 😀 🎉 👍🏽 🚀 and text: done ✅ 10/10 ⭐⭐⭐.",
    });
    return text;
}

void set_bytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
}

// UTF-8 to UTF-16

void To_UTF_16(benchmark::State& state, const std::string& text) {
    const Virtual_String s = Conversions::To_Virtual_String(text);
    for (auto _ : state) {
        std::u16string result = Conversions::To_UTF_16_String(s);
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    set_bytes(state, text.size());
}

void ICU_From_UTF8(benchmark::State& state, const std::string& text) {
    std::vector<UChar> buffer(text.size() + 1);
    for (auto _ : state) {
        UErrorCode error = U_ZERO_ERROR;
        std::int32_t length = 0;
        u_strFromUTF8(buffer.data(), static_cast<std::int32_t>(buffer.size()), &length, text.data(),
                      static_cast<std::int32_t>(text.size()), &error);
        if (U_FAILURE(error)) {
            state.SkipWithError("u_strFromUTF8 failed");
        }
        benchmark::DoNotOptimize(length);
        benchmark::ClobberMemory();
    }
    set_bytes(state, text.size());
}

// UTF-16 to UTF-8

std::u16string utf16_of(const std::string& text) {
    return Conversions::To_UTF_16_String(Conversions::To_Virtual_String(text));
}

void From_UTF_16(benchmark::State& state, const std::string& text) {
    const std::u16string utf16 = utf16_of(text);
    for (auto _ : state) {
        Virtual_String result = Conversions::To_Virtual_String(std::u16string_view(utf16));
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    set_bytes(state, text.size());
}

void ICU_To_UTF8(benchmark::State& state, const std::string& text) {
    const std::u16string utf16 = utf16_of(text);
    std::vector<char> buffer(text.size() + 1);
    for (auto _ : state) {
        UErrorCode error = U_ZERO_ERROR;
        std::int32_t length = 0;
        u_strToUTF8(buffer.data(), static_cast<std::int32_t>(buffer.size()), &length,
                    reinterpret_cast<const UChar*>(utf16.data()),
                    static_cast<std::int32_t>(utf16.size()), &error);
        if (U_FAILURE(error)) {
            state.SkipWithError("u_strToUTF8 failed");
        }
        benchmark::DoNotOptimize(length);
        benchmark::ClobberMemory();
    }
    set_bytes(state, text.size());
}

void BM_To_UTF_16_String_ASCII(benchmark::State& state) {
    To_UTF_16(state, ascii_text());
}
void BM_ICU_u_strFromUTF8_ASCII(benchmark::State& state) {
    ICU_From_UTF8(state, ascii_text());
}
void BM_To_UTF_16_String_Mixed(benchmark::State& state) {
    To_UTF_16(state, mixed_text());
}
void BM_ICU_u_strFromUTF8_Mixed(benchmark::State& state) {
    ICU_From_UTF8(state, mixed_text());
}
void BM_From_UTF_16_ASCII(benchmark::State& state) {
    From_UTF_16(state, ascii_text());
}
void BM_ICU_u_strToUTF8_ASCII(benchmark::State& state) {
    ICU_To_UTF8(state, ascii_text());
}
void BM_From_UTF_16_Mixed(benchmark::State& state) {
    From_UTF_16(state, mixed_text());
}
void BM_ICU_u_strToUTF8_Mixed(benchmark::State& state) {
    ICU_To_UTF8(state, mixed_text());
}

BENCHMARK(BM_To_UTF_16_String_ASCII);
BENCHMARK(BM_ICU_u_strFromUTF8_ASCII);
BENCHMARK(BM_To_UTF_16_String_Mixed);
BENCHMARK(BM_ICU_u_strFromUTF8_Mixed);
BENCHMARK(BM_From_UTF_16_ASCII);
BENCHMARK(BM_ICU_u_strToUTF8_ASCII);
BENCHMARK(BM_From_UTF_16_Mixed);
BENCHMARK(BM_ICU_u_strToUTF8_Mixed);

// Search: the needle is at the very end, so every search reads the whole text.

const char* const needle = "the needle at the end";

void Find(benchmark::State& state, const std::string& base) {
    const Virtual_String s = Conversions::To_Virtual_String(base + needle);
    const Virtual_String pattern = needle;
    for (auto _ : state) {
        const auto match = Qorvi::Strings::Find(s, pattern);
        benchmark::DoNotOptimize(match.First_Character_Index());
    }
    set_bytes(state, base.size());
}

void Contains(benchmark::State& state, const std::string& base) {
    const Virtual_String s = Conversions::To_Virtual_String(base + needle);
    const Virtual_String pattern = needle;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Qorvi::Strings::Contains(s, pattern));
    }
    set_bytes(state, base.size());
}

void String_View_Find(benchmark::State& state, const std::string& base) {
    const std::string text = base + needle;
    const std::string_view view = text;
    for (auto _ : state) {
        benchmark::DoNotOptimize(view.find(needle));
    }
    set_bytes(state, base.size());
}

void BM_Find_ASCII(benchmark::State& state) {
    Find(state, ascii_text());
}
void BM_Contains_ASCII(benchmark::State& state) {
    Contains(state, ascii_text());
}
void BM_String_View_Find_ASCII(benchmark::State& state) {
    String_View_Find(state, ascii_text());
}
void BM_Find_Mixed(benchmark::State& state) {
    Find(state, mixed_text());
}
void BM_Contains_Mixed(benchmark::State& state) {
    Contains(state, mixed_text());
}
void BM_String_View_Find_Mixed(benchmark::State& state) {
    String_View_Find(state, mixed_text());
}

BENCHMARK(BM_Find_ASCII);
BENCHMARK(BM_Contains_ASCII);
BENCHMARK(BM_String_View_Find_ASCII);
BENCHMARK(BM_Find_Mixed);
BENCHMARK(BM_Contains_Mixed);
BENCHMARK(BM_String_View_Find_Mixed);

} // namespace
