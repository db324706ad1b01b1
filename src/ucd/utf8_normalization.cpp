#include "utf8_text_builders.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <optional>
#include <qorvi/ucd/internal/utf8_normalization.hpp>

namespace Qorvi::Implementation {

namespace {

constexpr std::array<std::string_view, 4> form_images{
    "NORMALIZATION_FORM_D", "NORMALIZATION_FORM_C", "NORMALIZATION_FORM_KD",
    "NORMALIZATION_FORM_KC"};

} // namespace

std::string_view Image(Normalization_Form Value) {
    const auto code = static_cast<std::size_t>(Value);
    if (code >= form_images.size()) {
        throw Constraint_Error("Normalization_Form value out of range");
    }
    return form_images[code];
}

} // namespace Qorvi::Implementation

namespace Qorvi::Implementation::UTF8_Normalization {

namespace Tables = UCD_Normalization_UTF8;
using Tables::Get_Mapping_Information;
using Tables::Mapping_Information;
using UCD_Normalization_Common::Composition_Quick_Check;
using UTF8_Encoding::UTF8_Code_Unit;
using UTF8_Text_Builders::Text_Builder;

namespace {

// Hangul syllables and jamo (the conjoining algorithm of the Unicode Standard, section 3.12).
constexpr Virtual_Character S_Base = 0xAC00;
constexpr Virtual_Character L_Base = 0x1100;
constexpr Virtual_Character V_Base = 0x1161;
constexpr Virtual_Character T_Base = 0x11A7;
constexpr Virtual_Character L_Count = 19;
constexpr Virtual_Character V_Count = 21;
constexpr Virtual_Character T_Count = 28;
constexpr Virtual_Character N_Count = V_Count * T_Count;
constexpr Virtual_Character S_Count = L_Count * N_Count;

constexpr bool Is_Hangul_Syllable(Virtual_Character Code) noexcept {
    return Code - S_Base < S_Count;
}

// A character of a stretch being normalized, with its record for the engine's index.
struct Item {
    Virtual_Character Code;
    Mapping_Information Record;

    std::uint32_t CCC() const noexcept { return Record.CCC(); }
};

// The primary composite of First and Second (Hangul syllables by rule), 0 when none.
Virtual_Character Composite_Of(const Item& First, const Item& Second) {
    if (First.Code - L_Base < L_Count && Second.Code - V_Base < V_Count) {
        return S_Base + ((First.Code - L_Base) * V_Count + (Second.Code - V_Base)) * T_Count;
    }
    if (Is_Hangul_Syllable(First.Code) && (First.Code - S_Base) % T_Count == 0 &&
        Second.Code - T_Base - 1 < T_Count - 1) {
        return First.Code + (Second.Code - T_Base);
    }
    const std::uint32_t first_index = First.Record.First_Index();
    const std::uint32_t second_index = Second.Record.Second_Index();
    if (first_index == 0 || second_index == 0) {
        return 0;
    }
    return UCD_Normalization_Common::Get_Composition(first_index, second_index);
}

// The characters of the stretch of text being worked on: kept inline while few, on the heap
// beyond that. Reused from one stretch to the next.
class Item_Buffer {
public:
    std::size_t Size() const noexcept { return size_; }
    Item* Data() noexcept { return data_; }
    Item& Back() noexcept { return data_[size_ - 1]; }
    void Clear() noexcept { size_ = 0; }
    void Resize(std::size_t Size) noexcept { size_ = Size; }

    void Push(const Item& Value) {
        if (size_ == capacity_) [[unlikely]] {
            Grow();
        }
        data_[size_++] = Value;
    }

private:
    void Grow() {
        const std::size_t capacity = capacity_ * 2;
        auto heap = std::make_unique<Item[]>(capacity);
        std::copy(data_, data_ + size_, heap.get());
        heap_ = std::move(heap);
        data_ = heap_.get();
        capacity_ = capacity;
    }

