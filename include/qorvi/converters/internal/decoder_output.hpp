// Internal: not part of the stable interface; it may change in any release.
// What the decoders share: appending their characters to string data through a small buffer,
// the packed UTF-8 form their fast loops store, and the recording of errors. Internal to the
// library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <qorvi/base.hpp>
#include <qorvi/converters/decoders.hpp>
#include <qorvi/strings/internal/utf8_string_data.hpp>
#include <qorvi/strings/internal/utf8_string_edits.hpp>
#include <span>

namespace Qorvi::Implementation::Decoder_Output {

using UTF8_Strings::UTF8_String_Data;

// The UTF-8 form of a BMP character (Code <= 0xFFFF) packed as the fast loops store characters:
// the code units in the low three bytes, first unit lowest, and their count in the top byte.
// The three-byte form, the one of nearly every character of the double-byte encodings, comes
// first.
constexpr std::uint32_t Pack_BMP_Character(std::uint32_t Code) noexcept {
    if (Code >= 0x800) [[likely]] {
        return (0xE0U | Code >> 12) | (0x80U | (Code >> 6 & 0x3FU)) << 8 |
               (0x80U | (Code & 0x3FU)) << 16 | 3U << 24;
    }
    if (Code >= 0x80) {
        return (0xC0U | Code >> 6) | (0x80U | (Code & 0x3FU)) << 8 | 2U << 24;
    }
    return Code | 1U << 24;
}

// Writes a packed character (as Pack_BMP_Character makes them) at Target with one four-byte
// store (the bytes after the character are scratch) and returns the end of the character.
inline std::uint8_t* Put_Packed(std::uint8_t* Target, std::uint32_t Packed) noexcept {
    std::memcpy(Target, &Packed, 4);
    return Target + (Packed >> 24);
}

// The longest run the fast paths hand over at once, so that its size and character count fit
// the 32-bit counts of string data. It is large on purpose: room for a run is taken at once, and
// a long text taken in many short runs would make its string grow (and be copied) many times.
inline constexpr std::ptrdiff_t Max_Run = std::ptrdiff_t{1} << 30;

// Appends a decoder's characters to the target string data. Appending each character on its
// own costs a trip through the editing operations' growth check per character, which would
// dominate decoding; so characters are encoded into a small buffer (with the library's UTF-8
// encoder) and the buffer is appended with the editing operations' Append of valid UTF-8,
// which keeps Size, Length and the terminating zero right. Long runs of input that are
// already well-formed UTF-8 are checked and appended straight from the input.
//
// Fast loops write into the buffer through a local pointer: Reserve gives room, Commit says how
// far they wrote and how many characters that was. Keeping the position in a local variable
// matters: stores through a byte pointer may alias any member, so a member position would be
// reloaded after every store.
//
// The buffer is flushed when it fills, by Flush, and when the Output goes out of scope (unless
// an exception is leaving the scope: the target is then left as the last flush made it).
class Output {
public:
    static constexpr std::size_t Buffer_Size = 4096;
    // Bytes that may be written past a reserved area (by 4- and 16-byte stores).
    static constexpr std::size_t Slack = 16;

    explicit Output(UTF8_String_Data& Into) noexcept
        : Target(Into), Exceptions_At_Start(std::uncaught_exceptions()) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() noexcept(false) {
        if (std::uncaught_exceptions() == Exceptions_At_Start) {
            Flush();
        }
    }

    // Where to write at least Size code units (Size <= Buffer_Size), plus Slack scratch bytes.
    std::uint8_t* Reserve(std::size_t Size) {
        if (Used + Size > Buffer_Size) {
            Flush();
        }
        return Buffer + Used;
    }
    // The code units up to End, written after Reserve, make Characters characters.
    void Commit(std::uint8_t* End, std::ptrdiff_t Characters) noexcept {
        Used = static_cast<std::size_t>(End - Buffer);
        Count += static_cast<Character_Count>(Characters);
    }

    void Character(Virtual_Character Code) {
        std::uint8_t* at = Reserve(4);
        Commit(at + UTF8_Encoding::Encode(Code, at), 1);
    }

