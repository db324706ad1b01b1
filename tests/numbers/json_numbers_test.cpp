// Whole-text JSON numbers: the syntax check, and bit-identical results with the character-fed
// recognizer on the hard inputs of the differential run.
#include "json_number_inputs.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <qorvi/numbers/json_numbers.hpp>
#include <string>
#include <string_view>

namespace {

namespace J = Qorvi::JSON_Numbers;
using Kind = J::JSON_Number_Kind;

std::uint64_t bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

TEST(JSON_Numbers, TextThatIsNotOneJSONNumberGivesNone) {
    // The last five hide a character that is not a digit in a run of eight or more (':' and
    // '?' sit just above '9', '/' just below '0').
    for (const char* text : {"",
                             "-",
                             "+1",
                             "01",
                             "-01",
                             "00",
                             "1.",
                             ".5",
                             "-.5",
                             "1.e5",
                             "1e",
                             "1e+",
                             "1e-",
                             "1E",
                             "0x10",
                             "1 ",
                             " 1",
                             "1,5",
                             "--1",
                             "1.5.2",
                             "1e5e5",
                             "NaN",
                             "Infinity",
                             "-Infinity",
                             "1f",
                             "１",
                             "1234567:9",
                             "12345678?",
                             "1.2345/789",
                             "1.23456789012345678e1x",
                             "123456789012345678901234567890 "}) {
        const J::JSON_Number n = J::Parse(text);
        EXPECT_EQ(n.Kind, Kind::NONE) << '"' << text << '"';
        EXPECT_TRUE(n.String_Value.Is_Null()) << '"' << text << '"';
        EXPECT_EQ(J::Classify(std::string_view(text)).Kind, Kind::NONE) << '"' << text << '"';
    }
}

TEST(JSON_Numbers, KindsValuesAndText) {
    struct Case {
        const char* Text;
        Kind Expected;
        std::int64_t Integer;
        double Float;
    };
    const Case cases[] = {
        {"0", Kind::JSON_INTEGER, 0, 0.0},
        {"-0", Kind::JSON_INTEGER, 0, 0.0},
        {"123", Kind::JSON_INTEGER, 123, 0.0},
        {"9223372036854775807", Kind::JSON_INTEGER, INT64_MAX, 0.0},
        {"-9223372036854775808", Kind::JSON_INTEGER, INT64_MIN, 0.0},
        {"9223372036854775808", Kind::OUT_OF_RANGE, 0, 0.0},
        {"-9223372036854775809", Kind::OUT_OF_RANGE, 0, 0.0},
        {"18446744073709551616", Kind::OUT_OF_RANGE, 0, 0.0},
        {"123456789012345678901234567890", Kind::OUT_OF_RANGE, 0, 0.0},
        {"1.0", Kind::JSON_FLOAT, 0, 1.0},
        {"1e2", Kind::JSON_FLOAT, 0, 100.0},
        {"-12.5E+3", Kind::JSON_FLOAT, 0, -12500.0},
        {"0.000001", Kind::JSON_FLOAT, 0, 1e-6},
        {"1.7976931348623157e308", Kind::JSON_FLOAT, 0, 1.7976931348623157e308},
        {"1.7976931348623159e308", Kind::OUT_OF_RANGE, 0, 0.0},
        {"4.9e-324", Kind::JSON_FLOAT, 0, 4.9e-324},
        {"2.4703282292062327e-324", Kind::JSON_FLOAT, 0, 0.0},
        {"2.4703282292062328e-324", Kind::JSON_FLOAT, 0, 4.9e-324},
        {"1e400", Kind::OUT_OF_RANGE, 0, 0.0},
        {"1e-400", Kind::JSON_FLOAT, 0, 0.0},
        {"0e999999999999", Kind::JSON_FLOAT, 0, 0.0},
        {"1e-999999999999", Kind::JSON_FLOAT, 0, 0.0},
        {"1e999999999999", Kind::OUT_OF_RANGE, 0, 0.0},
        // 2**53 + 1: the first digit beyond 19 decides the rounding.
        {"9007199254740993.000000000000000000001", Kind::JSON_FLOAT, 0, 9007199254740994.0},
        {"0.1", Kind::JSON_FLOAT, 0, 0.1},
    };
    for (const Case& c : cases) {
        const J::JSON_Number n = J::Parse(c.Text);
        ASSERT_EQ(n.Kind, c.Expected) << c.Text;
        EXPECT_EQ(n.String_Value, Qorvi::Strings::Virtual_String(c.Text)) << c.Text;
        EXPECT_EQ(n.Integer_Value, c.Integer) << c.Text;
        EXPECT_EQ(bits(n.Float_Value), bits(c.Float)) << c.Text;
    }
    // The sign of a zero is kept.
    EXPECT_TRUE(std::signbit(J::Parse("-0.0").Float_Value));
    EXPECT_TRUE(std::signbit(J::Parse("-1e-400").Float_Value));
    EXPECT_TRUE(std::signbit(J::Parse("-0e5").Float_Value));
}

TEST(JSON_Numbers, NothingBeyondTheViewIsRead) {
    // The characters after the view would make a different number (or no number).
    const std::string buffer = "12.5e3x";
    EXPECT_EQ(J::Parse(std::string_view(buffer).substr(0, 2)).Integer_Value, 12);
    EXPECT_EQ(J::Parse(std::string_view(buffer).substr(0, 4)).Float_Value, 12.5);
    EXPECT_EQ(J::Parse(std::string_view(buffer).substr(0, 3)).Kind, Kind::NONE);
    EXPECT_EQ(J::Parse(std::string_view(buffer).substr(0, 5)).Kind, Kind::NONE);
}

// Every hard input of the differential run, through both paths: the same kind, the same
// integer and the same double bit for bit. The generator lets leading zeros through
// ("007.5"), which JSON does not allow: Parse must refuse exactly those.
TEST(JSON_Numbers, ParseAgreesBitForBitWithTheCharacterFedPath) {
    namespace N = Qorvi::Implementation::Numbers;
    number_tools::Hard_Inputs inputs(20261213);
    N::Parsing_State state;
    int mismatches = 0;
    int refused = 0;
    constexpr int count = 200000;
    for (int i = 0; i < count; ++i) {
        number_tools::Input_Kind family{};
        const std::string text = inputs.Next(family);
        ASSERT_TRUE(number_tools::Feed(state, text)) << text;
        const N::Classified_Number fed = N::Classify(state);
        const J::JSON_Number parsed = J::Parse(text);
        const std::size_t digits = text[0] == '-' ? 1 : 0;
        const bool leading_zero = text.size() > digits + 1 && text[digits] == '0' &&
                                  text[digits + 1] >= '0' && text[digits + 1] <= '9';
        bool agrees = false;
        if (leading_zero) {
            agrees = parsed.Kind == Kind::NONE;
            ++refused;
        } else {
            agrees = parsed.Kind == fed.Kind && parsed.Integer_Value == fed.Integer_Value &&
                     bits(parsed.Float_Value) == bits(fed.Float_Value) &&
                     parsed.String_Value == Qorvi::Strings::Virtual_String(std::string_view(text));
        }
        if (!agrees && ++mismatches <= 10) {
            ADD_FAILURE() << number_tools::Kind_Name(family) << ": " << text << " parsed kind "
                          << static_cast<int>(parsed.Kind) << " " << parsed.Float_Value
                          << ", fed kind " << static_cast<int>(fed.Kind) << " " << fed.Float_Value;
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << count << " (" << refused << " with leading zeros)";
}

} // namespace
