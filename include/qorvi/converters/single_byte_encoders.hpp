// The single-byte encoders: the inverse of the single-byte decoders. A character below U+0080
// is its own byte; any other is the byte the decoder maps to it, and a character that no byte
// maps to can not be encoded (see encoders.hpp for what is written then). ISO-8859-1 writes
// U+0000 .. U+00FF.
#pragma once

#include <qorvi/converters/encoders.hpp>

namespace Qorvi::Strings::Converters::Encoders::ISO88591 {
QORVI_API Encoder_Access Factory(Converter_Flags Flags);
} // namespace Qorvi::Strings::Converters::Encoders::ISO88591

namespace Qorvi::Strings::Converters::Encoders::ISO88592 {
QORVI_API Encoder_Access Factory(Converter_Flags Flags);
} // namespace Qorvi::Strings::Converters::Encoders::ISO88592

namespace Qorvi::Strings::Converters::Encoders::ISO88595 {
QORVI_API Encoder_Access Factory(Converter_Flags Flags);
} // namespace Qorvi::Strings::Converters::Encoders::ISO88595

namespace Qorvi::Strings::Converters::Encoders::ISO88596 {
QORVI_API Encoder_Access Factory(Converter_Flags Flags);
} // namespace Qorvi::Strings::Converters::Encoders::ISO88596

namespace Qorvi::Strings::Converters::Encoders::ISO88597 {
QORVI_API Encoder_Access Factory(Converter_Flags Flags);
} // namespace Qorvi::Strings::Converters::Encoders::ISO88597

namespace Qorvi::Strings::Converters::Encoders::ISO88598 {
QORVI_API Encoder_Access Factory(Converter_Flags Flags);
} // namespace Qorvi::Strings::Converters::Encoders::ISO88598

namespace Qorvi::Strings::Converters::Encoders::ISO88599 {
QORVI_API Encoder_Access Factory(Converter_Flags Flags);
} // namespace Qorvi::Strings::Converters::Encoders::ISO88599

namespace Qorvi::Strings::Converters::Encoders::ISO885915 {
QORVI_API Encoder_Access Factory(Converter_Flags Flags);
} // namespace Qorvi::Strings::Converters::Encoders::ISO885915

namespace Qorvi::Strings::Converters::Encoders::KOI8R {
QORVI_API Encoder_Access Factory(Converter_Flags Flags);
} // namespace Qorvi::Strings::Converters::Encoders::KOI8R
