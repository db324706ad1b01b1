// What the fuzz targets share: the entry points every target defines, reading structured values
// from the fuzzer's bytes, a UTF-8 codec of their own (written independently of the library's,
// so that its results can be checked against it) and the check that stops on a failed property.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <qorvi/base.hpp>
#include <qorvi/strings/conversions.hpp>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

namespace Fuzz {

// A failed property: the message goes to standard error and the process aborts, which the
// fuzzer (and the sanitizers' replay) reports as a finding with the input that caused it.
[[noreturn]] inline void Fail(const char* What, const char* File, int Line) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", File, Line, What);
    std::abort();
}

#define FUZZ_CHECK(Condition)                                                                      \
    do {                                                                                           \
        if (!(Condition)) {                                                                        \
            ::Fuzz::Fail(#Condition, __FILE__, __LINE__);                                          \
        }                                                                                          \
    } while (false)

#define FUZZ_FAIL(Message) ::Fuzz::Fail(Message, __FILE__, __LINE__)

// Runs Body, which must raise an exception of type Expected; anything else (no exception, or
// another one) is a finding.
template <typename Expected, typename Body>
void Expect_Raise(Body&& Run, const char* What, const char* File, int Line) {
    try {
        Run();
    } catch (const Expected&) {
        return;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s:%d: %s raised an unexpected exception: %s\n", File, Line, What,
                     error.what());
        std::abort();
    }
    std::fprintf(stderr, "%s:%d: %s did not raise\n", File, Line, What);
    std::abort();
}

#define FUZZ_EXPECT_RAISE(Expected, Statement)                                                     \
    ::Fuzz::Expect_Raise<Expected>([&] { Statement; }, #Statement, __FILE__, __LINE__)

// Reads values off the front of the fuzzer's bytes; past the end every value is 0.
class Reader {
public:
    Reader(const std::uint8_t* Data, std::size_t Size) noexcept : data(Data), size(Size) {}

    bool Empty() const noexcept { return at >= size; }
    std::size_t Remaining() const noexcept { return size - at; }

    std::uint8_t Byte() noexcept { return at < size ? data[at++] : 0; }
    std::uint32_t U16() noexcept {
        const std::uint32_t low = Byte();
        return low | static_cast<std::uint32_t>(Byte()) << 8;
    }
    // A value in 0 .. Limit - 1 (Limit > 0).
    std::size_t Below(std::size_t Limit) noexcept { return U16() % Limit; }
    bool Bit() noexcept { return (Byte() & 1) != 0; }

    // The next Count bytes (fewer at the end).
    std::string_view Bytes(std::size_t Count) noexcept {
        const std::size_t taken = Count < Remaining() ? Count : Remaining();
        const std::string_view result(reinterpret_cast<const char*>(data + at), taken);
        at += taken;
        return result;
    }
    std::string_view Rest() noexcept { return Bytes(Remaining()); }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

// The code points of Text when it is well-formed UTF-8 (shortest forms, no surrogates, nothing
// above U+10FFFF), nothing otherwise. Written from the table of well-formed byte sequences of
// the Unicode Standard (Table 3-7), byte by byte. For ill-formed Text, *Error_At (when given)
// := the offset of the first byte that does not start a well-formed sequence.
inline std::optional<std::u32string> Decode_UTF8(std::string_view Text,
                                                 std::size_t* Error_At = nullptr) {
    std::u32string result;
    result.reserve(Text.size());
    std::size_t at = 0;
    const auto unit = [&](std::size_t Index) -> std::uint32_t {
        return Index < Text.size() ? static_cast<unsigned char>(Text[Index]) : 0x100;
    };
    const auto fail = [&]() -> std::optional<std::u32string> {
        if (Error_At != nullptr) {
            *Error_At = at;
        }
        return std::nullopt;
    };
    while (at < Text.size()) {
        const std::uint32_t b0 = unit(at);
        if (b0 < 0x80) {
            result.push_back(b0);
            at += 1;
            continue;
        }
        std::size_t length;
        std::uint32_t low = 0x80; // bounds of the second byte
        std::uint32_t high = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            low = b0 == 0xE0 ? 0xA0 : 0x80;
            high = b0 == 0xED ? 0x9F : 0xBF;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            low = b0 == 0xF0 ? 0x90 : 0x80;
            high = b0 == 0xF4 ? 0x8F : 0xBF;
        } else {
            return fail();
        }
        const std::uint32_t b1 = unit(at + 1);
        if (b1 < low || b1 > high) {
            return fail();
        }
        std::uint32_t code = length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        code = code << 6 | (b1 & 0x3F);
        for (std::size_t k = 2; k < length; ++k) {
            const std::uint32_t b = unit(at + k);
            if (b < 0x80 || b > 0xBF) {
                return fail();
            }
            code = code << 6 | (b & 0x3F);
        }
        result.push_back(code);
        at += length;
    }
    return result;
}

inline std::string Encode_UTF8(std::u32string_view Text) {
    std::string result;
    for (const char32_t c : Text) {
        const auto code = static_cast<std::uint32_t>(c);
        if (code < 0x80) {
            result.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            result.push_back(static_cast<char>(0xC0 | code >> 6));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            result.push_back(static_cast<char>(0xE0 | code >> 12));
            result.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            result.push_back(static_cast<char>(0xF0 | code >> 18));
            result.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return result;
}

inline std::size_t UTF8_Length(char32_t Code) noexcept {
    return Code < 0x80 ? 1 : Code < 0x800 ? 2 : Code < 0x10000 ? 3 : 4;
}

inline std::size_t UTF16_Length(char32_t Code) noexcept {
    return Code < 0x10000 ? 1 : 2;
}

// Text made of Unicode scalar values from the fuzzer's bytes, whatever they are: well-formed
// UTF-8 is taken as it is; otherwise the bytes are read in groups of three as code points
// modulo 0x110000, with surrogates moved out of their range. Either way any character can
// appear, and a fuzzer that mutates valid UTF-8 keeps it valid.
inline std::u32string Text_Of(std::string_view Bytes) {
    if (std::optional<std::u32string> decoded = Decode_UTF8(Bytes)) {
        return *decoded;
    }
    std::u32string result;
    for (std::size_t at = 0; at + 3 <= Bytes.size(); at += 3) {
        std::uint32_t code =
            static_cast<unsigned char>(Bytes[at]) |
            static_cast<std::uint32_t>(static_cast<unsigned char>(Bytes[at + 1])) << 8 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(Bytes[at + 2])) << 16;
        code %= 0x110000;
        if (code >= 0xD800 && code <= 0xDFFF) {
            code -= 0x800;
        }
        result.push_back(static_cast<char32_t>(code));
    }
    return result;
}

// The characters of a string as the library hands them out, checked to be well-formed UTF-8 of
// the length the string reports.
inline std::u32string Checked_Characters(const Qorvi::Strings::Virtual_String& Item) {
    const std::string bytes = Qorvi::Strings::Conversions::To_UTF_8_String(Item);
    const std::optional<std::u32string> decoded = Decode_UTF8(bytes);
    FUZZ_CHECK(decoded.has_value());
    FUZZ_CHECK(decoded->size() == static_cast<std::size_t>(Item.Character_Length()));
    FUZZ_CHECK(Item.Is_Empty() == decoded->empty());
    return *decoded;
}

} // namespace Fuzz
