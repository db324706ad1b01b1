#include <algorithm>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <qorvi/strings/internal/utf8_encoding.hpp>
#include <qorvi/strings/stream_element_vector.hpp>

namespace Qorvi::Implementation::UTF8_Encoding {

std::string_view Image(UTF8_Decode_Error Error) noexcept {
    switch (Error) {
    case UTF8_Decode_Error::NONE:
        return "NONE";
    case UTF8_Decode_Error::INCOMPLETE_2:
        return "INCOMPLETE_2";
    case UTF8_Decode_Error::INCOMPLETE_3:
        return "INCOMPLETE_3";
    case UTF8_Decode_Error::INCOMPLETE_4:
        return "INCOMPLETE_4";
    case UTF8_Decode_Error::INVALID_1:
        return "INVALID_1";
    case UTF8_Decode_Error::INVALID_2_OF_2:
        return "INVALID_2_OF_2";
    case UTF8_Decode_Error::INVALID_2_OF_3:
        return "INVALID_2_OF_3";
    case UTF8_Decode_Error::INVALID_3_OF_3:
        return "INVALID_3_OF_3";
    case UTF8_Decode_Error::INVALID_2_OF_4:
        return "INVALID_2_OF_4";
    case UTF8_Decode_Error::INVALID_3_OF_4:
        return "INVALID_3_OF_4";
    case UTF8_Decode_Error::INVALID_4_OF_4:
        return "INVALID_4_OF_4";
    }
    return "";
}

void Decode(UTF8_Code_Unit_Array Data, UTF8_Code_Unit_Offset& Index, bool& Success,
            Virtual_Character& Code, UTF8_Decode_Error& Error) noexcept {
    const auto fail = [&](UTF8_Decode_Error error) {
        Success = false;
        Code = Decode_Failure_Code;
        Error = error;
    };
    if (Index < 0 || static_cast<std::size_t>(Index) >= Data.size()) {
        fail(UTF8_Decode_Error::NONE);
        return;
    }
    const std::size_t i = static_cast<std::size_t>(Index);
    const std::size_t last = Data.size() - 1;
    const UTF8_Code_Unit u1 = Data[i];

    if (u1 <= 0x7F) {
        Code = u1;
        Error = UTF8_Decode_Error::NONE;
        Index += 1;
        return;
    }
    if (u1 >= 0xC2 && u1 <= 0xDF) {
        if (i == last) {
            return fail(UTF8_Decode_Error::INCOMPLETE_2);
        }
        const UTF8_Code_Unit u2 = Data[i + 1];
        if (!Is_Continuation(u2)) {
            return fail(UTF8_Decode_Error::INVALID_2_OF_2);
        }
        Code = (Virtual_Character{u1 & 0x1Fu} << 6) | (u2 & 0x3Fu);
        Error = UTF8_Decode_Error::NONE;
        Index += 2;
        return;
    }
    if (u1 >= 0xE0 && u1 <= 0xEF) {
        // The length test comes before any continuation unit is looked at.
        if (i + 1 >= last) {
            return fail(UTF8_Decode_Error::INCOMPLETE_3);
        }
        const UTF8_Code_Unit u2 = Data[i + 1];
        const UTF8_Code_Unit low = u1 == 0xE0 ? 0xA0 : 0x80;
        const UTF8_Code_Unit high = u1 == 0xED ? 0x9F : 0xBF;
        if (u2 < low || u2 > high) {
            return fail(UTF8_Decode_Error::INVALID_2_OF_3);
        }
        const UTF8_Code_Unit u3 = Data[i + 2];
        if (!Is_Continuation(u3)) {
            return fail(UTF8_Decode_Error::INVALID_3_OF_3);
        }
        Code = (Virtual_Character{u1 & 0x0Fu} << 12) | ((u2 & 0x3Fu) << 6) | (u3 & 0x3Fu);
        Error = UTF8_Decode_Error::NONE;
        Index += 3;
        return;
    }
    if (u1 >= 0xF0 && u1 <= 0xF4) {
        if (i + 2 >= last) {
            return fail(UTF8_Decode_Error::INCOMPLETE_4);
        }
        const UTF8_Code_Unit u2 = Data[i + 1];
        const UTF8_Code_Unit low = u1 == 0xF0 ? 0x90 : 0x80;
        const UTF8_Code_Unit high = u1 == 0xF4 ? 0x8F : 0xBF;
        if (u2 < low || u2 > high) {
            return fail(UTF8_Decode_Error::INVALID_2_OF_4);
        }
        const UTF8_Code_Unit u3 = Data[i + 2];
        if (!Is_Continuation(u3)) {
            return fail(UTF8_Decode_Error::INVALID_3_OF_4);
        }
        const UTF8_Code_Unit u4 = Data[i + 3];
        if (!Is_Continuation(u4)) {
            return fail(UTF8_Decode_Error::INVALID_4_OF_4);
        }
        Code = (Virtual_Character{u1 & 0x07u} << 18) | ((u2 & 0x3Fu) << 12) | ((u3 & 0x3Fu) << 6) |
               (u4 & 0x3Fu);
        Error = UTF8_Decode_Error::NONE;
        Index += 4;
        return;
    }
    fail(UTF8_Decode_Error::INVALID_1);
}

void Raise_Invalid_Lead_Unit() {
    throw Program_Error("invalid UTF-8 lead code unit");
}

void Raise_String_Data_Corrupted() {
    throw Program_Error("string data is corrupted");
}

void Raise_Offset_Out_Of_Range() {
    throw Constraint_Error("code unit offset out of range");
}

void Decode(const Stream_Element_Vectors::Stream_Element_Vector& Data, std::int64_t& Index,
            bool& Success, Virtual_Character& Code, UTF8_Decode_Error& Error) noexcept {
    const Stream_Element_Vectors::Internals::Data_View bytes =
        Stream_Element_Vectors::Internals::Data_Constant_Access(Data);
    if (Index < 1 || Index > bytes.Length) {
        Success = false;
        Code = 0;
        Error = UTF8_Decode_Error::NONE;
        return;
    }
    // A sequence is at most four units long: decoding the window from Index on applies the
    // same rules, the end of the window being the end of the vector when it is near.
    const std::int64_t available = bytes.Length - Index + 1;
    const UTF8_Code_Unit_Array window(bytes.Storage + (Index - 1),
                                      static_cast<std::size_t>(available < 4 ? available : 4));
    UTF8_Code_Unit_Offset offset = 0;
    Decode(window, offset, Success, Code, Error);
    if (Error == UTF8_Decode_Error::NONE) {
        Index += offset;
    } else {
        Code = 0;
    }
}

// --- Counting ---------------------------------------------------------------------------------

namespace {

// The scalar count, for what the vector loops leave.
void count_tail(const UTF8_Code_Unit* units, std::size_t from, std::size_t size,
                Run_Extent& result) noexcept {
    for (std::size_t i = from; i < size; ++i) {
        const UTF8_Code_Unit unit = units[i];
        const int lead = Is_Continuation(unit) ? 0 : 1;
        result.Characters += lead;
        result.UTF16_Units += lead + (unit >= 0xF0 ? 1 : 0);
    }
}

// Per block: lead units are the bytes above 0xBF or below 0x80, that is signed bytes above -65;
// four-unit leads are the bytes from 0xF0, those that a saturating add of 0x0F takes to 0xFF.
// The comparison masks (0 or -1 per byte) are summed per byte lane and folded with SAD every
// 255 blocks at most.
#if defined(__SSE2__)
Run_Extent count_sse2(const UTF8_Code_Unit* units, std::size_t size) noexcept {
    Run_Extent result;
    std::size_t i = 0;
    const __m128i continuation_limit = _mm_set1_epi8(-65);
    const __m128i to_top = _mm_set1_epi8(0x0F);
    const __m128i top = _mm_set1_epi8(-1);
    const __m128i zero = _mm_setzero_si128();
    while (size - i >= 16) {
        const std::size_t blocks = std::min<std::size_t>((size - i) / 16, 255);
        __m128i leads = zero;
        __m128i fours = zero;
        for (std::size_t b = 0; b < blocks; ++b, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            leads = _mm_sub_epi8(leads, _mm_cmpgt_epi8(bytes, continuation_limit));
            fours = _mm_sub_epi8(fours, _mm_cmpeq_epi8(_mm_adds_epu8(bytes, to_top), top));
        }
        const __m128i lead_sums = _mm_sad_epu8(leads, zero);
        const __m128i four_sums = _mm_sad_epu8(fours, zero);
        const auto characters = static_cast<std::int64_t>(_mm_cvtsi128_si32(lead_sums)) +
                                _mm_cvtsi128_si32(_mm_srli_si128(lead_sums, 8));
        const auto four_units = static_cast<std::int64_t>(_mm_cvtsi128_si32(four_sums)) +
                                _mm_cvtsi128_si32(_mm_srli_si128(four_sums, 8));
        result.Characters += characters;
        result.UTF16_Units += characters + four_units;
    }
    count_tail(units, i, size, result);
    return result;
}
#endif

#if defined(__x86_64__)
// The same 32 units at a time, for processors with AVX2 (chosen when the library loads).
[[gnu::target("avx2")]] Run_Extent count_avx2(const UTF8_Code_Unit* units,
                                              std::size_t size) noexcept {
    Run_Extent result;
    std::size_t i = 0;
    const __m256i continuation_limit = _mm256_set1_epi8(-65);
    const __m256i to_top = _mm256_set1_epi8(0x0F);
    const __m256i top = _mm256_set1_epi8(-1);
    const __m256i zero = _mm256_setzero_si256();
    while (size - i >= 64) {
        // Two blocks per step, each with its own sums, so that the steps do not wait on one
        // another. Each byte lane of a sum is at most 255 (one per step); SAD widens them
        // before the two are added.
        const std::size_t steps = std::min<std::size_t>((size - i) / 64, 255);
        __m256i leads = zero;
        __m256i fours = zero;
        __m256i leads_2 = zero;
        __m256i fours_2 = zero;
        for (std::size_t b = 0; b < steps; ++b, i += 64) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + i));
            const __m256i bytes_2 =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + i + 32));
            leads = _mm256_sub_epi8(leads, _mm256_cmpgt_epi8(bytes, continuation_limit));
            fours = _mm256_sub_epi8(fours, _mm256_cmpeq_epi8(_mm256_adds_epu8(bytes, to_top), top));
            leads_2 = _mm256_sub_epi8(leads_2, _mm256_cmpgt_epi8(bytes_2, continuation_limit));
            fours_2 =
                _mm256_sub_epi8(fours_2, _mm256_cmpeq_epi8(_mm256_adds_epu8(bytes_2, to_top), top));
        }
        alignas(32) std::uint64_t lead_sums[4];
        alignas(32) std::uint64_t four_sums[4];
        _mm256_store_si256(
            reinterpret_cast<__m256i*>(lead_sums),
            _mm256_add_epi64(_mm256_sad_epu8(leads, zero), _mm256_sad_epu8(leads_2, zero)));
        _mm256_store_si256(
            reinterpret_cast<__m256i*>(four_sums),
            _mm256_add_epi64(_mm256_sad_epu8(fours, zero), _mm256_sad_epu8(fours_2, zero)));
        const auto characters =
            static_cast<std::int64_t>(lead_sums[0] + lead_sums[1] + lead_sums[2] + lead_sums[3]);
        const auto four_units =
            static_cast<std::int64_t>(four_sums[0] + four_sums[1] + four_sums[2] + four_sums[3]);
        result.Characters += characters;
        result.UTF16_Units += characters + four_units;
    }
    count_tail(units, i, size, result);
    return result;
}

