// Internal: not part of the stable interface; it may change in any release.
// The quick part of the line breaking rules: the Line_Break values as the rules resolve them
// (LB1), the decisions that two values settle alone, and the forward walk built on them, inline
// so that an iterator's step runs without a call. Every position the two values do not settle is
// left to Line_Break_Before (text_segmentation.hpp), which knows all the rules.
#pragma once

#include <array>
#include <cstdint>
#include <qorvi/cursors/internal/text_segmentation.hpp>

namespace Qorvi::Implementation::Text_Segmentation::Line_Rules {

using UCD_Secondary::LB_Values;

inline constexpr unsigned V(LB_Values v) noexcept {
    return static_cast<unsigned>(v);
}
inline constexpr std::uint64_t Bit(LB_Values v) noexcept {
    return std::uint64_t{1} << V(v);
}
constexpr bool In(unsigned v, std::uint64_t group) noexcept {
    return ((std::uint64_t{1} << v) & group) != 0;
}

inline constexpr unsigned AL = V(LB_Values::LB_AL), BA = V(LB_Values::LB_BA),
                          BB = V(LB_Values::LB_BB), BK = V(LB_Values::LB_BK),
                          B2 = V(LB_Values::LB_B2), CB = V(LB_Values::LB_CB),
                          CL = V(LB_Values::LB_CL), CM = V(LB_Values::LB_CM),
                          CP = V(LB_Values::LB_CP), CR = V(LB_Values::LB_CR),
                          EB = V(LB_Values::LB_EB), EM = V(LB_Values::LB_EM),
                          EX = V(LB_Values::LB_EX), GL = V(LB_Values::LB_GL),
                          H2 = V(LB_Values::LB_H2), H3 = V(LB_Values::LB_H3),
                          HL = V(LB_Values::LB_HL), HY = V(LB_Values::LB_HY),
                          ID = V(LB_Values::LB_ID), IN_ = V(LB_Values::LB_IN),
                          IS = V(LB_Values::LB_IS), JL = V(LB_Values::LB_JL),
                          JT = V(LB_Values::LB_JT), JV = V(LB_Values::LB_JV),
                          LF = V(LB_Values::LB_LF), NL = V(LB_Values::LB_NL),
                          NS = V(LB_Values::LB_NS), NU = V(LB_Values::LB_NU),
                          OP = V(LB_Values::LB_OP), PO = V(LB_Values::LB_PO),
                          PR = V(LB_Values::LB_PR), QU = V(LB_Values::LB_QU),
                          RI = V(LB_Values::LB_RI), SP = V(LB_Values::LB_SP),
                          SY = V(LB_Values::LB_SY), WJ = V(LB_Values::LB_WJ),
                          ZW = V(LB_Values::LB_ZW), ZWJ = V(LB_Values::LB_ZWJ),
                          AK = V(LB_Values::LB_AK), AP = V(LB_Values::LB_AP),
                          AS = V(LB_Values::LB_AS), VF = V(LB_Values::LB_VF),
                          VI = V(LB_Values::LB_VI);

// Line ends, and the characters a combining mark does not attach to (LB9).
inline constexpr std::uint64_t Line_Ends =
    Bit(LB_Values::LB_BK) | Bit(LB_Values::LB_CR) | Bit(LB_Values::LB_LF) | Bit(LB_Values::LB_NL);
inline constexpr std::uint64_t No_Base = Line_Ends | Bit(LB_Values::LB_SP) | Bit(LB_Values::LB_ZW);
inline constexpr std::uint64_t Marks = Bit(LB_Values::LB_CM) | Bit(LB_Values::LB_ZWJ);

inline constexpr char32_t Dotted_Circle = 0x25CC;

// LB1: the value each Line_Break value stands for; Complex_Context (SA) depends on the general
// category and is marked with No_Resolution.
inline constexpr unsigned No_Resolution = 255;

constexpr std::array<std::uint8_t, 64> make_resolution() noexcept {
    std::array<std::uint8_t, 64> table{};
    for (unsigned v = 0; v < 64; ++v) {
        table[v] = static_cast<std::uint8_t>(v);
    }
    table[V(LB_Values::LB_AI)] = static_cast<std::uint8_t>(AL);
    table[V(LB_Values::LB_SG)] = static_cast<std::uint8_t>(AL);
    table[V(LB_Values::LB_XX)] = static_cast<std::uint8_t>(AL);
    table[V(LB_Values::LB_CJ)] = static_cast<std::uint8_t>(NS);
    table[V(LB_Values::LB_SA)] = No_Resolution;
    return table;
}

inline constexpr std::array<std::uint8_t, 64> resolution = make_resolution();

[[gnu::always_inline]] inline unsigned resolved(char32_t code) {
    const unsigned v =
        code < 0x80 ? UCD_Secondary::LB_ASCII_Values[code]
                    : UCD_Secondary::LB_Field.Get(UCD_Secondary::Get_Secondary_Data(code).Raw);
    const unsigned r = resolution[v];
    if (r != No_Resolution) [[likely]] {
        return r;
    }
    const auto category = UCD_Core::Get_Core_Data(code).GC();
    return category == UCD_Core::GC_Values::GC_MN || category == UCD_Core::GC_Values::GC_MC ? CM
                                                                                            : AL;
}

// The decision for a pair of resolved values B | A where B is the character before the position
// as the rules see it (no combining mark: those belong to the character before them), A the
// character at it, and the character right before A is B itself or a mark attached to it:
// 0 break allowed, 1 no break, 2 decided by more context, 3 mandatory break. It follows the
// rules of Line_Break_Before in their order.
constexpr std::uint8_t pair_decision(unsigned b, unsigned a) noexcept {
    constexpr std::uint8_t allowed = 0, none = 1, context = 2, mandatory = 3;
    if (In(b, Marks)) {
        return context;
    }
    if (b == BK) {
        return mandatory;
    }
    if (b == CR && a == LF) {
        return none;
    }
    if (In(b, Line_Ends)) {
        return mandatory;
    }
    if (In(a, Line_Ends) || a == SP || a == ZW) {
        return none;
    }
    if (b == ZW) {
        return allowed;
    }
    if (b == SP) {
        // What stands before the spaces matters after ZW, OP, QU, CL, CP and B2 (LB8, LB14 to
        // LB17); the walk asks the rules there. Otherwise LB11, LB13, LB15b or LB18.
        if (a == WJ || a == CL || a == CP || a == EX || a == IS || a == SY) {
            return none;
        }
        return a == QU ? context : allowed;
    }
    if (In(a, Marks)) {
        return none; // LB9
    }
    if (a == WJ || b == WJ || b == GL) {
        return none;
    }
    if (a == GL && b != BA && b != HY) {
        return none;
    }
    if (a == CL || a == CP || a == EX || a == IS || a == SY || b == OP) {
        return none;
    }
    if (a == QU || b == QU) {
        return none; // LB15a, LB15b or LB19: no break either way
    }
    if ((b == CL || b == CP) && a == NS) {
        return none;
    }
    if (b == B2 && a == B2) {
        return none;
    }
    if (a == CB || b == CB) {
        return allowed;
    }
    if (a == BA || a == HY || a == NS || b == BB) {
        return none;
    }
    if (b == HY || b == BA) {
        return context; // LB21a
    }
    if ((b == SY && a == HL) || a == IN_) {
        return none;
    }
    if (((b == AL || b == HL) && a == NU) || (b == NU && (a == AL || a == HL))) {
        return none;
    }
    if ((b == PR && (a == ID || a == EB || a == EM)) ||
        ((b == ID || b == EB || b == EM) && a == PO)) {
        return none;
    }
    if (((b == PR || b == PO) && (a == AL || a == HL)) ||
        ((b == AL || b == HL) && (a == PR || a == PO))) {
        return none;
    }
    if ((b == PR || b == PO) && a == NU) {
        return none;
    }
    if ((b == PR || b == PO) && (a == OP || a == HY)) {
        return context;
    }
    if (b == NU && (a == NU || a == PO || a == PR)) {
        return none;
    }
    if ((b == SY || b == IS || b == CL || b == CP) && (a == NU || a == PO || a == PR)) {
        return context; // LB25 looks back for the number
    }
    if (b == JL && (a == JL || a == JV || a == H2 || a == H3)) {
        return none;
    }
    if ((b == JV || b == H2) && (a == JV || a == JT)) {
        return none;
    }
    if ((b == JT || b == H3) && a == JT) {
        return none;
    }
    constexpr std::uint64_t korean = Bit(LB_Values::LB_JL) | Bit(LB_Values::LB_JV) |
                                     Bit(LB_Values::LB_JT) | Bit(LB_Values::LB_H2) |
                                     Bit(LB_Values::LB_H3);
    if ((In(b, korean) && a == PO) || (b == PR && In(a, korean))) {
        return none;
    }
    if ((b == AL || b == HL) && (a == AL || a == HL)) {
        return none;
    }
    if (b == AK || b == AS || b == AP || b == VI || a == AK || a == AS || a == VF || a == VI) {
        return context; // LB28a (with U+25CC, an AL, among the bases)
    }
    if (b == IS && (a == AL || a == HL)) {
        return none;
    }
    if (((b == AL || b == HL || b == NU) && a == OP) ||
        (b == CP && (a == AL || a == HL || a == NU))) {
        return context; // LB30 asks for the East_Asian_Width
    }
    if (b == RI && a == RI) {
        return context; // LB30a: the walk counts the regional indicators
    }
    if (b == EB && a == EM) {
        return none; // LB30b
    }
    if (a == EM) {
        return context; // LB30b: an unassigned Extended_Pictographic before
    }
    return allowed;
}

struct Line_Pair_Table {
    std::uint8_t Rule[64 * 64];
};

constexpr Line_Pair_Table make_line_pair_table() noexcept {
    Line_Pair_Table table{};
    for (unsigned b = 0; b < 64; ++b) {
        for (unsigned a = 0; a < 64; ++a) {
            table.Rule[b * 64 + a] = b < UCD_Secondary::LB_Count && a < UCD_Secondary::LB_Count
                                         ? pair_decision(b, a)
                                         : 2;
        }
    }
    return table;
}

inline constexpr Line_Pair_Table line_pair_table = make_line_pair_table();

inline constexpr std::uint32_t Value_Mask = 0x3F;
inline constexpr std::uint32_t Resolved_Mark = 0x8080'0000;
static_assert((Resolved_Mark & UCD_Core::Core_Data_Reserved_Mask) == Resolved_Mark);

} // namespace Qorvi::Implementation::Text_Segmentation::Line_Rules

