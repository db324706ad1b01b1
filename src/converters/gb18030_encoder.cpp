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

// Is_GBK selects the gbk flavour: the euro sign as 0x80 and no four-byte sequences.
template <bool Is_GBK>
struct GB_Rules {
    static std::uint32_t Map(Virtual_Character Code) noexcept {
        if (Is_GBK && Code == 0x20AC) {
            return 0x80;
        }
        if (Code <= 0xFFFF) {
            if (const std::uint32_t pair = Tables::GB18030(Code); pair != 0) {
                return pair;
            }
        }
        // 0xA3A0 decodes to U+3000, so U+E5E5 has no code left.
        if (Is_GBK || Code == 0xE5E5) {
            return 0;
        }
        return Four_Bytes(Code);
    }
};

} // namespace

Encoder_Access GB18030::Factory(Converter_Flags Flags) {
    return Make<GB_Rules<false>>(Flags);
}

Encoder_Access GBK::Factory(Converter_Flags Flags) {
    return Make<GB_Rules<true>>(Flags);
}

} // namespace Qorvi::Strings::Converters::Encoders
