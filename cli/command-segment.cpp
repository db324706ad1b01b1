// segment, width and wrap: grapheme clusters, word segments, sentences, line-break segments and
// lines of the input, the display width of its lines, and its lines re-flowed to a width.
//
// The input comes in blocks of whole lines (a block ends after a LF). No grapheme cluster, word
// segment, sentence or line-break segment extends across a LF (the rules of each break after
// one), so each block is segmented on its own; the positions reported are those in the whole
// input, from counters kept across blocks. A line set without LF can continue past one: the
// unfinished last line of a block is carried over into the next block. Walking backward needs
// the whole input: it is read first and segmented from its end.
#include "tool-commands.hpp"
#include "tool-input.hpp"
#include "tool-json.hpp"
#include "tool-output.hpp"

#include <charconv>
#include <cstdint>
#include <qorvi/cursors/display_width.hpp>
#include <qorvi/cursors/grapheme_cluster_iterator.hpp>
#include <qorvi/cursors/internal/text_segmentation.hpp>
#include <qorvi/cursors/line_break_iterator.hpp>
#include <qorvi/cursors/line_iterator.hpp>
#include <qorvi/cursors/sentence_iterator.hpp>
#include <qorvi/cursors/word_iterator.hpp>
#include <qorvi/strings/conversions.hpp>
#include <qorvi/strings/line_terminators.hpp>
#include <string>
#include <string_view>

namespace Qorvi_CLI {

namespace {

namespace Strings = Qorvi::Strings;
using Strings::Line_Terminator;
using Strings::Line_Terminator_Set;

// Positions of the start of a block in the whole input: characters and code units before it.
struct Position {
    std::int64_t Characters = 0;
    std::int64_t UTF8_Units = 0;
    std::int64_t UTF16_Units = 0;