    static constexpr std::size_t inline_capacity = 32;
    std::array<Item, inline_capacity> inline_{};
    std::unique_ptr<Item[]> heap_;
    Item* data_ = inline_.data();
    std::size_t size_ = 0;
    std::size_t capacity_ = inline_capacity;
};

// The record bits that make a character an unchanged starter: for the decomposing forms the
// decomposition quick check set and class 0, for the composing forms the composition quick
// check YES and class 0.
constexpr std::uint64_t Starter_Class_Mask = Tables::CCC_Field.Mask();
constexpr std::uint64_t Decomposition_Mask =
    Tables::Decomposition_QC_Field.Mask() | Starter_Class_Mask;
constexpr std::uint64_t Unchanged_Decomposition_Starter = Tables::Decomposition_QC_Field.Mask();
constexpr std::uint64_t Composition_Mask = Tables::Composition_QC_Field.Mask() | Starter_Class_Mask;
constexpr std::uint64_t Unchanged_Composition_Starter =
    std::uint64_t{static_cast<unsigned>(Composition_Quick_Check::YES)}
    << Tables::Composition_QC_Field.Shift;

// The end of the stretch of ASCII characters at Position (eight code units at a time).
UTF8_Code_Unit_Offset Skip_ASCII(const UTF8_Code_Unit* Text, UTF8_Code_Unit_Offset Size,
                                 UTF8_Code_Unit_Offset Position) {
    while (Size - Position >= 8) {
        std::uint64_t word;
        std::memcpy(&word, Text + Position, sizeof word);
        if ((word & 0x8080'8080'8080'8080u) != 0) {
            break;
        }
        Position += 8;
    }
    while (Position < Size && Text[Position] < 0x80) {
        ++Position;
    }
    return Position;
}

// The lead code units of one form whose characters are all unchanged starters
// (Tables::Starter_Leads), in the two shapes the block skips use: a 16-byte classification
// by the high and the low half of a code unit, and the first lead of any other character.
struct Starter_Lead_Set {
    // Rows[H] is 1, 2, 4 or 8 for the lead rows H = 0xC .. 0xF, 0 below; Columns[L] has bit
    // H - 0xC set when H * 16 + L is a starter lead. A code unit U is then a lead that is not a
    // starter lead exactly when Rows[U >> 4] & ~Columns[U & 15] is not 0.
    alignas(16) std::array<std::uint8_t, 16> Rows{};
    alignas(16) std::array<std::uint8_t, 16> Columns{};
    // The lowest lead (from 0xC2) that is not a starter lead.
    UTF8_Code_Unit First_Other_Lead = 0xC2;

    explicit Starter_Lead_Set(std::uint64_t Leads) noexcept {
        for (unsigned row = 0; row < 4; ++row) {
            Rows[0xC + row] = static_cast<std::uint8_t>(1u << row);
            for (unsigned column = 0; column < 16; ++column) {
                if (((Leads >> (row * 16 + column)) & 1u) != 0) {
                    Columns[column] = static_cast<std::uint8_t>(Columns[column] | (1u << row));
                }
            }
        }
        unsigned lead = 0xC2;
        while (lead < 0x100 && ((Leads >> (lead - 0xC0)) & 1u) != 0) {
            ++lead;
        }
        First_Other_Lead = static_cast<UTF8_Code_Unit>(std::min(lead, 0xFFu));
    }
};

// The key of the character whose lead is at P (not ASCII), for the quick-check blocks Blocks:
// Changed_Key for a code unit that cannot start a character, so that the engine's full path
// takes it (and reports it). Up to four code units from P are read.
[[gnu::always_inline]] inline std::uint32_t Key_At(const UTF8_Code_Unit* P,
                                                   const std::uint16_t* Blocks) noexcept {
    const std::uint32_t u1 = P[0];
    std::uint32_t block;
    std::uint32_t low;
    if (u1 < 0xE0) {
        if (u1 < 0xC2) [[unlikely]] {
            return Tables::Changed_Key;
        }
        block = u1 & 0x1Fu;
        low = P[1] & 0x3Fu;
    } else if (u1 < 0xF0) {
        block = ((u1 & 0x0Fu) << 6) | (P[1] & 0x3Fu);
        low = P[2] & 0x3Fu;
    } else {
        block = ((u1 & 0x07u) << 12) | ((P[1] & 0x3Fu) << 6) | (P[2] & 0x3Fu);
        if (u1 > 0xF4 || block >= Tables::UTF8_Block_Count) [[unlikely]] {
            return Tables::Changed_Key;
        }
        low = P[3] & 0x3Fu;
    }
    return Tables::Quick_Check_Keys[(std::size_t{Blocks[block]} << 6) | low];
}

// The characters the AVX2 step classifies by their first code units, without a lookup each: a
// few slots, each for the characters that begin with one lead (classified by their second
// unit: a two-unit character by its own bits, a three-unit one by its block of 64 code points)
// or with one lead and one second unit (classified by their third unit: a three-unit
// character by its own bits, a four-unit one by its block). A slot holds one bit per value of
// that unit for the unchanged starters (a block: when it holds only those) and one for the
// unchanged marks. Slot 0 of the lead slots is fixed: lead 0xF0, by its ranges of 4,096 code
// points that hold only unchanged starters (emoji, in the canonical forms). The other slots are
// filled as the text goes: when a block of the text holds a lead that no slot classifies, its
// prefix takes the next slot in turn.
struct Prefix_Slots {
    static constexpr unsigned Lead_Count = 6;
    static constexpr unsigned Pair_Count = 6;

    // Two bits for each of the 64 values of the low six bits of the unit that classifies: for
    // value V, byte V / 4 holds bit 2 * (V % 4) (an unchanged starter) and the bit above it (an
    // unchanged mark); both 16-byte halves alike. First and Second: the prefix's code units in
    // every byte. Only the slots in use are ever read, so that the others are left as they are
    // made (not cleared).
    struct alignas(32) Slot {
        std::array<std::uint8_t, 32> Bits;
        std::array<std::uint8_t, 32> First;
        std::array<std::uint8_t, 32> Second;

        void Set(std::uint64_t Starters, std::uint64_t Marks, std::uint8_t Lead,
                 std::uint8_t Next) noexcept {
            // The 32 bits of a half spread to the even bits of 64.
            const auto spread = [](std::uint64_t Half) {
                Half = (Half | Half << 16) & 0x0000'FFFF'0000'FFFFu;
                Half = (Half | Half << 8) & 0x00FF'00FF'00FF'00FFu;
                Half = (Half | Half << 4) & 0x0F0F'0F0F'0F0F'0F0Fu;
                Half = (Half | Half << 2) & 0x3333'3333'3333'3333u;
                return (Half | Half << 1) & 0x5555'5555'5555'5555u;
            };
            const std::uint64_t low = spread(Starters & 0xFFFF'FFFFu) | spread(Marks & 0xFFFF'FFFFu)
                                                                            << 1;
            const std::uint64_t high = spread(Starters >> 32) | spread(Marks >> 32) << 1;
            for (unsigned half = 0; half < 32; half += 16) {
                std::memcpy(Bits.data() + half, &low, sizeof low);
                std::memcpy(Bits.data() + half + 8, &high, sizeof high);
            }
            First.fill(Lead);
            Second.fill(Next);
        }
    };

    std::array<Slot, Lead_Count> Leads;
    std::array<Slot, Pair_Count> Pairs;
    // The slots in use (the first ones) and the next to fill.
    unsigned Leads_Used = 1;
    unsigned Pairs_Used = 0;
    unsigned Next_Lead = 1;
    unsigned Next_Pair = 0;
};

// The starters and the marks that a form leaves as they stand among the 64 code points of a
// quick-check block: bit N for the code point at position N.
struct Block_Bits {
    std::uint64_t Starters = 0;
    std::uint64_t Marks = 0;
};

Block_Bits Bits_Of(const std::uint16_t* Blocks, std::uint32_t Block) noexcept {
    Block_Bits bits;
    const std::uint8_t* keys = Tables::Quick_Check_Keys.data() + (std::size_t{Blocks[Block]} << 6);
    for (unsigned low = 0; low < 64; ++low) {
        const std::uint64_t bit = std::uint64_t{1} << low;
        if (keys[low] == Tables::Starter_Key) {
            bits.Starters |= bit;
        } else if (keys[low] != Tables::Changed_Key) {
            bits.Marks |= bit;
        }
    }
    return bits;
}

// Whether quick-check block Block (possibly beyond the last) holds only unchanged starters.
bool All_Starters(const std::uint16_t* Blocks, std::uint32_t Block) noexcept {
    return Block < Tables::UTF8_Block_Count && Blocks[Block] == Tables::Starter_Key_Block;
}

// Bit K (from K = From on) set when the Per blocks from First + K * Per on hold only
// unchanged starters.
std::uint64_t Starter_Ranges(const std::uint16_t* Blocks, std::uint32_t First, std::uint32_t Per,
                             unsigned From) noexcept {
    std::uint64_t ranges = 0;
    for (unsigned k = From; k < 64; ++k) {
        bool all = true;
        for (std::uint32_t block = First + k * Per; all && block < First + (k + 1) * Per; ++block) {
            all = All_Starters(Blocks, block);
        }
        if (all) {
            ranges |= std::uint64_t{1} << k;
        }
    }
    return ranges;
}

// Fills a slot for the prefix of the character at At (not ASCII) when none holds it: a lead
// slot for a two-unit lead (its characters' bits) or a three-unit lead met for the first time
// (the blocks of 64 code points it begins that hold only unchanged starters), else a pair slot
// for the lead and the second unit (the bits of a three-unit character, or the blocks of a
// four-unit one). A lead that no valid character begins with is left alone.
void Learn_Prefix(Prefix_Slots& Slots, const UTF8_Code_Unit* At,
                  const std::uint16_t* Blocks) noexcept {
    const UTF8_Code_Unit lead = At[0];
    if (lead < 0xC2 || lead > 0xF4) {
        return;
    }
    if (lead < 0xF0) {
        bool known = false;
        for (unsigned slot = 0; slot < Slots.Leads_Used; ++slot) {
            known = known || Slots.Leads[slot].First[0] == lead;
        }
        if (!known) {
            Block_Bits bits;
            if (lead < 0xE0) {
                bits = Bits_Of(Blocks, lead & 0x1Fu);
            } else {
                bits.Starters = Starter_Ranges(Blocks, (lead & 0x0Fu) << 6, 1, 0);
            }
            Slots.Leads[Slots.Next_Lead].Set(bits.Starters, bits.Marks, lead, 0);
            Slots.Leads_Used = std::max(Slots.Leads_Used, Slots.Next_Lead + 1);
            Slots.Next_Lead =
                Slots.Next_Lead + 1 == Prefix_Slots::Lead_Count ? 1 : Slots.Next_Lead + 1;
            return;
        }
        if (lead < 0xE0) {
            return;
        }
    }
    const UTF8_Code_Unit second = At[1];
    for (unsigned slot = 0; slot < Slots.Pairs_Used; ++slot) {
        if (Slots.Pairs[slot].First[0] == lead && Slots.Pairs[slot].Second[0] == second) {
            return;
        }
    }
    Block_Bits bits;
    if (lead < 0xF0) {
        bits = Bits_Of(Blocks, ((lead & 0x0Fu) << 6) | (second & 0x3Fu));
    } else {
        bits.Starters =
            Starter_Ranges(Blocks, ((lead & 0x07u) << 12) | ((second & 0x3Fu) << 6), 1, 0);
    }
    Slots.Pairs[Slots.Next_Pair].Set(bits.Starters, bits.Marks, lead, second);
    Slots.Pairs_Used = std::max(Slots.Pairs_Used, Slots.Next_Pair + 1);
    Slots.Next_Pair = (Slots.Next_Pair + 1) % Prefix_Slots::Pair_Count;
}

// The block steps of the quick check: each takes blocks of code units in which every lead is
// ASCII or a starter lead or, for the AVX2 step, a lead of a character whose key passes the
// level (Level: the class of the last character taken plus one). Each returns the position of
// the first character it did not take, or, when too few code units are left for a block, the
// position where it stopped (possibly inside a character). Characters counts the characters
// taken.
#if defined(__x86_64__)
// Blocks of 32 code units. A lead is classified by Set (a starter lead) or by a slot (an
// unchanged starter, or an unchanged mark); a mark right after a starter passes any level.
// The other leads (a character no slot classifies, a mark after a mark, a mark first in the
// block after one) are looked up one by one, and the first whose key is below the level ends
// the step. At least 36 code units must be left, so that the lookups read inside the text.
// More lookups than this in a block end the step: they are taken faster one at a time.
constexpr int Max_Looked_Up = 4;
// Up to this many leads that are not starter leads are looked up without the slots.
constexpr int Max_Looked_Directly = 2;
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i
Load(const std::array<std::uint8_t, 32>& Bytes) noexcept {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(Bytes.data()));
}
// 0xFF in the bytes of Bytes that have the bit of Bit set, 0 in the others.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Has(__m256i Bytes,
                                                               __m256i Bit) noexcept {
    return _mm256_cmpeq_epi8(_mm256_and_si256(Bytes, Bit), Bit);
}
[[gnu::target("avx2,bmi,popcnt")]] const UTF8_Code_Unit*
Take_Blocks_AVX2(const UTF8_Code_Unit* P, const UTF8_Code_Unit* End, const Starter_Lead_Set& Set,
                 Prefix_Slots& Slots, const std::uint16_t* Blocks, bool After_Stop,
                 std::int64_t& Characters, std::uint32_t& Level, bool& Classified) noexcept {
    // Classified: set when a block's characters were classified by the pair slots.
    const __m256i rows = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(Set.Rows.data())));
    const __m256i columns = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(Set.Columns.data())));
    const __m256i low_half = _mm256_set1_epi8(0x0F);
    const __m256i low_two = _mm256_set1_epi8(0x03);
    // The starter bit of a value by its low two bits (the mark bit is the one above).
    const __m256i bit_of = _mm256_setr_epi8(1, 4, 16, 64, 1, 4, 16, 64, 1, 4, 16, 64, 1, 4, 16, 64,
                                            1, 4, 16, 64, 1, 4, 16, 64, 1, 4, 16, 64, 1, 4, 16, 64);
    // Leads of three and four units (0xE0 and above, as signed values above -33).
    const __m256i wide_limit = _mm256_set1_epi8(-33);
    const __m256i continuation_limit = _mm256_set1_epi8(-65);
    std::int64_t characters = Characters;
    std::uint32_t level = Level;
    bool first_block = After_Stop;
    while (End - P >= 36) {
        const __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
        const __m256i row =
            _mm256_shuffle_epi8(rows, _mm256_and_si256(_mm256_srli_epi16(units, 4), low_half));
        const __m256i column = _mm256_shuffle_epi8(columns, _mm256_and_si256(units, low_half));
        std::uint32_t others = ~static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(row, column), row)));
        const auto leads = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpgt_epi8(units, continuation_limit)));
        // Only ASCII and starter leads: the block is taken.
        if (others == 0) {
            level = leads != 0 ? 1u : level;
            characters += __builtin_popcount(leads);
            P += 32;
            continue;
        }
        // The first block after a stop of the scan (After_Stop) is often where text that needs
        // work stops again: its first other lead is looked up before anything else is done.
        if (first_block) {
            first_block = false;
            const auto at = static_cast<unsigned>(__builtin_ctz(others));
            const std::uint32_t before = leads & ((1u << at) - 1u);
            const std::uint32_t level_before = before != 0 ? 1u : level;
            if (Key_At(P + at, Blocks) < level_before) {
                Characters = characters + __builtin_popcount(before);
                Level = level_before;
                return P + at;
            }
        }
        std::uint32_t marks = 0;
        // A few other leads are looked up at once: classifying them costs more.
        if (__builtin_popcount(others) > Max_Looked_Directly) {
            // The slots: the byte of each lead's bits, by its second unit (lead slots) or its
            // third (pair slots); the matches of different slots are disjoint. The pair slots
            // only when a lead of three or four units is to be classified.
            const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + 1));
            const __m256i second_byte = _mm256_and_si256(_mm256_srli_epi16(second, 2), low_half);
            __m256i lead_bits = _mm256_setzero_si256();
            for (unsigned slot = 0; slot < Slots.Leads_Used; ++slot) {
                const __m256i match = _mm256_cmpeq_epi8(units, Load(Slots.Leads[slot].First));
                lead_bits = _mm256_or_si256(
                    lead_bits,
                    _mm256_and_si256(
                        match, _mm256_shuffle_epi8(Load(Slots.Leads[slot].Bits), second_byte)));
            }
            const __m256i second_starter =
                _mm256_shuffle_epi8(bit_of, _mm256_and_si256(second, low_two));
            __m256i starter_bytes = Has(lead_bits, second_starter);
            __m256i mark_bytes = Has(lead_bits, _mm256_add_epi8(second_starter, second_starter));
            const auto wide = static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpgt_epi8(units, wide_limit)));
            if ((others & wide) != 0 && Slots.Pairs_Used != 0) {
                Classified = true;
                const __m256i third = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + 2));
                const __m256i third_byte = _mm256_and_si256(_mm256_srli_epi16(third, 2), low_half);
                __m256i pair_bits = _mm256_setzero_si256();
                for (unsigned slot = 0; slot < Slots.Pairs_Used; ++slot) {
                    const __m256i match =
                        _mm256_and_si256(_mm256_cmpeq_epi8(units, Load(Slots.Pairs[slot].First)),
                                         _mm256_cmpeq_epi8(second, Load(Slots.Pairs[slot].Second)));
                    pair_bits = _mm256_or_si256(
                        pair_bits,
                        _mm256_and_si256(
                            match, _mm256_shuffle_epi8(Load(Slots.Pairs[slot].Bits), third_byte)));
                }
                const __m256i third_starter =
                    _mm256_shuffle_epi8(bit_of, _mm256_and_si256(third, low_two));
                starter_bytes = _mm256_or_si256(starter_bytes, Has(pair_bits, third_starter));
                mark_bytes = _mm256_or_si256(
                    mark_bytes, Has(pair_bits, _mm256_add_epi8(third_starter, third_starter)));
            }
            const auto starters = static_cast<std::uint32_t>(_mm256_movemask_epi8(starter_bytes));
            marks = static_cast<std::uint32_t>(_mm256_movemask_epi8(mark_bytes)) & others;
            others &= ~starters & ~marks;
            if (others != 0) {
                Learn_Prefix(Slots, P + __builtin_ctz(others), Blocks);
            }
            // A mark right after a character that is not a starter is looked up (their
            // classes may be out of order), and so is a mark first in the block when the level
            // is not that of a starter. The leads right after those characters: the carry of
            // one added after each one's lead runs through its continuation units to the next
            // lead.
            const std::uint64_t continuations = ~leads;
            const auto after_others = static_cast<std::uint32_t>(
                (continuations + (std::uint64_t{marks | others} << 1)) & ~continuations);
            others |= marks & after_others;
            if (level != 1) {
                others |= marks & leads & (0u - leads);
            }
        }
        // The level after the last of the leads Taken: 1 after a starter; after a mark, its
        // class plus one (a mark classified by a slot is looked up here).
        const auto level_after = [&](std::uint32_t Taken) {
            if (marks == 0) {
                return 1u;
            }
            const auto last = static_cast<unsigned>(31 - __builtin_clz(Taken));
            return ((marks >> last) & 1u) != 0 ? Key_At(P + last, Blocks) & Tables::Level_Mask : 1u;
        };
        // Many lookups: the step ends at the first.
        if (others != 0 && __builtin_popcount(others) > Max_Looked_Up) {
            const auto at = static_cast<unsigned>(__builtin_ctz(others));
            const std::uint32_t before = leads & ((1u << at) - 1u);
            if (before != 0) {
                level = level_after(before);
            }
            Characters = characters + __builtin_popcount(before);
            Level = level;
            return P + at;
        }
        // The leads from position From on are not accounted for in the level yet.
        unsigned from = 0;
        while (others != 0) {
            const auto at = static_cast<unsigned>(__builtin_ctz(others));
            // Characters between the last one looked up and this one.
            const std::uint32_t between = leads & ((1u << at) - 1u) & ~((1u << from) - 1u);
            if (between != 0) {
                level = level_after(between);
            }
            const std::uint32_t key = Key_At(P + at, Blocks);
            if (key < level) {
                Characters = characters + __builtin_popcount(leads & ((1u << at) - 1u));
                Level = level;
                return P + at;
            }
            level = key & Tables::Level_Mask;
            from = at + 1;
            others &= others - 1;
        }
        if (from < 32 && (leads >> from) != 0) {
            level = level_after(leads & ~((1u << from) - 1u));
        }
        characters += __builtin_popcount(leads);
        P += 32;
    }
    Characters = characters;
    Level = level;
    return P;
}

