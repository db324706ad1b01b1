// Validation of UTF-8 from outside the library, with the copy and the character count that
// come with it. Three ways, chosen when the library loads:
//
// - a state machine, one unit at a time with all-ASCII blocks skipped (any processor);
// - block checks of 64 units with 16-byte vectors (processors with SSSE3 and POPCNT) and with
//   32-byte vectors (AVX2). These classify every unit by table look-ups on the high and low
//   halves of the unit before it and on the high half of the unit itself, the method of Keiser
//   and Lemire ("Validating UTF-8 in less than one instruction per byte", 2020): each error
//   class is a bit that all three look-ups set only when the pair of units shows that error.
//   The third and fourth units of a sequence are recognised from the unit two and three places
//   back.
//
// Every way checks whole blocks while they are well formed (the vector ways check the last few
// units of the text as one more block, padded with zeros) and hands what is left (the block in
// which an error was seen, or the last units) to one sequence walker, which finds where the
// well-formed prefix ends. The walker starts at the last character boundary
// before that block: everything before the block is known to be well formed but for a sequence
// that the block would have completed, so the boundary is the last lead unit among the three
// units before the block, or the block start itself.
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <qorvi/strings/internal/utf8_encoding.hpp>

namespace Qorvi::Implementation::UTF8_Encoding {

namespace {

// --- The sequence walker ----------------------------------------------------------------------

// The length of the complete, well-formed sequence at Units (Available units readable, at least
// one), or 0 when none starts there.
inline std::size_t Sequence_Length(const UTF8_Code_Unit* Units, std::size_t Available) noexcept {
    const UTF8_Code_Unit lead = Units[0];
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return Available >= 2 && Is_Continuation(Units[1]) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // No overlong form after E0, no surrogate after ED.
        const UTF8_Code_Unit lower = lead == 0xE0 ? 0xA0 : 0x80;
        const UTF8_Code_Unit upper = lead == 0xED ? 0x9F : 0xBF;
        return Available >= 3 && Units[1] >= lower && Units[1] <= upper && Is_Continuation(Units[2])
                   ? 3
                   : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // Nothing below U+10000 after F0, nothing above U+10FFFF after F4.
        const UTF8_Code_Unit lower = lead == 0xF0 ? 0x90 : 0x80;
        const UTF8_Code_Unit upper = lead == 0xF4 ? 0x8F : 0xBF;
        return Available >= 4 && Units[1] >= lower && Units[1] <= upper &&
                       Is_Continuation(Units[2]) && Is_Continuation(Units[3])
                   ? 4
                   : 0;
    }
    return 0;
}

// Ends a check: the units before Checked are well formed but for a sequence that may be cut
// short at Checked, and hold Characters lead units. Walks from the last character boundary
// before Checked to the end of the well-formed prefix and copies the units from Checked up to
// it (those before Checked are copied already).
Well_Formed_Prefix Finish(const UTF8_Code_Unit* Source, std::size_t Size, UTF8_Code_Unit* Target,
                          std::size_t Checked, std::int64_t Characters) noexcept {
    std::size_t at = Checked;
    for (std::size_t back = 1; back <= 3 && back <= Checked; ++back) {
        const UTF8_Code_Unit unit = Source[Checked - back];
        if (!Is_Continuation(unit)) {
            if (unit >= 0xC0) {
                // A lead unit, counted already: its sequence is walked again.
                at = Checked - back;
                Characters -= 1;
            }
            break;
        }
    }
    while (at < Size) {
        const std::size_t length = Sequence_Length(Source + at, Size - at);
        if (length == 0) {
            break;
        }
        at += length;
        Characters += 1;
    }
    if (Target != nullptr && at > Checked) {
        std::memcpy(Target + Checked, Source + Checked, at - Checked);
    }
    return {at, Characters};
}

// --- The state machine ------------------------------------------------------------------------

// It accepts exactly the well-formed sequences: 00..7F; C2..DF + one continuation; E0 + A0..BF +
// one; E1..EC, EE..EF + two; ED + 80..9F + one; F0 + 90..BF + two; F1..F3 + three; F4 + 80..8F +
// two (continuations 80..BF). States are numbered by multiples of 6 and the transition row of a
// byte packs, for every state S, the next state into the six bits at position S: one step is a
// table load that does not depend on the state and a shift that does, so the state chain costs
// one shift per byte. Only the low six bits of the state are meaningful.
namespace DFA {

constexpr std::uint64_t Accept = 0;
constexpr std::uint64_t Reject = 6;
constexpr std::uint64_t Continuation_1 = 12; // one continuation unit to go
constexpr std::uint64_t Continuation_2 = 18;
constexpr std::uint64_t Continuation_3 = 24;
constexpr std::uint64_t After_E0 = 30; // A0..BF, then one
constexpr std::uint64_t After_ED = 36; // 80..9F, then one
constexpr std::uint64_t After_F0 = 42; // 90..BF, then two
constexpr std::uint64_t After_F4 = 48; // 80..8F, then two

constexpr std::uint64_t Next(std::uint64_t State, unsigned Byte) noexcept {
    const auto in = [Byte](unsigned First, unsigned Last) { return Byte >= First && Byte <= Last; };
    switch (State) {
    case Accept:
        return in(0x00, 0x7F)   ? Accept
               : in(0xC2, 0xDF) ? Continuation_1
               : Byte == 0xE0   ? After_E0
               : Byte == 0xED   ? After_ED
               : in(0xE1, 0xEF) ? Continuation_2
               : Byte == 0xF0   ? After_F0
               : Byte == 0xF4   ? After_F4
               : in(0xF1, 0xF3) ? Continuation_3
                                : Reject;
    case Continuation_1:
        return in(0x80, 0xBF) ? Accept : Reject;
    case Continuation_2:
        return in(0x80, 0xBF) ? Continuation_1 : Reject;
    case Continuation_3:
        return in(0x80, 0xBF) ? Continuation_2 : Reject;
    case After_E0:
        return in(0xA0, 0xBF) ? Continuation_1 : Reject;
    case After_ED:
        return in(0x80, 0x9F) ? Continuation_1 : Reject;
    case After_F0:
        return in(0x90, 0xBF) ? Continuation_2 : Reject;
    case After_F4:
        return in(0x80, 0x8F) ? Continuation_2 : Reject;
    default:
        return Reject;
    }
}

constexpr std::array<std::uint64_t, 256> Build_Rows() noexcept {
    std::array<std::uint64_t, 256> rows{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (std::uint64_t state = Accept; state <= After_F4; state += 6) {
            rows[byte] |= Next(state, byte) << state;
        }
    }
    return rows;
}

constexpr std::array<std::uint64_t, 256> Rows = Build_Rows();

inline std::uint64_t Step(std::uint64_t State, UTF8_Code_Unit Byte) noexcept {
    return Rows[Byte] >> (State & 63);
}

} // namespace DFA

// Blocks of 64 units are stored as they are; an all-ASCII block read in the accepting state is
// done with that, any other block runs through the state machine, with its all-ASCII 16-unit
// quarters skipped the same way. The state is tested once per block: Reject is final.
template <bool Copy>
[[gnu::always_inline]] inline Well_Formed_Prefix
Scalar_Body(const UTF8_Code_Unit* Source, std::size_t Size, UTF8_Code_Unit* Target) noexcept {
    std::uint64_t state = DFA::Accept;
    std::int64_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i continuation_limit = _mm_set1_epi8(static_cast<char>(0xC0));
    while (Size - i >= 64) {
        const auto* source = reinterpret_cast<const __m128i*>(Source + i);
        const __m128i quarters[4] = {_mm_loadu_si128(source), _mm_loadu_si128(source + 1),
                                     _mm_loadu_si128(source + 2), _mm_loadu_si128(source + 3)};
        if constexpr (Copy) {
            auto* target = reinterpret_cast<__m128i*>(Target + i);
            for (int q = 0; q < 4; ++q) {
                _mm_storeu_si128(target + q, quarters[q]);
            }
        }
        const __m128i all = _mm_or_si128(_mm_or_si128(quarters[0], quarters[1]),
                                         _mm_or_si128(quarters[2], quarters[3]));
        if (_mm_movemask_epi8(all) == 0 && (state & 63) == DFA::Accept) {
            i += 64;
            count += 64;
            continue;
        }
        __m128i continuations = _mm_setzero_si128();
        for (int q = 0; q < 4; ++q) {
            if (_mm_movemask_epi8(quarters[q]) == 0 && (state & 63) == DFA::Accept) {
                continue;
            }
            const UTF8_Code_Unit* quarter = Source + i + 16 * static_cast<std::size_t>(q);
            for (int k = 0; k < 16; ++k) {
                state = DFA::Step(state, quarter[k]);
            }
            // Continuation units are 0x80 .. 0xBF, that is signed bytes below 0xC0 (-64). A
            // compare gives -1 per such unit; subtracting counts them per lane (at most 4).
            continuations =
                _mm_sub_epi8(continuations, _mm_cmplt_epi8(quarters[q], continuation_limit));
        }
        if ((state & 63) == DFA::Reject) {
            return Finish(Source, Size, Copy ? Target : nullptr, i, count);
        }
        const __m128i sums = _mm_sad_epu8(continuations, _mm_setzero_si128());
        const std::int64_t continuation_count =
            _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
        count += 64 - continuation_count;
        i += 64;
    }
#endif
    while (Size - i >= 16) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, Source + i, 8);
        std::memcpy(&b, Source + i + 8, 8);
        if constexpr (Copy) {
            std::memcpy(Target + i, &a, 8);
            std::memcpy(Target + i + 8, &b, 8);
        }
        if (((a | b) & 0x8080'8080'8080'8080) == 0 && (state & 63) == DFA::Accept) {
            i += 16;
            count += 16;
            continue;
        }
        std::int64_t leads = 0;
        for (std::size_t k = i; k < i + 16; ++k) {
            state = DFA::Step(state, Source[k]);
            leads += Is_Continuation(Source[k]) ? 0 : 1;
        }
        if ((state & 63) == DFA::Reject) {
            break;
        }
        count += leads;
        i += 16;
    }
    return Finish(Source, Size, Copy ? Target : nullptr, i, count);
}

