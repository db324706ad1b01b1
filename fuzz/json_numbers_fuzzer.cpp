// JSON numbers through the character-fed recognizer, against the C library's conversions.
//
// The input is taken as a number's text when it is one (JSON's grammar
// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, checked here); otherwise a number is built
// from its bytes (sign, digit counts from 0 to hundreds, digits, exponent). The text is fed
// character by character, as a JSON reader does. Checked for every number:
// - written as an integer: JSON_INTEGER with the value of strtoll, or OUT_OF_RANGE exactly when
//   strtoll reports ERANGE;
// - otherwise: JSON_FLOAT bit-identical to strtod's double (signed zeros, subnormals and
//   underflow to zero included), or OUT_OF_RANGE exactly when strtod overflows to infinity;
// - To_JSON_Number carries the text, the kind and the value Classify gives;
// - the whole-text Parse gives the same JSON_Number bit for bit, and for any input that is not
//   one number by the grammar above, Parse and Classify of the text give NONE;
// - a character that is not a decimal digit given as a digit raises Constraint_Error.
#include "fuzz_support.hpp"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <qorvi/numbers/internal/json_number_recognizer.hpp>
#include <qorvi/numbers/json_numbers.hpp>
#include <string>

namespace {

namespace Numbers = Qorvi::Implementation::Numbers;

bool is_digit(char Item) {
    return Item >= '0' && Item <= '9';
}

// Feeds Text to the recognizer while checking the grammar; false when Text is not a number.
bool feed(std::string_view Text, Numbers::Parsing_State& State) {
    Numbers::Reset(State);
    std::size_t at = 0;
    const std::size_t size = Text.size();
    if (at < size && Text[at] == '-') {
        State.Minus = true;
        ++at;
    }
    if (at == size || !is_digit(Text[at])) {
        return false;
    }
    if (Text[at] == '0') {
        Numbers::Int_Digit(State, U'0');
        ++at;
    } else {
        for (; at < size && is_digit(Text[at]); ++at) {
            Numbers::Int_Digit(State, static_cast<char32_t>(Text[at]));
        }
    }
    if (at < size && Text[at] == '.') {
        Numbers::Decimal_Point(State);
        ++at;
        if (at == size || !is_digit(Text[at])) {
            return false;
        }
        for (; at < size && is_digit(Text[at]); ++at) {
            Numbers::Frac_Digit(State, static_cast<char32_t>(Text[at]));
        }
    }
    if (at < size && (Text[at] == 'e' || Text[at] == 'E')) {
        ++at;
        if (at < size && (Text[at] == '+' || Text[at] == '-')) {
            State.Exponent_Minus = Text[at] == '-';
            ++at;
        }
        if (at == size || !is_digit(Text[at])) {
            return false;
        }
        for (; at < size && is_digit(Text[at]); ++at) {
            Numbers::Exp_Digit(State, static_cast<char32_t>(Text[at]));
        }
    }
    return at == size;
}

// A number's text built from the input's bytes.
std::string build(Fuzz::Reader& In) {
    const std::uint8_t shape = In.Byte();
    std::string text;
    if ((shape & 1) != 0) {
        text.push_back('-');
    }
    const auto digits = [&](std::size_t Count, bool Leading_Non_Zero) {
        for (std::size_t k = 0; k < Count; ++k) {
            const std::uint8_t b = In.Byte();
            text.push_back(
                static_cast<char>('0' + (Leading_Non_Zero && k == 0 ? 1 + b % 9 : b % 10)));
        }
    };
    // Long digit runs now and then: digits beyond what the recognizer stores still round.
    const std::size_t scale = (shape & 0x80) != 0 ? 40 : 1;
    const std::size_t integral = In.Byte() % 24 * scale;
    if (integral == 0) {
        text.push_back('0');
    } else {
        digits(integral, true);
    }
    if ((shape & 2) != 0) {
        text.push_back('.');
        digits(1 + In.Byte() % 24 * scale, false);
    }
    if ((shape & 4) != 0) {
        text.push_back((shape & 8) != 0 ? 'E' : 'e');
        if ((shape & 0x30) != 0) {
            text.push_back((shape & 0x10) != 0 ? '-' : '+');
        }
        digits(1 + In.Byte() % 12, false);
    }
    return text;
}

void check(const std::string& Text, const Numbers::Parsing_State& State) {
    const Numbers::Classified_Number number = Numbers::Classify(State);
    const bool integer_form = Text.find_first_of(".eE") == std::string::npos;
    if (integer_form) {
        errno = 0;
        const long long value = std::strtoll(Text.c_str(), nullptr, 10);
        if (errno == ERANGE) {
            FUZZ_CHECK(number.Kind == Numbers::JSON_Number_Kind::OUT_OF_RANGE);
        } else {
            FUZZ_CHECK(number.Kind == Numbers::JSON_Number_Kind::JSON_INTEGER);
            FUZZ_CHECK(number.Integer_Value == value);
        }
    } else {
        const double value = std::strtod(Text.c_str(), nullptr);
        if (std::isinf(value)) {
            FUZZ_CHECK(number.Kind == Numbers::JSON_Number_Kind::OUT_OF_RANGE);
        } else {
            FUZZ_CHECK(number.Kind == Numbers::JSON_Number_Kind::JSON_FLOAT);
            FUZZ_CHECK(std::bit_cast<std::uint64_t>(number.Float_Value) ==
                       std::bit_cast<std::uint64_t>(value));
        }
    }
    const Qorvi::Strings::Virtual_String string_value(Text);
    Numbers::JSON_Number converted;
    Numbers::To_JSON_Number(State, string_value, converted);
    FUZZ_CHECK(converted.Kind == number.Kind);
    FUZZ_CHECK(converted.String_Value == string_value);
    FUZZ_CHECK(converted.Integer_Value == number.Integer_Value);
    FUZZ_CHECK(std::bit_cast<std::uint64_t>(converted.Float_Value) ==
               std::bit_cast<std::uint64_t>(number.Float_Value));

    const Numbers::JSON_Number parsed = Qorvi::JSON_Numbers::Parse(Text);
    FUZZ_CHECK(parsed.Kind == number.Kind);
    FUZZ_CHECK(parsed.String_Value == string_value);
    FUZZ_CHECK(parsed.Integer_Value == number.Integer_Value);
    FUZZ_CHECK(std::bit_cast<std::uint64_t>(parsed.Float_Value) ==
               std::bit_cast<std::uint64_t>(number.Float_Value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Numbers::Parsing_State state;
    const std::string whole(reinterpret_cast<const char*>(Data), Size);
    if (feed(whole, state)) {
        check(whole, state);
        return 0;
    }
    FUZZ_CHECK(Qorvi::JSON_Numbers::Classify(whole).Kind == Numbers::JSON_Number_Kind::NONE);
    FUZZ_CHECK(Qorvi::JSON_Numbers::Parse(whole).String_Value.Is_Null());
    Fuzz::Reader in(Data, Size);
    const std::string text = build(in);
    FUZZ_CHECK(feed(text, state));
    check(text, state);

    // A digit call with a character that is not a decimal digit.
    const auto bad = static_cast<char32_t>(in.Byte());
    if (bad < U'0' || bad > U'9') {
        Numbers::Reset(state);
        FUZZ_EXPECT_RAISE(Qorvi::Constraint_Error, Numbers::Int_Digit(state, bad));
        FUZZ_EXPECT_RAISE(Qorvi::Constraint_Error, Numbers::Frac_Digit(state, bad));
        FUZZ_EXPECT_RAISE(Qorvi::Constraint_Error, Numbers::Exp_Digit(state, bad));
    }
    return 0;
}