// Set QORVI_NORMALIZATION_NO_AVX2 (to anything) in the environment to take the step for
// processors without AVX2 (the tests do, so that it is checked on every machine).
const bool has_avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 &&
           std::getenv("QORVI_NORMALIZATION_NO_AVX2") == nullptr;
}();
#endif

// Blocks of 16 code units, by the first other lead only (the leads below it, ASCII and
// continuation units, are taken; the step ends at any other), for processors without AVX2.
const UTF8_Code_Unit* Take_Blocks_Below(const UTF8_Code_Unit* P, const UTF8_Code_Unit* End,
                                        const Starter_Lead_Set& Set, std::int64_t& Characters,
                                        std::uint32_t& Level) noexcept {
    const std::int64_t before = Characters;
#if defined(__SSE2__)
    // Signed comparisons: a code unit is an other lead when it is at least First_Other_Lead or
    // is 0xC0 or 0xC1 (which no valid text holds); it is a lead when it is above 0xBF.
    const __m128i first_other = _mm_set1_epi8(static_cast<char>(Set.First_Other_Lead - 1));
    const __m128i low_mask = _mm_set1_epi8(static_cast<char>(0xFE));
    const __m128i invalid = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i continuation_limit = _mm_set1_epi8(-65);
    std::int64_t characters = Characters;
    while (End - P >= 16) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
        const __m128i leads_vector = _mm_cmpgt_epi8(units, continuation_limit);
        // Leads at or above First_Other_Lead: as signed values, those above First_Other_Lead - 1
        // among the negative ones.
        const __m128i high = _mm_and_si128(_mm_cmpgt_epi8(units, first_other),
                                           _mm_cmplt_epi8(units, _mm_setzero_si128()));
        const __m128i bad = _mm_cmpeq_epi8(_mm_and_si128(units, low_mask), invalid);
        const auto others = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(high, bad)));
        const auto leads = static_cast<std::uint32_t>(_mm_movemask_epi8(leads_vector));
        if (others != 0) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(others));
            characters += __builtin_popcount(leads & ((1u << at) - 1u));
            P += at;
            break;
        }
        characters += __builtin_popcount(leads);
        P += 16;
    }
    Characters = characters;