namespace Qorvi::Implementation::Text_Segmentation {

// Walks the segment between two break opportunities that starts with Next (a character of In):
// the offset of its last character and how far that is, and whether the break after it is
// mandatory; Next becomes the character after it (Size 0 at the end).
[[gnu::always_inline]] inline Extent Walk_Line_Segment(const Text& In_Text, Character& Next,
                                                       bool& Mandatory) {
    using namespace Line_Rules;
    Extent end{Next.Offset, 0, 0};
    std::uint32_t size = Next.Size;
    // The value of the character before the position as the rules see it (a mark attached to
    // it does not change it), and whether the character right before is a joiner (LB8a).
    // The walk before leaves the resolved value of the character after its segment in the
    // record's place, marked with reserved bits no real record has.
    unsigned b = (Next.Record.Raw & ~Value_Mask) == Resolved_Mark ? Next.Record.Raw & Value_Mask
                                                                  : resolved(Next.Code);
    bool after_joiner = b == ZWJ;
    if (In(b, Marks)) {
        b = AL; // LB10: the segment starts with it, so nothing it could attach to precedes
    }
    // The value before the run of spaces B ends (when B is a space); only the ones below make a
    // difference after spaces.
    constexpr std::uint64_t before_spaces_matters = Bit(LB_Values::LB_ZW) | Bit(LB_Values::LB_OP) |
                                                    Bit(LB_Values::LB_QU) | Bit(LB_Values::LB_CL) |
                                                    Bit(LB_Values::LB_CP) | Bit(LB_Values::LB_B2);
    unsigned before_spaces = AL;
    // The regional indicators in the run that ends with B (LB30a pairs them from its start; a
    // segment never starts inside a pair).
    unsigned regional_indicators = b == RI ? 1 : 0;
    Mandatory = false;
    while (true) {
        const std::uint32_t at = end.Offset + size;
        if (at >= In_Text.Size) {
            Mandatory = In(b, Line_Ends);
            break;
        }
        char32_t code;
        const std::uint32_t next_size = Decode(In_Text, at, code);
        const unsigned a = resolved(code);
        if (!after_joiner) {
            std::uint8_t rule = line_pair_table.Rule[b * 64 + a];
            if (b == SP && In(before_spaces, before_spaces_matters)) {
                rule = 2;
            } else if (b == RI && a == RI) {
                rule = regional_indicators % 2 == 1 ? 1 : 0;
            }
            if (rule == 2) {
                rule = static_cast<std::uint8_t>(Line_Break_Before(In_Text, at));
                rule = rule == static_cast<std::uint8_t>(Line_Break::NONE)      ? 1
                       : rule == static_cast<std::uint8_t>(Line_Break::ALLOWED) ? 0
                                                                                : 3;
            }
            if (rule != 1) {
                Mandatory = rule == 3;
                Next = Character{at, next_size, code, Core_Data_Record{Resolved_Mark | a}};
                return end;
            }
        }
        end.Characters += 1;
        end.UTF16_Units += UTF16_Units(size);
        end.Offset = at;
        size = next_size;
        after_joiner = a == ZWJ;
        if (!In(a, Marks)) {
            if (a == SP && b != SP) {
                before_spaces = b;
            }
            regional_indicators = a != RI ? 0 : b == RI ? regional_indicators + 1 : 1;
            b = a;
        } else if (In(b, No_Base)) {
            b = AL; // LB10 (it joined by LB8a)
        }
    }
    Next = Character{end.Offset + size, 0, 0, Unread_Record};
    return end;
}

} // namespace Qorvi::Implementation::Text_Segmentation
