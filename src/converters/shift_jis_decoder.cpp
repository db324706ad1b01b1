#include "packed_indexes.hpp"
#include "two_byte_decoders.hpp"

#include <qorvi/converters/internal/decoder_output.hpp>
#include <qorvi/converters/internal/jis0208_index.hpp>
#include <qorvi/converters/shift_jis_decoder.hpp>

namespace Qorvi::Strings::Converters::Decoders::ShiftJIS {

namespace {

using Implementation::Decoder_Output::Output;
using Implementation::Decoder_Output::Pack_BMP_Character;
using Implementation::Two_Byte_Decoders::Is_JIS_Katakana;
using Implementation::Two_Byte_Decoders::JIS_Katakana;
using Implementation::Two_Byte_Decoders::JIS_Roman;
using Implementation::Two_Byte_Decoders::Plain_Sequence;
using Implementation::Two_Byte_Decoders::Pointer_Parts;

// The pointer parts of lead and trail bytes: a pair's pointer is (lead - lead offset) * 188 +
// trail - trail offset; a byte that can not be a lead (or a trail) gives a part that puts the
// pointer beyond the index.
constexpr auto Lead_Part = Pointer_Parts(188, {{0x81, 0x9F, 0x81}, {0xE0, 0xFC, 0xC1}});
constexpr auto Trail_Part = Pointer_Parts(1, {{0x40, 0x7E, 0x40}, {0x80, 0xFC, 0x41}});

constexpr bool Is_Lead(std::uint8_t Byte) noexcept {
    return (Byte >= 0x81 && Byte <= 0x9F) || (Byte >= 0xE0 && Byte <= 0xFC);
}

// The state machine keeps the lead byte of an unfinished pair.
class ShiftJIS_Decoder final
    : public Implementation::Two_Byte_Decoders::Two_Byte_Decoder<ShiftJIS_Decoder> {
public:
    explicit ShiftJIS_Decoder(Converter_Flags Given_Flags) noexcept
        : Two_Byte_Decoder(Given_Flags) {}

    // The fast loop takes bytes below 0x80 (with the JIS X 0201 Roman forms), half-width
    // katakana and whole pairs that have a character; it leaves 0x80, errors and pairs without
    // character to the state machine.
    static constexpr bool Is_Copied(std::uint8_t Byte) noexcept {
        return Implementation::Two_Byte_Decoders::Is_JIS_Roman_ASCII(Byte);
    }
    static std::uint32_t Pointer(std::uint8_t Lead, std::uint8_t Trail) noexcept {
        return Lead_Part[Lead] + Trail_Part[Trail];
    }
    static constexpr std::uint32_t Index_Size = Index_JIS0208::Table_Size;
    static constexpr bool Index_Has_Gaps = true;
    static const std::uint32_t* Packed_Index() noexcept {
        return Implementation::Packed_Indexes::Shift_JIS_UTF8();
    }
    static Plain_Sequence Special(const std::uint8_t* At, const std::uint8_t*) noexcept {
        const std::uint8_t byte = *At;
        if (byte < 0x80) {
            return {Pack_BMP_Character(JIS_Roman(byte)), 1};
        }
        if (Is_JIS_Katakana(byte)) {
            return {Pack_BMP_Character(JIS_Katakana(byte)), 1};
        }
        return {0, 0};
    }

    bool Idle() const noexcept { return Lead == 0; }
    void Clear() noexcept { Lead = 0; }
    bool Step(std::uint8_t Byte, Output& Out);

private:
    // The character of the lead Lead and trail Trail, or 0 when the pair has none.
    static Virtual_Character Double_Byte(std::uint8_t Lead, std::uint8_t Trail) noexcept {
        const std::uint32_t pointer = Pointer(Lead, Trail);
        return pointer < Index_Size ? Index_JIS0208::Shift_JIS_Code_Point(pointer) : 0;
    }

    std::uint8_t Lead = 0;
};

bool ShiftJIS_Decoder::Step(std::uint8_t Byte, Output& Out) {
    if (Lead != 0) {
        const std::uint8_t lead = Lead;
        Lead = 0;
        const Virtual_Character code = Double_Byte(lead, Byte);
        if (code != 0) {
            Out.Character(code);
            return false;
        }
        if (Report_Error(Out)) {
            return true;
        }
        return Byte < 0x80 ? Step(Byte, Out) : false; // an ASCII trail byte is examined again
    }
    if (Byte < 0x80) {
        Out.Character(JIS_Roman(Byte));
    } else if (Byte == 0x80) {
        Out.Character(Byte);
    } else if (Is_JIS_Katakana(Byte)) {
        Out.Character(JIS_Katakana(Byte));
    } else if (Is_Lead(Byte)) {
        Lead = Byte;
    } else { // 0xA0, 0xFD .. 0xFF
        return Report_Error(Out);
    }
    return false;
}

} // namespace

Decoder_Access Factory(Converter_Flags Flags) {
    return std::make_unique<ShiftJIS_Decoder>(Flags);
}

} // namespace Qorvi::Strings::Converters::Decoders::ShiftJIS
