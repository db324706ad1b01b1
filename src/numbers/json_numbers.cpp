#include <cstdint>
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

const char* skip_digits(const char* p, const char* end) {
    while (p != end && is_digit(*p)) {
        ++p;
    }
    return p;
}

// Checks the JSON syntax of the whole of [p, end) and finds its parts.
bool split(const char* p, const char* const end, Parts& parts) {
    if (p != end && *p == '-') {
        parts.Minus = true;
        ++p;
    }
    parts.Int_Begin = p;
    if (p == end) {
        return false;
    }
    if (*p == '0') {
        ++p; // no leading zeros: "0" stands alone
    } else if (is_digit(*p)) {
        p = skip_digits(p + 1, end);
    } else {
        return false;
    }
    parts.Int_End = p;
    parts.Frac_Begin = parts.Frac_End = p;
    if (p != end && *p == '.') {
        parts.Fractional = true;
        parts.Frac_Begin = ++p;
        p = skip_digits(p, end);
        if (p == parts.Frac_Begin) {
            return false;
        }
        parts.Frac_End = p;
    }
    parts.Exp_Begin = parts.Exp_End = p;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) {
            parts.Exponent_Minus = *p == '-';
            ++p;
        }
        parts.Exp_Begin = p;
        p = skip_digits(p, end);
        if (p == parts.Exp_Begin) {
            return false;
        }
        parts.Exp_End = p;
        parts.Exponential = true;
    }
    return p == end;
}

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

// Adds the digits of [p, end) to W while at most 19 significant ones are seen (leading zeros
// are not significant). Returns false when there are more.
bool accumulate(const char* p, const char* const end, std::uint64_t& w, int& significant) {
    for (; p != end; ++p) {
        const auto digit = static_cast<std::uint64_t>(*p - '0');
        if (w == 0 && digit == 0) {
            continue;
        }
        if (++significant > 19) {
            return false;
        }
        w = w * 10 + digit;
    }
    return true;
}

} // namespace

Classified_Number Classify(std::string_view Text) noexcept {
    Parts parts;
    if (!split(Text.data(), Text.data() + Text.size(), parts)) {
        return none;
    }
    // The common numbers: at most 19 significant digits, so that W is exact, and an exponent
    // of at most eight digits. Every other number takes the recognizer's own path; both give
    // the one correct result.
    std::uint64_t w = 0;
    int significant = 0;
    if (!accumulate(parts.Int_Begin, parts.Int_End, w, significant)) {
        // An integer of 20 or more significant digits is at least 10**19 > 2**63.
        return parts.Fractional || parts.Exponential ? classify_fed(parts) : out_of_range;
    }
    if (!parts.Fractional && !parts.Exponential) {
        constexpr auto largest =
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (parts.Minus ? w > largest + 1 : w > largest) {
            return out_of_range;
        }
        // For W = 2**63 the negation wraps to -2**63, as intended.
        return {Kind::JSON_INTEGER, static_cast<std::int64_t>(parts.Minus ? 0 - w : w), 0.0};
    }
    if (!accumulate(parts.Frac_Begin, parts.Frac_End, w, significant)) {
        return classify_fed(parts);
    }
    if (w == 0) {
        // A zero stays a zero whatever its exponent.
        return {Kind::JSON_FLOAT, 0, parts.Minus ? -0.0 : 0.0};
    }
    std::int64_t exponent = 0;
    if (parts.Exp_End - parts.Exp_Begin > 8) {
        return classify_fed(parts);
    }
    for (const char* p = parts.Exp_Begin; p != parts.Exp_End; ++p) {
        exponent = exponent * 10 + (*p - '0');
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
    JSON_Number result;
    if (number.Kind != Kind::NONE) {
        result.Kind = number.Kind;
        result.String_Value = Qorvi::Strings::Virtual_String(Text);
        result.Integer_Value = number.Integer_Value;
        result.Float_Value = number.Float_Value;
    }
    return result;
}

} // namespace Qorvi::JSON_Numbers
