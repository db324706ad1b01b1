// Internal: not part of the stable interface; it may change in any release.
// The break rules of text segmentation over UTF-8 text: extended grapheme clusters and word
// segments (Unicode 15.1), emoji sequences within a cluster, and the display width of a cluster.
//
// The functions work on a bare run of well-formed UTF-8 code units and byte offsets, so that
// the iterators, the whole-string width and the conformance tests share one implementation.
// Every read is checked against the run: an offset outside it raises Constraint_Error, and a
// unit that can not start a character (or a character cut by the end) raises Program_Error
// "string data is corrupted"; nothing reads outside the run.
//
// The walks inline the character property lookup (two dependent table reads) and decide most
// pairs with one byte-table lookup; the context rules that look further back are out of line,
// since they run only for the few pairs that need them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <qorvi/base.hpp>
#include <qorvi/strings/internal/utf8_encoding.hpp>
#include <qorvi/ucd/internal/core_properties.hpp>
#include <qorvi/ucd/internal/secondary_properties.hpp>

namespace Qorvi::Implementation::Text_Segmentation {

using UCD_Core::Core_Data_Record;
using UCD_Core::GCB_Values;
using UCD_Core::WB_Values;

// A run of well-formed UTF-8 code units (Units may be null when Size is 0).
struct Text {
    const std::uint8_t* Units = nullptr;
    std::uint32_t Size = 0;
};

// How far a walk went from the character it started on to the character at the other end of
// the segment: that character's offset, and the characters and UTF-16 code units passed over
// (0 and 0 for a one-character segment).
struct Extent {
    std::uint32_t Offset;
    std::int32_t Characters;
    std::int32_t UTF16_Units;
};

// The classification of a word segment.
enum class Word_Kind : std::uint8_t { TEXT, WHITESPACE, LINE_BREAK };

// The code point at Offset and its number of code units.
[[gnu::always_inline]] inline std::uint32_t Decode(const Text& In, std::uint32_t Offset,
                                                   char32_t& Code) {
    if (Offset >= In.Size) [[unlikely]] {
        UTF8_Encoding::Raise_Offset_Out_Of_Range();
    }
    const std::uint8_t* at = In.Units + Offset;
    const std::uint32_t lead = at[0];
    if (lead < 0x80) [[likely]] {
        Code = lead;
        return 1;
    }
    const std::uint32_t room = In.Size - Offset;
    if (lead < 0xE0) {
        if (lead < 0xC2 || room < 2) [[unlikely]] {
            UTF8_Encoding::Raise_String_Data_Corrupted();
        }
        Code = ((lead & 0x1Fu) << 6) | (at[1] & 0x3Fu);
        return 2;
    }
    if (lead < 0xF0) {
        if (room < 3) [[unlikely]] {
            UTF8_Encoding::Raise_String_Data_Corrupted();
        }
        Code = ((lead & 0x0Fu) << 12) | ((at[1] & 0x3Fu) << 6) | (at[2] & 0x3Fu);
        return 3;
    }
    if (lead > 0xF4 || room < 4) [[unlikely]] {
        UTF8_Encoding::Raise_String_Data_Corrupted();
    }
    Code =
        ((lead & 0x07u) << 18) | ((at[1] & 0x3Fu) << 12) | ((at[2] & 0x3Fu) << 6) | (at[3] & 0x3Fu);
    return 4;
}

// The offset of the character that ends just before End (End > 0), and its code point.
[[gnu::always_inline]] inline std::uint32_t Decode_Backward(const Text& In, std::uint32_t End,
                                                            char32_t& Code) {
    if (End == 0 || End > In.Size) [[unlikely]] {
        UTF8_Encoding::Raise_Offset_Out_Of_Range();
    }
    std::uint32_t start = End - 1;
    const std::uint32_t last = In.Units[start];
    if (last < 0x80) [[likely]] {
        Code = last;
        return start;
    }
    // Two and three units: the lead unit settles the length.
    if (start >= 1 && (last & 0xC0u) == 0x80) {
        const std::uint32_t second = In.Units[start - 1];
        if (second >= 0xC2 && second < 0xE0) {
            Code = ((second & 0x1Fu) << 6) | (last & 0x3Fu);
            return start - 1;
        }
        if (start >= 2 && (second & 0xC0u) == 0x80) {
            const std::uint32_t lead = In.Units[start - 2];
            if (lead >= 0xE0 && lead < 0xF0) {
                Code = ((lead & 0x0Fu) << 12) | ((second & 0x3Fu) << 6) | (last & 0x3Fu);
                return start - 2;
            }
            if (start >= 3 && (lead & 0xC0u) == 0x80) {
                const std::uint32_t first = In.Units[start - 3];
                if (first >= 0xF0 && first <= 0xF4) {
                    Code = ((first & 0x07u) << 18) | ((lead & 0x3Fu) << 12) |
                           ((second & 0x3Fu) << 6) | (last & 0x3Fu);
                    return start - 3;
                }
            }
        }
    }
    while (start > 0 && End - start < 4 && (In.Units[start] & 0xC0u) == 0x80) {
        start -= 1;
    }
    if (Decode(In, start, Code) != End - start) [[unlikely]] {
        UTF8_Encoding::Raise_String_Data_Corrupted();
    }
    return start;
}

// The UTF-16 code units of a character of Size UTF-8 code units.
constexpr std::int32_t UTF16_Units(std::uint32_t Size) noexcept {
    return Size == 4 ? 2 : 1;
}

// The property record of a code point (two table reads).
[[gnu::always_inline]] inline Core_Data_Record Properties(char32_t Code) {
    return UCD_Core::Get_Core_Data(Code);
}

// One character of a text with its properties, as the walks read it: its offset, its number
// of code units (0 for none: the offset is the end of the text), code point and record. The
// grapheme cluster walk does not read the record of an ASCII character that it passes without
// needing it: Record is then Unread_Record (reserved bits set, so no real record equals it).
struct Character {
    std::uint32_t Offset = 0;
    std::uint32_t Size = 0;
    char32_t Code = 0;
    Core_Data_Record Record{0};
};

inline constexpr Core_Data_Record Unread_Record{0xFFFF'FFFF};

// The character at Offset (Offset <= Size; at Size, no character).
[[gnu::always_inline]] inline Character Read_Character(const Text& In, std::uint32_t Offset) {
    Character result;
    result.Offset = Offset;
    if (Offset >= In.Size) [[unlikely]] {
        if (Offset == In.Size) {
            return result;
        }
        UTF8_Encoding::Raise_Offset_Out_Of_Range();
    }
    result.Size = Decode(In, Offset, result.Code);
    result.Record = Properties(result.Code);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Grapheme clusters

// Pair table of rules GB3 to GB9b, row = the grapheme break value before the position, column
// = the value after it: 0 boundary, 1 no boundary, 2 boundary unless a context rule (GB9c,
// GB11, GB12/13) joins. Order of values: CN CR EX L LF LV LVT PP RI SM T V XX ZWJ.
//
// A context rule can apply only where it is marked 2: GB9c joins a Consonant (Other) after an
// InCB Extend or Linker character, which is always Extend or ZWJ; GB11 joins an
// Extended_Pictographic character (Other) after ZWJ; GB12/13 pair regional indicators. Every
// other pair is settled here, so that text of one script (Other after Other) costs one lookup.
inline constexpr std::uint8_t Grapheme_Pair_Table[14 * 14] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // CN
    0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, // CR
    0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 1, // EX
    0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, // L
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // LF
    0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, // LV
    0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, // LVT
    0, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, // PP
    0, 0, 1, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 1, // RI
    0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, // SM
    0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, // T
    0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, // V
    0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, // XX
    0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 1, // ZWJ
};

// The context rules for a pair marked 2: B is the character at Offset_B, A the one after it.
// True when they are not separated (GB9c, GB11, GB12/13); false for GB999. Inline, like the
// walks that call it: a walk with no call that returns lets the compiler keep an iterator's
// positions in registers over a whole walk.
[[gnu::always_inline]] inline bool Grapheme_Context_Joins(Text In, std::uint32_t Offset_B,
                                                          Core_Data_Record B, Core_Data_Record A) {
    constexpr auto value = [](auto v) { return static_cast<unsigned>(v); };
    const auto gcb = [](Core_Data_Record r) { return UCD_Core::GCB_Field.Get(r.Raw); };
    const auto incb = [](Core_Data_Record r) { return UCD_Core::INCB_Field.Get(r.Raw); };
    using UCD_Core::INCB_Values;
    const unsigned incb_b = incb(B);
    // GB9c: Consonant [Extend Linker]* Linker [Extend Linker]* x Consonant.
    if (incb_b >= value(INCB_Values::INCB_EXTEND) &&
        incb(A) == value(INCB_Values::INCB_CONSONANT)) {
        bool linker_seen = incb_b == value(INCB_Values::INCB_LINKER);
        std::uint32_t at = Offset_B;
        while (at > 0) {
            char32_t code;
            at = Decode_Backward(In, at, code);
            const unsigned kind = incb(Properties(code));
            if (kind >= value(INCB_Values::INCB_EXTEND)) {
                linker_seen = linker_seen || kind == value(INCB_Values::INCB_LINKER);
                continue;
            }
            if (kind == value(INCB_Values::INCB_CONSONANT) && linker_seen) {
                return true;
            }
            break;
        }
    }
    // GB11: Extended_Pictographic Extend* ZWJ x Extended_Pictographic.
    if (gcb(B) == value(GCB_Values::GCB_ZWJ) && A.Extended_Pictographic()) {
        std::uint32_t at = Offset_B;
        while (at > 0) {
            char32_t code;
            at = Decode_Backward(In, at, code);
            const Core_Data_Record record = Properties(code);
            if (gcb(record) != value(GCB_Values::GCB_EX)) {
                return record.Extended_Pictographic();
            }
        }
        return false;
    }
    // GB12/13: regional indicators pair up from the start of their run.
    if (gcb(B) == value(GCB_Values::GCB_RI) && gcb(A) == value(GCB_Values::GCB_RI)) {
        std::uint32_t count = 0;
        std::uint32_t at = Offset_B;
        while (at > 0) {
            char32_t code;
            at = Decode_Backward(In, at, code);
            if (gcb(Properties(code)) != value(GCB_Values::GCB_RI)) {
                break;
            }
            count += 1;
        }
        return count % 2 == 0;
    }
    return false; // GB999
}

// Whether the characters B (at Offset_B) and A (right after it) belong to one cluster. Before_B
// is the record of the character before B when the caller has it at hand (else Unread_Record):
// the usual Indic conjunct cases are then decided without looking back.
[[gnu::always_inline]] inline bool Grapheme_Joins(const Text& In, std::uint32_t Offset_B,
                                                  Core_Data_Record B, Core_Data_Record A,
                                                  Core_Data_Record Before_B = Unread_Record) {
    const unsigned b = UCD_Core::GCB_Field.Get(B.Raw);
    const unsigned a = UCD_Core::GCB_Field.Get(A.Raw);
    const std::uint8_t rule = Grapheme_Pair_Table[b * 14 + a];
    if (rule != 2) {
        return rule != 0;
    }
    // Entry tests of the context rules: B Extend or Linker before a Consonant (GB9c), ZWJ
    // before an Extended_Pictographic (GB11), two regional indicators (GB12/13).
    constexpr unsigned Consonant = static_cast<unsigned>(UCD_Core::INCB_Values::INCB_CONSONANT);
    constexpr unsigned Linker = static_cast<unsigned>(UCD_Core::INCB_Values::INCB_LINKER);
    constexpr unsigned Extend = static_cast<unsigned>(UCD_Core::INCB_Values::INCB_EXTEND);
    const unsigned incb_b = UCD_Core::INCB_Field.Get(B.Raw);
    if (incb_b >= Extend && UCD_Core::INCB_Field.Get(A.Raw) == Consonant) {
        // Only GB9c can apply (no Consonant is Extended_Pictographic or a regional indicator).
        // The character before B, when known, settles the usual cases: a Consonant joins
        // through a Linker B and not through an Extend B; anything but Extend or Linker stops
        // the sequence. Otherwise look back.
        if (Before_B.Raw != Unread_Record.Raw) {
            const unsigned before = UCD_Core::INCB_Field.Get(Before_B.Raw);
            if (before == Consonant) {
                return incb_b == Linker;
            }
            if (before < Extend) {
                return false;
            }
        }
        return Grapheme_Context_Joins(In, Offset_B, B, A);
    }
    const bool gb11 = b == static_cast<unsigned>(GCB_Values::GCB_ZWJ) && A.Extended_Pictographic();
    const bool gb12 = b == static_cast<unsigned>(GCB_Values::GCB_RI) &&
                      a == static_cast<unsigned>(GCB_Values::GCB_RI);
    if (gb11 || gb12) [[unlikely]] {
        return Grapheme_Context_Joins(In, Offset_B, B, A);
    }
    return false;
}

// Whether there is a cluster boundary before the character at Offset (true at 0 and at Size).
inline bool Is_Grapheme_Boundary(const Text& In, std::uint32_t Offset) {
    if (Offset == 0 || Offset >= In.Size) {
        return true;
    }
    char32_t before;
    const std::uint32_t offset_b = Decode_Backward(In, Offset, before);
    char32_t after;
    Decode(In, Offset, after);
    return !Grapheme_Joins(In, offset_b, Properties(before), Properties(after));
}

// Whether the cluster after one that ends with the character at Last is a single ASCII
// character, as told by the three code units from Last alone: they are all ASCII and the two
// after Last are not CR LF. (So the character at Last takes one unit, the next cluster starts
// at Last + 1, and the character after it, ASCII too, does not extend it: an ASCII character
// before a non-ASCII one, as a letter before U+0301, is left to the full walk.) False as well
// when the text holds fewer than four units from Last (the four are read in one load); Last may
// be any number (the offset of the before-first or invalid position gives false).
[[gnu::always_inline]] inline bool Next_Is_One_ASCII_Cluster(const Text& In, std::uint64_t Last) {
    if (Last + 4 > In.Size) {
        return false;
    }
    std::uint32_t units;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&units, In.Units + Last, 4);
    } else {
        const std::uint8_t* at = In.Units + Last;
        units = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16;
    }
    return (units & 0x80'8080u) == 0 && (units >> 8 & 0xFFFFu) != 0x0A0Du;
}

// Whether a character joins the character after it only when that one is an extender, ZWJ or
// spacing mark (GB9, GB9a): Grapheme_Cluster_Break Other, and not an Indic conjunct extender or
// linker (GB9c looks back through those; they are Extend or ZWJ anyway). Most letters,
// syllables and ideographs are such characters.
constexpr bool Joins_Only_Extenders(Core_Data_Record Record) noexcept {
    constexpr std::uint32_t mask = UCD_Core::GCB_Field.Mask() | 2u << UCD_Core::INCB_Field.Shift;
    return (Record.Raw & mask) == static_cast<std::uint32_t>(GCB_Values::GCB_XX)
                                      << UCD_Core::GCB_Field.Shift;
}

// Whether a character is an extender, ZWJ or spacing mark, the characters that GB9 and GB9a
// join to the character before them.
constexpr bool Is_Cluster_Extender(Core_Data_Record Record) noexcept {
    constexpr std::uint32_t extenders = 1u << static_cast<unsigned>(GCB_Values::GCB_EX) |
                                        1u << static_cast<unsigned>(GCB_Values::GCB_SM) |
                                        1u << static_cast<unsigned>(GCB_Values::GCB_ZWJ);
    return (extenders >> UCD_Core::GCB_Field.Get(Record.Raw) & 1u) != 0;
}

// Walks the cluster that starts with Next (a character of In). Returns the offset of the
// cluster's last character and how far that is; Next becomes the character after the cluster
// (Size 0 at the end of the text), so that the following walk need not read it again.
[[gnu::always_inline]] inline Extent Walk_Grapheme_Cluster(const Text& In, Character& Next) {
    // Work on locals: a character's fields written through Next could alias the code units
    // read, which would keep them in memory.
    const Character first = Next;
    Extent result{first.Offset, 0, 0};
    const std::uint32_t after = first.Offset + first.Size;
    Character next;
    // The usual case, a character that only an extender can join (an ASCII character other
    // than CR, or one that Joins_Only_Extenders) followed by one that is not an extender: a
    // cluster of one character, told without the pair table. An ASCII character after it is
    // never an extender and needs no lookup at all. With four code units left from the next
    // character, it is decoded without checking the room for each unit. A non-ASCII Next has
    // its record read (Unread_Record does not join only extenders).
    if (std::uint64_t{after} + 4 <= In.Size &&
        (first.Code < 0x80 ? first.Code != 0x0D : Joins_Only_Extenders(first.Record))) [[likely]] {
        const std::uint8_t* at = In.Units + after;
        const std::uint32_t lead = at[0];
        if (lead < 0x80) {
            Next = Character{after, 1, lead, Unread_Record};
            return result;
        }
        if (lead - 0xC2u < 0x1Eu) {
            next.Size = 2;
            next.Code = (lead & 0x1Fu) << 6 | (at[1] & 0x3Fu);
        } else if ((lead & 0xF0u) == 0xE0u) {
            next.Size = 3;
            next.Code = (lead & 0x0Fu) << 12 | (at[1] & 0x3Fu) << 6 | (at[2] & 0x3Fu);
        } else {
            // Four code units, or not a lead unit: read with every check.
            next = Read_Character(In, after);
        }
        next.Offset = after;
        next.Record = next.Size == 4 ? next.Record : Properties(next.Code);
        if (!Is_Cluster_Extender(next.Record)) {
            Next = next;
            return result;
        }
    } else if (first.Code < 0x80) {
        // Between two ASCII characters the only pair that does not break is CR LF.
        if (after < In.Size && In.Units[after] < 0x80) {
            const char32_t code = In.Units[after];
            if (first.Code == 0x0D && code == 0x0A) {
                Next = Read_Character(In, after + 1);
                return Extent{after, 1, 1};
            }
            // The next walk reads this character's record only if it needs it.
            Next = Character{after, 1, code, Unread_Record};
            return result;
        }
        next = Read_Character(In, after);
    } else {
        next = Read_Character(In, after);
    }
    // The full walk, from the first pair (next is the character after the first one).
    std::uint32_t size = first.Size;
    Core_Data_Record b =
        first.Record.Raw == Unread_Record.Raw ? Properties(first.Code) : first.Record;
    Core_Data_Record before_b = Unread_Record; // the character before B within the cluster
    while (next.Size != 0 && Grapheme_Joins(In, result.Offset, b, next.Record, before_b)) {
        result.Characters += 1;
        result.UTF16_Units += UTF16_Units(size);
        result.Offset = next.Offset;
        size = next.Size;
        before_b = b;
        b = next.Record;
        next = Read_Character(In, result.Offset + size);
    }
    Next = next;
    return result;
}

// The cluster that starts with the character at First (First < Size): the offset of its last
// character and how far that is.
inline Extent Next_Grapheme_Cluster(const Text& In, std::uint32_t First) {
    if (First >= In.Size) [[unlikely]] {
        UTF8_Encoding::Raise_Offset_Out_Of_Range();
    }
    Character next = Read_Character(In, First);
    return Walk_Grapheme_Cluster(In, next);
}

// The cluster that ends with the character at Last (Last < Size): the offset of its first
// character and how far that is.
[[gnu::always_inline]] inline Extent Previous_Grapheme_Cluster(const Text& In, std::uint32_t Last) {
    char32_t code;
    Decode(In, Last, code);
    if (code < 0x80 && code != 0x0A) [[likely]] {
        // Only LF joins a preceding ASCII character (a CR).
        if (Last == 0 || In.Units[Last - 1] < 0x80) {
            return {Last, 0, 0};
        }
    }
    Extent result{Last, 0, 0};
    Core_Data_Record a = Properties(code);
    while (result.Offset > 0) {
        char32_t before;
        const std::uint32_t start = Decode_Backward(In, result.Offset, before);
        const Core_Data_Record b = Properties(before);
        if (!Grapheme_Joins(In, start, b, a)) {
            break;
        }
        result.Characters += 1;
        result.UTF16_Units += UTF16_Units(result.Offset - start);
        result.Offset = start;
        a = b;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Word segments

namespace Word_Rules {

constexpr unsigned V(WB_Values v) noexcept {
    return static_cast<unsigned>(v);
}
constexpr std::uint32_t Bit(WB_Values v) noexcept {
    return 1u << V(v);
}
constexpr bool In(unsigned v, std::uint32_t group) noexcept {
    return ((1u << v) & group) != 0;
}

// The groups of Word_Break values the rules name.
inline constexpr std::uint32_t AHLetter = Bit(WB_Values::WB_LE) | Bit(WB_Values::WB_HL);
inline constexpr std::uint32_t Mid_Letter =
    Bit(WB_Values::WB_ML) | Bit(WB_Values::WB_MB) | Bit(WB_Values::WB_SQ);
inline constexpr std::uint32_t Mid_Num =
    Bit(WB_Values::WB_MN) | Bit(WB_Values::WB_MB) | Bit(WB_Values::WB_SQ);
inline constexpr std::uint32_t Ignorable =
    Bit(WB_Values::WB_EXTEND) | Bit(WB_Values::WB_FO) | Bit(WB_Values::WB_ZWJ);
inline constexpr std::uint32_t Newline =
    Bit(WB_Values::WB_CR) | Bit(WB_Values::WB_LF) | Bit(WB_Values::WB_NL);
// The values after which ExtendNumLet joins (WB13a), and before which it joins (WB13b).
inline constexpr std::uint32_t Before_Extend_Num_Let =
    AHLetter | Bit(WB_Values::WB_NU) | Bit(WB_Values::WB_KA) | Bit(WB_Values::WB_EX);
inline constexpr std::uint32_t After_Extend_Num_Let =
    AHLetter | Bit(WB_Values::WB_NU) | Bit(WB_Values::WB_KA);

inline constexpr unsigned Value_Count = 19;

// The decision for the pair b | a where the two values alone settle it: 0 split, 1 join; 2
// where it depends on more (the ZWJ before an Extended_Pictographic, ignorable characters,
// the look-ahead and look-back rules WB6, WB7, WB7b, WB7c, WB11, WB12, regional indicators).
// After_Ignorables: the pair of the character before a run of ignorable characters and the
// one after the run, to which only the rules from WB5 on apply.
constexpr std::uint8_t pair_decision(unsigned b, unsigned a, bool After_Ignorables) noexcept {
    constexpr unsigned CR = V(WB_Values::WB_CR), LF = V(WB_Values::WB_LF);
    constexpr unsigned HL = V(WB_Values::WB_HL), NU = V(WB_Values::WB_NU);
    constexpr unsigned SQ = V(WB_Values::WB_SQ), DQ = V(WB_Values::WB_DQ);
    constexpr unsigned KA = V(WB_Values::WB_KA), EX = V(WB_Values::WB_EX);
    constexpr unsigned RI = V(WB_Values::WB_RI), ZWJ = V(WB_Values::WB_ZWJ);
    constexpr unsigned Space = V(WB_Values::WB_WSEGSPACE);
    if (!After_Ignorables) {
        if (b == CR && a == LF) {
            return 1;
        }
        if (In(b, Newline) || In(a, Newline)) {
            return 0;
        }
        if (b == ZWJ || In(a, Ignorable)) {
            return 2;
        }
        if (b == Space && a == Space) {
            return 1;
        }
    }
    if (In(b, AHLetter) && In(a, AHLetter)) {
        return 1;
    }
    if (b == HL && a == SQ) {
        return 1; // WB6 or else WB7a
    }
    if ((In(b, AHLetter) && In(a, Mid_Letter)) || (In(a, AHLetter) && In(b, Mid_Letter)) ||
        (b == HL && a == DQ) || (a == HL && b == DQ)) {
        return 2;
    }
    if ((a == NU && (b == NU || In(b, AHLetter))) || (b == NU && In(a, AHLetter))) {
        return 1;
    }
    if ((In(b, Mid_Num) && a == NU) || (In(a, Mid_Num) && b == NU)) {
        return 2;
    }
    if (b == KA && a == KA) {
        return 1;
    }
    if (In(b, Before_Extend_Num_Let)) {
        return a == EX || (b == EX && In(a, After_Extend_Num_Let)) ? 1 : 0;
    }
    if (In(a, After_Extend_Num_Let)) {
        return 0;
    }
    if (b == RI && a == RI) {
        return 2;
    }
    return 0;
}

struct Pair_Table {
    std::uint8_t Rule[Value_Count * Value_Count];
};

constexpr Pair_Table make_pair_table(bool After_Ignorables) noexcept {
    Pair_Table table{};
    for (unsigned b = 0; b < Value_Count; ++b) {
        for (unsigned a = 0; a < Value_Count; ++a) {
            table.Rule[b * Value_Count + a] = pair_decision(b, a, After_Ignorables);
        }
    }
    return table;
}

} // namespace Word_Rules

// The word pair decisions by Word_Break values (row = before, column = after): 0 split, 1
// join, 2 decided by the context; the second table for the pair around a run of ignorable
// characters.
inline constexpr Word_Rules::Pair_Table Word_Pair_Table = Word_Rules::make_pair_table(false);
inline constexpr Word_Rules::Pair_Table Word_Pair_Table_After_Ignorables =
    Word_Rules::make_pair_table(true);

// Rules WB5 to WB999 for the pair B | A where the values alone do not settle it: B (value B) is
// the character at B_Offset, or the last one before the ignorable characters that precede A.
// True to join.
QORVI_API bool Word_Rules_Join(const Text& In, std::uint32_t B_Offset, unsigned B,
                               const Character& A);

// Walks the word segment that starts with Next (a character of In). Returns the offset of the
// segment's last character and how far that is, and sets Kind; Next becomes the character after
// the segment (Size 0 at the end of the text).
[[gnu::always_inline]] inline Extent Walk_Word_Segment(const Text& In, Character& Next,
                                                       Word_Kind& Kind) {
    using namespace Word_Rules;
    constexpr unsigned ZWJ = V(WB_Values::WB_ZWJ);
    Character next = Next;
    unsigned b = UCD_Core::WB_Field.Get(next.Record.Raw);
    Kind = b == V(WB_Values::WB_WSEGSPACE) ? Word_Kind::WHITESPACE
           : Word_Rules::In(b, Newline)    ? Word_Kind::LINE_BREAK
                                           : Word_Kind::TEXT;
    std::uint32_t b_offset = next.Offset;
    Extent end{next.Offset, 0, 0};
    std::uint32_t end_size = next.Size;
    while (true) {
        next = Read_Character(In, end.Offset + end_size);
        if (next.Size == 0) {
            break;
        }
        unsigned a = UCD_Core::WB_Field.Get(next.Record.Raw);
        const std::uint8_t rule = Word_Pair_Table.Rule[b * Value_Count + a];
        if (rule == 0) {
            break;
        }
        if (rule == 2) {
            if (b == ZWJ && next.Record.Extended_Pictographic()) {
                // WB3c: join.
            } else if (Word_Rules::In(a, Ignorable)) {
                // WB4: the ignorable characters belong to the segment; the rules then go on
                // between B and the first character after them.
                Kind = Word_Kind::TEXT;
                bool last_is_zwj;
                do {
                    last_is_zwj = a == ZWJ;
                    end.Characters += 1;
                    end.UTF16_Units += UTF16_Units(end_size);
                    end.Offset = next.Offset;
                    end_size = next.Size;
                    next = Read_Character(In, end.Offset + end_size);
                    if (next.Size == 0) {
                        Next = next;
                        return end;
                    }
                    a = UCD_Core::WB_Field.Get(next.Record.Raw);
                } while (Word_Rules::In(a, Ignorable));
                if (!(last_is_zwj && next.Record.Extended_Pictographic())) { // else WB3c
                    const std::uint8_t after =
                        Word_Pair_Table_After_Ignorables.Rule[b * Value_Count + a];
                    if (after == 0 || (after == 2 && !Word_Rules_Join(In, b_offset, b, next))) {
                        break;
                    }
                }
            } else if (!Word_Rules_Join(In, b_offset, b, next)) {
                break;
            }
        }
        end.Characters += 1;
        end.UTF16_Units += UTF16_Units(end_size);
        end.Offset = next.Offset;
        end_size = next.Size;
        b_offset = next.Offset;
        b = a;
    }
    Next = next;
    return end;
}

// The word segment that starts with the character at First (First < Size): the offset of its
// last character, how far that is, and the segment's kind.
inline Extent Next_Word_Segment(const Text& In, std::uint32_t First, Word_Kind& Kind) {
    if (First >= In.Size) [[unlikely]] {
        UTF8_Encoding::Raise_Offset_Out_Of_Range();
    }
    Character next = Read_Character(In, First);
    return Walk_Word_Segment(In, next, Kind);
}

// Whether the rules put a word boundary before the character at Offset (0 < Offset < Size),
// looking as far back and ahead as they need; the walks backward and the placing inside a
// text ask it where the two characters alone do not settle the pair.
QORVI_API bool Is_Word_Boundary(const Text& In, std::uint32_t Offset);

// Walks back the word segment that ends with the character Behind (read, with its record).
// Returns the offset of the segment's first character and how far that is, and sets Kind as the
// forward walk does: a line break when the segment starts with one, whitespace for a run of
// WSegSpace characters alone, text otherwise. Behind becomes the character before the segment
// (Size 0 at the start of the text).
[[gnu::always_inline]] inline Extent Walk_Word_Segment_Backward(const Text& In, Character& Behind,
                                                                Word_Kind& Kind) {
    using namespace Word_Rules;
    Extent result{Behind.Offset, 0, 0};
    unsigned a = UCD_Core::WB_Field.Get(Behind.Record.Raw);
    bool a_pictographic = Behind.Record.Extended_Pictographic();
    bool ignorable_seen = Word_Rules::In(a, Ignorable);
    Character before{};
    while (result.Offset > 0) {
        char32_t code;
        const std::uint32_t start = Decode_Backward(In, result.Offset, code);
        const Core_Data_Record record = Properties(code);
        const unsigned b = UCD_Core::WB_Field.Get(record.Raw);
        bool joins;
        if (Word_Rules::In(a, Ignorable)) {
            // WB4, unless a line break comes before (WB3a).
            joins = !Word_Rules::In(b, Newline);
        } else if (Word_Rules::In(b, Ignorable)) {
            if (b == V(WB_Values::WB_ZWJ) && a_pictographic) {
                joins = true; // WB3c
            } else {
                // WB4: the rules go on between A and the character before the ignorable ones
                // (unless a line break or the start of the text comes first), and when they
                // join, the ignorable ones join too.
                std::uint32_t at = start;
                Core_Data_Record effective_record = record;
                unsigned effective = b;
                Extent skipped{0, 0, 0};
                while (Word_Rules::In(effective, Ignorable) && at > 0) {
                    char32_t earlier;
                    const std::uint32_t earlier_start = Decode_Backward(In, at, earlier);
                    const Core_Data_Record earlier_record = Properties(earlier);
                    const unsigned v = UCD_Core::WB_Field.Get(earlier_record.Raw);
                    if (Word_Rules::In(v, Newline)) {
                        break;
                    }
                    skipped.Characters += 1;
                    skipped.UTF16_Units += UTF16_Units(at - earlier_start);
                    at = earlier_start;
                    effective = v;
                    effective_record = earlier_record;
                }
                if (Word_Rules::In(effective, Ignorable)) {
                    joins = !Is_Word_Boundary(In, result.Offset);
                } else {
                    const std::uint8_t rule =
                        Word_Pair_Table_After_Ignorables.Rule[effective * Value_Count + a];
                    joins = rule == 1 || (rule == 2 && !Is_Word_Boundary(In, result.Offset));
                    if (joins) {
                        result.Characters += 1 + skipped.Characters;
                        result.UTF16_Units +=
                            UTF16_Units(result.Offset - start) + skipped.UTF16_Units;
                        result.Offset = at;
                        ignorable_seen = true;
                        a = effective;
                        a_pictographic = effective_record.Extended_Pictographic();
                        continue;
                    }
                }
            }
        } else {
            const std::uint8_t rule = Word_Pair_Table.Rule[b * Value_Count + a];
            joins = rule == 1 || (rule == 2 && !Is_Word_Boundary(In, result.Offset));
        }
        if (!joins) {
            before = Character{start, result.Offset - start, code, record};
            break;
        }
        result.Characters += 1;
        result.UTF16_Units += UTF16_Units(result.Offset - start);
        result.Offset = start;
        ignorable_seen = ignorable_seen || Word_Rules::In(b, Ignorable);
        a = b;
        a_pictographic = record.Extended_Pictographic();
    }
    Behind = before;
    Kind = Word_Rules::In(a, Newline)                           ? Word_Kind::LINE_BREAK
           : a == V(WB_Values::WB_WSEGSPACE) && !ignorable_seen ? Word_Kind::WHITESPACE
                                                                : Word_Kind::TEXT;
    return result;
}

// The same starting from the character at Last (Last < Size).
inline Extent Walk_Word_Segment_Backward(const Text& In, std::uint32_t Last, Word_Kind& Kind) {
    Character behind = Read_Character(In, Last);
    return Walk_Word_Segment_Backward(In, behind, Kind);
}

// ---------------------------------------------------------------------------------------------
// Sentences

namespace Sentence_Rules {

using UCD_Secondary::SB_Values;

constexpr unsigned V(SB_Values v) noexcept {
    return static_cast<unsigned>(v);
}
constexpr std::uint32_t Bit(SB_Values v) noexcept {
    return 1u << V(v);
}
constexpr bool In(unsigned v, std::uint32_t group) noexcept {
    return ((1u << v) & group) != 0;
}

inline constexpr std::uint32_t Para_Sep =
    Bit(SB_Values::SB_SE) | Bit(SB_Values::SB_CR) | Bit(SB_Values::SB_LF);
inline constexpr std::uint32_t Ignorable = Bit(SB_Values::SB_EX) | Bit(SB_Values::SB_FO);
inline constexpr std::uint32_t SA_Term = Bit(SB_Values::SB_AT) | Bit(SB_Values::SB_ST);
// The values a character before a boundary can have: the end of the terminator pattern
// (SATerm Close* Sp*), a paragraph separator, or an ignorable character (which may stand for
// the character before it). After any other character there is no boundary.
inline constexpr std::uint32_t May_End =
    SA_Term | Bit(SB_Values::SB_CL) | Bit(SB_Values::SB_SP) | Para_Sep | Ignorable;

[[gnu::always_inline]] inline unsigned Value(char32_t Code) {
    return UCD_Secondary::SB_Field.Get(UCD_Secondary::Get_Secondary_Data(Code).Raw);
}

} // namespace Sentence_Rules

// Whether the rules put a sentence boundary before the character at Offset (SB1 to SB998;
// true at 0 and at Size), looking as far back and ahead as they need.
QORVI_API bool Is_Sentence_Boundary(const Text& In, std::uint32_t Offset);

// Walks the sentence that starts with Next (a character of In): the offset of its last
// character and how far that is; Next becomes the character after it (Size 0 at the end).
namespace Sentence_Rules {

// Whether the characters before a position, as the rules see them (SB5: ignorable ones belong
// to the character before), end with the terminator pattern SATerm Close* (Terminated) or
// SATerm Close* Sp+ (Spaced), or with a paragraph separator. Only there can a boundary be.
enum Pattern : std::uint8_t { Plain, Terminated, Spaced, Separated };

// The pattern after a character of value V follows the pattern S before it.
constexpr std::uint8_t next_pattern(unsigned S, unsigned V) noexcept {
    if (In(V, Ignorable)) {
        return static_cast<std::uint8_t>(S);
    }
    if (In(V, SA_Term)) {
        return Terminated;
    }
    if (In(V, Para_Sep)) {
        return Separated;
    }
    if (V == Sentence_Rules::V(SB_Values::SB_CL)) {
        return S == Terminated ? Terminated : Plain;
    }
    if (V == Sentence_Rules::V(SB_Values::SB_SP)) {
        return S == Terminated || S == Spaced ? Spaced : Plain;
    }
    return Plain;
}

struct Pattern_Table {
    std::uint8_t Next[4 * 16];
};

constexpr Pattern_Table make_pattern_table() noexcept {
    Pattern_Table table{};
    for (unsigned s = 0; s < 4; ++s) {
        for (unsigned v = 0; v < 16; ++v) {
            table.Next[s * 16 + v] = next_pattern(s, v);
        }
    }
    return table;
}

inline constexpr Pattern_Table Patterns = make_pattern_table();

} // namespace Sentence_Rules

[[gnu::always_inline]] inline Extent Walk_Sentence(const Text& In, Character& Next) {
    using namespace Sentence_Rules;
    Extent end{Next.Offset, 0, 0};
    std::uint32_t size = Next.Size;
    unsigned pattern = Patterns.Next[Sentence_Rules::Value(Next.Code)];
    while (true) {
        std::uint32_t at = end.Offset + size;
        if (pattern == Plain) {
            // No boundary follows plain text: pass the characters that leave it plain in one
            // go (ASCII ones without a table lookup).
            std::uint32_t last = end.Offset;
            std::int32_t passed = 0;
            std::int32_t units = 0;
            while (at < In.Size) {
                const std::uint32_t lead = In.Units[at];
                unsigned v;
                std::uint32_t length;
                if (lead < 0x80) {
                    v = UCD_Secondary::SB_ASCII_Values[lead];
                    length = 1;
                } else {
                    char32_t code;
                    length = Decode(In, at, code);
                    v = Sentence_Rules::Value(code);
                }
                units += UTF16_Units(size);
                passed += 1;
                last = at;
                size = length;
                at += length;
                pattern = Patterns.Next[v];
                if (pattern != Plain) {
                    break;
                }
            }
            end.Characters += passed;
            end.UTF16_Units += units;
            end.Offset = last;
            if (pattern == Plain) {
                break; // the end of the text
            }
            continue;
        }
        if (at >= In.Size) {
            break;
        }
        if (Is_Sentence_Boundary(In, at)) {
            break;
        }
        char32_t code;
        const std::uint32_t next_size = Decode(In, at, code);
        end.Characters += 1;
        end.UTF16_Units += UTF16_Units(size);
        end.Offset = at;
        size = next_size;
        pattern = Patterns.Next[pattern * 16 + Sentence_Rules::Value(code)];
    }
    Next = Character{end.Offset + size, 0, 0, Unread_Record};
    if (Next.Offset < In.Size) {
        Next.Size = Decode(In, Next.Offset, Next.Code);
    }
    return end;
}

// Walks back the sentence that ends with the character at Last (Last < Size): the offset of its
// first character and how far that is.
[[gnu::always_inline]] inline Extent Walk_Sentence_Backward(const Text& In, std::uint32_t Last) {
    Extent result{Last, 0, 0};
    while (result.Offset > 0) {
        char32_t before;
        const std::uint32_t start = Decode_Backward(In, result.Offset, before);
        if (Sentence_Rules::In(Sentence_Rules::Value(before), Sentence_Rules::May_End) &&
            Is_Sentence_Boundary(In, result.Offset)) {
            break;
        }
        result.Characters += 1;
        result.UTF16_Units += UTF16_Units(result.Offset - start);
        result.Offset = start;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Line-break opportunities

// What lies between two characters for the line breaking rules (UAX #14, the default algorithm
// of Unicode 15.1 with the numbers of its Example 7, as its test file has them).
enum class Line_Break : std::uint8_t { NONE, ALLOWED, MANDATORY };

// The break before the character at Offset (0 < Offset < Size; NONE at 0, ALLOWED at Size),
// looking as far back and ahead as the rules need.
QORVI_API Line_Break Line_Break_Before(const Text& In, std::uint32_t Offset);

// Whether the character at Offset ends a line (Line_Break BK, CR, LF or NL): a segment that ends
// with one has a mandatory break after it.
QORVI_API bool Is_Mandatory_Break_After(const Text& In, std::uint32_t Offset);

// The forward walk over line-break segments is in line_break_rules.hpp.

// Walks back the segment that ends with the character at Last (Last < Size).
QORVI_API Extent Walk_Line_Segment_Backward(const Text& In, std::uint32_t Last);

// ---------------------------------------------------------------------------------------------
// Emoji sequences and display width of one cluster

// Whether the characters from First up to (not including) End form an emoji sequence: a
// single emoji, a presentation, modifier, keycap, flag or tag sequence, or such elements
// joined by U+200D. A tag sequence closed by U+E007F and followed by anything but U+200D is
// not one.
QORVI_API bool Is_Emoji_Sequence(const Text& In, std::uint32_t First, std::uint32_t End);

// The terminal cells (1 or 2) taken by the cluster from First up to (not including) End
// (First < End): 2 when a character is East Asian Wide or Fullwidth; otherwise 1 unless the
// cluster is an emoji sequence shown as emoji (more than one character, or one character with
// Emoji_Presentation).
QORVI_API std::int32_t Cluster_Display_Width(const Text& In, std::uint32_t First,
                                             std::uint32_t End);

// Whether a terminal draws the character in no cell of its own: a control character, a
// nonspacing or enclosing mark, or a default-ignorable format character (U+200B, U+2060,
// U+FEFF, U+200D, ...).
inline bool Draws_No_Cell(char32_t Code) {
    const auto category = Properties(Code).GC();
    using UCD_Core::GC_Values;
    return category == GC_Values::GC_CC || category == GC_Values::GC_MN ||
           category == GC_Values::GC_ME ||
           (category == GC_Values::GC_CF &&
            UCD_Secondary::Get_Secondary_Data(Code).Default_Ignorable());
}

// The terminal cells of the cluster from First up to (not including) End (First < End): 0 when
// each of its characters draws no cell (Draws_No_Cell), Cluster_Display_Width otherwise.
QORVI_API std::int32_t Cluster_Terminal_Width(const Text& In, std::uint32_t First,
                                              std::uint32_t End);

// The terminal cells of a whole text: the sum of its clusters' terminal widths (Constraint_Error
// beyond 2**31-1).
QORVI_API std::int32_t Text_Terminal_Width(const Text& In);

// The same for a cluster of one character: 2 for East Asian Wide or Fullwidth, and for an emoji
// with Emoji_Presentation; 1 otherwise.
constexpr std::int32_t Character_Display_Width(Core_Data_Record Record) noexcept {
    const auto width = static_cast<UCD_Core::EA_Values>(UCD_Core::EA_Field.Get(Record.Raw));
    return width == UCD_Core::EA_Values::EA_W || width == UCD_Core::EA_Values::EA_F ||
                   (Record.Emoji() && Record.Emoji_Presentation())
               ? 2
               : 1;
}

} // namespace Qorvi::Implementation::Text_Segmentation