template <bool Copy>
Well_Formed_Prefix Scalar_Baseline(const UTF8_Code_Unit* Source, std::size_t Size,
                                   UTF8_Code_Unit* Target) noexcept {
    return Scalar_Body<Copy>(Source, Size, Target);
}

#if defined(__x86_64__)
// The same compiled for processors with BMI2, whose shift by a register (SHRX) is one
// instruction without a flags dependency: it halves the cost of the state chain.
template <bool Copy>
[[gnu::target("bmi2")]] Well_Formed_Prefix
Scalar_BMI2(const UTF8_Code_Unit* Source, std::size_t Size, UTF8_Code_Unit* Target) noexcept {
    return Scalar_Body<Copy>(Source, Size, Target);
}
#endif

// --- The block checks -------------------------------------------------------------------------

#if defined(__x86_64__)

// Error classes of a pair of units (the unit before, the unit), one bit each. A pair shows a
// class when the class's bit is set in all three look-ups: by the high half of the unit before,
// by its low half and by the high half of the unit.
namespace Pair {

constexpr std::uint8_t Too_Short = 1 << 0;  // lead, then a lead or ASCII
constexpr std::uint8_t Too_Long = 1 << 1;   // ASCII, then a continuation
constexpr std::uint8_t Overlong_3 = 1 << 2; // E0, then 80..9F
constexpr std::uint8_t Too_Large = 1 << 3;  // F4, then 90..BF; F5..FF, then 80..BF
constexpr std::uint8_t Surrogate = 1 << 4;  // ED, then A0..BF
constexpr std::uint8_t Overlong_2 = 1 << 5; // C0 or C1, then a continuation
// F5..FF then 80..8F, and F0 then 80..8F (overlong): one bit serves both.
constexpr std::uint8_t Too_Large_1000 = 1 << 6;
constexpr std::uint8_t Overlong_4 = 1 << 6;
// Two continuations: an error unless the unit two or three places back starts a longer
// sequence; that test flips this bit.
constexpr std::uint8_t Two_Continuations = 1 << 7;
// The classes that do not depend on the low half of the unit before.
constexpr std::uint8_t Any_Low = Too_Short | Too_Long | Two_Continuations;

using Table = std::array<std::uint8_t, 16>;

constexpr Table Before_High = {
    // 0 .. 7: ASCII
    Too_Long, Too_Long, Too_Long, Too_Long, Too_Long, Too_Long, Too_Long, Too_Long,
    // 8 .. B: continuation
    Two_Continuations, Two_Continuations, Two_Continuations, Two_Continuations,
    // C, D: two-unit leads (C0 and C1 overlong)
    Too_Short | Overlong_2, Too_Short,
    // E: three-unit leads
    Too_Short | Overlong_3 | Surrogate,
    // F: four-unit leads and F5 .. FF
    Too_Short | Too_Large | Too_Large_1000 | Overlong_4};

constexpr Table Before_Low = {Any_Low | Overlong_3 | Overlong_2 | Overlong_4, // C0, E0, F0
                              Any_Low | Overlong_2,                           // C1
                              Any_Low,
                              Any_Low,
                              Any_Low | Too_Large, // F4
                              Any_Low | Too_Large | Too_Large_1000,
                              Any_Low | Too_Large | Too_Large_1000,
                              Any_Low | Too_Large | Too_Large_1000,
                              Any_Low | Too_Large | Too_Large_1000,
                              Any_Low | Too_Large | Too_Large_1000,
                              Any_Low | Too_Large | Too_Large_1000,
                              Any_Low | Too_Large | Too_Large_1000,
                              Any_Low | Too_Large | Too_Large_1000,
                              Any_Low | Too_Large | Too_Large_1000 | Surrogate, // ED
                              Any_Low | Too_Large | Too_Large_1000,
                              Any_Low | Too_Large | Too_Large_1000};

constexpr Table Unit_High = {
    // 0 .. 7: ASCII
    Too_Short, Too_Short, Too_Short, Too_Short, Too_Short, Too_Short, Too_Short, Too_Short,
    // 8: 80 .. 8F
    Too_Long | Overlong_2 | Two_Continuations | Overlong_3 | Too_Large_1000 | Overlong_4,
    // 9: 90 .. 9F
    Too_Long | Overlong_2 | Two_Continuations | Overlong_3 | Too_Large,
    // A, B: A0 .. BF
    Too_Long | Overlong_2 | Two_Continuations | Surrogate | Too_Large,
    Too_Long | Overlong_2 | Two_Continuations | Surrogate | Too_Large,
    // C .. F: leads
    Too_Short, Too_Short, Too_Short, Too_Short};

} // namespace Pair

