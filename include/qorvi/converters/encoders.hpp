// Encoders: turning characters and strings into bytes, in any of the encodings the decoders
// read, appended to a Stream_Element_Vector.
//
// A client Initializes a Virtual_String_Encoder with an encoding label (any of the 91 labels
// the decoders accept, normalised the same way: "UTF-8", "utf8", "Shift_JIS", "GB18030", ...),
// calls Encode for each piece of text, and looks at Has_Error, Error_Message and Error_Offset.
// A character the encoding can not write never raises: the first one is recorded and, by
// default, written as the decimal character reference "&#NNNN;" (so no text is lost silently);
// with STOP_ON_ERROR encoding stops before it, keeping the bytes of what precedes it, and
// nothing more is written until Reset_State. With PROCESS_BOM the UTF-8 encoder begins its
// output with the byte order mark EF BB BF, once; the other encodings have no byte order mark
// and ignore the flag.
//
//     Virtual_String_Encoder encoder;
//     encoder.Initialize(Virtual_String("Shift_JIS"));
//     Stream_Element_Vector bytes = encoder.Encode(Virtual_String(U"\u65E5\u672C"));
//     // 93 FA 96 7B; encoder.Has_Error () is false.
#pragma once

#include <cstdint>
#include <memory>
#include <qorvi/converters/converter_flags.hpp>
#include <qorvi/converters/decoders.hpp>
#include <qorvi/strings/internal/utf8_string_data.hpp>
#include <qorvi/strings/stream_element_vector.hpp>
#include <qorvi/strings/virtual_string.hpp>
#include <string_view>

namespace Qorvi::Strings::Converters::Encoders {

using Implementation::UTF8_Strings::UTF8_String_Data;
using Stream_Element_Vectors::Stream_Element_Vector;

// The character written as byte order mark.
inline constexpr Virtual_Character Zero_Width_No_Break_Space_Character = 0xFEFF;

// The interface of every encoder. Encoders are not copyable; one object is used by one thread
// at a time.
class QORVI_API Abstract_Encoder {
public:
    // Stores Flags and applies Reset_State.
    virtual void Initialize(Converter_Flags Flags) = 0;
    // Appends the bytes of one character to Target (the byte order mark first, when due). A
    // value that is not a Unicode scalar value raises Constraint_Error and appends nothing.
    virtual void Encode(Virtual_Character Item, Stream_Element_Vector& Target) = 0;
    // Appends the byte order mark when due, then each character of Source, stopping early when
    // Has_Error answers true before a character. The encoders of this library replace this loop
    // by faster ones that follow their own error rule (see above).
    virtual void Encode(const UTF8_String_Data& Source, Stream_Element_Vector& Target);
    // Whether a character could not be encoded since creation or the last Reset_State.
    virtual bool Has_Error() const = 0;
    // A text for the first error ("Unmappable character U+0101"), empty when there is none.
    virtual Virtual_String Error_Message() const = 0;
    // Makes the byte order mark due again when PROCESS_BOM is set, forgets the error and
    // restarts the count of Error_Offset.
    virtual void Reset_State();
    // The offset of the first character that could not be encoded, in UTF-8 code units from the
    // first character given to Encode since creation or the last Reset_State (so, for text read
    // from UTF-8, the offset of its first byte in the input); -1 when there is none.
    virtual std::int64_t Error_Offset() const = 0;

    virtual ~Abstract_Encoder();

    Abstract_Encoder(const Abstract_Encoder&) = delete;
    Abstract_Encoder& operator=(const Abstract_Encoder&) = delete;

protected:
    Abstract_Encoder() = default;

    Converter_Flags Flags;
    // The byte order mark has been written, or is not wanted.
    bool BOM_Written = true;
};

// The factory registered for a normalised label (see Decoders::Registry), or null when there is
// none.
QORVI_API Encoder_Factory Find_Factory(std::string_view Name) noexcept;

// The public encoding object: holds the encoder chosen by Initialize, or none.
class QORVI_API Virtual_String_Encoder {
public:
    // Without an encoder.
    Virtual_String_Encoder() noexcept;
    ~Virtual_String_Encoder();
    Virtual_String_Encoder(const Virtual_String_Encoder&) = delete;
    Virtual_String_Encoder& operator=(const Virtual_String_Encoder&) = delete;

    // Drops the encoder held, if any, then creates the encoder for Encoding (normalised with
    // To_Encoding_Name and looked up among the 91 labels, like the decoders' labels). An
    // unknown or malformed label leaves Self without an encoder; nothing is raised.
    void Initialize(const Virtual_String& Encoding,
                    Converter_Flags Flags = Default_Converter_Flags);

    // Whether Self holds an encoder.
    bool Is_Valid() const noexcept;

    // Appends the bytes of Item to Target; nothing without an encoder. A value that is not a
    // Unicode scalar value (a surrogate, or above U+10FFFF) raises Constraint_Error and
    // appends nothing.
    void Encode(Virtual_Character Item, Stream_Element_Vector& Target);
    // Appends the bytes of Item to Target; nothing for an empty Item (not even a byte order
    // mark that is due) or without an encoder.
    void Encode(const Virtual_String& Item, Stream_Element_Vector& Target);
    // The bytes of Item in a new vector; an empty vector without an encoder.
    Stream_Element_Vector Encode(Virtual_Character Item);
    // The bytes of Item in a new vector, which holds just the byte order mark for an empty Item
    // when one is due; an empty vector without an encoder.
    Stream_Element_Vector Encode(const Virtual_String& Item);

    // The encoder's Has_Error; false without an encoder.
    bool Has_Error() const;
    // The encoder's error message; empty without an encoder.
    Virtual_String Error_Message() const;
    // The encoder's Error_Offset; -1 without an encoder.
    std::int64_t Error_Offset() const;
    // Makes the encoder ready for an unrelated stream; nothing without an encoder.
    void Reset_State();

private:
    Encoder_Access Encoder;
};

} // namespace Qorvi::Strings::Converters::Encoders
