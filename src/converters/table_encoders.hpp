// Internal: not part of the stable interface; it may change in any release.
// The frame of the encoders other than UTF-8: a fast loop over the UTF-8 code units of a string
// that writes straight into the target vector, the encoding of one character, and the recording
// of the first character that can not be encoded. Each encoding supplies its mapping. Internal
// to the library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <qorvi/base.hpp>
#include <qorvi/converters/encoders.hpp>
#include <string>
#include <string_view>

namespace Qorvi::Implementation::Table_Encoders {

using Qorvi::Strings::Converters::Converter_Flag;
using Qorvi::Strings::Converters::Converter_Flags;
using Qorvi::Strings::Converters::Encoders::Abstract_Encoder;
using Qorvi::Strings::Converters::Encoders::Stream_Element_Vector;
using Qorvi::Strings::Converters::Encoders::UTF8_String_Data;
namespace Vector_Internals = Qorvi::Stream_Element_Vectors::Internals;

// The bytes of a character as the mappings give them: below 0x100 one byte, below 0x10000 two
// bytes (the high one first), otherwise four bytes (the highest first). 0 is no mapping.
inline std::uint8_t* Put_Code(std::uint8_t* Target, std::uint32_t Code) noexcept {
    if (Code < 0x100) {
        *Target = static_cast<std::uint8_t>(Code);
        return Target + 1;
    }
    if (Code < 0x10000) {
        Target[0] = static_cast<std::uint8_t>(Code >> 8);
        Target[1] = static_cast<std::uint8_t>(Code);
        return Target + 2;
    }
    Target[0] = static_cast<std::uint8_t>(Code >> 24);
    Target[1] = static_cast<std::uint8_t>(Code >> 16);
    Target[2] = static_cast<std::uint8_t>(Code >> 8);
    Target[3] = static_cast<std::uint8_t>(Code);
    return Target + 4;
}

// The WHATWG Encoding Standard's "html" error mode: "&#" the decimal code point ";".
inline void Put_Character_Reference(Virtual_Character Item, Stream_Element_Vector& Target) {
    const std::string text = "&#" + std::to_string(static_cast<std::uint32_t>(Item)) + ";";
    std::uint8_t* at =
        Vector_Internals::Reserve_Append(Target, static_cast<std::int64_t>(text.size()));
    std::copy(text.begin(), text.end(), at);
    Vector_Internals::Commit_Append(Target, static_cast<std::int64_t>(text.size()));
}

// An encoder whose mapping is Rules::Map(Code): the bytes of a character at or above U+0080 (a
// Unicode scalar value) as Put_Code takes them, 0 when the encoding has none. Characters below
// U+0080 are single bytes of the same value in every encoding here. PROCESS_BOM and STATELESS
// have no effect: these encodings have no byte order mark and no state between characters.
template <class Rules>
class Table_Encoder final : public Abstract_Encoder {
public:
    void Initialize(Converter_Flags New_Flags) override {
        Flags = New_Flags;
        Reset_State();
    }

    void Encode(Virtual_Character Item, Stream_Element_Vector& Target) override {
        if (!Qorvi::Is_Scalar_Value(Item)) {
            throw Constraint_Error("not a Unicode scalar value");
        }
        if (Stopped()) {
            return;
        }
        const std::uint32_t code = Item < 0x80 ? Item : Rules::Map(Item);
        if (code == 0 && Item != 0) {
            if (Unmappable(Item, Position, Target)) {
                return;
            }
        } else {
            std::uint8_t* const at = Vector_Internals::Reserve_Append(Target, 4);
            Vector_Internals::Commit_Append(Target, Put_Code(at, code) - at);
        }
        Position += Item < 0x80 ? 1 : Item < 0x800 ? 2 : Item < 0x10000 ? 3 : 4;
    }

    // The code units of Source are well-formed UTF-8 (string data always is), so characters
    // are read without checks.
    void Encode(const UTF8_String_Data& Source, Stream_Element_Vector& Target) override {
        if (Stopped()) {
            return;
        }
        const std::uint8_t* const first = Source.Storage_Address;
        const std::uint8_t* p = first;
        const std::uint8_t* const last = first + Source.Size;
        // Input units per reservation. A unit gives at most two bytes (four bytes come from a
        // character of two units or more); a character may run three units past the block.
        constexpr std::ptrdiff_t block = 16384;
        while (p != last) {
            const std::uint8_t* const block_end = p + std::min(last - p, block);
            std::uint8_t* const start =
                Vector_Internals::Reserve_Append(Target, 2 * (block_end - p) + 8);
            std::uint8_t* w = start;
            Virtual_Character code_point = 0;
            int length = 0;
            while (p < block_end) {
                const std::uint8_t lead = *p;
                if (lead < 0x80) {
                    *w++ = lead;
                    ++p;
                    continue;
                }
                if (lead < 0xE0) {
                    code_point = (lead & 0x1FU) << 6 | (p[1] & 0x3FU);
                    length = 2;
                } else if (lead < 0xF0) {
                    code_point = (lead & 0x0FU) << 12 | (p[1] & 0x3FU) << 6 | (p[2] & 0x3FU);
                    length = 3;
                } else {
                    code_point = (lead & 0x07U) << 18 | (p[1] & 0x3FU) << 12 | (p[2] & 0x3FU) << 6 |
                                 (p[3] & 0x3FU);
                    length = 4;
                }
                const std::uint32_t code = Rules::Map(code_point);
                if (code == 0) [[unlikely]] {
                    break;
                }
                w = Put_Code(w, code);
                p += length;
            }
            Vector_Internals::Commit_Append(Target, w - start);
            if (p < block_end) { // the character at p can not be encoded
                if (Unmappable(code_point, Position + (p - first), Target)) {
                    Position += p - first;
                    return;
                }
                p += length;
            }
        }
        Position += last - first;
    }

    bool Has_Error() const override { return Error_At >= 0; }

    Qorvi::Strings::Virtual_String Error_Message() const override {
        if (!Has_Error()) {
            return {};
        }
        char text[40];
        std::snprintf(text, sizeof text, "Unmappable character U+%04X",
                      static_cast<unsigned>(Error_Character));
        return Qorvi::Strings::Virtual_String(std::string_view(text));
    }

    void Reset_State() override {
        BOM_Written = true;
        Position = 0;
        Error_At = -1;
        Error_Character = 0;
    }

    std::int64_t Error_Offset() const override { return Error_At; }

private:
    bool Stopped() const noexcept { return Has_Error() && Flags[Converter_Flag::STOP_ON_ERROR]; }

    // Item at Offset can not be encoded: records the first such character; true when encoding
    // must stop, otherwise its character reference has been appended.
    bool Unmappable(Virtual_Character Item, std::int64_t Offset, Stream_Element_Vector& Target) {
        if (Error_At < 0) {
            Error_At = Offset;
            Error_Character = Item;
        }
        if (Flags[Converter_Flag::STOP_ON_ERROR]) {
            return true;
        }
        Put_Character_Reference(Item, Target);
        return false;
    }

    // UTF-8 code units of the characters taken since the last Reset_State.
    std::int64_t Position = 0;
    std::int64_t Error_At = -1;
    Virtual_Character Error_Character = 0;
};

// A new encoder of Rules, initialized with Flags.
template <class Rules>
Qorvi::Strings::Converters::Encoders::Encoder_Access Make(Converter_Flags Flags) {
    auto encoder = std::make_unique<Table_Encoder<Rules>>();
    encoder->Initialize(Flags);
    return encoder;
}

} // namespace Qorvi::Implementation::Table_Encoders