// Text that mixes ASCII blocks with others would make a branch on ASCII per block mispredict
// often: once a block is not all ASCII, blocks are checked in full (ASCII or not) until this many
// ASCII blocks come in a row, and only then tested for ASCII again.
constexpr int ASCII_Blocks_For_Test = 4;

// 32-byte vectors. A block is two vectors; Previous is the vector before them.
namespace AVX2 {

struct State {
    __m256i Previous;
};

[[gnu::target("avx2")]] inline __m256i Broadcast(const Pair::Table& Table) noexcept {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&Table)));
}

// The error bits of the 32 units of Input, Previous being the 32 before them.
[[gnu::target("avx2")]] inline __m256i Errors(__m256i Input, __m256i Previous) noexcept {
    const __m256i low_nibble = _mm256_set1_epi8(0x0F);
    // The units one, two and three places back: Input shifted by as many bytes, filled from
    // the end of Previous (byte shifts work per 128-bit lane, so the lane before is joined
    // first).
    const __m256i joined = _mm256_permute2x128_si256(Previous, Input, 0x21);
    const __m256i before_1 = _mm256_alignr_epi8(Input, joined, 15);
    const __m256i before_2 = _mm256_alignr_epi8(Input, joined, 14);
    const __m256i before_3 = _mm256_alignr_epi8(Input, joined, 13);
    const __m256i before_high = _mm256_shuffle_epi8(
        Broadcast(Pair::Before_High), _mm256_and_si256(_mm256_srli_epi16(before_1, 4), low_nibble));
    const __m256i before_low =
        _mm256_shuffle_epi8(Broadcast(Pair::Before_Low), _mm256_and_si256(before_1, low_nibble));
    const __m256i unit_high = _mm256_shuffle_epi8(
        Broadcast(Pair::Unit_High), _mm256_and_si256(_mm256_srli_epi16(Input, 4), low_nibble));
    const __m256i pairs = _mm256_and_si256(_mm256_and_si256(before_high, before_low), unit_high);
    // A unit is the third of a sequence when the unit two back is E0 or more, the fourth when
    // the unit three back is F0 or more: saturating subtractions leave the top bit set then.
    const __m256i third =
        _mm256_subs_epu8(before_2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m256i fourth =
        _mm256_subs_epu8(before_3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m256i expected_continuation =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(expected_continuation, pairs);
}

// The number of units of V that are not continuation units (signed bytes above -65).
[[gnu::target("avx2,popcnt")]] inline std::int64_t Leads(__m256i V) noexcept {
    const auto mask =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(V, _mm256_set1_epi8(-65))));
    return _mm_popcnt_u32(mask);
}

