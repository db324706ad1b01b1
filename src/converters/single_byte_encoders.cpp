#include "table_encoders.hpp"

#include <qorvi/converters/internal/encoder_tables.hpp>
#include <qorvi/converters/single_byte_encoders.hpp>

namespace Qorvi::Strings::Converters::Encoders {

namespace {

using Implementation::Table_Encoders::Make;

// The inverse of a decoder's table, generated with it; nothing beyond it.
template <const Tables::Encode_Table* Table_Of_Set>
struct Table_Rules {
    static constexpr const Tables::Encode_Table& Table = *Table_Of_Set;
    static constexpr std::uint32_t Beyond(Virtual_Character) noexcept { return 0; }
};

} // namespace

Encoder_Access ISO88591::Factory(Converter_Flags Flags) {
    return Make<Table_Rules<&Tables::ISO_8859_1>>(Flags);
}
Encoder_Access ISO88592::Factory(Converter_Flags Flags) {
    return Make<Table_Rules<&Tables::ISO_8859_2>>(Flags);
}
Encoder_Access ISO88595::Factory(Converter_Flags Flags) {
    return Make<Table_Rules<&Tables::ISO_8859_5>>(Flags);
}
Encoder_Access ISO88596::Factory(Converter_Flags Flags) {
    return Make<Table_Rules<&Tables::ISO_8859_6>>(Flags);
}
Encoder_Access ISO88597::Factory(Converter_Flags Flags) {
    return Make<Table_Rules<&Tables::ISO_8859_7>>(Flags);
}
Encoder_Access ISO88598::Factory(Converter_Flags Flags) {
    return Make<Table_Rules<&Tables::ISO_8859_8>>(Flags);
}
Encoder_Access ISO88599::Factory(Converter_Flags Flags) {
    return Make<Table_Rules<&Tables::ISO_8859_9>>(Flags);
}
Encoder_Access ISO885915::Factory(Converter_Flags Flags) {
    return Make<Table_Rules<&Tables::ISO_8859_15>>(Flags);
}
Encoder_Access KOI8R::Factory(Converter_Flags Flags) {
    return Make<Table_Rules<&Tables::KOI8_R>>(Flags);
}

} // namespace Qorvi::Strings::Converters::Encoders