    // Moves past Text (well-formed UTF-8).
    void Advance(std::string_view Text) noexcept {
        std::int64_t characters = 0;
        std::int64_t supplementary = 0;
        for (const char unit : Text) {
            const auto byte = static_cast<unsigned char>(unit);
            characters += (byte & 0xC0) != 0x80 ? 1 : 0;
            supplementary += byte >= 0xF0 ? 1 : 0;
        }
        Characters += characters;
        UTF8_Units += static_cast<std::int64_t>(Text.size());
        UTF16_Units += characters + supplementary;
    }
};

void append_hex_escape(std::string& Target, std::uint32_t Code) {
    static constexpr char hex[] = "0123456789ABCDEF";
    Target += "\\u{";
    for (int shift = 12; shift >= 0; shift -= 4) {
        Target.push_back(hex[(Code >> static_cast<unsigned>(shift)) & 0xF]);
    }
    Target.push_back('}');
}

// Text (well-formed UTF-8) with backslash escapes for the backslash, the control characters
// and the line terminators (VT, FF, NEL, LS, PS included), so that one segment is one line.
void append_escaped(std::string& Target, std::string_view Text) {
    for (std::size_t at = 0; at < Text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(Text[at]);
        switch (byte) {
        case '\\':
            Target += "\\\\";
            continue;
        case '\n':
            Target += "\\n";
            continue;
        case '\r':
            Target += "\\r";
            continue;
        case '\t':
            Target += "\\t";
            continue;
        default:
            break;
        }
        if (byte < 0x20 || byte == 0x7F) {
            append_hex_escape(Target, byte);
        } else if (byte == 0xC2 && at + 1 < Text.size() &&
                   static_cast<unsigned char>(Text[at + 1]) < 0xA0) {
            // U+0080 .. U+009F (NEL among them).
            append_hex_escape(Target, static_cast<unsigned char>(Text[at + 1]));
            ++at;
        } else if (byte == 0xE2 && at + 2 < Text.size() &&
                   static_cast<unsigned char>(Text[at + 1]) == 0x80 &&
                   (static_cast<unsigned char>(Text[at + 2]) == 0xA8 ||
                    static_cast<unsigned char>(Text[at + 2]) == 0xA9)) {
            // U+2028 LINE SEPARATOR, U+2029 PARAGRAPH SEPARATOR.
            append_hex_escape(Target,
                              static_cast<unsigned char>(Text[at + 2]) == 0xA8 ? 0x2028 : 0x2029);
            at += 2;
        } else {
            Target.push_back(static_cast<char>(byte));
        }
    }
}

// The members every segment has: its text and its place in the whole input. An empty segment
// (an empty line without its terminator) has no last character: its last offsets are those
// just before its first one, as its last index is, so -1 for one at the start of the input.
JSON_Object segment_object(std::string_view Text, const Strings::Cursors::Abstract_Cursor& Item,
                           const Position& Base) {
    const bool empty = Item.Last_Character_Index() < Item.First_Character_Index();
    const std::int64_t first_utf8 = Item.First_UTF8_Offset();
    const std::int64_t first_utf16 = Item.First_UTF16_Offset();
    const std::int64_t last_utf8 = empty ? first_utf8 - 1 : Item.Last_UTF8_Offset();
    const std::int64_t last_utf16 = empty ? first_utf16 - 1 : Item.Last_UTF16_Offset();
    JSON_Object object;
    object.Member("text").String(Text);
    object.Member("first").Integer(Base.Characters + Item.First_Character_Index());
    object.Member("last").Integer(Base.Characters + Item.Last_Character_Index());
    object.Member("utf8")
        .Begin_Array()
        .Integer(Base.UTF8_Units + first_utf8)
        .Integer(Base.UTF8_Units + last_utf8)
        .End_Array();
    object.Member("utf16")
        .Begin_Array()
        .Integer(Base.UTF16_Units + first_utf16)
        .Integer(Base.UTF16_Units + last_utf16)
        .End_Array();
    return object;
}

void write_plain(Output_Stream& Output, std::string& Line, std::string_view Text) {
    Line.clear();
    append_escaped(Line, Text);
    Line.push_back('\n');
    Output.Write(Line);
}

// The code units of the current segment of an iterator over Block (which it must not be empty).
std::string_view segment_text(std::string_view Block, const Strings::Cursors::Abstract_Cursor& It) {
    const auto first = static_cast<std::size_t>(It.First_UTF8_Offset());
    const auto last = static_cast<std::size_t>(It.Last_UTF8_Offset());
    return Block.substr(first, last + 1 - first);
}

// Writes the segments of Block that the iterator Make(text, Backward) walks, from the first
// (or with Backward from the last), with the members Members(object, iterator) adds in JSON.
template <typename Make, typename Members>
void segment_block(std::string_view Block, const Position& Base, bool JSON, bool Backward,
                   Make&& Make_Iterator, Members&& Add_Members, Output_Stream& Output,
                   std::string& Line) {
    const Strings::Virtual_String text = Strings::Conversions::To_Virtual_String(Block);
    auto it = Make_Iterator(text, Backward);
    while (Backward ? it.Backward() : it.Forward()) {
        const std::string_view item = segment_text(Block, it);
        if (JSON) {
            JSON_Object object = segment_object(item, it, Base);
            Add_Members(object, it);
            Output.Write(object.Finish());
        } else {
            write_plain(Output, Line, item);
        }
    }
}

enum class Unit { GRAPHEMES, WORDS, SENTENCES, LINE_BREAKS };

void segment_units(Unit What, std::string_view Block, const Position& Base, bool JSON,
                   bool Backward, Output_Stream& Output, std::string& Line) {
    using Strings::Virtual_String;
    switch (What) {
    case Unit::GRAPHEMES:
        segment_block(
            Block, Base, JSON, Backward,
            [](const Virtual_String& Text, bool Back) {
                if (Back) {
                    return Strings::After_Last_Grapheme_Cluster(Text);
                }
                return Strings::Before_First_Grapheme_Cluster(Text);
            },
            [](JSON_Object& Object, const auto& It) {
                Object.Member("width").Integer(It.Display_Width());
                Object.Member("emoji").Boolean(It.Is_Emoji());
            },
            Output, Line);
        break;
    case Unit::WORDS:
        segment_block(
            Block, Base, JSON, Backward,
            [](const Virtual_String& Text, bool Back) {
                if (Back) {
                    return Strings::After_Last_Word(Text);
                }
                return Strings::Before_First_Word(Text);
            },
            [](JSON_Object& Object, const auto& It) {
                Object.Member("kind").String(It.On_Line_Break()   ? "LINE_BREAK"
                                             : It.On_Whitespace() ? "WHITESPACE"
                                                                  : "TEXT");
            },
            Output, Line);
        break;
    case Unit::SENTENCES:
        segment_block(
            Block, Base, JSON, Backward,
            [](const Virtual_String& Text, bool Back) {
                if (Back) {
                    return Strings::After_Last_Sentence(Text);
                }
                return Strings::Before_First_Sentence(Text);
            },
            [](JSON_Object&, const auto&) {}, Output, Line);
        break;
    case Unit::LINE_BREAKS:
        segment_block(
            Block, Base, JSON, false,
            [](const Virtual_String& Text, bool) {
                return Strings::Before_First_Line_Segment(Text);
            },
            [](JSON_Object& Object, const auto& It) {
                Object.Member("mandatory").Boolean(It.Is_Mandatory_Break());
            },
            Output, Line);
        break;
    }
}

// Writes the lines of Text. Unless Final, an unterminated last line is not written: the number
// of bytes written is returned, and the rest is to be read again with what follows.
std::size_t segment_lines(std::string_view Text, const Position& Base, Line_Terminator_Set Set,
                          bool Keep, bool Final, bool JSON, Output_Stream& Output,
                          std::string& Line) {
    const Strings::Virtual_String text = Strings::Conversions::To_Virtual_String(Text);
    for (auto it = Strings::At_First_Line(text, Set, Keep); it.Has_Element(); it.Forward()) {
        if (!Final && !it.Has_Line_Terminator()) {
            return static_cast<std::size_t>(it.First_UTF8_Offset());
        }
        const std::string item = Strings::Conversions::To_UTF_8_String(it.Element());
        if (JSON) {
            JSON_Object object = segment_object(item, it, Base);
            object.Member("terminator");
            if (it.Has_Line_Terminator()) {
                object.String(Strings::Conversions::To_UTF_8_String(it.Element_Terminator()));
            } else {
                object.Null();
            }
            Output.Write(object.Finish());
        } else {
            write_plain(Output, Line, item);
        }
    }
    return Text.size();
}

struct Named_Terminator {
    std::string_view Name;
    Line_Terminator Terminator;
};

constexpr Named_Terminator terminator_names[] = {
    {"CR", Line_Terminator::CR},   {"LF", Line_Terminator::LF}, {"CRLF", Line_Terminator::CRLF},
    {"NEL", Line_Terminator::NEL}, {"VT", Line_Terminator::VT}, {"FF", Line_Terminator::FF},
    {"LS", Line_Terminator::LS},   {"PS", Line_Terminator::PS},
};

Line_Terminator_Set parse_terminators(std::string_view List) {
    Line_Terminator_Set set;
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = List.find(',', at);
        const std::string_view name =
            List.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        bool known = false;
        for (const Named_Terminator& item : terminator_names) {
            if (item.Name == name) {
                set = set | Line_Terminator_Set{item.Terminator};
                known = true;
            }
        }
        if (!known) {
            Raise_Command_Usage_Error(Segment_Command, "unknown line terminator " + Quoted(name) +
                                                           " in --terminators");
        }
        if (comma == std::string_view::npos) {
            return set;
        }
        at = comma + 1;
    }
}

constexpr Option segment_options[] = {
    {"--keep-terminator", false},
    {"--terminators", true},
    {"--json", false},
    {"--backward", false},
};

Exit_Status run_segment(const Arguments& Given) {
    if (Given.Operands.empty()) {
        Raise_Command_Usage_Error(Segment_Command, "segment needs graphemes, words, sentences, "
                                                   "line-breaks or lines");
    }
    const std::string& what = Given.Operands.front();
    if (what != "graphemes" && what != "words" && what != "sentences" && what != "line-breaks" &&
        what != "lines") {
        Raise_Command_Usage_Error(Segment_Command, "unknown segmentation " + Quoted(what));
    }
    const bool backward = Given.Has("--backward");
    if (backward && (what == "lines" || what == "line-breaks")) {
        Raise_Command_Usage_Error(Segment_Command,
                                  "--backward is for graphemes, words and sentences");
    }
    Line_Terminator_Set set = Strings::New_Line_Function;
    if (const std::string* list = Given.Value("--terminators")) {
        set = parse_terminators(*list);
    }
    const bool keep = Given.Has("--keep-terminator");
    const bool json = Given.Has("--json");
    const Input_List inputs(
        std::vector<std::string>(Given.Operands.begin() + 1, Given.Operands.end()));
    Text_Reader reader(inputs, Text_Reader::Block_Mode::WHOLE_LINES);
    Output_Stream& output = Standard_Output();
    std::string line;
    Position base;
    std::string_view block;
    if (what == "lines") {
        // The unfinished last line of the blocks read so far; base is the position of its start.
        std::string pending;
        while (reader.Next(block)) {
            std::string_view text = block;
            if (!pending.empty()) {
                pending += block;
                text = pending;
            }
            const std::size_t done =
                segment_lines(text, base, set, keep, false, json, output, line);
            base.Advance(text.substr(0, done));
            if (pending.empty()) {
                pending.assign(text.substr(done));
            } else {
                pending.erase(0, done);
            }
        }
        if (!pending.empty()) {
            segment_lines(pending, base, set, keep, true, json, output, line);
        }
        return Exit_Status::SUCCESS;
    }
    const Unit unit = what == "graphemes"   ? Unit::GRAPHEMES
                      : what == "words"     ? Unit::WORDS
                      : what == "sentences" ? Unit::SENTENCES
                                            : Unit::LINE_BREAKS;
    if (backward) {
        // The whole input, segmented from its end.
        std::string all;
        while (reader.Next(block)) {
            all += block;
        }
        segment_units(unit, all, base, json, true, output, line);
        return Exit_Status::SUCCESS;
    }
    while (reader.Next(block)) {
        segment_units(unit, block, base, json, false, output, line);
        base.Advance(block);
    }
    return Exit_Status::SUCCESS;
}

// The display width of each line, without its terminator (CR, LF, CR LF or NEL, as the default
// of segment lines). Blocks end after a LF, so no line spans two of them.
Exit_Status run_width(const Arguments& Given) {
    const Input_List inputs(Given.Operands);
    Text_Reader reader(inputs, Text_Reader::Block_Mode::WHOLE_LINES);
    Output_Stream& output = Standard_Output();
    std::string_view block;
    while (reader.Next(block)) {
        const Strings::Virtual_String text = Strings::Conversions::To_Virtual_String(block);
        for (auto it = Strings::At_First_Line(text); it.Has_Element(); it.Forward()) {
            output.Write(std::to_string(Strings::Utilities::Display_Width(it.Element())));
            output.Write('\n');
        }
    }
    return Exit_Status::SUCCESS;
}

namespace TS = Qorvi::Implementation::Text_Segmentation;

// The terminal cells of well-formed UTF-8 text.
std::int32_t cells_of(std::string_view Text) {
    return TS::Text_Terminal_Width({reinterpret_cast<const std::uint8_t*>(Text.data()),
                                    static_cast<std::uint32_t>(Text.size())});
}

// The code units of the line end that closes Segment (which has a mandatory break after it):
// CR LF, or its last character.
std::size_t terminator_size(std::string_view Segment) {
    if (Segment.ends_with("\r\n")) {
        return 2;
    }
    std::size_t size = 1;
    while (size < Segment.size() &&
           (static_cast<unsigned char>(Segment[Segment.size() - size]) & 0xC0) == 0x80) {
        size += 1;
    }
    return size;
}

// Re-flows the lines of Block into lines of at most Width cells: a line is broken at the
// line-break opportunity before a segment that would not fit, the spaces before the break
// dropped; a segment wider than a line alone is broken between grapheme clusters. The line ends
// of the text (mandatory breaks) are kept as they are.
class Wrapper {
public:
    Wrapper(std::int32_t Width, Output_Stream& Output) : width(Width), output(Output) {}