[[gnu::target("avx2")]] inline bool Is_ASCII(__m256i v0, __m256i v1) noexcept {
    return _mm256_movemask_epi8(_mm256_or_si256(v0, v1)) == 0;
}

[[gnu::target("avx2")]] inline bool Is_Zero(__m256i V) noexcept {
    return _mm256_testz_si256(V, V) != 0;
}

// Checks a block of 64 units (v0, then v1) in full; false on an error. Count grows by its lead
// units.
[[gnu::target("avx2,popcnt")]] inline bool Check_Block(__m256i v0, __m256i v1, State& S,
                                                       std::int64_t& Count) noexcept {
    if (!Is_Zero(_mm256_or_si256(Errors(v0, S.Previous), Errors(v1, v0)))) {
        return false;
    }
    S.Previous = v1;
    Count += Leads(v0) + Leads(v1);
    return true;
}

// Loads the block at Source and stores it at Target when copying. The store comes before the
// check: it does not wait for it.
template <bool Copy>
[[gnu::target("avx2")]] inline void Load_Block(const UTF8_Code_Unit* Source, UTF8_Code_Unit* Target,
                                               __m256i& v0, __m256i& v1) noexcept {
    v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Source));
    v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Source + 32));
    if constexpr (Copy) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Target), v0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Target + 32), v1);
    }
}

