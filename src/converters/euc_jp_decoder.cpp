#include "packed_indexes.hpp"
#include "two_byte_decoders.hpp"

#include <qorvi/converters/euc_jp_decoder.hpp>
#include <qorvi/converters/internal/decoder_output.hpp>
#include <qorvi/converters/internal/jis0208_index.hpp>
#include <qorvi/converters/internal/jis0212_index.hpp>

namespace Qorvi::Strings::Converters::Decoders::EUCJP {

namespace {

using Implementation::Decoder_Output::Output;
using Implementation::Decoder_Output::Pack_BMP_Character;
using Implementation::Two_Byte_Decoders::Is_JIS_Katakana;
using Implementation::Two_Byte_Decoders::JIS_Katakana;
using Implementation::Two_Byte_Decoders::JIS_Roman;
using Implementation::Two_Byte_Decoders::Plain_Sequence;
using Implementation::Two_Byte_Decoders::Pointer_Parts;

constexpr bool Is_Row_Or_Cell(std::uint8_t Byte) noexcept {
    return Byte >= 0xA1 && Byte <= 0xFE;
}

// The pointer parts of row and cell bytes: (row - 0xA1) * 94 and cell - 0xA1; a byte outside
// 0xA1 .. 0xFE gives a part that puts the pointer beyond both indexes.
constexpr auto Row_Part = Pointer_Parts(94, {{0xA1, 0xFE, 0xA1}});
constexpr auto Cell_Part = Pointer_Parts(1, {{0xA1, 0xFE, 0xA1}});

// The state machine keeps the lead of an unfinished sequence (0x8E, 0x8F or a row byte) and,
// for the row byte after 0x8F, the mark that the pair is in JIS X 0212.
class EUCJP_Decoder final
    : public Implementation::Two_Byte_Decoders::Two_Byte_Decoder<EUCJP_Decoder> {
public:
    explicit EUCJP_Decoder(Converter_Flags Given_Flags) noexcept : Two_Byte_Decoder(Given_Flags) {}

    // The fast loop takes bytes below 0x80 (with the JIS X 0201 Roman forms), half-width
    // katakana after 0x8E and whole JIS X 0208 pairs that have a character; it leaves 0x8F,
    // errors and pairs without character to the state machine.
    static constexpr bool Is_Copied(std::uint8_t Byte) noexcept {
        return Implementation::Two_Byte_Decoders::Is_JIS_Roman_ASCII(Byte);
    }
    static std::uint32_t Pointer(std::uint8_t Row, std::uint8_t Cell) noexcept {
        return Row_Part[Row] + Cell_Part[Cell];
    }
    static constexpr std::uint32_t Index_Size = Index_JIS0208::Table_Size;
    static constexpr bool Index_Has_Gaps = true;
    static const std::uint32_t* Packed_Index() noexcept {
        return Implementation::Packed_Indexes::EUC_JP_UTF8();
    }
    static Plain_Sequence Special(const std::uint8_t* At, const std::uint8_t* Last) noexcept {
        const std::uint8_t byte = *At;
        if (byte < 0x80) {
            return {Pack_BMP_Character(JIS_Roman(byte)), 1};
        }
        if (byte == 0x8E && Last - At >= 2 && Is_JIS_Katakana(At[1])) {
            return {Pack_BMP_Character(JIS_Katakana(At[1])), 2};
        }
        return {0, 0};
    }

    bool Idle() const noexcept { return Lead == 0; }
    void Clear() noexcept {
        JIS0212_Mark = false;
        Lead = 0;
    }
    bool Step(std::uint8_t Byte, Output& Out);

private:
    // The character of a JIS X 0208 (or, with JIS0212 set, JIS X 0212) pair of row and cell bytes,
    // or 0 when it has none.
    static Virtual_Character Double_Byte(std::uint8_t Row, std::uint8_t Cell,
                                         bool JIS0212) noexcept {
        const std::uint32_t pointer = Pointer(Row, Cell);
        if (JIS0212) {
            const std::uint32_t index = pointer - JIS0212::First_Pointer; // wraps below 108
            return index < JIS0212::Table_Size ? JIS0212::Table[index] : 0;
        }
        return pointer < Index_JIS0208::Table_Size ? Index_JIS0208::Table[pointer] : 0;
    }

    bool JIS0212_Mark = false;
    std::uint8_t Lead = 0;
};

bool EUCJP_Decoder::Step(std::uint8_t Byte, Output& Out) {
    if (Lead != 0) {
        if (Lead == 0x8E && Is_JIS_Katakana(Byte)) {
            Lead = 0;
            Out.Character(JIS_Katakana(Byte));
            return false;
        }
        if (Lead == 0x8F && Is_Row_Or_Cell(Byte)) {
            JIS0212_Mark = true;
            Lead = Byte;
            return false;
        }
        const std::uint8_t lead = Lead;
        Lead = 0;
        const Virtual_Character code = Double_Byte(lead, Byte, JIS0212_Mark);
        JIS0212_Mark = false;
        if (code != 0) {
            Out.Character(code);
            return false;
        }
        if (Report_Error(Out)) {
            return true;
        }
        return Byte < 0x80 ? Step(Byte, Out) : false; // an ASCII byte is examined again
    }
    if (Byte <= 0x7F) {
        Out.Character(JIS_Roman(Byte));
    } else if (Is_Row_Or_Cell(Byte) || Byte == 0x8E || Byte == 0x8F) {
        Lead = Byte;
    } else { // 0x80 .. 0x8D, 0x90 .. 0xA0, 0xFF
        return Report_Error(Out);
    }
    return false;
}

} // namespace

Decoder_Access Factory(Converter_Flags Flags) {
    return std::make_unique<EUCJP_Decoder>(Flags);
}

} // namespace Qorvi::Strings::Converters::Decoders::EUCJP