    void Block(std::string_view Text) {
        const Strings::Virtual_String text = Strings::Conversions::To_Virtual_String(Text);
        for (auto it = Strings::Before_First_Line_Segment(text); it.Forward();) {
            std::string_view segment = segment_text(Text, it);
            std::string_view terminator;
            if (it.Is_Mandatory_Break()) {
                terminator = segment.substr(segment.size() - terminator_size(segment));
                segment.remove_suffix(terminator.size());
            }
            const std::size_t content_size = segment.find_last_not_of(' ') + 1;
            add(segment.substr(0, content_size));
            current += segment.substr(content_size);
            cells += static_cast<std::int32_t>(segment.size() - content_size);
            if (!terminator.empty()) {
                finish_line(terminator);
            }
        }
    }

    // The last line of the text, when it has no line end.
    void Finish() {
        if (!current.empty()) {
            finish_line({});
        }
    }

private:
    // Adds a segment's text without its trailing spaces, breaking the line before it when it
    // does not fit, and within it when it is wider than a line.
    void add(std::string_view Content) {
        const std::int32_t content_cells = cells_of(Content);
        if (cells > 0 && cells + content_cells > width) {
            finish_line("\n", true);
        }
        if (content_cells <= width) {
            current += Content;
            cells += content_cells;
            return;
        }
        const TS::Text text{reinterpret_cast<const std::uint8_t*>(Content.data()),
                            static_cast<std::uint32_t>(Content.size())};
        TS::Character next = TS::Read_Character(text, 0);
        while (next.Size != 0) {
            const std::uint32_t first = next.Offset;
            TS::Walk_Grapheme_Cluster(text, next);
            const std::int32_t cluster_cells = TS::Cluster_Terminal_Width(text, first, next.Offset);
            if (cells > 0 && cells + cluster_cells > width) {
                finish_line("\n", true);
            }
            current += Content.substr(first, next.Offset - first);
            cells += cluster_cells;
        }
    }