template <bool Copy>
[[gnu::target("avx2,popcnt")]] Well_Formed_Prefix
Run(const UTF8_Code_Unit* Source, std::size_t Size, UTF8_Code_Unit* Target) noexcept {
    State state{_mm256_setzero_si256()};
    std::int64_t count = 0;
    std::size_t i = 0;
    while (Size - i >= 64) {
        __m256i v0;
        __m256i v1;
        Load_Block<Copy>(Source + i, Copy ? Target + i : nullptr, v0, v1);
        if (Is_ASCII(v0, v1)) {
            // Runs of ASCII. No sequence is open before them: this loop starts at the start of
            // the text or after ASCII blocks.
            state.Previous = v1;
            count += 64;
            i += 64;
            continue;
        }
        // Text with other characters: blocks checked in full (see ASCII_Blocks_For_Test).
        int ascii_blocks = 0;
        for (;;) {
            if (!Check_Block(v0, v1, state, count)) {
                return Finish(Source, Size, Copy ? Target : nullptr, i, count);
            }
            i += 64;
            ascii_blocks = Is_ASCII(v0, v1) ? ascii_blocks + 1 : 0;
            if (ascii_blocks == ASCII_Blocks_For_Test || Size - i < 64) {
                break;
            }
            Load_Block<Copy>(Source + i, Copy ? Target + i : nullptr, v0, v1);
        }
    }
    if (i < Size) {
        // The last units, padded with zeros (ASCII, which completes nothing) to a block.
        alignas(32) UTF8_Code_Unit last[64] = {};
        const std::size_t rest = Size - i;
        std::memcpy(last, Source + i, rest);
        std::int64_t with_padding = count;
        if (Check_Block(_mm256_load_si256(reinterpret_cast<const __m256i*>(last)),
                        _mm256_load_si256(reinterpret_cast<const __m256i*>(last + 32)), state,
                        with_padding)) {
            if constexpr (Copy) {
                std::memcpy(Target + i, last, rest);
            }
            return {Size, with_padding - static_cast<std::int64_t>(64 - rest)};
        }
    }
    return Finish(Source, Size, Copy ? Target : nullptr, i, count);
}

} // namespace AVX2

