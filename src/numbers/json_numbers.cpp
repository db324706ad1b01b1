#include <cstdint>
#include <cstring>
#include <limits>
#include <qorvi/numbers/internal/clinger.hpp>
#include <qorvi/numbers/internal/conversion_tables.hpp>
#include <qorvi/numbers/internal/eisel_lemire.hpp>
#include <qorvi/numbers/json_numbers.hpp>

namespace Qorvi::JSON_Numbers {

namespace {

namespace N = Qorvi::Implementation::Numbers;
using Kind = JSON_Number_Kind;

constexpr Classified_Number none{Kind::NONE, 0, 0.0};
constexpr Classified_Number out_of_range{Kind::OUT_OF_RANGE, 0, 0.0};

bool is_digit(char c) {
    return static_cast<unsigned char>(c - '0') <= 9;
}

// Where the parts of a syntactically valid number are: its digit runs as half-open ranges
// (the fraction's and the exponent's are empty when absent).
struct Parts {
    bool Minus = false;
    const char* Int_Begin = nullptr;
    const char* Int_End = nullptr;
    bool Fractional = false;
    const char* Frac_Begin = nullptr;
    const char* Frac_End = nullptr;
    bool Exponential = false;
    bool Exponent_Minus = false;
    const char* Exp_Begin = nullptr;
    const char* Exp_End = nullptr;
};

// Any number: its digits fed to the recognizer one by one, as a character-fed reader does.
Classified_Number classify_fed(const Parts& parts) {
    Parsing_State state;
    N::Reset(state);
    state.Minus = parts.Minus;
    for (const char* p = parts.Int_Begin; p != parts.Int_End; ++p) {
        N::Int_Digit(state, static_cast<char32_t>(*p));
    }
    if (parts.Fractional) {
        N::Decimal_Point(state);
        for (const char* p = parts.Frac_Begin; p != parts.Frac_End; ++p) {
            N::Frac_Digit(state, static_cast<char32_t>(*p));
        }
    }
    if (parts.Exponential) {
        state.Exponent_Minus = parts.Exponent_Minus;
        for (const char* p = parts.Exp_Begin; p != parts.Exp_End; ++p) {
            N::Exp_Digit(state, static_cast<char32_t>(*p));
        }
    }
    return N::Classify(state);
}

// Eight digit characters at P, read at once: their value, or -1 when one of them is not a
// digit. (Each byte must have the high nibble 3, and adding 6 must keep it 3.)
std::int64_t eight_digits(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if ((((v & 0xF0F0F0F0F0F0F0F0) | (((v + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4))) !=
        0x3333333333333333) {
        return -1;
    }
    // The first character is the lowest byte. Pairs of digits first (10 * d0 + d1 in bytes 0,
    // 2, 4 and 6), then the four pairs weighted 10**6, 10**4, 10**2 and 1 in the upper halves
    // of two products.
    v -= 0x3030303030303030;
    v = v * 10 + (v >> 8);
    constexpr std::uint64_t mask = 0x000000FF000000FF;
    v = ((v & mask) * (100 + (std::uint64_t{1000000} << 32)) +
         ((v >> 16) & mask) * (1 + (std::uint64_t{10000} << 32))) >>
        32;
    return static_cast<std::int64_t>(v);
}

// Reads the run of digits at p into W (W * 10**n + the run; it wraps when the run is long,
// and the caller then does not use it). Returns the end of the run. The value is kept in a
// local: through the reference, every store could change the characters (a char may alias
// anything), and the loop would reload them.
[[gnu::always_inline]] inline const char* read_digits(const char* p, const char* const end,
                                                      std::uint64_t& w) {
    std::uint64_t value = w;
    while (end - p >= 8) {
        const std::int64_t eight = eight_digits(p);
        if (eight < 0) {
            break;
        }
        value = value * 100000000 + static_cast<std::uint64_t>(eight);
        p += 8;
    }
    while (p != end && is_digit(*p)) {
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
        ++p;
    }
    w = value;
    return p;
}

} // namespace

Classified_Number Classify(std::string_view Text) noexcept {
    // One pass checks the syntax, reads the digits into W and the exponent; the common numbers
    // (at most 19 significant digits, so that W is exact, and an exponent of at most eight
    // digits) are converted here. Every other number is fed to the recognizer, so both paths
    // give the one correct result.
    const char* p = Text.data();
    const char* const end = p + Text.size();
    Parts parts;
    if (p != end && *p == '-') {
        parts.Minus = true;
        ++p;
    }
    if (p == end) {
        return none;
    }
    std::uint64_t w = 0;
    parts.Int_Begin = p;
    if (*p == '0') {
        ++p; // no leading zeros: "0" stands alone
    } else if (is_digit(*p)) {
        p = read_digits(p, end, w);
    } else {
        return none;
    }
    parts.Int_End = p;
    parts.Frac_Begin = parts.Frac_End = p;
    if (p != end && *p == '.') {
        parts.Fractional = true;
        parts.Frac_Begin = ++p;
        p = read_digits(p, end, w);
        if (p == parts.Frac_Begin) {
            return none;
        }
        parts.Frac_End = p;
    }
    std::int64_t exponent = 0;
    parts.Exp_Begin = parts.Exp_End = p;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) {
            parts.Exponent_Minus = *p == '-';
            ++p;
        }
        parts.Exp_Begin = p;
        while (p != end && is_digit(*p)) {
            // Capped: an exponent this large is left to the recognizer.
            if (exponent < 100000000) {
                exponent = exponent * 10 + (*p - '0');
            }
            ++p;
        }
        if (p == parts.Exp_Begin) {
            return none;
        }
        parts.Exp_End = p;
        parts.Exponential = true;
    }
    if (p != end) {
        return none;
    }

