// qorvi-json-numbers: finds the numbers of a JSON text and prints what each one is.
//
//   qorvi-json-numbers [FILE]      (standard input when no FILE is given)
//
// A small reader: it skips strings (with their escapes) and takes every other run of
// characters that can belong to a number ("-", digits, ".", "e", "E", "+") as one number text,
// then hands the whole run to Qorvi::JSON_Numbers::Parse. Each line of output gives the byte
// offset of the run, the run, and its kind: an integer (exact, 64-bit), a double (correctly
// rounded, printed with 17 significant digits), "out of range" (an integer beyond 64 bits, or
// a double beyond the largest one), or "not a JSON number" ("01", "1.", "+1").
//
// Exit status 0, or 1 when the file cannot be read.
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <qorvi/numbers/json_numbers.hpp>
#include <string>
#include <string_view>

namespace {

bool Is_Number_Character(char C) {
    return (C >= '0' && C <= '9') || C == '-' || C == '+' || C == '.' || C == 'e' || C == 'E';
}

void Describe(std::size_t Offset, std::string_view Text) {
    using Qorvi::JSON_Numbers::JSON_Number_Kind;
    const Qorvi::JSON_Numbers::JSON_Number number = Qorvi::JSON_Numbers::Parse(Text);
    char value[64];
    switch (number.Kind) {
    case JSON_Number_Kind::JSON_INTEGER:
        std::snprintf(value, sizeof value, "integer %" PRId64, number.Integer_Value);
        break;
    case JSON_Number_Kind::JSON_FLOAT:
        std::snprintf(value, sizeof value, "double %.17g", number.Float_Value);
        break;
    case JSON_Number_Kind::OUT_OF_RANGE:
        std::snprintf(value, sizeof value, "out of range");
        break;
    case JSON_Number_Kind::NONE:
        std::snprintf(value, sizeof value, "not a JSON number");
        break;
    }
    std::cout << Offset << ": " << Text << " -> " << value << '\n';
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: qorvi-json-numbers [FILE]\n";
        return 2;
    }
    std::string text;
    if (argc == 2) {
        std::ifstream file(argv[1], std::ios::binary);
        if (!file) {
            std::cerr << "qorvi-json-numbers: cannot read " << argv[1] << '\n';
            return 1;
        }
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } else {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    const std::string_view all(text);
    std::size_t i = 0;
    while (i < all.size()) {
        if (all[i] == '"') {
            // A string: up to the next quote that no backslash escapes.
            for (++i; i < all.size() && all[i] != '"'; ++i) {
                if (all[i] == '\\') {
                    ++i;
                }
            }
            ++i;
        } else if (Is_Number_Character(all[i])) {
            const std::size_t start = i;
            while (i < all.size() && Is_Number_Character(all[i])) {
                ++i;
            }
            Describe(start, all.substr(start, i - start));
        } else {
            ++i;
        }
    }
}