// The same with 16-byte vectors; a block is four of them.
namespace SSSE3 {

struct State {
    __m128i Previous;
};

[[gnu::target("ssse3")]] inline __m128i Load(const Pair::Table& Table) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&Table));
}

[[gnu::target("ssse3")]] inline __m128i Errors(__m128i Input, __m128i Previous) noexcept {
    const __m128i low_nibble = _mm_set1_epi8(0x0F);
    const __m128i before_1 = _mm_alignr_epi8(Input, Previous, 15);
    const __m128i before_2 = _mm_alignr_epi8(Input, Previous, 14);
    const __m128i before_3 = _mm_alignr_epi8(Input, Previous, 13);
    const __m128i before_high = _mm_shuffle_epi8(
        Load(Pair::Before_High), _mm_and_si128(_mm_srli_epi16(before_1, 4), low_nibble));
    const __m128i before_low =
        _mm_shuffle_epi8(Load(Pair::Before_Low), _mm_and_si128(before_1, low_nibble));
    const __m128i unit_high = _mm_shuffle_epi8(Load(Pair::Unit_High),
                                               _mm_and_si128(_mm_srli_epi16(Input, 4), low_nibble));
    const __m128i pairs = _mm_and_si128(_mm_and_si128(before_high, before_low), unit_high);
    const __m128i third = _mm_subs_epu8(before_2, _mm_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m128i fourth = _mm_subs_epu8(before_3, _mm_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m128i expected_continuation =
        _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
    return _mm_xor_si128(expected_continuation, pairs);
}

[[gnu::target("ssse3,popcnt")]] inline std::int64_t Leads(__m128i V) noexcept {
    const auto mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(V, _mm_set1_epi8(-65))));
    return _mm_popcnt_u32(mask);
}

[[gnu::target("ssse3")]] inline bool Is_Zero(__m128i V) noexcept {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(V, _mm_setzero_si128())) == 0xFFFF;
}

// The block at Units, stored at Target when copying.
struct Block {
    __m128i v[4];
};

template <bool Copy>
[[gnu::target("ssse3")]] inline Block Load_Block(const UTF8_Code_Unit* Source,
                                                 UTF8_Code_Unit* Target) noexcept {
    const auto* source = reinterpret_cast<const __m128i*>(Source);
    const Block block{{_mm_loadu_si128(source), _mm_loadu_si128(source + 1),
                       _mm_loadu_si128(source + 2), _mm_loadu_si128(source + 3)}};
    if constexpr (Copy) {
        auto* target = reinterpret_cast<__m128i*>(Target);
        for (int k = 0; k < 4; ++k) {
            _mm_storeu_si128(target + k, block.v[k]);
        }
    }
    return block;
}

[[gnu::target("ssse3")]] inline bool Is_ASCII(const Block& B) noexcept {
    return _mm_movemask_epi8(
               _mm_or_si128(_mm_or_si128(B.v[0], B.v[1]), _mm_or_si128(B.v[2], B.v[3]))) == 0;
}

[[gnu::target("ssse3,popcnt")]] inline bool Check_Block(const Block& B, State& S,
                                                        std::int64_t& Count) noexcept {
    const __m128i errors =
        _mm_or_si128(_mm_or_si128(Errors(B.v[0], S.Previous), Errors(B.v[1], B.v[0])),
                     _mm_or_si128(Errors(B.v[2], B.v[1]), Errors(B.v[3], B.v[2])));
    if (!Is_Zero(errors)) {
        return false;
    }
    S.Previous = B.v[3];
    Count += Leads(B.v[0]) + Leads(B.v[1]) + Leads(B.v[2]) + Leads(B.v[3]);
    return true;
}