    // Writes the current line and Terminator. Spaces are dropped at the end of a line broken
    // here, and at a line end of the text where they would overflow the line.
    void finish_line(std::string_view Terminator, bool Wrapped = false) {
        std::string_view line = current;
        if (Wrapped || cells > width) {
            const std::size_t kept = line.find_last_not_of(' ');
            line = kept == std::string_view::npos ? std::string_view{} : line.substr(0, kept + 1);
        }
        output.Write(line);
        output.Write(Terminator);
        current.clear();
        cells = 0;
    }

    std::int32_t width;
    Output_Stream& output;
    std::string current;
    std::int32_t cells = 0;
};

constexpr Option wrap_options[] = {
    {"--width", true},
};

Exit_Status run_wrap(const Arguments& Given) {
    const std::string* value = Given.Value("--width");
    if (value == nullptr) {
        Raise_Command_Usage_Error(Wrap_Command, "wrap needs --width N");
    }
    std::int32_t width = 0;
    const auto [rest, error] = std::from_chars(value->data(), value->data() + value->size(), width);
    if (error != std::errc() || rest != value->data() + value->size() || width < 1) {
        Raise_Command_Usage_Error(Wrap_Command, "bad width " + Quoted(*value));
    }
    const Input_List inputs(Given.Operands);
    Text_Reader reader(inputs, Text_Reader::Block_Mode::WHOLE_LINES);
    Output_Stream& output = Standard_Output();
    Wrapper wrapper(width, output);
    std::string_view block;
    while (reader.Next(block)) {
        wrapper.Block(block);
    }
    wrapper.Finish();
    return Exit_Status::SUCCESS;
}

} // namespace

