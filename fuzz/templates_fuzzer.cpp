// Message templates and the integer formatters' format text.
//
// The input: a count of formatters (0 .. 9), each a kind byte (string, Boolean, 32-bit or
// 64-bit integer) and its value, then the template text (see Fuzz::Text_Of). Every formatter is
// wrapped in one that records the format text it is given and what it returns. Checked:
// - the result is what a template expander written here makes of the template: text copied,
//   "{{" written "{", the k-th placeholder filled by the k-th formatter, given the text after
//   the placeholder's first colon, later placeholders and an unfinished one dropped;
// - an integer's text is the one built here from the format text ([sign] ["0"] [width]
//   ["#" base] ["_" group [separator]]): padding, sign, digits "0" .. "9" "A" .. "P" and
//   separators;
// - the only exceptions are the documented ones: Constraint_Error for a width or group above
//   1073741823, a base above 2147483647, base 0 or 1 with a value that is not 0, or a text too
//   long for a string; Program_Error for a digit above 25; each reaches the caller unchanged.
// Integer texts that would be long (beyond 16384 characters but within what a string can hold)
// are not built, to keep each run small.
#include "fuzz_support.hpp"

#include <memory>
#include <optional>
#include <qorvi/formatters/boolean_formatter.hpp>
#include <qorvi/formatters/integer_formatter.hpp>
#include <qorvi/formatters/string_formatter.hpp>
#include <qorvi/formatters/templates.hpp>
#include <vector>

namespace {

namespace Formatters = Qorvi::Strings::Formatters;
namespace Templates = Qorvi::Strings::Templates;
namespace Integer_Formatting = Qorvi::Implementation::Integer_Formatting;
using Qorvi::Strings::Virtual_String;

// The text an integer formatter must write for Options, or nothing when it must raise (or may
// raise or write anything, for base 0 and 1), and the exception it must raise.
struct Expected_Integer {
    enum class Outcome { TEXT, CONSTRAINT_ERROR, PROGRAM_ERROR, ANY, TOO_LONG } Kind;
    std::u32string Text;
};

Expected_Integer expected_integer(bool Negative, std::uint64_t Magnitude, int Digit_Room,
                                  const Integer_Formatting::Formatter_Options& Options) {
    using Outcome = Expected_Integer::Outcome;
    const auto base = static_cast<std::uint64_t>(Options.Base);
    // Base 0 and 1 write no digit but for the value 0; its text is not checked, its length is.
    if (base <= 1 && Magnitude != 0) {
        return {Outcome::CONSTRAINT_ERROR, {}};
    }
    std::u32string digits = base <= 1 ? U"0" : U"";
    std::uint64_t rest = Magnitude;
    while (base > 1) {
        const std::uint64_t digit = rest % base;
        if (digit > 25) {
            return {Outcome::PROGRAM_ERROR, {}};
        }
        digits.insert(digits.begin(),
                      static_cast<char32_t>(digit < 10 ? U'0' + digit : U'A' + digit - 10));
        rest /= base;
        if (rest == 0) {
            break;
        }
    }
    if (static_cast<int>(digits.size()) > Digit_Room) {
        return {Outcome::CONSTRAINT_ERROR, {}};
    }
    const auto width = static_cast<std::uint64_t>(Options.Width);
    const std::uint64_t positions = std::max<std::uint64_t>(width, digits.size());
    const std::uint64_t grouped = Options.Leading_Zeros ? positions : digits.size();
    const auto group = static_cast<std::uint64_t>(Options.Group);
    const std::uint64_t separators = group > 0 ? (grouped - 1) / group : 0;
    const bool signed_text = Negative || Options.Sign != Integer_Formatting::Sign_Mode::NONE;
    const std::uint64_t length = positions + separators + (signed_text ? 1 : 0);
    if (length > static_cast<std::uint64_t>(Qorvi::Character_Count_Last)) {
        return {Outcome::CONSTRAINT_ERROR, {}};
    }
    if (length > 16384) {
        return {Outcome::TOO_LONG, {}};
    }
    if (base <= 1) {
        return {Outcome::ANY, {}};
    }
    std::u32string body = digits;
    if (Options.Leading_Zeros) {
        body.insert(0, positions - digits.size(), U'0');
    }
    if (group > 0) {
        std::u32string with_separators;
        for (std::size_t k = 0; k < body.size(); ++k) {
            if (k != 0 && (body.size() - k) % group == 0) {
                with_separators.push_back(Options.Separator);
            }
            with_separators.push_back(body[k]);
        }
        body = with_separators;
    }
    std::u32string text;
    if (!Options.Leading_Zeros) {
        text.append(positions - digits.size(), U' ');
    }
    if (Negative) {
        text.push_back(U'-');
    } else if (Options.Sign == Integer_Formatting::Sign_Mode::PLUS) {
        text.push_back(U'+');
    } else if (Options.Sign == Integer_Formatting::Sign_Mode::SPACE) {
        text.push_back(U' ');
    }
    return {Outcome::TEXT, text + body};
}

// Wraps a formatter: records the format texts it is given and what it returns, and checks the
// integer formatters' results and exceptions.
class Recording_Formatter final : public Formatters::Abstract_Formatter {
public:
    struct Call {
        std::u32string Format_String;
        std::u32string Result;
    };

