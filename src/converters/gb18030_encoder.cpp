#include "table_encoders.hpp"

#include <algorithm>
#include <qorvi/converters/gb18030_encoder.hpp>
#include <qorvi/converters/internal/encoder_tables.hpp>
#include <qorvi/converters/internal/gb18030_ranges.hpp>

namespace Qorvi::Strings::Converters::Encoders {

namespace {

using Implementation::Table_Encoders::Make;
namespace Ranges = Decoders::GB18030::Ranges;

// The four-byte sequence of a code point that has no two-byte code, from the WHATWG Encoding
// Standard's index gb18030 ranges pointer: U+E7C7 is pointer 7457; any other code point lies
// in the last range that starts at or below it (the ranges ascend in code point as in pointer).
std::uint32_t Four_Bytes(Virtual_Character Code) noexcept {
    std::uint32_t pointer = 7457;
    if (Code != 0xE7C7) {
        const auto* record =
            std::upper_bound(Ranges::Table, Ranges::Table + Ranges::Table_Size, Code,
                             [](Virtual_Character value, const Ranges::Table_Record& item) {
                                 return value < item.Code_Point;
                             }) -
            1;
        pointer = record->Pointer + (Code - record->Code_Point);
    }
    const std::uint32_t byte_1 = pointer / 12600;
    pointer %= 12600;
    const std::uint32_t byte_2 = pointer / 1260;
    pointer %= 1260;
    const std::uint32_t byte_3 = pointer / 10;
    const std::uint32_t byte_4 = pointer % 10;
    return (byte_1 + 0x81) << 24 | (byte_2 + 0x30) << 16 | (byte_3 + 0x81) << 8 | (byte_4 + 0x30);
}

// GB18030: the table (index gb18030 with the compatibility codes), then the four-byte ranges
// for every other character but U+E5E5 (0xA3A0 decodes to U+3000, so U+E5E5 has no code left).
struct GB18030_Rules {
    static constexpr const Tables::Encode_Table& Table = Tables::GB18030;
    static std::uint32_t Beyond(Virtual_Character Code) noexcept {
        return Code == 0xE5E5 ? 0 : Four_Bytes(Code);
    }
};

// GBK: its table (the euro sign as 0x80), and no four-byte sequences.
struct GBK_Rules {
    static constexpr const Tables::Encode_Table& Table = Tables::GBK;
    static constexpr std::uint32_t Beyond(Virtual_Character) noexcept { return 0; }
};

} // namespace

Encoder_Access GB18030::Factory(Converter_Flags Flags) {
    return Make<GB18030_Rules>(Flags);
}

Encoder_Access GBK::Factory(Converter_Flags Flags) {
    return Make<GBK_Rules>(Flags);
}

} // namespace Qorvi::Strings::Converters::Encoders