    // Appends the longest prefix of the Size code units at Data (Size <= Max_Run) that is
    // complete, well-formed UTF-8, checked and copied in one pass, and returns its size.
    std::ptrdiff_t Well_Formed_Text(const std::uint8_t* Data, std::ptrdiff_t Size) {
        const auto size = static_cast<std::size_t>(Size);
        if (size <= Small_Run) {
            std::uint8_t* at = Reserve(size);
            const UTF8_Encoding::Well_Formed_Prefix prefix =
                UTF8_Encoding::Copy_Well_Formed_Prefix(Data, size, at);
            Commit(at + prefix.Size, static_cast<std::ptrdiff_t>(prefix.Characters));
            return static_cast<std::ptrdiff_t>(prefix.Size);
        }
        Flush();
        return static_cast<std::ptrdiff_t>(
            UTF8_Strings::Mutable_Operations::Append_Well_Formed_Prefix(
                Target, UTF8_Strings::UTF8_Code_Unit_Array(Data, size)));
    }

    void Flush() {
        if (Used != 0) {
            UTF8_Strings::Mutable_Operations::Append(
                Target, UTF8_Strings::UTF8_Code_Unit_Array(Buffer, Used), Count);
            Used = 0;
            Count = 0;
        }
    }

private:
    static constexpr std::size_t Small_Run = 256; // runs up to this size go through the buffer

    UTF8_String_Data& Target;
    int Exceptions_At_Start;
    std::size_t Used = 0;
    Character_Count Count = 0;
    std::uint8_t Buffer[Buffer_Size + Slack];
};

// The message of the decoders whose errors are broken sequences (UTF-8 and the double-byte
// encodings). Callers compare it as it is written, so its spelling stays.
inline constexpr char Sequence_Error_Message[] = "Iff-formed sequence";

// The part of a decoder that records errors: its flags, whether an error has been met since
// creation or the last Reset_State, where the first one was, and the message for it. Each error
// writes U+FFFD, or, with STOP_ON_ERROR, stops decoding until Reset_State. Offsets are counted in
// the whole stream: Stream_Position is the offset of the first byte of the current Decode call,
// which each decoder advances by the size of its Source when a call ends.
class Recording_Decoder : public Qorvi::Strings::Converters::Decoders::Abstract_Decoder {
public:
    bool Has_Error() const final { return Error_At >= 0; }
    Qorvi::Strings::Virtual_String Error_Message() const final {
        return Has_Error() ? Qorvi::Strings::Virtual_String(Message)
                           : Qorvi::Strings::Virtual_String();
    }
    std::int64_t Error_Offset() const final { return Error_At; }

protected:
    using Converter_Flag = Qorvi::Strings::Converters::Converter_Flag;
    using Converter_Flags = Qorvi::Strings::Converters::Converter_Flags;

    // Message is the text of every error (a string literal).
    Recording_Decoder(Converter_Flags Given_Flags, const char* Given_Message) noexcept
        : Flags(Given_Flags), Message(Given_Message) {}

    // Whether an error has stopped decoding: Decode then does nothing.
    bool Stopped() const noexcept { return Has_Error() && Flags[Converter_Flag::STOP_ON_ERROR]; }
    // Whether a sequence left unfinished at the end of a Decode call is an error of that call:
    // at the end of the data, and at the end of every call for a STATELESS decoder.
    bool Ends_Sequences(bool End_Of_Data) const noexcept {
        return End_Of_Data || Flags[Converter_Flag::STATELESS];
    }
    // Records an error whose sequence begins at Offset in the stream (kept for the first error
    // only); true when decoding must stop, otherwise U+FFFD has been appended.
    bool Report_Error(Output& Out, std::int64_t Offset) {
        if (Error_At < 0) {
            Error_At = Offset;
        }
        if (Flags[Converter_Flag::STOP_ON_ERROR]) {
            return true;
        }
        Out.Character(Qorvi::Strings::Converters::Decoders::Replacement_Character);
        return false;
    }
    // Forgets the error and restarts the count of offsets.
    void Clear_Error() noexcept {
        Error_At = -1;
        Stream_Position = 0;
    }

    const Converter_Flags Flags;
    // The offset in the stream of the first byte of the current Decode call.
    std::int64_t Stream_Position = 0;

private:
    const char* const Message;
    std::int64_t Error_At = -1;
};

} // namespace Qorvi::Implementation::Decoder_Output