    Recording_Formatter(std::unique_ptr<Formatters::Abstract_Formatter> Inner,
                        std::optional<std::int64_t> Integer, int Digit_Room,
                        std::vector<Call>& Calls, bool& Raised)
        : inner(std::move(Inner)), integer(Integer), digit_room(Digit_Room), calls(Calls),
          raised(Raised) {}

    Virtual_String Format(const Formatters::Format_Information& Information) const override {
        const std::u32string format = Fuzz::Checked_Characters(Information.Format_String);
        Virtual_String result;
        if (integer) {
            result = integer_format(Information);
        } else {
            result = inner->Format(Information);
        }
        calls.push_back({format, Fuzz::Checked_Characters(result)});
        return result;
    }
    Virtual_String Name() const override { return inner->Name(); }

private:
    Virtual_String integer_format(const Formatters::Format_Information& Information) const {
        using Outcome = Expected_Integer::Outcome;
        Integer_Formatting::Formatter_Options options;
        try {
            options = Integer_Formatting::Parse(Information.Format_String);
        } catch (const Qorvi::Constraint_Error&) {
            expect_raise<Qorvi::Constraint_Error>(Information);
        }
        const bool negative = *integer < 0;
        const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(*integer)
                                                 : static_cast<std::uint64_t>(*integer);
        const Expected_Integer expected =
            expected_integer(negative, magnitude, digit_room, options);
        switch (expected.Kind) {
        case Outcome::CONSTRAINT_ERROR:
            expect_raise<Qorvi::Constraint_Error>(Information);
        case Outcome::PROGRAM_ERROR:
            expect_raise<Qorvi::Program_Error>(Information);
        case Outcome::TOO_LONG:
            return Virtual_String("(long)");
        case Outcome::ANY:
            try {
                return inner->Format(Information);
            } catch (const Qorvi::Constraint_Error&) {
                raised = true;
                throw;
            }
        case Outcome::TEXT:
            break;
        }
        Virtual_String result = inner->Format(Information);
        FUZZ_CHECK(Fuzz::Checked_Characters(result) == expected.Text);
        return result;
    }

    // The inner formatter must raise Exception, which then goes on to the template's caller.
    template <typename Exception>
    [[noreturn]] void expect_raise(const Formatters::Format_Information& Information) const {
        try {
            inner->Format(Information);
        } catch (const Exception&) {
            raised = true;
            throw;
        }
        FUZZ_FAIL("the integer formatter did not raise");
    }

