// The GB18030 and GBK encoders: the WHATWG Encoding Standard's gb18030 encoder, and its gbk
// flavour. Both write ASCII as single bytes and the characters of index gb18030 as the pair of
// their first pointer (U+3000 is 0xA1A1, never 0xA3A0), and the eighteen private use characters
// that GB18030-2005 gave two-byte codes (U+E78D .. U+E796, U+E81E .. U+E864) keep those codes.
// GB18030 writes every other character as a four-byte sequence of index gb18030 ranges, except
// U+E5E5, which it can not encode (0xA3A0 decodes to U+3000). GBK writes U+20AC EURO SIGN as the
// single byte 0x80 and can not encode the characters that would need four bytes.
#pragma once

#include <qorvi/converters/encoders.hpp>

namespace Qorvi::Strings::Converters::Encoders::GB18030 {
// A new GB18030 encoder, initialized with Flags. PROCESS_BOM and STATELESS have no effect.
QORVI_API Encoder_Access Factory(Converter_Flags Flags);
} // namespace Qorvi::Strings::Converters::Encoders::GB18030

namespace Qorvi::Strings::Converters::Encoders::GBK {
// A new GBK encoder, initialized with Flags. PROCESS_BOM and STATELESS have no effect.
QORVI_API Encoder_Access Factory(Converter_Flags Flags);
} // namespace Qorvi::Strings::Converters::Encoders::GBK