#else
    (void)End;
    (void)Set;
#endif
    if (Characters != before) {
        Level = 1;
    }
    return P;
}

// The quick check of one form: takes into a run the characters that the form leaves as they
// stand and that need no reordering, by their keys (see the quick-check tables in
// normalization_tables.hpp). Stretches of unchanged starters are skipped by blocks; the other
// characters are looked up one at a time.
class Quick_Check {
public:
    // Form: 0 .. 3 for D, C, KD and KC.
    explicit Quick_Check(std::size_t Form) noexcept
        : blocks_(Tables::Quick_Check_Blocks.data() + Form * Tables::UTF8_Block_Count),
          set_(Tables::Starter_Leads[Form]) {
        slots_.Leads[0].Set(Tables::F0_Starter_Ranges[Form], 0, 0xF0, 0);
    }

    // Takes the characters from Position into the run: Characters counts them and Last_Class
    // is the class of the last one. Stops before the first character that needs work, before
    // a code unit that cannot start a character, and when fewer than four code units are left
    // (so that no check of the size is needed for the code units of a character); the engine's
    // full path goes on from there. Returns true when it stopped before a character that needs
    // work.
    bool Scan(const UTF8_Code_Unit* Text, UTF8_Code_Unit_Offset Size,
              UTF8_Code_Unit_Offset& Position, std::int64_t& Characters,
              std::uint32_t& Last_Class) noexcept {
        if (Size - Position < 4) {
            return false;
        }
        const std::uint16_t* const blocks = blocks_;
        const std::uint8_t* const keys = Tables::Quick_Check_Keys.data();
        const UTF8_Code_Unit* p = Text + Position;
        const UTF8_Code_Unit* const end = Text + Size;
        const UTF8_Code_Unit* const limit = end - 3;
        std::int64_t characters = Characters;
        std::uint32_t level = Last_Class + 1;
        bool work = false;
        // The block skip is tried first, then again every Period characters taken one at a
        // time (the AVX2 skip goes on from any level; the other takes only starters, which
        // pass any level); Period doubles each time the skip takes less than a block (text
        // where other characters come often is then taken one character at a time, without
        // the branches of alternating between the two). A skip that classified characters by
        // the pair slots costs more: unless it took Classified_Skip_Gain code units, the
        // countdown also holds across the engine's stops, so that text where such characters
        // need work every few dozen code units (Japanese kana, in the decomposed forms) is not
        // classified block by block after each stop. A cheap skip is tried at once after a stop.
        unsigned period = period_;
        unsigned countdown = countdown_;
        bool costly_skips = countdown != 0;
        // The first skip follows the engine's work on a character (or the start of the text).
        bool after_stop = true;
        // One character's key against the level: false (the character needs work) or true (it
        // is taken, and its key gives the new level).
        const auto take = [&](std::uint32_t block, std::uint32_t low) {
            const std::uint32_t key = keys[(std::size_t{blocks[block]} << 6) | low];
            if (key < level) {
                return false;
            }
            level = key & Tables::Level_Mask;
            ++characters;
            return true;
        };
        while (!work) {
            if (countdown == 0) {
                const UTF8_Code_Unit* const from = p;
                // Kept apart, so that the loop's own count and level stay in registers.
                std::int64_t taken = 0;
                std::uint32_t block_level = level;
                bool classified = false;
                p = Take_Blocks(p, end, after_stop, taken, block_level, classified);
                after_stop = false;
                characters += taken;
                level = block_level;
                const bool gained = p - from >= (classified ? Classified_Skip_Gain : Skip_Gain);
                period = gained ? Min_Period : std::min(period * 2, Max_Period);
                costly_skips = classified && !gained;
                countdown = period;
                // Fewer than a block left: the skip may have stopped inside a character,
                // whose lead it took.
                while (p < end && (*p & 0xC0u) == 0x80u) {
                    ++p;
                }
            }
            if (p >= limit) {
                break;
            }
            // Characters of the same length come in runs: each length has its own loop.
            const std::uint32_t u1 = p[0];
            if (u1 < 0x80) {
                do {
                    ++p;
                    ++characters;
                } while (--countdown != 0 && p < limit && p[0] < 0x80);
                level = 1;
            } else if (u1 - 0xE0u < 0x10u) {
                do {
                    if (!take(((p[0] & 0x0Fu) << 6) | (p[1] & 0x3Fu), p[2] & 0x3Fu)) {
                        work = true;
                        break;
                    }
                    p += 3;
                } while (--countdown != 0 && p < limit && p[0] - 0xE0u < 0x10u);
            } else if (u1 - 0xC2u < 0x1Eu) {
                do {
                    if (!take(p[0] & 0x1Fu, p[1] & 0x3Fu)) {
                        work = true;
                        break;
                    }
                    p += 2;
                } while (--countdown != 0 && p < limit && p[0] - 0xC2u < 0x1Eu);
            } else if (u1 - 0xF0u < 0x05u) {
                bool valid = true;
                do {
                    const std::uint32_t block =
                        ((p[0] & 0x07u) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
                    if (block >= Tables::UTF8_Block_Count) [[unlikely]] {
                        valid = false;
                        break;
                    }
                    if (!take(block, p[3] & 0x3Fu)) {
                        work = true;
                        break;
                    }
                    p += 4;
                } while (--countdown != 0 && p < limit && p[0] - 0xF0u < 0x05u);
                if (!valid) {
                    break;
                }
            } else {
                break; // a code unit that cannot start a character
            }
        }
        Position = static_cast<UTF8_Code_Unit_Offset>(p - Text);
        Characters = characters;
        Last_Class = level - 1;
        period_ = costly_skips ? period : Min_Period;
        countdown_ = costly_skips ? countdown : 0;
        return work;
    }

private:
    static constexpr unsigned Min_Period = 4;
    static constexpr unsigned Max_Period = 256;
    // The code units a skip must take to be worth trying again soon.
    static constexpr std::ptrdiff_t Skip_Gain = 16;
    // The same for a skip that classified characters by the pair slots.
    static constexpr std::ptrdiff_t Classified_Skip_Gain = 32;

    const UTF8_Code_Unit* Take_Blocks(const UTF8_Code_Unit* P, const UTF8_Code_Unit* End,
                                      bool After_Stop, std::int64_t& Characters,
                                      std::uint32_t& Level, bool& Classified) noexcept {
#if defined(__x86_64__)
        if (has_avx2) {
            return Take_Blocks_AVX2(P, End, set_, slots_, blocks_, After_Stop, Characters, Level,
                                    Classified);
        }
#endif
        (void)After_Stop;
        (void)Classified;
        return Take_Blocks_Below(P, End, set_, Characters, Level);
    }

    const std::uint16_t* blocks_;
    Starter_Lead_Set set_;
    Prefix_Slots slots_;
    // The skip's period and countdown carried from one scan to the next (see Scan).
    unsigned period_ = Min_Period;
    unsigned countdown_ = 0;
};

// The quick check of the form an engine computes: Index is Canonical_Index or
// Compatibility_Index; for another index there is none, and every character takes the full
// path.
std::optional<Quick_Check> Quick_Check_Of(const Mapping_Data_Offset_Array& Index, bool Compose) {
    const std::size_t composing = Compose ? 1 : 0;
    if (&Index == &Tables::Canonical_Index) {
        return Quick_Check(composing);
    }
    if (&Index == &Tables::Compatibility_Index) {
        return Quick_Check(2 + composing);
    }
    return std::nullopt;
}

// The engine's state: its index, its source, its result and the work buffer.
class Engine {
public:
    // Compose: the engine computes a composed form (else a decomposed one).
    Engine(UTF8_Code_Unit_Array Source, const Mapping_Data_Offset_Array& Index, bool Compose)
        : source_(Source), index_(Index), quick_check_(Quick_Check_Of(Index, Compose)),
          size_(static_cast<UTF8_Code_Unit_Offset>(Source.size())) {}

