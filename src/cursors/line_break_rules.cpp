// The line breaking rules of UAX #14 (Unicode 15.1): rules LB2 to LB31, with the Line_Break
// values resolved as LB1 says (AI, SG and XX as AL; SA as CM for a nonspacing or spacing mark
// and as AL otherwise; CJ as NS), and LB13 and LB25 as the numbers of Example 7 in the annex
// have them (which is what LineBreakTest.txt checks).
//
// Every question is answered from the text around one position: the walks and the placing on
// any character ask the same function, so they cannot disagree.

#include <array>
#include <qorvi/cursors/internal/text_segmentation.hpp>

namespace Qorvi::Implementation::Text_Segmentation {

namespace {

using UCD_Secondary::LB_Values;

constexpr unsigned V(LB_Values v) noexcept {
    return static_cast<unsigned>(v);
}
constexpr std::uint64_t Bit(LB_Values v) noexcept {
    return std::uint64_t{1} << V(v);
}
constexpr bool In(unsigned v, std::uint64_t group) noexcept {
    return ((std::uint64_t{1} << v) & group) != 0;
}

constexpr unsigned AL = V(LB_Values::LB_AL), BA = V(LB_Values::LB_BA), BB = V(LB_Values::LB_BB),
                   BK = V(LB_Values::LB_BK), B2 = V(LB_Values::LB_B2), CB = V(LB_Values::LB_CB),
                   CL = V(LB_Values::LB_CL), CM = V(LB_Values::LB_CM), CP = V(LB_Values::LB_CP),
                   CR = V(LB_Values::LB_CR), EB = V(LB_Values::LB_EB), EM = V(LB_Values::LB_EM),
                   EX = V(LB_Values::LB_EX), GL = V(LB_Values::LB_GL), H2 = V(LB_Values::LB_H2),
                   H3 = V(LB_Values::LB_H3), HL = V(LB_Values::LB_HL), HY = V(LB_Values::LB_HY),
                   ID = V(LB_Values::LB_ID), IN_ = V(LB_Values::LB_IN), IS = V(LB_Values::LB_IS),
                   JL = V(LB_Values::LB_JL), JT = V(LB_Values::LB_JT), JV = V(LB_Values::LB_JV),
                   LF = V(LB_Values::LB_LF), NL = V(LB_Values::LB_NL), NS = V(LB_Values::LB_NS),
                   NU = V(LB_Values::LB_NU), OP = V(LB_Values::LB_OP), PO = V(LB_Values::LB_PO),
                   PR = V(LB_Values::LB_PR), QU = V(LB_Values::LB_QU), RI = V(LB_Values::LB_RI),
                   SP = V(LB_Values::LB_SP), SY = V(LB_Values::LB_SY), WJ = V(LB_Values::LB_WJ),
                   ZW = V(LB_Values::LB_ZW), ZWJ = V(LB_Values::LB_ZWJ), AK = V(LB_Values::LB_AK),
                   AP = V(LB_Values::LB_AP), AS = V(LB_Values::LB_AS), VF = V(LB_Values::LB_VF),
                   VI = V(LB_Values::LB_VI);

// Line ends, and the characters a combining mark does not attach to (LB9).
constexpr std::uint64_t Line_Ends =
    Bit(LB_Values::LB_BK) | Bit(LB_Values::LB_CR) | Bit(LB_Values::LB_LF) | Bit(LB_Values::LB_NL);
constexpr std::uint64_t No_Base = Line_Ends | Bit(LB_Values::LB_SP) | Bit(LB_Values::LB_ZW);
constexpr std::uint64_t Marks = Bit(LB_Values::LB_CM) | Bit(LB_Values::LB_ZWJ);

constexpr char32_t Dotted_Circle = 0x25CC;

// One character as the rules see it: its offset, code point, resolved value (LB1), and for the
// rules that need them its general category and East_Asian_Width.
struct Item {
    std::uint32_t Offset;
    char32_t Code;
    unsigned Value;
};

// LB1: the value each Line_Break value stands for; Complex_Context (SA) depends on the general
// category and is marked with No_Resolution.
constexpr unsigned No_Resolution = 255;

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

constexpr std::array<std::uint8_t, 64> resolution = make_resolution();

inline unsigned resolved(char32_t code) {
    const unsigned v = UCD_Secondary::LB_Field.Get(UCD_Secondary::Get_Secondary_Data(code).Raw);
    const unsigned r = resolution[v];
    if (r != No_Resolution) [[likely]] {
        return r;
    }
    const auto category = UCD_Core::Get_Core_Data(code).GC();
    return category == UCD_Core::GC_Values::GC_MN || category == UCD_Core::GC_Values::GC_MC ? CM
                                                                                            : AL;
}

Item item_at(const Text& text, std::uint32_t offset) {
    char32_t code;
    Decode(text, offset, code);
    return {offset, code, resolved(code)};
}

// The character before Offset as the rules see it after LB9 and LB10: combining marks and
// joiners belong to the character before them, except after a line end, a space, a zero width
// space or at the start of the text, where the first of them stands as AL. False at the start.
bool previous_item(const Text& text, std::uint32_t offset, Item& result) {
    if (offset == 0) {
        return false;
    }
    char32_t code;
    std::uint32_t at = Decode_Backward(text, offset, code);
    unsigned v = resolved(code);
    if (!In(v, Marks)) {
        result = {at, code, v};
        return true;
    }
    Item mark{at, code, AL};
    while (at > 0) {
        const std::uint32_t before = Decode_Backward(text, at, code);
        v = resolved(code);
        if (In(v, Marks)) {
            mark = {before, code, AL};
            at = before;
            continue;
        }
        if (In(v, No_Base)) {
            break;
        }
        result = {before, code, v};
        return true;
    }
    result = mark;
    return true;
}

// The offset after the character at Offset and the combining marks and joiners that belong to
// it (for a character that takes them).
std::uint32_t after_item(const Text& text, std::uint32_t offset, unsigned value) {
    char32_t code;
    offset += Decode(text, offset, code);
    if (In(value, No_Base)) {
        return offset;
    }
    while (offset < text.Size) {
        const std::uint32_t size = Decode(text, offset, code);
        if (!In(resolved(code), Marks)) {
            break;
        }
        offset += size;
    }
    return offset;
}

// The value of the character that follows the item at Offset (with its marks), or Nothing at
// the end of the text.
constexpr unsigned Nothing = 63;

unsigned next_value(const Text& text, const Item& item, char32_t* code_out = nullptr) {
    const std::uint32_t after = after_item(text, item.Offset, item.Value);
    if (after >= text.Size) {
        return Nothing;
    }
    const Item next = item_at(text, after);
    if (code_out != nullptr) {
        *code_out = next.Code;
    }
    return In(next.Value, Marks) ? AL : next.Value;
}

bool east_asian(char32_t code) {
    const auto width = UCD_Core::Get_Core_Data(code).EA();
    return width == UCD_Core::EA_Values::EA_F || width == UCD_Core::EA_Values::EA_W ||
           width == UCD_Core::EA_Values::EA_H;
}

bool is_aksara_base(const Item& item) {
    return item.Value == AK || item.Value == AS || item.Code == Dotted_Circle;
}

} // namespace

bool Is_Mandatory_Break_After(const Text& In_Text, std::uint32_t Offset) {
    char32_t code;
    Decode(In_Text, Offset, code);
    return In(resolved(code), Line_Ends);
}

Line_Break Line_Break_Before(const Text& Text_In, std::uint32_t Offset) {
    if (Offset == 0) {
        return Line_Break::NONE; // LB2
    }
    if (Offset >= Text_In.Size) {
        return Line_Break::ALLOWED; // LB3
    }
    char32_t code;
    const std::uint32_t b_offset = Decode_Backward(Text_In, Offset, code);
    const unsigned raw_b = resolved(code);
    const Item raw_a = item_at(Text_In, Offset);
    unsigned a = raw_a.Value;
    if (raw_b == BK) {
        return Line_Break::MANDATORY; // LB4
    }
    if (raw_b == CR && a == LF) {
        return Line_Break::NONE; // LB5
    }
    if (In(raw_b, Line_Ends)) {
        return Line_Break::MANDATORY; // LB5
    }
    if (In(a, Line_Ends) || a == SP || a == ZW) {
        return Line_Break::NONE; // LB6, LB7
    }
    // LB8: ZW SP* ÷
    {
        std::uint32_t at = Offset;
        unsigned v = raw_b;
        std::uint32_t before = b_offset;
        while (v == SP && before > 0) {
            at = before;
            before = Decode_Backward(Text_In, at, code);
            v = resolved(code);
        }
        if (v == ZW) {
            return Line_Break::ALLOWED;
        }
    }
    if (raw_b == ZWJ) {
        return Line_Break::NONE; // LB8a
    }
    if (In(a, Marks)) {
        if (!In(raw_b, No_Base)) {
            return Line_Break::NONE; // LB9
        }
        a = AL; // LB10
    }
    Item b;
    previous_item(Text_In, Offset, b);
    const Item a_item{Offset, raw_a.Code, a};
    const auto none = Line_Break::NONE;
    const auto allowed = Line_Break::ALLOWED;

    if (a == WJ || b.Value == WJ) {
        return none; // LB11
    }
    if (b.Value == GL) {
        return none; // LB12
    }
    if (a == GL && b.Value != SP && b.Value != BA && b.Value != HY) {
        return none; // LB12a
    }
    if (a == CL || a == CP || a == EX || a == IS || a == SY) {
        return none; // LB13
    }
    // The character before a run of spaces that ends just before Offset (B itself when B is
    // no space).
    Item before_spaces = b;
    bool has_before_spaces = true;
    while (before_spaces.Value == SP) {
        if (!previous_item(Text_In, before_spaces.Offset, before_spaces)) {
            has_before_spaces = false;
            break;
        }
    }
    if (has_before_spaces && before_spaces.Value == OP) {
        return none; // LB14
    }
    // LB15a: (sot | BK | CR | LF | NL | OP | QU | GL | SP | ZW) [Pi & QU] SP* ×
    if (has_before_spaces && before_spaces.Value == QU &&
        UCD_Core::Get_Core_Data(before_spaces.Code).GC() == UCD_Core::GC_Values::GC_PI) {
        Item opener;
        if (!previous_item(Text_In, before_spaces.Offset, opener) ||
            In(opener.Value,
               No_Base | Bit(LB_Values::LB_OP) | Bit(LB_Values::LB_QU) | Bit(LB_Values::LB_GL))) {
            return none;
        }
    }
    // LB15b: × [Pf & QU] (SP | GL | WJ | CL | QU | CP | EX | IS | SY | BK | CR | LF | NL | ZW |
    // eot)
    if (a == QU && UCD_Core::Get_Core_Data(a_item.Code).GC() == UCD_Core::GC_Values::GC_PF) {
        const unsigned next = next_value(Text_In, a_item);
        constexpr std::uint64_t closing = No_Base | Bit(LB_Values::LB_GL) | Bit(LB_Values::LB_WJ) |
                                          Bit(LB_Values::LB_CL) | Bit(LB_Values::LB_QU) |
                                          Bit(LB_Values::LB_CP) | Bit(LB_Values::LB_EX) |
                                          Bit(LB_Values::LB_IS) | Bit(LB_Values::LB_SY);
        if (next == Nothing || In(next, closing)) {
            return none;
        }
    }
    if (a == NS && has_before_spaces && (before_spaces.Value == CL || before_spaces.Value == CP)) {
        return none; // LB16
    }
    if (a == B2 && has_before_spaces && before_spaces.Value == B2) {
        return none; // LB17
    }
    if (b.Value == SP) {
        return allowed; // LB18
    }
    if (a == QU || b.Value == QU) {
        return none; // LB19
    }
    if (a == CB || b.Value == CB) {
        return allowed; // LB20
    }
    if (a == BA || a == HY || a == NS || b.Value == BB) {
        return none; // LB21
    }
    if (b.Value == HY || b.Value == BA) { // LB21a
        Item before;
        if (previous_item(Text_In, b.Offset, before) && before.Value == HL) {
            return none;
        }
    }
    if (b.Value == SY && a == HL) {
        return none; // LB21b
    }
    if (a == IN_) {
        return none; // LB22
    }
    if (((b.Value == AL || b.Value == HL) && a == NU) || (b.Value == NU && (a == AL || a == HL))) {
        return none; // LB23
    }
    if ((b.Value == PR && (a == ID || a == EB || a == EM)) ||
        ((b.Value == ID || b.Value == EB || b.Value == EM) && a == PO)) {
        return none; // LB23a
    }
    if (((b.Value == PR || b.Value == PO) && (a == AL || a == HL)) ||
        ((b.Value == AL || b.Value == HL) && (a == PR || a == PO))) {
        return none; // LB24
    }
    // LB25, as numbers are in Example 7.
    if (b.Value == PR || b.Value == PO) { // (PR | PO) × (OP | HY)? NU
        if (a == NU || ((a == OP || a == HY) && next_value(Text_In, a_item) == NU)) {
            return none;
        }
    }
    if ((b.Value == OP || b.Value == HY) && a == NU) {
        return none; // (OP | HY) × NU
    }
    {
        constexpr std::uint64_t numeric =
            Bit(LB_Values::LB_NU) | Bit(LB_Values::LB_SY) | Bit(LB_Values::LB_IS);
        // NU (NU | SY | IS)* ending at Item: whether the run holds a NU.
        const auto number_before = [&](Item at) {
            while (In(at.Value, numeric)) {
                if (at.Value == NU) {
                    return true;
                }
                if (!previous_item(Text_In, at.Offset, at)) {
                    return false;
                }
            }
            return false;
        };
        if (a == NU && number_before(b)) {
            return none; // NU (NU | SY | IS)* × NU
        }
        if (a == PO || a == PR) { // NU (NU | SY | IS)* (CL | CP)? × (PO | PR)
            Item at = b;
            if ((at.Value == CL || at.Value == CP) && !previous_item(Text_In, at.Offset, at)) {
                at = Item{0, 0, Nothing};
            }
            if (number_before(at)) {
                return none;
            }
        }
    }
    // LB26, LB27
    if (b.Value == JL && (a == JL || a == JV || a == H2 || a == H3)) {
        return none;
    }
    if ((b.Value == JV || b.Value == H2) && (a == JV || a == JT)) {
        return none;
    }
    if ((b.Value == JT || b.Value == H3) && a == JT) {
        return none;
    }
    constexpr std::uint64_t korean = Bit(LB_Values::LB_JL) | Bit(LB_Values::LB_JV) |
                                     Bit(LB_Values::LB_JT) | Bit(LB_Values::LB_H2) |
                                     Bit(LB_Values::LB_H3);
    if ((In(b.Value, korean) && a == PO) || (b.Value == PR && In(a, korean))) {
        return none;
    }
    if ((b.Value == AL || b.Value == HL) && (a == AL || a == HL)) {
        return none; // LB28
    }
    // LB28a
    if (b.Value == AP && is_aksara_base(a_item)) {
        return none;
    }
    if (is_aksara_base(b) && (a == VF || a == VI)) {
        return none;
    }
    if (b.Value == VI && (a == AK || a_item.Code == Dotted_Circle)) {
        Item before;
        if (previous_item(Text_In, b.Offset, before) && is_aksara_base(before)) {
            return none;
        }
    }
    if (is_aksara_base(b) && is_aksara_base(a_item) && next_value(Text_In, a_item) == VF) {
        return none;
    }
    if (b.Value == IS && (a == AL || a == HL)) {
        return none; // LB29
    }
    // LB30
    if ((b.Value == AL || b.Value == HL || b.Value == NU) && a == OP && !east_asian(a_item.Code)) {
        return none;
    }
    if (b.Value == CP && !east_asian(b.Code) && (a == AL || a == HL || a == NU)) {
        return none;
    }
    // LB30a: regional indicators pair up from the start of their run.
    if (b.Value == RI && a == RI) {
        std::uint32_t count = 0;
        Item at = b;
        while (at.Value == RI) {
            count += 1;
            if (!previous_item(Text_In, at.Offset, at)) {
                break;
            }
        }
        return count % 2 == 1 ? none : allowed;
    }
    // LB30b
    if (a == EM) {
        if (b.Value == EB) {
            return none;
        }
        const Core_Data_Record record = UCD_Core::Get_Core_Data(b.Code);
        if (record.Extended_Pictographic() && record.GC() == UCD_Core::GC_Values::GC_CN) {
            return none;
        }
    }
    return allowed; // LB31
}

namespace {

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
    if ((b == RI && a == RI) || a == EM) {
        return context; // LB30a, LB30b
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

constexpr Line_Pair_Table line_pair_table = make_line_pair_table();

constexpr std::uint32_t Value_Mask = 0x3F;
constexpr std::uint32_t Resolved_Mark = 0x8080'0000;
static_assert((Resolved_Mark & UCD_Core::Core_Data_Reserved_Mask) == Resolved_Mark);

} // namespace

Extent Walk_Line_Segment(const Text& In_Text, Character& Next, bool& Mandatory) {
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
            b = a;
        } else if (In(b, No_Base)) {
            b = AL; // LB10 (it joined by LB8a)
        }
    }
    Next = Character{end.Offset + size, 0, 0, Unread_Record};
    return end;
}

Extent Walk_Line_Segment_Backward(const Text& In_Text, std::uint32_t Last) {
    Extent result{Last, 0, 0};
    while (result.Offset > 0 && Line_Break_Before(In_Text, result.Offset) == Line_Break::NONE) {
        char32_t before;
        const std::uint32_t start = Decode_Backward(In_Text, result.Offset, before);
        result.Characters += 1;
        result.UTF16_Units += UTF16_Units(result.Offset - start);
        result.Offset = start;
    }
    return result;
}

} // namespace Qorvi::Implementation::Text_Segmentation
