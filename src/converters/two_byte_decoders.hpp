// Internal: not part of the stable interface; it may change in any release.
// The frame of the double-byte decoders (Shift_JIS, EUC-JP, GB18030): a fast loop over the
// input that needs no state, a state machine for the rest, and the recording of errors. Each
// encoding supplies its own rules and tables. Internal to the library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <qorvi/converters/internal/decoder_output.hpp>
#include <span>

namespace Qorvi::Implementation::Two_Byte_Decoders {

using Decoder_Output::Output;

// A table of 256 values, one per byte, computed at compile time.
struct Byte_Table {
    std::uint32_t Value[256];
    constexpr std::uint32_t operator[](std::uint8_t Byte) const noexcept { return Value[Byte]; }
};

// Added to a pointer part for a byte that can not take that place: any pointer with it is
// beyond every index table.
inline constexpr std::uint32_t Not_A_Pointer = 0x40000;

// Bytes First .. Last, whose pointer part is (byte - Offset) times the table's scale.
struct Byte_Range {
    std::uint32_t First;
    std::uint32_t Last;
    std::uint32_t Offset;
};

// The pointer parts of the bytes of one place of a pair (the lead or the trail): a pair's
// pointer is the sum of its two parts. A byte in none of Ranges gives Not_A_Pointer.
constexpr Byte_Table Pointer_Parts(std::uint32_t Scale, std::initializer_list<Byte_Range> Ranges) {
    Byte_Table table{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        table.Value[byte] = Not_A_Pointer;
        for (const Byte_Range& range : Ranges) {
            if (byte >= range.First && byte <= range.Last) {
                table.Value[byte] = (byte - range.Offset) * Scale;
                break;
            }
        }
    }
    return table;
}

// The Japanese encodings read the bytes 0x5C and 0x7E as the JIS X 0201 Roman forms U+00A5 YEN
// SIGN and U+203E OVERLINE, and the other bytes below 0x80 as ASCII.
constexpr bool Is_JIS_Roman_ASCII(std::uint8_t Byte) noexcept {
    return Byte < 0x80 && Byte != 0x5C && Byte != 0x7E;
}
// The character of a byte below 0x80 in the Japanese encodings.
constexpr Virtual_Character JIS_Roman(std::uint8_t Byte) noexcept {
    return Byte == 0x5C ? 0x00A5 : Byte == 0x7E ? 0x203E : Byte;
}

// The half-width katakana of JIS X 0201, bytes 0xA1 .. 0xDF, are U+FF61 .. U+FF9F: single bytes
// in Shift_JIS, the byte after 0x8E in EUC-JP.
constexpr bool Is_JIS_Katakana(std::uint8_t Byte) noexcept {
    return Byte >= 0xA1 && Byte <= 0xDF;
}
constexpr Virtual_Character JIS_Katakana(std::uint8_t Byte) noexcept {
    return 0xFF61 + (Byte - 0xA1U);
}

// A character that the fast loop decodes outside the index of pairs.
struct Plain_Sequence {
    // The character in packed form (as Decoder_Output::Pack_BMP_Character makes it), or 0 when
    // the state machine must take the byte.
    std::uint32_t Packed;
    // How many input bytes the character takes.
    std::uint32_t Length;
};

// Decodes from First while the input needs no state and has no error, and returns where it
// stopped: Last, or a byte that the state machine must take. Rules gives:
//   static bool Is_Copied(std::uint8_t Byte): whether Byte is a character below 0x80 of the
//     same value;
//   static std::uint32_t Pointer(std::uint8_t Lead, std::uint8_t Trail): the index pointer of a
//     pair, Index_Size or more when the bytes can not make a pair;
//   static constexpr std::uint32_t Index_Size;
//   static constexpr bool Index_Has_Gaps: whether some pointers below Index_Size have no
//     character;
//   static const std::uint32_t* Packed_Index(): the index in packed form, 0 for no character;
//   static Plain_Sequence Special(const std::uint8_t* At, const std::uint8_t* Last): the
//     character at At when it is not copied and does not start a pair with a character,
//     reading no further than Last.
template <class Rules>
const std::uint8_t* Decode_Plain(const std::uint8_t* First, const std::uint8_t* Last, Output& Out) {
    constexpr std::ptrdiff_t block = 1024; // input bytes per reservation, at most 3 units each
    constexpr std::size_t reserved = 3 * block + 3; // a pair may end past the block
    static_assert(reserved <= Output::Buffer_Size);
    const std::uint32_t* const packed_index = Rules::Packed_Index();
    const std::uint8_t* p = First;
    while (p != Last) {
        const std::uint8_t* const block_end = p + std::min(Last - p, block);
        std::uint8_t* w = Out.Reserve(reserved);
        std::ptrdiff_t characters = 0;
        while (p < block_end) {
            const std::uint8_t byte = *p;
            if (Rules::Is_Copied(byte)) {
                *w++ = byte;
                ++p;
                ++characters;
                continue;
            }
            // The fourth byte of each packed character lands in the slack.
            const std::uint32_t pointer =
                Last - p >= 2 ? Rules::Pointer(byte, p[1]) : Rules::Index_Size;
            if (pointer < Rules::Index_Size) [[likely]] {
                const std::uint32_t packed = packed_index[pointer];
                if (!Rules::Index_Has_Gaps || packed != 0) [[likely]] {
                    w = Decoder_Output::Put_Packed(w, packed);
                    p += 2;
                    ++characters;
                    continue;
                }
            }
            const Plain_Sequence special = Rules::Special(p, Last);
            if (special.Packed == 0) {
                break;
            }
            w = Decoder_Output::Put_Packed(w, special.Packed);
            p += special.Length;
            ++characters;
        }
        Out.Commit(w, characters);
        if (p < block_end) {
            return p;
        }
    }
    return p;
}

// A double-byte decoder. Rules is the encoding's decoder class, derived from this one; beside
// the rules of Decode_Plain it gives:
//   bool Idle() const: whether no sequence is under way;
//   void Clear(): forgets the sequence under way;
//   bool Step(std::uint8_t Byte, Output& Out): takes one byte that the fast loop left (or that
//     follows a lead), calling Report_Error for an error; true when decoding must stop.
// Its error message is Decoder_Output::Sequence_Error_Message.
template <class Rules>
class Two_Byte_Decoder : public Decoder_Output::Recording_Decoder {
public:
    void Decode(std::span<const std::uint8_t> Source, bool End_Of_Data,
                UTF8_Strings::UTF8_String_Data& Target) final {
        if (Stopped()) {
            return;
        }
        Output out(Target);
        const std::uint8_t* const first = Source.data();
        const std::uint8_t* p = first;
        const std::uint8_t* const last = p + Source.size();
        while (p != last) {
            if (rules().Idle()) {
                p = Decode_Plain<Rules>(p, last, out);
                if (p == last) {
                    break;
                }
                // A sequence (or an error) begins at this byte.
                Sequence_Start = Stream_Position + (p - first);
            }
            if (rules().Step(*p++, out)) {
                return;
            }
        }
        if (!rules().Idle() && Ends_Sequences(End_Of_Data)) {
            rules().Clear();
            Report_Error(out);
        }
        Stream_Position += last - first;
    }
    void Reset_State() final {
        rules().Clear();
        Clear_Error();
    }

protected:
    explicit Two_Byte_Decoder(Converter_Flags Given_Flags) noexcept
        : Recording_Decoder(Given_Flags, Decoder_Output::Sequence_Error_Message) {}

    // Records an error of the sequence under way (its offset is where that sequence began);
    // true when decoding must stop (the state is then cleared), otherwise U+FFFD has been
    // appended.
    bool Report_Error(Output& Out) {
        if (Recording_Decoder::Report_Error(Out, Sequence_Start)) {
            rules().Clear();
            return true;
        }
        return false;
    }

private:
    // The offset in the stream of the first byte of the sequence under way, or of the byte
    // being examined when none is.
    std::int64_t Sequence_Start = 0;

    Rules& rules() noexcept { return static_cast<Rules&>(*this); }
    const Rules& rules() const noexcept { return static_cast<const Rules&>(*this); }
};

} // namespace Qorvi::Implementation::Two_Byte_Decoders