    // Takes the characters already in the form from the start of the source, before any result
    // is made: true when the whole source is in the form. Convert then goes on from where it
    // stopped. Compose must be the constructor's.
    template <bool Compose>
    bool Take_Prefix() {
        Pending_Work work{};
        return !Take_Run<Compose>(position_, work);
    }

    // Converts the (rest of the) source, appending the result to Result (empty, non-null and
    // exclusively owned).
    template <bool Compose>
    void Convert(UTF8_String_Data& Result);

private:
    // The character that needs work where a run stops: the position after it, its code point
    // and its record.
    struct Pending_Work {
        UTF8_Code_Unit_Offset Next;
        Virtual_Character Code;
        Mapping_Information Record;
    };

    // Extends the pending run from Position over the characters already in the form. Returns
    // true when it stopped before a character that needs work (at Position, described in Work),
    // false at the end of the source.
    template <bool Compose>
    inline bool Take_Run(UTF8_Code_Unit_Offset& Position, Pending_Work& Work);

    Mapping_Information Record(Virtual_Character Code) const {
        return Get_Mapping_Information(index_, Code);
    }

    // The record of a code point decoded from the source (so at most 0x10FFFF: the page needs
    // no check). A negative page start converts to a position far beyond the array.
    Mapping_Information Source_Record(Virtual_Character Code) const {
        const std::uint32_t position =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(index_[Code >> 8])) +
            static_cast<std::uint32_t>(Code & 0xFFu);
        if (position >= Tables::Mapping_Record_Count) [[unlikely]] {
            Tables::Raise_Corrupted_Table();
        }
        return Tables::Mapping_Data_Table[position];
    }

    Virtual_Character Decode(UTF8_Code_Unit_Offset& Offset) const {
        return UTF8_Text_Builders::Decode_Next(source_.data(), size_, Offset);
    }

    UTF8_Code_Unit_Array Result_Units() const noexcept {
        return {out_->Data(), static_cast<std::size_t>(out_->Size())};
    }

