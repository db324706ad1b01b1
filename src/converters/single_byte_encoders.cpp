#include "table_encoders.hpp"

#include <qorvi/converters/internal/encoder_tables.hpp>
#include <qorvi/converters/single_byte_encoders.hpp>

namespace Qorvi::Strings::Converters::Encoders {

namespace {

using Implementation::Table_Encoders::Make;

// ISO-8859-1 writes every code point up to U+00FF as the byte of the same value.
struct Latin_1_Rules {
    static std::uint32_t Map(Virtual_Character Code) noexcept { return Code <= 0xFF ? Code : 0; }
};

// The other sets: the inverse of the decoder's table, generated with it.
template <const Tables::Encode_Table* Table>
struct Table_Rules {
    static std::uint32_t Map(Virtual_Character Code) noexcept {
        return Code <= 0xFFFF ? (*Table)(Code) : 0;
    }
};

} // namespace

Encoder_Access ISO88591::Factory(Converter_Flags Flags) {
    return Make<Latin_1_Rules>(Flags);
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
