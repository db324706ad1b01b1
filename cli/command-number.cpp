// number: the library's JSON number recognizer on texts given as arguments.
#include "tool-commands.hpp"
#include "tool-output.hpp"

#include <cstdio>
#include <qorvi/numbers/json_numbers.hpp>
#include <string>
#include <vector>

namespace Qorvi_CLI {

namespace {

namespace Numbers = Qorvi::JSON_Numbers;

std::string line_of(const Numbers::JSON_Number& Number) {
    switch (Number.Kind) {
    case Numbers::JSON_Number_Kind::JSON_INTEGER:
        return "JSON_INTEGER " + std::to_string(Number.Integer_Value) + "\n";
    case Numbers::JSON_Number_Kind::JSON_FLOAT: {
        char image[64];
        std::snprintf(image, sizeof image, "JSON_FLOAT %a\n", Number.Float_Value);
        return image;
    }
    case Numbers::JSON_Number_Kind::OUT_OF_RANGE:
        return "OUT_OF_RANGE\n";
    case Numbers::JSON_Number_Kind::NONE:
        break;
    }
    Raise_Input_Error("the recognizer gave no result");
}

Exit_Status run_number(const Arguments& Given) {
    if (Given.Operands.empty()) {
        Raise_Command_Usage_Error(Number_Command, "number needs at least one TEXT");
    }
    // Every argument is checked before anything is written.
    std::vector<std::string> lines;
    for (const std::string& text : Given.Operands) {
        const Qorvi::JSON_Numbers::JSON_Number number = Qorvi::JSON_Numbers::Parse(text);
        if (number.Kind == Qorvi::JSON_Numbers::JSON_Number_Kind::NONE) {
            Raise_Usage_Error("not a JSON number: " + Quoted(text));
        }
        lines.push_back(line_of(number));
    }
    Output_Stream& output = Standard_Output();
    for (const std::string& line : lines) {
        output.Write(line);
    }
    return Exit_Status::SUCCESS;
}

} // namespace

const Command Number_Command{
    "number",
    "classify and convert JSON number texts exactly",
    "usage: qorvi-text number TEXT...\n"
    "\n"
    "Each TEXT must be a JSON number (such as -12, 0.5 or 6.02e23). For each, one line:\n"
    "  JSON_INTEGER <decimal>   a number written without fraction or exponent that fits a\n"
    "                           signed 64-bit integer\n"
    "  JSON_FLOAT <hexadecimal> the correctly rounded double, as printf's %a writes it\n"
    "  OUT_OF_RANGE             an integer beyond 64 bits, or a value beyond the largest\n"
    "                           double\n"
    "\n"
    "Exit status: 0; 2 when a TEXT is not a JSON number.\n",
    {},
    true,
    run_number,
};

} // namespace Qorvi_CLI
