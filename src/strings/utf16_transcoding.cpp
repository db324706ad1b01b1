// UTF-16 in and out of string data.
#include <algorithm>
#include <array>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <qorvi/strings/internal/utf8_string_data.hpp>

namespace Qorvi::Implementation::UTF8_Strings {

namespace {

constexpr bool is_high_surrogate(char16_t unit) noexcept {
    return (unit & 0xFC00) == 0xD800;
}
constexpr bool is_low_surrogate(char16_t unit) noexcept {
    return (unit & 0xFC00) == 0xDC00;
}

// The UTF-8 size and the characters of UTF-16 text, or valid false when a surrogate is
// unpaired.
struct UTF16_Measure {
    std::int64_t Size = 0;
    std::int64_t Characters = 0;
    bool Valid = true;
};

UTF16_Measure measure(const char16_t* units, std::size_t count) noexcept {
    UTF16_Measure result;
    std::size_t i = 0;
    // Whether the unit before the next one is a high surrogate (which the next must pair).
    bool pending_high = false;
#if defined(__SSE2__)
    // Per unit: UTF-8 size 1, plus 1 from U+0080, plus 1 from U+0800, minus 1 for a surrogate
    // (so a pair makes 4); a character per unit except low surrogates. Pairing: each lane's
    // "low surrogate" equals the previous lane's "high surrogate".
    const __m128i above_7f = _mm_set1_epi16(0x7F);
    const __m128i above_7ff = _mm_set1_epi16(0x7FF);
    const __m128i surrogate_bits = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    const __m128i half_bits = _mm_set1_epi16(static_cast<short>(0xFC00));
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xD800));
    const __m128i low = _mm_set1_epi16(static_cast<short>(0xDC00));
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    __m128i carry = _mm_setzero_si128(); // lane 0: the previous block's last "high" mask
    __m128i mismatch = _mm_setzero_si128();
    while (count - i >= 8) {
        // 16-bit lane sums stay below 2**15 for up to 4096 blocks of 3 at most each.
        const std::size_t blocks = std::min<std::size_t>((count - i) / 8, 4096);
        __m128i extra = zero; // bytes beyond one per unit
        __m128i lows = zero;  // low surrogates (not characters of their own)
        for (std::size_t b = 0; b < blocks; ++b, i += 8) {
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            const __m128i below_80 = _mm_cmpeq_epi16(_mm_subs_epu16(u, above_7f), zero);
            const __m128i below_800 = _mm_cmpeq_epi16(_mm_subs_epu16(u, above_7ff), zero);
            const __m128i is_surrogate =
                _mm_cmpeq_epi16(_mm_and_si128(u, surrogate_bits), surrogate);
            const __m128i half = _mm_and_si128(u, half_bits);
            const __m128i is_high = _mm_cmpeq_epi16(half, high);
            const __m128i is_low = _mm_cmpeq_epi16(half, low);
            // The "below" masks are -1 where the unit is below the bound, so mask + 1 is 1
            // from the bound on.
            extra = _mm_add_epi16(extra, _mm_add_epi16(_mm_add_epi16(below_80, ones),
                                                       _mm_add_epi16(below_800, ones)));
            extra = _mm_add_epi16(extra, is_surrogate);
            lows = _mm_sub_epi16(lows, is_low);
            const __m128i expected_low = _mm_or_si128(_mm_slli_si128(is_high, 2), carry);
            mismatch = _mm_or_si128(mismatch, _mm_xor_si128(expected_low, is_low));
            carry = _mm_srli_si128(is_high, 14);
        }
        const __m128i extra_32 = _mm_madd_epi16(extra, ones);
        const __m128i lows_32 = _mm_madd_epi16(lows, ones);
        alignas(16) std::int32_t extra_lanes[4];
        alignas(16) std::int32_t low_lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(extra_lanes), extra_32);
        _mm_store_si128(reinterpret_cast<__m128i*>(low_lanes), lows_32);
        result.Size +=
            std::int64_t{extra_lanes[0]} + extra_lanes[1] + extra_lanes[2] + extra_lanes[3];
        result.Characters -=
            std::int64_t{low_lanes[0]} + low_lanes[1] + low_lanes[2] + low_lanes[3];
    }
    if (_mm_movemask_epi8(mismatch) != 0) {
        result.Valid = false;
        return result;
    }
    pending_high = _mm_cvtsi128_si32(carry) != 0;
    // The per-unit parts of the blocks done.
    result.Size += static_cast<std::int64_t>(i);
    result.Characters += static_cast<std::int64_t>(i);
#endif
    for (; i < count; ++i) {
        const char16_t unit = units[i];
        if (is_low_surrogate(unit) != pending_high) {
            result.Valid = false;
            return result;
        }
        pending_high = is_high_surrogate(unit);
        result.Size += unit < 0x80 ? 1 : unit < 0x800 ? 2 : (unit & 0xF800) == 0xD800 ? 2 : 3;
        result.Characters += is_low_surrogate(unit) ? 0 : 1;
    }
    result.Valid = !pending_high;
    return result;
}

