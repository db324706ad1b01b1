// The line breaking rules of UAX #14 (Unicode 15.1): rules LB2 to LB31, with the Line_Break
// values resolved as LB1 says (AI, SG and XX as AL; SA as CM for a nonspacing or spacing mark
// and as AL otherwise; CJ as NS), and LB13 and LB25 as the numbers of Example 7 in the annex
// have them (which is what LineBreakTest.txt checks).
//
// Every question is answered from the text around one position: the walks and the placing on
// any character ask the same function, so they cannot disagree.

#include <qorvi/cursors/internal/line_break_rules.hpp>

namespace Qorvi::Implementation::Text_Segmentation {

namespace {

using namespace Line_Rules;

// One character as the rules see it: its offset, code point, resolved value (LB1), and for the
// rules that need them its general category and East_Asian_Width.
struct Item {
    std::uint32_t Offset;
    char32_t Code;
    unsigned Value;
};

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
