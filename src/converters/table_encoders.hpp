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
#include <cstring>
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

// Writes a table value (see Encode_Table): one byte, or two with the first in the low half. Two
// bytes are always stored (the caller has room for them), so that the write does not branch.
inline std::uint8_t* Put_Table_Value(std::uint8_t* Target, std::uint16_t Value) noexcept {
    Target[0] = static_cast<std::uint8_t>(Value);
    Target[1] = static_cast<std::uint8_t>(Value >> 8);
    return Target + 1 + (Value > 0xFF);
}

// Writes a four-byte sequence given as one value, the first byte highest.
inline std::uint8_t* Put_Four_Bytes(std::uint8_t* Target, std::uint32_t Value) noexcept {
    Target[0] = static_cast<std::uint8_t>(Value >> 24);
    Target[1] = static_cast<std::uint8_t>(Value >> 16);
    Target[2] = static_cast<std::uint8_t>(Value >> 8);
    Target[3] = static_cast<std::uint8_t>(Value);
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

// An encoder whose mapping is the table Rules::Table (an Encode_Table) and, for the characters
// it does not hold, Rules::Beyond(Code): a four-byte sequence as Put_Four_Bytes takes it, or 0
// when the encoding can not write the character. Characters below U+0080 are single bytes of
// the same value in every encoding here. PROCESS_BOM and STATELESS have no effect: these
// encodings have no byte order mark and no state between characters.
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
        const std::uint16_t value = Item < 0x80      ? static_cast<std::uint16_t>(Item)
                                    : Item <= 0xFFFF ? Rules::Table(Item)
                                                     : 0;
        const std::uint32_t four = value == 0 && Item != 0 ? Rules::Beyond(Item) : 0;
        if (value == 0 && Item != 0 && four == 0) {
            if (Unmappable(Item, Position, Target)) {
                return;
            }
        } else {
            std::uint8_t* const at = Vector_Internals::Reserve_Append(Target, 4);
            std::uint8_t* const end =
                four != 0 ? Put_Four_Bytes(at, four) : Put_Table_Value(at, value);
            Vector_Internals::Commit_Append(Target, end - at);
        }
        Position += Item < 0x80 ? 1 : Item < 0x800 ? 2 : Item < 0x10000 ? 3 : 4;
    }

    // The code units of Source are well-formed UTF-8 (string data always is), so characters
    // are read without checks.
    void Encode(const UTF8_String_Data& Source, Stream_Element_Vector& Target) override {
        if (Stopped()) {
            return;
        }
        // The table's arrays in locals: the byte stores below may alias anything, so members
        // or globals would be read again after each one.
        const std::uint16_t* const pages = Rules::Table.Pages;
        const std::uint16_t* const codes = Rules::Table.Codes;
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
                    // ASCII, eight units at a time while they last (markup, Latin text).
                    *w++ = lead;
                    ++p;
                    while (block_end - p >= 8) {
                        std::uint64_t word;
                        std::memcpy(&word, p, sizeof word);
                        if ((word & 0x8080'8080'8080'8080U) != 0) {
                            break;
                        }
                        std::memcpy(w, &word, sizeof word);
                        p += 8;
                        w += 8;
                    }
                    continue;
                }
                // The page is that of the units before the last (Code >> 6), the entry that of
                // the last unit's low six bits; with the units' known ranges (leads E0 .. EF or
                // C2 .. DF, others 80 .. BF) both indexes are sums, without masks. The code
                // point is only put together when the table has nothing.
                if (static_cast<std::uint8_t>(lead - 0xE0) < 0x10) { // three units
                    // A run of them, the bulk of CJK text, in a loop of its own.
                    std::uint16_t value = 0;
                    do {
                        const std::size_t page = pages[(std::size_t{*p} << 6) + p[1] - 0x3880];
                        value = codes[(page << 6) + p[2] - 0x80];
                        if (value == 0) [[unlikely]] {
                            break;
                        }
                        w = Put_Table_Value(w, value);
                        p += 3;
                    } while (p < block_end && static_cast<std::uint8_t>(*p - 0xE0) < 0x10);
                    if (value != 0) [[likely]] {
                        continue;
                    }
                    length = 3;
                } else if (lead < 0xE0) { // two units
                    const std::size_t page = pages[std::size_t{lead} - 0xC0];
                    const std::uint16_t value = codes[(page << 6) + p[1] - 0x80];
                    if (value != 0) [[likely]] {
                        w = Put_Table_Value(w, value);
                        p += 2;
                        continue;
                    }
                    length = 2;
                } else {
                    length = 4;
                }
                // (A run of three-unit characters may have moved p past the first lead.)
                const std::uint32_t first_unit = *p;
                code_point = length == 2 ? (first_unit & 0x1FU) << 6 | (p[1] & 0x3FU)
                             : length == 3
                                 ? (first_unit & 0x0FU) << 12 | (p[1] & 0x3FU) << 6 | (p[2] & 0x3FU)
                                 : (first_unit & 0x07U) << 18 | (p[1] & 0x3FU) << 12 |
                                       (p[2] & 0x3FU) << 6 | (p[3] & 0x3FU);
                const std::uint32_t four = Rules::Beyond(code_point);
                if (four == 0) [[unlikely]] {
                    break;
                }
                w = Put_Four_Bytes(w, four);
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
