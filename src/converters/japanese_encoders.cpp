#include "table_encoders.hpp"

#include <qorvi/converters/euc_jp_encoder.hpp>
#include <qorvi/converters/internal/encoder_tables.hpp>
#include <qorvi/converters/shift_jis_encoder.hpp>

namespace Qorvi::Strings::Converters::Encoders {

namespace {

using Implementation::Table_Encoders::Make;

// Every rule of the two encoders is a plain mapping of a BMP character, so the generated table
// holds all of them (see encoder_tables.hpp); nothing outside the BMP can be written.
template <const Tables::Encode_Table* Table_Of_Encoding>
struct Japanese_Rules {
    static constexpr const Tables::Encode_Table& Table = *Table_Of_Encoding;
    static constexpr std::uint32_t Beyond(Virtual_Character) noexcept { return 0; }
};

} // namespace

Encoder_Access ShiftJIS::Factory(Converter_Flags Flags) {
    return Make<Japanese_Rules<&Tables::Shift_JIS>>(Flags);
}

Encoder_Access EUCJP::Factory(Converter_Flags Flags) {
    return Make<Japanese_Rules<&Tables::EUC_JP>>(Flags);
}

} // namespace Qorvi::Strings::Converters::Encoders