// The loop of AVX2::Run with 16-byte vectors.
template <bool Copy>
[[gnu::target("ssse3,popcnt")]] Well_Formed_Prefix
Run(const UTF8_Code_Unit* Source, std::size_t Size, UTF8_Code_Unit* Target) noexcept {
    State state{_mm_setzero_si128()};
    std::int64_t count = 0;
    std::size_t i = 0;
    while (Size - i >= 64) {
        Block block = Load_Block<Copy>(Source + i, Copy ? Target + i : nullptr);
        if (Is_ASCII(block)) {
            state.Previous = block.v[3];
            count += 64;
            i += 64;
            continue;
        }
        int ascii_blocks = 0;
        for (;;) {
            if (!Check_Block(block, state, count)) {
                return Finish(Source, Size, Copy ? Target : nullptr, i, count);
            }
            i += 64;
            ascii_blocks = Is_ASCII(block) ? ascii_blocks + 1 : 0;
            if (ascii_blocks == ASCII_Blocks_For_Test || Size - i < 64) {
                break;
            }
            block = Load_Block<Copy>(Source + i, Copy ? Target + i : nullptr);
        }
    }
    if (i < Size) {
        alignas(16) UTF8_Code_Unit last[64] = {};
        const std::size_t rest = Size - i;
        std::memcpy(last, Source + i, rest);
        std::int64_t with_padding = count;
        if (Check_Block(Load_Block<false>(last, nullptr), state, with_padding)) {
            if constexpr (Copy) {
                std::memcpy(Target + i, last, rest);
            }
            return {Size, with_padding - static_cast<std::int64_t>(64 - rest)};
        }
    }
    return Finish(Source, Size, Copy ? Target : nullptr, i, count);
}

} // namespace SSSE3

// Asked once at load; __builtin_cpu_init makes the answers valid whatever the order of static
// initialisation.
struct Processor {
    bool AVX2;
    bool SSSE3;
    bool BMI2;
};

const Processor processor = [] {
    __builtin_cpu_init();
    const bool popcnt = __builtin_cpu_supports("popcnt") != 0;
    return Processor{__builtin_cpu_supports("avx2") != 0 && popcnt,
                     __builtin_cpu_supports("ssse3") != 0 && popcnt,
                     __builtin_cpu_supports("bmi2") != 0};
}();

const Validator best = processor.AVX2    ? Validator::AVX2
                       : processor.SSSE3 ? Validator::SSSE3
                                         : Validator::SCALAR;

#endif // __x86_64__

template <bool Copy>
Well_Formed_Prefix Run(Validator Path, const UTF8_Code_Unit* Source, std::size_t Size,
                       UTF8_Code_Unit* Target) noexcept {
#if defined(__x86_64__)
    switch (Path) {
    case Validator::AVX2:
        return AVX2::Run<Copy>(Source, Size, Target);
    case Validator::SSSE3:
        return SSSE3::Run<Copy>(Source, Size, Target);
    case Validator::SCALAR:
        break;
    }
    if (processor.BMI2) {
        return Scalar_BMI2<Copy>(Source, Size, Target);
    }
#else
    static_cast<void>(Path);
#endif
    return Scalar_Baseline<Copy>(Source, Size, Target);
}

} // namespace

bool Is_Available(Validator Path) noexcept {
#if defined(__x86_64__)
    switch (Path) {
    case Validator::AVX2:
        return processor.AVX2;
    case Validator::SSSE3:
        return processor.SSSE3;
    case Validator::SCALAR:
        return true;
    }
    return false;
#else
    return Path == Validator::SCALAR;
#endif
}

Well_Formed_Prefix Copy_Well_Formed_Prefix(Validator Path, const UTF8_Code_Unit* Source,
                                           std::size_t Size, UTF8_Code_Unit* Target) noexcept {
    if (Size == 0) {
        return {};
    }
    if (!Is_Available(Path)) {
        Path = Validator::SCALAR;
    }
    return Target != nullptr ? Run<true>(Path, Source, Size, Target)
                             : Run<false>(Path, Source, Size, nullptr);
}

Well_Formed_Prefix Copy_Well_Formed_Prefix(const UTF8_Code_Unit* Source, std::size_t Size,
                                           UTF8_Code_Unit* Target) noexcept {
#if defined(__x86_64__)
    return Copy_Well_Formed_Prefix(best, Source, Size, Target);
#else
    return Copy_Well_Formed_Prefix(Validator::SCALAR, Source, Size, Target);
#endif
}

} // namespace Qorvi::Implementation::UTF8_Encoding
