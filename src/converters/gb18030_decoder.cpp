#include "packed_indexes.hpp"
#include "two_byte_decoders.hpp"

#include <algorithm>
#include <qorvi/converters/gb18030_decoder.hpp>
#include <qorvi/converters/internal/decoder_output.hpp>
#include <qorvi/converters/internal/gb18030_index.hpp>
#include <qorvi/converters/internal/gb18030_ranges.hpp>

namespace Qorvi::Strings::Converters::Decoders::GB18030 {

namespace {

using Implementation::Decoder_Output::Output;
using Implementation::Decoder_Output::Pack_BMP_Character;
using Implementation::Two_Byte_Decoders::Plain_Sequence;
using Implementation::Two_Byte_Decoders::Pointer_Parts;

constexpr bool Is_Digit(std::uint8_t Byte) noexcept {
    return Byte >= 0x30 && Byte <= 0x39;
}
constexpr bool Is_Lead(std::uint8_t Byte) noexcept {
    return Byte >= 0x81 && Byte <= 0xFE;
}

// The code point of a four-byte pointer, or 0 when it has none.
Virtual_Character Ranges_Code_Point(std::uint32_t Pointer) noexcept {
    if ((Pointer > 39419 && Pointer < 189000) || Pointer > 1237575) {
        return 0;
    }
    if (Pointer == 7457) {
        return 0xE7C7;
    }
    // The last record whose pointer is not above Pointer (the first record's pointer is 0).
    const auto* record =
        std::upper_bound(Ranges::Table, Ranges::Table + Ranges::Table_Size, Pointer,
                         [](std::uint32_t value, const Ranges::Table_Record& item) {
                             return value < item.Pointer;
                         }) -
        1;
    return record->Code_Point + (Pointer - record->Pointer);
}

// The pointer parts of the bytes of a two-byte sequence: (lead - 0x81) * 190 and trail - 0x40
// or 0x41; a byte that can not take the place gives a part beyond the index.
constexpr auto Lead_Part = Pointer_Parts(190, {{0x81, 0xFE, 0x81}});
constexpr auto Trail_Part = Pointer_Parts(1, {{0x40, 0x7E, 0x40}, {0x80, 0xFE, 0x41}});

// The state machine keeps the bytes of an unfinished sequence: the lead, then the second and
// third bytes of a four-byte sequence.
class GB18030_Decoder final
    : public Implementation::Two_Byte_Decoders::Two_Byte_Decoder<GB18030_Decoder> {
public:
    explicit GB18030_Decoder(Converter_Flags Given_Flags) noexcept
        : Two_Byte_Decoder(Given_Flags) {}

    // The fast loop takes bytes below 0x80, 0x80 (the euro sign) and whole two-byte sequences;
    // it leaves four-byte sequences and errors to the state machine.
    static constexpr bool Is_Copied(std::uint8_t Byte) noexcept { return Byte < 0x80; }
    static std::uint32_t Pointer(std::uint8_t Lead, std::uint8_t Trail) noexcept {
        return Lead_Part[Lead] + Trail_Part[Trail];
    }
    static constexpr std::uint32_t Index_Size = Indices::Table_Size;
    static constexpr bool Index_Has_Gaps = false;
    static const std::uint32_t* Packed_Index() noexcept {
        return Implementation::Packed_Indexes::GB18030_UTF8();
    }
    static Plain_Sequence Special(const std::uint8_t* At, const std::uint8_t*) noexcept {
        if (*At == 0x80) {
            return {Pack_BMP_Character(0x20AC), 1};
        }
        return {0, 0};
    }

    // Second and Third are only set after First.
    bool Idle() const noexcept { return First == 0; }
    void Clear() noexcept {
        First = 0;
        Second = 0;
        Third = 0;
    }
    bool Step(std::uint8_t Byte, Output& Out);

private:
    // The character of a two-byte sequence, or 0 when the bytes do not make one.
    static Virtual_Character Two_Byte(std::uint8_t Lead, std::uint8_t Trail) noexcept {
        const std::uint32_t pointer = Pointer(Lead, Trail);
        return pointer < Indices::Table_Size ? Indices::Table[pointer] : 0;
    }

    std::uint8_t First = 0;
    std::uint8_t Second = 0;
    std::uint8_t Third = 0;
};

bool GB18030_Decoder::Step(std::uint8_t Byte, Output& Out) {
    if (Third != 0) {
        const std::uint8_t second = Second;
        const std::uint8_t third = Third;
        if (Is_Digit(Byte)) {
            const std::uint32_t pointer = (First - 0x81U) * 12600 + (second - 0x30U) * 1260 +
                                          (third - 0x81U) * 10 + (Byte - 0x30U);
            Clear();
            const Virtual_Character code = Ranges_Code_Point(pointer);
            if (code == 0) {
                return Report_Error(Out);
            }
            Out.Character(code);
            return false;
        }
        // The three bytes after the lead are decoded again; they leave the decoder idle.
        Clear();
        if (Report_Error(Out)) {
            return true;
        }
        Step(second, Out);
        Step(third, Out);
        return Step(Byte, Out);
    }
    if (Second != 0) {
        if (Is_Lead(Byte)) {
            Third = Byte;
            return false;
        }
        const std::uint8_t second = Second;
        Clear();
        if (Report_Error(Out)) {
            return true;
        }
        Step(second, Out);
        return Step(Byte, Out);
    }
    if (First != 0) {
        if (Is_Digit(Byte)) {
            Second = Byte;
            return false;
        }
        const std::uint8_t lead = First;
        First = 0;
        const Virtual_Character code = Two_Byte(lead, Byte);
        if (code != 0) {
            Out.Character(code);
            return false;
        }
        if (Report_Error(Out)) {
            return true;
        }
        return Byte < 0x80 ? Step(Byte, Out) : false;
    }
    if (Byte <= 0x7F) {
        Out.Character(Byte);
    } else if (Byte == 0x80) {
        Out.Character(0x20AC);
    } else if (Byte != 0xFF) {
        First = Byte;
    } else {
        return Report_Error(Out);
    }
    return false;
}

} // namespace

Decoder_Access Factory(Converter_Flags Flags) {
    return std::make_unique<GB18030_Decoder>(Flags);
}

} // namespace Qorvi::Strings::Converters::Decoders::GB18030
