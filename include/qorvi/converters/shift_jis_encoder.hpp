// The Shift_JIS encoder: the WHATWG Encoding Standard's Shift_JIS encoder. ASCII and U+0080 are
// single bytes, U+00A5 YEN SIGN is 0x5C and U+203E OVERLINE is 0x7E (the forms the decoder reads
// there), the half-width katakana U+FF61 .. U+FF9F are 0xA1 .. 0xDF, U+2212 MINUS SIGN is written
// as U+FF0D, and every other character of JIS X 0208 is the pair of its first pointer outside
// 8272 .. 8835 (so the NEC selection of IBM extensions is written as the IBM extension rows
// 0xFA .. 0xFC). The private use characters that the decoder reads from the user-defined area
// (leads 0xF0 .. 0xF9) can not be encoded, as the standard says.
#pragma once

#include <qorvi/converters/encoders.hpp>

namespace Qorvi::Strings::Converters::Encoders::ShiftJIS {

// A new Shift_JIS encoder, initialized with Flags. PROCESS_BOM and STATELESS have no effect.
QORVI_API Encoder_Access Factory(Converter_Flags Flags);

} // namespace Qorvi::Strings::Converters::Encoders::ShiftJIS