// Asked once at load; __builtin_cpu_init makes the answer valid whatever the order of static
// initialisation.
const bool has_avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

} // namespace

Run_Extent Count_Run(const UTF8_Code_Unit* Units, std::size_t Size) noexcept {
#if defined(__x86_64__)
    if (has_avx2 && Size >= 64) {
        return count_avx2(Units, Size);
    }
#endif
#if defined(__SSE2__)
    return count_sse2(Units, Size);
#else
    Run_Extent result;
    count_tail(Units, 0, Size, result);
    return result;
#endif
}

std::size_t Skip_Characters(const UTF8_Code_Unit* Units, std::size_t Size, std::int64_t Characters,
                            Run_Extent& Extent) noexcept {
    Extent = Run_Extent{};
    std::size_t offset = 0;
    // A block of 64 units holds at most 64 lead units, so it lies wholly before the character
    // sought while at least 64 characters remain to skip.
    while (Size - offset >= 64 && Characters - Extent.Characters >= 64) {
        const Run_Extent block = Count_Run(Units + offset, 64);
        Extent.Characters += block.Characters;
        Extent.UTF16_Units += block.UTF16_Units;
        offset += 64;
    }
    // Continuation units at the start of what is left belong to a character already counted.
    while (offset < Size && Is_Continuation(Units[offset])) {
        ++offset;
    }
    while (offset < Size && Extent.Characters < Characters) {
        const UTF8_Code_Unit unit = Units[offset];
        const auto length = static_cast<std::size_t>(Lead_Unit_Length(unit));
        Extent.Characters += 1;
        Extent.UTF16_Units += length == 4 ? 2 : 1;
        offset = std::min(Size, offset + std::max<std::size_t>(length, 1));
    }
    return offset;
}

} // namespace Qorvi::Implementation::UTF8_Encoding