// Writes the UTF-8 form of units[I .. Stop) (Stop may fall between the units of a pair: the
// pair is written whole) at Target; I and Target move past what was done.
[[gnu::always_inline]] inline void encode_units(const char16_t* __restrict units, std::size_t& i,
                                                std::size_t stop,
                                                UTF8_Code_Unit* __restrict& target) noexcept {
    while (i < stop) {
        const char32_t unit = units[i];
        if (unit < 0x80) {
            *target++ = static_cast<UTF8_Code_Unit>(unit);
            i += 1;
        } else if (unit < 0x800) {
            target[0] = static_cast<UTF8_Code_Unit>(0xC0 | (unit >> 6));
            target[1] = static_cast<UTF8_Code_Unit>(0x80 | (unit & 0x3F));
            target += 2;
            i += 1;
        } else if ((unit & 0xFC00) == 0xD800) {
            const char32_t code =
                0x10000 + ((unit - 0xD800) << 10) + (char32_t{units[i + 1]} - 0xDC00);
            target[0] = static_cast<UTF8_Code_Unit>(0xF0 | (code >> 18));
            target[1] = static_cast<UTF8_Code_Unit>(0x80 | ((code >> 12) & 0x3F));
            target[2] = static_cast<UTF8_Code_Unit>(0x80 | ((code >> 6) & 0x3F));
            target[3] = static_cast<UTF8_Code_Unit>(0x80 | (code & 0x3F));
            target += 4;
            i += 2;
        } else {
            target[0] = static_cast<UTF8_Code_Unit>(0xE0 | (unit >> 12));
            target[1] = static_cast<UTF8_Code_Unit>(0x80 | ((unit >> 6) & 0x3F));
            target[2] = static_cast<UTF8_Code_Unit>(0x80 | (unit & 0x3F));
            target += 3;
            i += 1;
        }
    }
}

// Writes the UTF-8 form of count well-formed UTF-16 units (pairs checked by measure) at target.
void write_utf8(const char16_t* __restrict units, std::size_t count,
                UTF8_Code_Unit* __restrict target) noexcept {
    std::size_t i = 0;
#if defined(__SSE2__)
    while (count - i >= 8) {
        // Eight ASCII units at once; otherwise the eight one by one.
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i ascii =
            _mm_cmpeq_epi16(_mm_subs_epu16(u, _mm_set1_epi16(0x7F)), _mm_setzero_si128());
        if (_mm_movemask_epi8(ascii) == 0xFFFF) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(target), _mm_packus_epi16(u, u));
            target += 8;
            i += 8;
            continue;
        }
        encode_units(units, i, i + 8, target);
    }
#endif
    encode_units(units, i, count, target);
}

#if defined(__x86_64__)
// For eight units of one or two UTF-8 code units each, laid out as eight pairs of bytes (lead,
// continuation): the byte shuffle that drops the unused second byte of the ASCII units, by
// the mask of the ASCII units (bit k for unit k), and the number of bytes kept.
struct Pack_Entry {
    alignas(16) std::uint8_t Index[16];
    std::uint32_t Length;
};

constexpr std::array<Pack_Entry, 256> make_pack_table() noexcept {
    std::array<Pack_Entry, 256> table{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        Pack_Entry& entry = table[mask];
        unsigned length = 0;
        for (unsigned unit = 0; unit < 8; ++unit) {
            entry.Index[length++] = static_cast<std::uint8_t>(2 * unit);
            if ((mask & (1u << unit)) == 0) {
                entry.Index[length++] = static_cast<std::uint8_t>(2 * unit + 1);
            }
        }
        entry.Length = length;
        for (unsigned rest = length; rest < 16; ++rest) {
            entry.Index[rest] = 0x80; // a zero byte, overwritten by what follows
        }
    }
    return table;
}

constexpr std::array<Pack_Entry, 256> pack_table = make_pack_table();

