// The EUC-JP encoder: the WHATWG Encoding Standard's EUC-JP encoder, which writes JIS X 0208
// only (the JIS X 0212 characters that the decoder reads after 0x8F can not be encoded unless
// JIS X 0208 has them too). ASCII is single bytes, U+00A5 YEN SIGN is 0x5C and U+203E OVERLINE
// 0x7E, the half-width katakana U+FF61 .. U+FF9F are 0x8E 0xA1 .. 0x8E 0xDF, U+2212 MINUS SIGN
// is written as U+FF0D, and every other character of JIS X 0208 is the row and cell bytes of its
// first pointer.
#pragma once

#include <qorvi/converters/encoders.hpp>

namespace Qorvi::Strings::Converters::Encoders::EUCJP {

// A new EUC-JP encoder, initialized with Flags. PROCESS_BOM and STATELESS have no effect.
QORVI_API Encoder_Access Factory(Converter_Flags Flags);

} // namespace Qorvi::Strings::Converters::Encoders::EUCJP