const Command Segment_Command{
    "segment",
    "split UTF-8 text into grapheme clusters, words, sentences, line-break segments or lines",
    "usage: qorvi-text segment graphemes|words|sentences|line-breaks|lines [--backward]\n"
    "                          [--keep-terminator] [--terminators=LIST] [--json] [FILE...]\n"
    "\n"
    "Writes one segment per line: grapheme clusters, word segments (words, runs of spaces,\n"
    "line breaks, punctuation), sentences, the segments between line-break opportunities, or\n"
    "lines. The text is written with backslash escapes for the backslash, control characters\n"
    "and line terminators (\\\\, \\n, \\r, \\t, \\u{XXXX}).\n"
    "\n"
    "  --json              one JSON object per segment: \"text\", \"first\" and \"last\"\n"
    "                      (character indices from 1), \"utf8\" and \"utf16\" (first and last\n"
    "                      code unit offsets from 0), all counted from the start of the\n"
    "                      input; with \"width\" and \"emoji\" for graphemes, \"kind\" (TEXT,\n"
    "                      WHITESPACE, LINE_BREAK) for words, \"mandatory\" (whether the break\n"
    "                      after the segment is) for line-breaks, \"terminator\" (or null) for\n"
    "                      lines\n"
    "  --backward          graphemes, words, sentences: the segments from the last to the\n"
    "                      first, with the same members (the whole input is read first)\n"
    "  --terminators=LIST  lines: the terminators, a comma-separated list of CR, LF, CRLF,\n"
    "                      NEL, VT, FF, LS, PS (default CR,LF,CRLF,NEL)\n"
    "  --keep-terminator   lines: the line's text includes its terminator\n"
    "\n"
    "Exit status: 0; 1 for ill-formed input (\"Ill-formed UTF-8 data at byte N\", N counted\n"
    "from the start of the input); 2 for bad usage.\n",
    segment_options,
    false,
    run_segment,
};

