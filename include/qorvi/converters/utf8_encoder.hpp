// The UTF-8 encoder. It never reports an error; STATELESS and STOP_ON_ERROR have no effect.
// With PROCESS_BOM it writes the byte order mark EF BB BF before the first character.
#pragma once

#include <qorvi/converters/encoders.hpp>

namespace Qorvi::Strings::Converters::Encoders::UTF8 {

class QORVI_API UTF8_Encoder final : public Abstract_Encoder {
public:
    UTF8_Encoder() = default;

    void Initialize(Converter_Flags Flags) override;
    // Writes the byte order mark when due, then the one to four bytes of Item, lead byte first.
    // A value that is not a Unicode scalar value raises Constraint_Error; nothing is written.
    void Encode(Virtual_Character Item, Stream_Element_Vector& Target) override;
    // The byte order mark when due, then the code units of Source as they are.
    void Encode(const UTF8_String_Data& Source, Stream_Element_Vector& Target) override;
    bool Has_Error() const override;
    Virtual_String Error_Message() const override;
    std::int64_t Error_Offset() const override;
};

// A new UTF-8 encoder, initialized with Flags.
QORVI_API Encoder_Access Factory(Converter_Flags Flags);

} // namespace Qorvi::Strings::Converters::Encoders::UTF8
