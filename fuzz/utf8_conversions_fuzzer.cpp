// UTF-8 text into a Virtual_String and the conversions out and back.
//
// The input, as UTF-8, must be accepted exactly when this target's own decoder finds it
// well-formed. Well-formed input must come back unchanged from every conversion out (UTF-8 and
// UTF-32, growable and into caller buffers, in place and at an offset), through UTF-32 in again,
// with the character length and the FNV-1a hash computed here independently. Ill-formed input
// must raise Constraint_Error "Ill-formed UTF-8 data" and leave the string assigned to as it
// was. The input read as UTF-32 (four bytes each) checks the UTF-32 constructor the same way.
// Buffers of the wrong size must raise Constraint_Error.
#include "fuzz_support.hpp"

#include <cstring>
#include <qorvi/strings/conversions.hpp>
#include <vector>

namespace {

namespace Conversions = Qorvi::Strings::Conversions;
using Qorvi::Strings::Virtual_String;

std::uint64_t fnv1a(std::u32string_view Text) {
    std::uint64_t hash = 0xCBF29CE484222325;
    for (const char32_t c : Text) {
        for (int k = 0; k < 4; ++k) {
            hash ^= (static_cast<std::uint32_t>(c) >> (8 * k)) & 0xFF;
            hash *= 0x100000001B3;
        }
    }
    return hash;
}

template <typename Unit>
std::vector<Unit> sentinel_buffer(std::size_t Size) {
    return std::vector<Unit>(Size, static_cast<Unit>(0x5A));
}

void check_valid(std::string_view Bytes, const std::u32string& Expected, std::uint8_t Choice) {
    const Virtual_String text = Conversions::To_Virtual_String(Bytes);
    FUZZ_CHECK(!text.Is_Null());
    FUZZ_CHECK(text.Character_Length() == static_cast<Qorvi::Character_Count>(Expected.size()));
    FUZZ_CHECK(text.Is_Empty() == Expected.empty());
    FUZZ_CHECK(Conversions::To_UTF_8_String(text) == Bytes);
    FUZZ_CHECK(Conversions::To_Unbounded_UTF_8_String(text) == Bytes);
    FUZZ_CHECK(Conversions::To_Wide_Wide_String(text) == Expected);
    FUZZ_CHECK(Conversions::To_Unbounded_Wide_Wide_String(text) == Expected);
    FUZZ_CHECK(text.Hash() == fnv1a(Expected));

    // The other ways in give an equal string.
    const Virtual_String from_constructor(Bytes);
    const Virtual_String from_code_points = Conversions::To_Virtual_String(Expected);
    FUZZ_CHECK(from_constructor == text);
    FUZZ_CHECK(from_code_points == text);
    FUZZ_CHECK(Conversions::To_UTF_8_String(from_code_points) == Bytes);

    // Into caller buffers: the exact size, a larger one, and at an offset.
    const std::size_t size = Bytes.size();
    const std::size_t extra = Choice % 8;
    {
        std::vector<char> exact = sentinel_buffer<char>(size);
        Conversions::Set_UTF_8_String(text, exact);
        FUZZ_CHECK(std::string_view(exact.data(), size) == Bytes);
        std::vector<char> larger = sentinel_buffer<char>(size + extra + 1);
        FUZZ_EXPECT_RAISE(Qorvi::Constraint_Error, Conversions::Set_UTF_8_String(text, larger));
        std::size_t last = 0;
        Conversions::Set_UTF_8_String(text, larger, last);
        FUZZ_CHECK(last == size);
        FUZZ_CHECK(std::string_view(larger.data(), size) == Bytes);
        FUZZ_CHECK(larger[size] == 0x5A);
        Conversions::Set_UTF_8_String(text, extra, larger, last);
        FUZZ_CHECK(last == (Expected.empty() ? extra : extra + size));
        FUZZ_CHECK(std::string_view(larger.data() + extra, size) == Bytes);
        if (size != 0) {
            std::vector<char> shorter = sentinel_buffer<char>(size - 1);
            FUZZ_EXPECT_RAISE(Qorvi::Constraint_Error,
                              Conversions::Set_UTF_8_String(text, shorter, last));
            FUZZ_EXPECT_RAISE(Qorvi::Constraint_Error,
                              Conversions::Set_UTF_8_String(text, extra + 2, larger, last));
        }
    }
    {
        const std::size_t length = Expected.size();
        std::vector<char32_t> exact = sentinel_buffer<char32_t>(length);
        Conversions::Set_Wide_Wide_String(text, exact);
        FUZZ_CHECK(std::u32string_view(exact.data(), length) == Expected);
        std::vector<char32_t> larger = sentinel_buffer<char32_t>(length + extra + 1);
        std::size_t last = 0;
        Conversions::Set_Wide_Wide_String(text, larger, last);
        FUZZ_CHECK(last == length);
        FUZZ_CHECK(std::u32string_view(larger.data(), length) == Expected);
        FUZZ_CHECK(larger[length] == 0x5A);
        Conversions::Set_Wide_Wide_String(text, extra, larger, last);
        FUZZ_CHECK(last == (Expected.empty() ? extra : extra + length));
        FUZZ_CHECK(std::u32string_view(larger.data() + extra, length) == Expected);
        if (length != 0) {
            std::vector<char32_t> shorter = sentinel_buffer<char32_t>(length - 1);
            FUZZ_EXPECT_RAISE(Qorvi::Constraint_Error,
                              Conversions::Set_Wide_Wide_String(text, shorter, last));
        }
    }
}

void check_ill_formed(std::string_view Bytes) {
    Virtual_String target("unchanged");
    try {
        target = Conversions::To_Virtual_String(Bytes);
        FUZZ_FAIL("ill-formed UTF-8 accepted");
    } catch (const Qorvi::Constraint_Error& error) {
        FUZZ_CHECK(std::strcmp(error.what(), "Ill-formed UTF-8 data") == 0);
    }
    FUZZ_CHECK(Conversions::To_UTF_8_String(target) == "unchanged");
    FUZZ_EXPECT_RAISE(Qorvi::Constraint_Error, Virtual_String constructed(Bytes));
}

// The bytes read as UTF-32 code units, least significant byte first.
void check_utf32(std::string_view Bytes) {
    std::u32string units;
    bool valid = true;
    for (std::size_t at = 0; at + 4 <= Bytes.size(); at += 4) {
        std::uint32_t unit = 0;
        std::memcpy(&unit, Bytes.data() + at, 4);
        units.push_back(static_cast<char32_t>(unit));
        valid = valid && Qorvi::Is_Scalar_Value(static_cast<char32_t>(unit));
    }
    if (valid) {
        const Virtual_String text(units);
        FUZZ_CHECK(Conversions::To_Wide_Wide_String(text) == units);
        FUZZ_CHECK(Conversions::To_UTF_8_String(text) == Fuzz::Encode_UTF8(units));
        return;
    }
    Virtual_String target("unchanged");
    try {
        target = Conversions::To_Virtual_String(units);
        FUZZ_FAIL("ill-formed UTF-32 accepted");
    } catch (const Qorvi::Constraint_Error& error) {
        FUZZ_CHECK(std::strcmp(error.what(), "Ill-formed UTF-32 data") == 0);
    }
    FUZZ_CHECK(Conversions::To_UTF_8_String(target) == "unchanged");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
    if (const std::optional<std::u32string> expected = Fuzz::Decode_UTF8(bytes)) {
        check_valid(bytes, *expected, Size != 0 ? Data[0] : 0);
    } else {
        check_ill_formed(bytes);
    }
    check_utf32(bytes);
    return 0;
}
