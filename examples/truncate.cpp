// qorvi-truncate: cuts each line of a UTF-8 text to fit in a number of terminal columns.
//
//   qorvi-truncate COLUMNS [FILE]      (standard input without FILE)
//
// Widths are display widths: a grapheme cluster takes 2 columns when it holds an East Asian
// wide or fullwidth character or is an emoji shown as emoji, and 1 otherwise (a tab too).
// A line that fits is written unchanged. A longer line keeps as many whole grapheme clusters as
// fit in COLUMNS - 1 columns and ends with an ellipsis "…" (U+2026, one column), so that the
// reader sees it was cut; a cluster is never split, so a line cut before a wide character may
// end one column short. Line terminators (LF, CR, CR LF, NEL) are kept as they were.
//
// A text that is not well-formed UTF-8 is refused with a message on stderr and exit status 1.
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <qorvi/base.hpp>
#include <qorvi/cursors/display_width.hpp>
#include <qorvi/cursors/grapheme_cluster_iterator.hpp>
#include <qorvi/cursors/line_iterator.hpp>
#include <qorvi/strings/virtual_string.hpp>
#include <string>
#include <string_view>
#include <system_error>

namespace {

using Qorvi::Strings::Virtual_String;

// Writes Line cut to Columns display columns.
void Write_Truncated(std::ostream& Out, const Virtual_String& Line, std::int32_t Columns) {
    if (Qorvi::Strings::Utilities::Display_Width(Line) <= Columns) {
        Out << Line;
        return;
    }
    const std::int32_t room = Columns - 1; // one column is kept for the ellipsis
    std::int32_t used = 0;
    for (auto it = Qorvi::Strings::Before_First_Grapheme_Cluster(Line); it.Forward();) {
        if (used + it.Display_Width() > room) {
            break;
        }
        used += it.Display_Width();
        Out << it.Element(); // the cluster's text
    }
    Out << "\u2026";
}

int Usage() {
    std::cerr << "usage: qorvi-truncate COLUMNS [FILE]   (COLUMNS at least 1)\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        return Usage();
    }
    const std::string_view columns_text = argv[1];
    std::int32_t columns = 0;
    const auto [end, status] =
        std::from_chars(columns_text.data(), columns_text.data() + columns_text.size(), columns);
    if (status != std::errc() || end != columns_text.data() + columns_text.size() || columns < 1) {
        return Usage();
    }

    std::string bytes;
    if (argc == 3) {
        std::ifstream file(argv[2], std::ios::binary);
        if (!file) {
            std::cerr << "qorvi-truncate: cannot read " << argv[2] << "\n";
            return 1;
        }
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } else {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }

    Virtual_String text;
    try {
        text = Virtual_String(bytes); // checks the UTF-8
    } catch (const Qorvi::Constraint_Error& error) {
        std::cerr << "qorvi-truncate: " << error.what() << "\n";
        return 1;
    }

    // Without Keep_Terminator the iterator's element is the line alone; its terminator is
    // asked for separately.
    for (auto it = Qorvi::Strings::At_First_Line(text); it.Has_Element(); it.Forward()) {
        Write_Truncated(std::cout, it.Element(), columns);
        if (it.Has_Line_Terminator()) {
            std::cout << it.Element_Terminator();
        }
    }
    return std::cout.good() ? 0 : 1;
}
