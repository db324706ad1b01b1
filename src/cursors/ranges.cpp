#include <qorvi/cursors/ranges.hpp>
#include <qorvi/strings/internal/utf8_string_edits.hpp>

namespace Qorvi::Strings::Ranges {

namespace UTF8 = Implementation::UTF8_Strings;
namespace TS = Implementation::Text_Segmentation;
namespace Search = Implementation::Line_Iterators;
using Implementation::Strings::Is_Invalid;

namespace {

[[noreturn]] void raise_no_segment() {
    throw Constraint_Error("no segment: the value was not given by a range");
}

const UTF8::UTF8_String_Data& text_of(const UTF8::UTF8_String_Data* data) {
    if (data == nullptr) {
        raise_no_segment();
    }
    return *data;
}

// A new string holding the characters From .. To of Data (an empty, non-null string when To lies
// before From); the string's own text when that is all of it.
Virtual_String slice(const UTF8::UTF8_String_Data& data, const Cursor& from, const Cursor& to) {
    Virtual_String result;
    if (to.Index < from.Index) {
        UTF8::UTF8_String_Data empty;
        UTF8::Initialize(empty, 0);
        Strings::Internals::Set_By_Move(result, empty);
        return result;
    }
    if (from.Index == 1 && to.Index == data.Length) {
        return Strings::Internals::To_Virtual_String(data);
    }
    UTF8::UTF8_String_Data part;
    UTF8::Slice(data, from, to, part);
    if (!UTF8::Is_Null(part)) {
        Strings::Internals::Set_By_Move(result, part);
    }
    return result;
}

} // namespace

// Segment values

Virtual_String Segment::Text() const {
    return slice(text_of(data), first, last);
}

UTF8_Code_Unit_Offset Segment::Last_UTF8_Offset() const {
    return UTF8::Last_UTF8_Offset(text_of(data), last);
}

UTF16_Code_Unit_Offset Segment::First_UTF16_Offset() const {
    return UTF8::First_UTF16_Offset(text_of(data), first);
}

UTF16_Code_Unit_Offset Segment::Last_UTF16_Offset() const {
    return UTF8::Last_UTF16_Offset(text_of(data), last);
}

namespace {

// The code units of a cluster: from its first character to the end of its last one.
TS::Text cluster_units(const UTF8::UTF8_String_Data& data, const Cursor& first, const Cursor& last,
                       std::uint32_t& from, std::uint32_t& end) {
    const TS::Text in{data.Storage_Address, static_cast<std::uint32_t>(data.Size)};
    char32_t ignored;
    from = static_cast<std::uint32_t>(first.UTF8_Offset);
    const auto last_offset = static_cast<std::uint32_t>(last.UTF8_Offset);
    end = last_offset + TS::Decode(in, last_offset, ignored);
    if (from >= end) {
        UTF8::Raise_Position_Out_Of_Range();
    }
    return in;
}

} // namespace

std::int32_t Grapheme_Cluster::Display_Width() const {
    std::uint32_t from;
    std::uint32_t end;
    const TS::Text in = cluster_units(text_of(data), first, last, from, end);
    return TS::Cluster_Display_Width(in, from, end);
}

bool Grapheme_Cluster::Is_Emoji() const {
    std::uint32_t from;
    std::uint32_t end;
    const TS::Text in = cluster_units(text_of(data), first, last, from, end);
    return TS::Is_Emoji_Sequence(in, from, end);
}

Virtual_String Line::Terminator() const {
    if (!Has_Line_Terminator()) {
        return Virtual_String();
    }
    return slice(text_of(data), terminator_first, terminator_last);
}

// Grapheme clusters backward

Grapheme_Cluster_Range::Iterator& Grapheme_Cluster_Range::Iterator::operator--() {
    Steps::Step_Segment_Back(*data, first, last, ahead, TS::Previous_Grapheme_Cluster);
    return *this;
}

// Lines

Line Line_Range::Iterator::operator*() const {
    if (Is_Invalid(terminator)) {
        return Line(data, first, last, Cursor{}, Cursor{});
    }
    if (keep_terminator) {
        return Line(data, first, last, terminator, last);
    }
    // The line ends before its terminator (before the first character for an empty first
    // line).
    return Line(data, first, UTF8::Unchecked_Backward(*data, terminator), terminator, last);
}

Line_Range::Iterator& Line_Range::Iterator::operator++() {
    const UTF8::UTF8_String_Data& text = *data;
    Cursor next_first;
    Cursor next_last;
    Cursor next_terminator;
    if (!Search::Forward(text, terminators, last, next_first, next_last, next_terminator)) {
        first = next_first;
        terminator = Cursor{};
        return *this;
    }
    first = next_first;
    last = next_last;
    terminator = next_terminator;
    return *this;
}

Line_Range::Iterator& Line_Range::Iterator::operator--() {
    const UTF8::UTF8_String_Data& text = *data;
    Cursor previous_first;
    Cursor previous_last;
    Cursor previous_terminator;
    Search::Backward(text, terminators, first, previous_first, previous_last, previous_terminator);
    first = previous_first;
    last = previous_last;
    terminator = previous_terminator;
    return *this;
}

} // namespace Qorvi::Strings::Ranges