const Command Width_Command{
    "width",
    "display width of each line of UTF-8 text",
    "usage: qorvi-text width [FILE...]\n"
    "\n"
    "Writes, for each line, the terminal cells it takes without its terminator (CR, LF,\n"
    "CR LF or NEL): the sum of its grapheme clusters' widths, 2 for wide characters and emoji\n"
    "shown as emoji, 1 otherwise.\n"
    "\n"
    "Exit status: 0; 1 for ill-formed input (\"Ill-formed UTF-8 data at byte N\", N counted\n"
    "from the start of the input; the widths of the lines before it have been written); 2 for\n"
    "bad usage.\n",
    {},
    false,
    run_width,
};

const Command Wrap_Command{
    "wrap",
    "re-flow the lines of UTF-8 text to a terminal width",
    "usage: qorvi-text wrap --width N [FILE...]\n"
    "\n"
    "Writes each line of the text re-flowed into lines of at most N terminal cells (N >= 1):\n"
    "lines are broken at line-break opportunities (Unicode line breaking), the spaces before\n"
    "such a break dropped; a part wider than N on its own is broken between grapheme clusters\n"
    "(a cluster wider than N stands alone on its line). The line ends of the text are kept.\n"
    "Widths are terminal widths: 2 for wide characters and emoji, 0 for controls, marks and\n"
    "invisible format characters, 1 otherwise. The text is read and written line by line.\n"
    "\n"
    "Exit status: 0; 1 for ill-formed input (\"Ill-formed UTF-8 data at byte N\", N counted\n"
    "from the start of the input; the lines before it have been written); 2 for bad usage.\n",
    wrap_options,
    false,
    run_wrap,
};

} // namespace Qorvi_CLI