    // Copies the pending run, the source bytes Run_Start .. End - 1, into the result.
    void Flush_Run(UTF8_Code_Unit_Offset End) {
        if (End > run_start_) {
            out_->Append(source_.data() + run_start_, End - run_start_, run_characters_);
        }
        run_characters_ = 0;
    }

    static const UTF8_Code_Unit* Stored_Decomposition(const Mapping_Information& Record) {
        if (std::size_t{Record.Offset()} + static_cast<std::size_t>(Record.Size()) >
            Tables::UTF8_Data_Size) [[unlikely]] {
            Tables::Raise_Corrupted_Table();
        }
        return Tables::UTF8_Data_Table.data() + Record.Offset();
    }
    static UTF8_Code_Unit_Array Stored_Decomposition_Units(const Mapping_Information& Record) {
        return {Stored_Decomposition(Record), static_cast<std::size_t>(Record.Size())};
    }

    void Append_Hangul_Jamo(Virtual_Character Code) {
        const Virtual_Character s = Code - S_Base;
        out_->Append_Character(L_Base + s / N_Count);
        out_->Append_Character(V_Base + (s % N_Count) / T_Count);
        if (s % T_Count != 0) {
            out_->Append_Character(T_Base + s % T_Count);
        }
    }

    // Pushes the full decomposition of Code (its record is Record) onto the buffer.
    void Push_Decomposition(Virtual_Character Code, const Mapping_Information& Record);
    // Puts every run of non-starters of the buffer in canonical order (stable by class).
    void Put_Buffer_In_Canonical_Order();
    // Canonical composition of the buffer, in place.
    void Compose_Buffer();
    // Writes the buffer at the end of the result; returns the class of its last character.
    std::uint32_t Write_Buffer();

    // Takes the result's tail back into the buffer: from its last starter (by the starter
    // bit when By_Starter_Bit, by the character's own class otherwise) to its end, each
    // character decomposed when Decompose_Tail.
    void Take_Back_Tail(bool By_Starter_Bit, bool Decompose_Tail);

    // Whether composition can never reach back across the character: it and the first
    // character of its decomposition are starters that never compose with what precedes.
    bool Is_Composition_Boundary(const Mapping_Information& Record) const;

    // The work done for a character that needs it, from Position; each returns the position
    // from which the engine goes on. Decompose_At and Compose_At are given the character,
    // Code, the position after it, Next, and its record, and call the others.
    UTF8_Code_Unit_Offset Decompose_At(UTF8_Code_Unit_Offset Position, UTF8_Code_Unit_Offset Next,
                                       Virtual_Character Code, const Mapping_Information& Record);
    UTF8_Code_Unit_Offset Compose_At(UTF8_Code_Unit_Offset Position, UTF8_Code_Unit_Offset Next,
                                     Virtual_Character Code, const Mapping_Information& Record);
    UTF8_Code_Unit_Offset Reorder_Marks(UTF8_Code_Unit_Offset Position);
    UTF8_Code_Unit_Offset Recompose(UTF8_Code_Unit_Offset Position);

    // Pushes onto the buffer the decompositions of the source's characters from Position up to
    // the next one for which Is_Boundary (its record) holds, and puts the buffer in canonical
    // order; returns the position where it stopped.
    template <class Boundary>
    UTF8_Code_Unit_Offset Push_Source_Up_To(UTF8_Code_Unit_Offset Position, Boundary&& Is_Boundary);

    // The two frequent cases of composition that need no work buffer; each returns false
    // (having changed nothing) when its conditions do not hold.
    bool Append_Starter_Decomposition(const Mapping_Information& Record);
    bool Compose_With_Last(Virtual_Character Code, const Mapping_Information& Record,
                           UTF8_Code_Unit_Offset Position, UTF8_Code_Unit_Offset Next);
    // Whether a character that may compose with what precedes it (MAYBE, without a
    // decomposition), at Position inside the pending run, stays as it is: the character before
    // it, an unchanged starter of the run, does not compose with it (the conditions of
    // Compose_With_Last). The run then goes on without being copied out.
    bool Stays_In_Run(Virtual_Character Code, const Mapping_Information& Record,
                      UTF8_Code_Unit_Offset Position) const;

    UTF8_Code_Unit_Array source_;
    const Mapping_Data_Offset_Array& index_;
    std::optional<Quick_Check> quick_check_;
    // Made by Convert.
    std::optional<Text_Builder> out_;
    UTF8_Code_Unit_Offset size_;
    // Where the run taken before any result stopped.
    UTF8_Code_Unit_Offset position_ = 0;
    UTF8_Code_Unit_Offset run_start_ = 0;
    std::int64_t run_characters_ = 0;
    std::uint32_t last_class_ = 0;
    Item_Buffer buffer_;
};

void Engine::Push_Decomposition(Virtual_Character Code, const Mapping_Information& Record) {
    if (Is_Hangul_Syllable(Code)) {
        const Virtual_Character s = Code - S_Base;
        const Virtual_Character l = L_Base + s / N_Count;
        const Virtual_Character v = V_Base + (s % N_Count) / T_Count;
        buffer_.Push({l, this->Record(l)});
        buffer_.Push({v, this->Record(v)});
        if (s % T_Count != 0) {
            const Virtual_Character t = T_Base + s % T_Count;
            buffer_.Push({t, this->Record(t)});
        }
        return;
    }
    if (Record.Size() == 0) {
        buffer_.Push({Code, Record});
        return;
    }
    const UTF8_Code_Unit_Array stored = Stored_Decomposition_Units(Record);
    UTF8_Code_Unit_Offset offset = 0;
    while (static_cast<std::size_t>(offset) < stored.size()) {
        const Virtual_Character part = UTF8_Encoding::Unchecked_Decode_Forward(stored, offset);
        buffer_.Push({part, this->Record(part)});
    }
}

void Engine::Put_Buffer_In_Canonical_Order() {
    Item* items = buffer_.Data();
    const std::size_t count = buffer_.Size();
    std::size_t first = 0;
    while (first < count) {
        if (items[first].CCC() == 0) {
            ++first;
            continue;
        }
        std::size_t last = first + 1;
        while (last < count && items[last].CCC() != 0) {
            ++last;
        }
        if (last - first <= 16) {
            // Insertion sort: equal classes keep their order.
            for (std::size_t i = first + 1; i < last; ++i) {
                const Item moved = items[i];
                std::size_t j = i;
                while (j > first && items[j - 1].CCC() > moved.CCC()) {
                    items[j] = items[j - 1];
                    --j;
                }
                items[j] = moved;
            }
        } else {
            std::stable_sort(items + first, items + last, [](const Item& left, const Item& right) {
                return left.CCC() < right.CCC();
            });
        }
        first = last;
    }
}

void Engine::Compose_Buffer() {
    Item* items = buffer_.Data();
    const std::size_t count = buffer_.Size();
    std::size_t written = 0;
    std::size_t starter = 0;
    bool has_starter = false;
    // The class of the last character written after the starter (0 right after it). Since
    // the characters after the starter are non-starters in canonical order, a character is
    // blocked from the starter exactly when one is written between them and that class is not
    // below its own.
    std::uint32_t last_class = 0;
    for (std::size_t read = 0; read < count; ++read) {
        const Item item = items[read];
        const std::uint32_t item_class = item.CCC();
        if (has_starter && (written == starter + 1 || last_class < item_class)) {
            const Virtual_Character composite = Composite_Of(items[starter], item);
            if (composite != 0) {
                items[starter] = {composite, Record(composite)};
                continue;
            }
        }
        if (item_class == 0) {
            starter = written;
            has_starter = true;
        }
        last_class = item_class;
        items[written++] = item;
    }
    buffer_.Resize(written);
}