    // Significant digits: those of the integer part (none for "0") and of the fraction, less
    // the fraction's leading zeros when the integer part is 0.
    const bool zero_integer = *parts.Int_Begin == '0';
    std::int64_t digits =
        (zero_integer ? 0 : parts.Int_End - parts.Int_Begin) + (parts.Frac_End - parts.Frac_Begin);
    if (digits > 19 && zero_integer) {
        for (const char* z = parts.Frac_Begin; z != parts.Frac_End && *z == '0'; ++z) {
            --digits;
        }
    }
    if (!parts.Fractional && !parts.Exponential) {
        // An integer of 20 or more significant digits is at least 10**19 > 2**63.
        constexpr auto largest =
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (digits > 19 || (parts.Minus ? w > largest + 1 : w > largest)) {
            return out_of_range;
        }
        // For W = 2**63 the negation wraps to -2**63, as intended.
        return {Kind::JSON_INTEGER, static_cast<std::int64_t>(parts.Minus ? 0 - w : w), 0.0};
    }
    if (digits > 19 || exponent >= 100000000) {
        return classify_fed(parts);
    }
    if (w == 0) {
        // A zero stays a zero whatever its exponent.
        return {Kind::JSON_FLOAT, 0, parts.Minus ? -0.0 : 0.0};
    }
    const std::int64_t q =
        (parts.Exponent_Minus ? -exponent : exponent) - (parts.Frac_End - parts.Frac_Begin);
    if (q < N::Tables::Smallest_Power_Of_Ten) {
        return {Kind::JSON_FLOAT, 0, parts.Minus ? -0.0 : 0.0};
    }
    if (q > N::Tables::Largest_Power_Of_Ten) {
        return out_of_range;
    }
    const N::Clinger::Conversion_Result fast = N::Clinger::Convert(w, static_cast<std::int32_t>(q));
    if (fast.Success) {
        return {Kind::JSON_FLOAT, 0, parts.Minus ? -fast.Value : fast.Value};
    }
    const N::Decoded_Float result = N::Eisel_Lemire::Convert(w, static_cast<std::int32_t>(q));
    if (result.Power >= 2047) {
        return out_of_range;
    }
    if (result.Power >= 0) {
        return {Kind::JSON_FLOAT, 0,
                N::Encode_IEEE_Float(result.Mantissa, result.Power, parts.Minus)};
    }
    // The 128-bit product left the rounding open: the exact comparison decides.
    return classify_fed(parts);
}

JSON_Number Parse(std::string_view Text) {
    const Classified_Number number = Classify(Text);
    if (number.Kind == Kind::NONE) {
        return JSON_Number();
    }
    // The text is built where the result lives (no temporary string to move and destroy).
    return JSON_Number{number.Kind, Qorvi::Strings::Virtual_String(Text), number.Integer_Value,
                       number.Float_Value};
}

} // namespace Qorvi::JSON_Numbers