// write_utf8 for processors with SSSE3 (chosen when the library loads): blocks of eight units
// below U+0800 (ASCII and two-unit characters, as Latin, Greek, Cyrillic, Hebrew and Arabic
// text has them) are encoded at once and packed with one byte shuffle. Target_End is the end
// of the output: a block is stored as 16 bytes only where that much room is left.
[[gnu::target("ssse3")]] void write_utf8_ssse3(const char16_t* __restrict units, std::size_t count,
                                               UTF8_Code_Unit* __restrict target,
                                               const UTF8_Code_Unit* target_end) noexcept {
    std::size_t i = 0;
    const __m128i zero = _mm_setzero_si128();
    while (count - i >= 8) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i below_80 = _mm_cmpeq_epi16(_mm_subs_epu16(u, _mm_set1_epi16(0x7F)), zero);
        const int ascii = _mm_movemask_epi8(below_80);
        if (ascii == 0xFFFF) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(target), _mm_packus_epi16(u, u));
            target += 8;
            i += 8;
            continue;
        }
        const __m128i below_800 = _mm_cmpeq_epi16(_mm_subs_epu16(u, _mm_set1_epi16(0x7FF)), zero);
        if (_mm_movemask_epi8(below_800) == 0xFFFF && target_end - target >= 16) {
            // Lead bytes: the unit itself when ASCII, 0xC0 | (unit >> 6) otherwise; second
            // bytes 0x80 | (unit & 0x3F); each unit's pair is one 16-bit lane (lead first).
            const __m128i two_unit_lead = _mm_or_si128(_mm_srli_epi16(u, 6), _mm_set1_epi16(0xC0));
            const __m128i lead =
                _mm_or_si128(_mm_and_si128(below_80, u), _mm_andnot_si128(below_80, two_unit_lead));
            const __m128i second =
                _mm_or_si128(_mm_and_si128(u, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
            const __m128i pairs = _mm_or_si128(lead, _mm_slli_epi16(second, 8));
            const auto mask =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(below_80, zero))) & 0xFF;
            const Pack_Entry& entry = pack_table[mask];
            const __m128i packed = _mm_shuffle_epi8(
                pairs, _mm_load_si128(reinterpret_cast<const __m128i*>(entry.Index)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target), packed);
            target += entry.Length;
            i += 8;
            continue;
        }
        encode_units(units, i, i + 8, target);
    }
    encode_units(units, i, count, target);
}

const bool has_ssse3 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
}();
#endif

// Writes the UTF-16 form of the characters of well-formed UTF-8 text from I up to Stop (the
// last one may reach past Stop) at Target; I and Target move past what was done.
[[gnu::always_inline]] inline void decode_characters(const UTF8_Code_Unit* __restrict units,
                                                     std::size_t& i, std::size_t stop,
                                                     char16_t* __restrict& target) noexcept {
    while (i < stop) {
        const char32_t lead = units[i];
        if (lead < 0x80) {
            *target++ = static_cast<char16_t>(lead);
            i += 1;
        } else if (lead < 0xE0) {
            *target++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (units[i + 1] & 0x3Fu));
            i += 2;
        } else if (lead < 0xF0) {
            *target++ = static_cast<char16_t>(
                ((lead & 0x0F) << 12) | ((units[i + 1] & 0x3Fu) << 6) | (units[i + 2] & 0x3Fu));
            i += 3;
        } else {
            const char32_t code = ((lead & 0x07) << 18) | ((units[i + 1] & 0x3Fu) << 12) |
                                  ((units[i + 2] & 0x3Fu) << 6) | (units[i + 3] & 0x3Fu);
            target[0] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            target[1] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
            target += 2;
            i += 4;
        }
    }
}

// Writes the UTF-16 form of well-formed UTF-8 text at target.
void write_utf16(const UTF8_Code_Unit* __restrict units, std::size_t size,
                 char16_t* __restrict target) noexcept {
    std::size_t i = 0;
#if defined(__SSE2__)
    while (size - i >= 16) {
        // Sixteen ASCII units at once; otherwise the characters of the block one by one.
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (_mm_movemask_epi8(bytes) == 0) {
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 8),
                             _mm_unpackhi_epi8(bytes, zero));
            target += 16;
            i += 16;
            continue;
        }
        decode_characters(units, i, i + 16, target);
    }
#endif
    decode_characters(units, i, size, target);
}

} // namespace

bool From_UTF_16_String(UTF8_String_Data& Self, std::u16string_view Item) {
    const UTF16_Measure measured = measure(Item.data(), Item.size());
    if (!measured.Valid) {
        Initialize(Self, 0);
        return false;
    }
    if (measured.Size > UTF8_Code_Unit_Count_Last || measured.Characters > Character_Count_Last) {
        throw Constraint_Error("string too long");
    }
    const auto size = static_cast<UTF8_Code_Unit_Count>(measured.Size);
    Initialize(Self, size);
#if defined(__x86_64__)
    if (has_ssse3) {
        write_utf8_ssse3(Item.data(), Item.size(), Self.Storage_Address,
                         Self.Storage_Address + size);
    } else {
        write_utf8(Item.data(), Item.size(), Self.Storage_Address);
    }
#else
    write_utf8(Item.data(), Item.size(), Self.Storage_Address);
#endif
    Self.Storage_Address[size] = 0;
    Self.Size = size;
    Self.Length = static_cast<Character_Count>(measured.Characters);
    return true;
}

std::u16string To_UTF_16_String(const UTF8_String_Data& Self) {
    if (Self.Size == 0) {
        return {};
    }
    const auto size = static_cast<std::size_t>(Self.Size);
    // The text is well formed: one UTF-16 unit per character, two for a four-unit character.
    const std::size_t units =
        size == static_cast<std::size_t>(Self.Length)
            ? size
            : static_cast<std::size_t>(
                  UTF8_Encoding::Count_Run(Self.Storage_Address, size).UTF16_Units);
    std::u16string result(units, u'\0');
    write_utf16(Self.Storage_Address, size, result.data());
    return result;
}

} // namespace Qorvi::Implementation::UTF8_Strings