std::uint32_t Engine::Write_Buffer() {
    const Item* items = buffer_.Data();
    const std::size_t count = buffer_.Size();
    if (count == 0) {
        return 0;
    }
    UTF8_Code_Unit* at =
        out_->Reserve(Checked::Multiply(static_cast<UTF8_Code_Unit_Count>(std::min<std::size_t>(
                                            count, static_cast<std::size_t>(Character_Count_Last))),
                                        4));
    UTF8_Code_Unit_Count written = 0;
    for (std::size_t i = 0; i < count; ++i) {
        written += UTF8_Encoding::Encode(items[i].Code, at + written);
    }
    out_->Commit(written, static_cast<std::int64_t>(count));
    return items[count - 1].CCC();
}

void Engine::Take_Back_Tail(bool By_Starter_Bit, bool Decompose_Tail) {
    const UTF8_Code_Unit_Array result = Result_Units();
    UTF8_Code_Unit_Offset tail = out_->Size();
    std::int64_t characters = 0;
    while (tail > 0) {
        UTF8_Code_Unit_Offset before = tail;
        const Virtual_Character code = UTF8_Encoding::Unchecked_Backward_Decode(result, before);
        const Mapping_Information record = Record(code);
        const bool starter = By_Starter_Bit ? record.Starter() : record.CCC() == 0;
        if (starter && !By_Starter_Bit) {
            break; // the starter stays in the result
        }
        tail = before;
        ++characters;
        if (starter) {
            break; // the starter is taken back too: what follows may compose with it
        }
    }
    for (UTF8_Code_Unit_Offset offset = tail; offset < out_->Size();) {
        const Virtual_Character code = UTF8_Encoding::Unchecked_Decode_Forward(result, offset);
        const Mapping_Information record = Record(code);
        if (Decompose_Tail) {
            Push_Decomposition(code, record);
        } else {
            buffer_.Push({code, record});
        }
    }
    out_->Truncate(tail, characters);
}

bool Engine::Is_Composition_Boundary(const Mapping_Information& Record) const {
    if (!Record.Starter()) {
        return false;
    }
    switch (Record.Composition_QC()) {
    case Composition_Quick_Check::YES:
        return Record.CCC() == 0;
    case Composition_Quick_Check::MAYBE:
        return false;
    case Composition_Quick_Check::NO:
        break;
    }
    if (Record.Size() == 0) {
        return false;
    }
    const UTF8_Code_Unit_Array stored = Stored_Decomposition_Units(Record);
    UTF8_Code_Unit_Offset offset = 0;
    const Mapping_Information first =
        this->Record(UTF8_Encoding::Unchecked_Decode_Forward(stored, offset));
    return first.CCC() == 0 && first.Composition_QC() == Composition_Quick_Check::YES;
}

template <class Boundary>
UTF8_Code_Unit_Offset Engine::Push_Source_Up_To(UTF8_Code_Unit_Offset Position,
                                                Boundary&& Is_Boundary) {
    UTF8_Code_Unit_Offset position = Position;
    do {
        UTF8_Code_Unit_Offset next = position;
        const Virtual_Character code = Decode(next);
        const Mapping_Information record = Record(code);
        if (position != Position && Is_Boundary(record)) {
            break;
        }
        Push_Decomposition(code, record);
        position = next;
    } while (position < size_);
    Put_Buffer_In_Canonical_Order();
    return position;
}

UTF8_Code_Unit_Offset Engine::Reorder_Marks(UTF8_Code_Unit_Offset Position) {
    // The non-starters at the end of the result, then the source's characters up to the next
    // one whose decomposition begins with a starter (which no mark can pass).
    buffer_.Clear();
    Take_Back_Tail(false, false);
    const UTF8_Code_Unit_Offset position = Push_Source_Up_To(
        Position, [](const Mapping_Information& Record) { return Record.Starter(); });
    last_class_ = Write_Buffer();
    return position;
}

UTF8_Code_Unit_Offset Engine::Recompose(UTF8_Code_Unit_Offset Position) {
    // From the result's last starter (decomposed again, so that composition sees the full
    // canonical sequence) through the source's characters up to the next composition
    // boundary: decompose, put in canonical order, compose, and write back.
    buffer_.Clear();
    Take_Back_Tail(true, true);
    const UTF8_Code_Unit_Offset position =
        Push_Source_Up_To(Position, [this](const Mapping_Information& Record) {
            return Is_Composition_Boundary(Record);
        });
    Compose_Buffer();
    last_class_ = Write_Buffer();
    return position;
}

bool Engine::Append_Starter_Decomposition(const Mapping_Information& Record) {
    // A decomposition made only of unchanged starters (U+FF0C to U+002C, U+3392 to "MHz") is
    // in composed form as it stands, and its first character never composes with what
    // precedes it: it is appended as it is.
    if (Record.Composition_QC() != Composition_Quick_Check::NO || Record.Size() == 0) {
        return false;
    }
    const UTF8_Code_Unit_Array stored = Stored_Decomposition_Units(Record);
    UTF8_Code_Unit_Offset offset = 0;
    while (static_cast<std::size_t>(offset) < stored.size()) {
        const Mapping_Information part =
            this->Record(UTF8_Encoding::Unchecked_Decode_Forward(stored, offset));
        if ((part.Raw & Composition_Mask) != Unchanged_Composition_Starter) {
            return false;
        }
    }
    out_->Append(stored.data(), Record.Size(), Record.Length());
    last_class_ = 0;
    return true;
}

bool Engine::Compose_With_Last(Virtual_Character Code, const Mapping_Information& Record,
                               UTF8_Code_Unit_Offset Position, UTF8_Code_Unit_Offset Next) {
    // A character that may compose with what precedes it (MAYBE, without a decomposition)
    // right after a starter L at the end of the result: when it needs no reordering against
    // the marks of L's decomposition, composing it with L gives the same as decomposing L
    // again and composing the whole (L is in composed form).
    if (Record.Composition_QC() != Composition_Quick_Check::MAYBE || Record.Size() != 0 ||
        out_->Size() == 0) {
        return false;
    }
    UTF8_Code_Unit_Offset before = out_->Size();
    const Virtual_Character last = UTF8_Encoding::Unchecked_Backward_Decode(Result_Units(), before);
    const Mapping_Information last_record = this->Record(last);
    if (last_record.CCC() != 0 || !last_record.Starter() ||
        (Record.CCC() != 0 && Record.CCC() < last_record.Last_CCC())) {
        return false;
    }
    const Virtual_Character composite = Composite_Of({last, last_record}, {Code, Record});
    if (composite == 0) {
        out_->Append(source_.data() + Position, Next - Position, 1);
        last_class_ = Record.CCC();
    } else {
        out_->Truncate(before, 1);
        out_->Append_Character(composite);
        last_class_ = 0;
    }
    return true;
}