    std::unique_ptr<Formatters::Abstract_Formatter> inner;
    std::optional<std::int64_t> integer;
    int digit_room;
    std::vector<Call>& calls;
    bool& raised;
};

// What the template Text makes with the calls recorded: the k-th placeholder is filled with the
// result of the k-th call, which must have been given its format text.
std::u32string expand(std::u32string_view Text, const std::vector<Recording_Formatter::Call>& Calls,
                      std::size_t Formatters_Given) {
    enum class State { TEXT, OPEN, NAME, FORMAT } state = State::TEXT;
    std::u32string result;
    std::u32string format;
    std::size_t filled = 0;
    const auto fill = [&] {
        if (filled < Formatters_Given) {
            FUZZ_CHECK(filled < Calls.size());
            FUZZ_CHECK(Calls[filled].Format_String == format);
            result += Calls[filled].Result;
            ++filled;
        }
        format.clear();
        state = State::TEXT;
    };
    for (const char32_t c : Text) {
        switch (state) {
        case State::TEXT:
            if (c == U'{') {
                state = State::OPEN;
            } else {
                result.push_back(c);
            }
            break;
        case State::OPEN:
            if (c == U'{') {
                result.push_back(U'{');
                state = State::TEXT;
            } else if (c == U'}') {
                fill();
            } else {
                state = c == U':' ? State::FORMAT : State::NAME;
            }
            break;
        case State::NAME:
            if (c == U':') {
                state = State::FORMAT;
            } else if (c == U'}') {
                fill();
            }
            break;
        case State::FORMAT:
            if (c == U'}') {
                fill();
            } else {
                format.push_back(c);
            }
            break;
        }
    }
    FUZZ_CHECK(filled == Calls.size());
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Fuzz::Reader in(Data, Size);
    std::vector<Recording_Formatter::Call> calls;
    bool raised = false;
    std::vector<std::unique_ptr<Recording_Formatter>> formatters;
    const std::size_t count = in.Byte() % 10;
    for (std::size_t k = 0; k < count; ++k) {
        std::unique_ptr<Formatters::Abstract_Formatter> inner;
        std::optional<std::int64_t> integer;
        int room = 0;
        switch (in.Byte() % 4) {
        case 0:
            inner = std::make_unique<Formatters::Strings::Formatter>(
                Formatters::Strings::Image(Virtual_String(Fuzz::Text_Of(in.Bytes(in.Byte() % 8)))));
            break;
        case 1:
            inner = std::make_unique<Formatters::Booleans::Formatter>(
                Formatters::Booleans::Image(in.Bit()));
            break;
        case 2: {
            const auto value = static_cast<std::int32_t>(in.U16() | in.U16() << 16);
            inner = std::make_unique<Formatters::Integers::Formatter>(
                Formatters::Integers::Image(value));
            integer = value;
            room = Formatters::Integers::Digit_Room;
            break;
        }
        default: {
            const std::uint64_t bits = std::uint64_t{in.U16()} | std::uint64_t{in.U16()} << 16 |
                                       std::uint64_t{in.U16()} << 32 |
                                       std::uint64_t{in.U16()} << 48;
            const auto value = static_cast<std::int64_t>(bits);
            inner = std::make_unique<Formatters::Integers_64::Formatter>(
                Formatters::Integers_64::Image(value));
            integer = value;
            room = Formatters::Integers_64::Digit_Room;
            break;
        }
        }
        formatters.push_back(
            std::make_unique<Recording_Formatter>(std::move(inner), integer, room, calls, raised));
    }
    Templates::Formatter_Array parameters{};
    for (std::size_t k = 0; k < formatters.size(); ++k) {
        parameters[k] = formatters[k].get();
    }
    const std::u32string text = Fuzz::Text_Of(in.Rest());
    const Templates::Virtual_String_Template pattern = Templates::To_Virtual_String_Template(text);
    Virtual_String result;
    try {
        result = pattern.Format(parameters);
    } catch (const Qorvi::Constraint_Error&) {
        FUZZ_CHECK(raised);
        return 0;
    } catch (const Qorvi::Program_Error&) {
        FUZZ_CHECK(raised);
        return 0;
    }
    FUZZ_CHECK(!raised);
    FUZZ_CHECK(Fuzz::Checked_Characters(result) == expand(text, calls, formatters.size()));
    return 0;
}
