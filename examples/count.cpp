// qorvi-count: counts the characters, grapheme clusters, words and lines of a UTF-8 file.
//
//   qorvi-count FILE
//
// Characters are Unicode code points. Grapheme clusters are what a reader sees as one
// character ("e" followed by a combining accent, a flag, a family emoji). Words are the word
// segments of Unicode's word boundary rules that hold a letter or a digit, so spaces,
// punctuation and emoji between words are not counted. Lines end with LF, CR, CR LF or NEL;
// a last line without a terminator still counts.
//
// A file that is not well-formed UTF-8 is refused with a message on stderr and exit status 1.
#include <fstream>
#include <iostream>
#include <iterator>
#include <qorvi/base.hpp>
#include <qorvi/cursors/character_iterator.hpp>
#include <qorvi/cursors/grapheme_cluster_iterator.hpp>
#include <qorvi/cursors/line_iterator.hpp>
#include <qorvi/cursors/word_iterator.hpp>
#include <qorvi/strings/virtual_string.hpp>
#include <qorvi/ucd/characters.hpp>
#include <string>

namespace {

using Qorvi::Strings::Virtual_String;

// Whether a word segment is a word: it holds at least one letter or digit.
bool Is_Word(const Virtual_String& Segment) {
    using Qorvi::Characters::General_Category;
    Qorvi::Virtual_Character c;
    for (auto it = Segment.Before_First_Character(); it.Forward(c);) {
        // The letter categories come first in General_Category, then the marks, then the
        // numbers.
        const General_Category category = Qorvi::Characters::Get_General_Category(c);
        if (category <= General_Category::OTHER_LETTER ||
            (category >= General_Category::DECIMAL_NUMBER &&
             category <= General_Category::OTHER_NUMBER)) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qorvi-count FILE\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::cerr << "qorvi-count: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

    // The constructor checks the UTF-8 and raises Qorvi::Constraint_Error when it is
    // ill-formed.
    Virtual_String text;
    try {
        text = Virtual_String(bytes);
    } catch (const Qorvi::Constraint_Error& error) {
        std::cerr << "qorvi-count: " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }

    // Iterators attach to the string they walk; each Forward steps to the next segment.
    long clusters = 0;
    for (auto it = Qorvi::Strings::Before_First_Grapheme_Cluster(text); it.Forward();) {
        ++clusters;
    }

    long words = 0;
    for (auto it = Qorvi::Strings::Before_First_Word(text); it.Forward();) {
        // Whitespace and line break segments are separators; text segments are words or
        // punctuation.
        if (!it.On_Whitespace() && !it.On_Line_Break() && Is_Word(it.Element())) {
            ++words;
        }
    }

    long lines = 0;
    for (auto it = Qorvi::Strings::At_First_Line(text); it.Has_Element(); it.Forward()) {
        ++lines;
    }

    std::cout << "characters:        " << text.Character_Length() << "\n"
              << "grapheme clusters: " << clusters << "\n"
              << "words:             " << words << "\n"
              << "lines:             " << lines << "\n";
    return 0;
}