bool Engine::Stays_In_Run(Virtual_Character Code, const Mapping_Information& Record,
                          UTF8_Code_Unit_Offset Position) const {
    if (Record.Composition_QC() != Composition_Quick_Check::MAYBE || Record.Size() != 0) {
        return false;
    }
    UTF8_Code_Unit_Offset before = Position;
    const Virtual_Character last = UTF8_Encoding::Unchecked_Backward_Decode(source_, before);
    const Mapping_Information last_record = this->Record(last);
    if (last_record.CCC() != 0 || !last_record.Starter() ||
        (Record.CCC() != 0 && Record.CCC() < last_record.Last_CCC())) {
        return false;
    }
    return Composite_Of({last, last_record}, {Code, Record}) == 0;
}

template <bool Compose>
inline bool Engine::Take_Run(UTF8_Code_Unit_Offset& Position, Pending_Work& Work) {
    // The record bits of a character that stays as it is and is a starter.
    constexpr std::uint64_t starter_mask = Compose ? Composition_Mask : Decomposition_Mask;
    constexpr std::uint64_t unchanged_starter =
        Compose ? Unchanged_Composition_Starter : Unchanged_Decomposition_Starter;
    const UTF8_Code_Unit* text = source_.data();
    UTF8_Code_Unit_Offset position = Position;
    // The run of characters already in the target form, with its state in locals.
    std::int64_t characters = run_characters_;
    std::uint32_t last_class = last_class_;
    UTF8_Code_Unit_Offset next = position;
    Virtual_Character code = 0;
    Mapping_Information record{0};
    bool needs_work = false;
    Quick_Check* const quick_check = quick_check_ ? &*quick_check_ : nullptr;
    while (position < size_) {
        // The quick check takes what stays as it is; the character it stopped at and the
        // last few code units go through the full checks below.
        if (quick_check) {
            if (quick_check->Scan(text, size_, position, characters, last_class)) {
                next = position;
                code = Decode(next);
                record = Source_Record(code);
                if constexpr (Compose) {
                    if (position > run_start_ && Stays_In_Run(code, record, position)) {
                        ++characters;
                        last_class = record.CCC();
                        position = next;
                        continue;
                    }
                }
                needs_work = true;
                break;
            }
            if (position >= size_) {
                break;
            }
        }
        if (text[position] < 0x80) {
            const UTF8_Code_Unit_Offset end = Skip_ASCII(text, size_, position);
            characters += end - position;
            last_class = 0;
            position = end;
            continue;
        }
        UTF8_Code_Unit_Offset after = position;
        const Virtual_Character character = Decode(after);
        record = Source_Record(character);
        if ((record.Raw & starter_mask) == unchanged_starter) {
            ++characters;
            last_class = 0;
            position = after;
            continue;
        }
        // A mark the form leaves as it is stays where it is unless it must move before
        // the last one.
        const bool unchanged = Compose ? record.Composition_QC() == Composition_Quick_Check::YES
                                       : record.Decomposition_QC();
        if (unchanged && record.CCC() >= last_class) {
            ++characters;
            last_class = record.CCC();
            position = after;
            continue;
        }
        next = after;
        code = character;
        needs_work = true;
        break;
    }
    run_characters_ = characters;
    last_class_ = last_class;
    Position = position;
    Work = {next, code, record};
    return needs_work;
}

template <bool Compose>
void Engine::Convert(UTF8_String_Data& Result) {
    out_.emplace(Result);
    UTF8_Code_Unit_Offset position = position_;
    Pending_Work work{};
    while (position < size_ && Take_Run<Compose>(position, work)) {
        Flush_Run(position);
        if constexpr (Compose) {
            position = Compose_At(position, work.Next, work.Code, work.Record);
        } else {
            position = Decompose_At(position, work.Next, work.Code, work.Record);
        }
        run_start_ = position;
    }
    Flush_Run(size_);
    out_->Finish();
}

UTF8_Code_Unit_Offset Engine::Decompose_At(UTF8_Code_Unit_Offset Position,
                                           UTF8_Code_Unit_Offset Next, Virtual_Character Code,
                                           const Mapping_Information& Record) {
    if (Record.Decomposition_QC()) {
        // A mark out of canonical order.
        return Reorder_Marks(Position);
    }
    if (Is_Hangul_Syllable(Code)) {
        Append_Hangul_Jamo(Code);
        last_class_ = 0;
    } else if (Record.Size() == 0) {
        // No stored decomposition although the quick check says one is needed: the
        // character is kept as it stands.
        out_->Append(source_.data() + Position, Next - Position, 1);
        last_class_ = Record.CCC();
    } else if (Record.First_CCC() != 0 && Record.First_CCC() < last_class_) {
        return Reorder_Marks(Position);
    } else {
        out_->Append(Stored_Decomposition(Record), Record.Size(), Record.Length());
        last_class_ = Record.Last_CCC();
    }
    return Next;
}

UTF8_Code_Unit_Offset Engine::Compose_At(UTF8_Code_Unit_Offset Position, UTF8_Code_Unit_Offset Next,
                                         Virtual_Character Code,
                                         const Mapping_Information& Record) {
    if (Append_Starter_Decomposition(Record) || Compose_With_Last(Code, Record, Position, Next)) {
        return Next;
    }
    return Recompose(Position);
}

} // namespace

void Decompose(UTF8_Code_Unit_Array Source, const Mapping_Data_Offset_Array& Index,
               UTF8_String_Data& Result) {
    Engine(Source, Index, false).Convert<false>(Result);
}

void Decompose_And_Compose(UTF8_Code_Unit_Array Source, const Mapping_Data_Offset_Array& Index,
                           UTF8_String_Data& Result) {
    Engine(Source, Index, true).Convert<true>(Result);
}

void Normalize(const UTF8_String_Data& Data, Normalization_Form Form, UTF8_String_Data& Result) {
    if (static_cast<unsigned>(Form) > 3) {
        throw Constraint_Error("Normalization_Form value out of range");
    }
    const bool compose = Form == Normalization_Form::NORMALIZATION_FORM_C ||
                         Form == Normalization_Form::NORMALIZATION_FORM_KC;
    const Mapping_Data_Offset_Array& index =
        Form == Normalization_Form::NORMALIZATION_FORM_D ||
                Form == Normalization_Form::NORMALIZATION_FORM_C
            ? Tables::Canonical_Index
            : Tables::Compatibility_Index;
    if (UTF8_Strings::Is_SSO(Data) || Data.Size == 0) {
        UTF8_Text_Builders::Convert_Text(Data, Result, [&](UTF8_Code_Unit_Array Units) {
            Engine engine(Units, index, compose);
            compose ? engine.Convert<true>(Result) : engine.Convert<false>(Result);
        });
        return;
    }
    // Text in storage is scanned before a result is made: text already in the form is shared
    // with the result, not copied; other text is converted from where the scan stopped (when
    // Result is Data, Convert_Text takes the text over, and its code units stay where they are).
    Engine engine(UTF8_Strings::Code_Units(Data), index, compose);
    bool in_form = false;
    try {
        in_form = compose ? engine.Take_Prefix<true>() : engine.Take_Prefix<false>();
    } catch (...) {
        if (&Data == &Result) {
            UTF8_Strings::Unreference(Result);
        }
        throw;
    }
    if (in_form) {
        if (&Data != &Result) {
            std::memcpy(static_cast<void*>(&Result), &Data, sizeof Result);
            UTF8_Strings::Reference(Result);
        }
        return;
    }
    UTF8_Text_Builders::Convert_Text(Data, Result, [&](UTF8_Code_Unit_Array) {
        compose ? engine.Convert<true>(Result) : engine.Convert<false>(Result);
    });
}

} // namespace Qorvi::Implementation::UTF8_Normalization
