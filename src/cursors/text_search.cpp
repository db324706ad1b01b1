#include <cstring>
#include <qorvi/cursors/cursor_bases.hpp>
#include <qorvi/cursors/text_search.hpp>
#include <qorvi/strings/internal/utf8_encoding.hpp>
#include <qorvi/strings/internal/utf8_string_edits.hpp>
#include <string.h> // memmem, memrchr (GNU)

namespace Qorvi::Strings {

namespace UTF8 = Implementation::UTF8_Strings;
namespace Encoding = Implementation::UTF8_Encoding;
namespace Mutable = Implementation::UTF8_Strings::Mutable_Operations;
using Cursors::Cursor;
using Cursors::Markers::Segment_Marker;

namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);

const UTF8::UTF8_String_Data& data_of(const Virtual_String& item) noexcept {
    return *Internals::Data_Access_Constant(item);
}

// The offset of the first occurrence of Needle (not empty) in Text at or after From; none when
// there is none.
std::size_t find_bytes(std::string_view text, std::string_view needle, std::size_t from) noexcept {
    if (from > text.size() || text.size() - from < needle.size()) {
        return none;
    }
    const void* found =
        ::memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return found == nullptr
               ? none
               : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

// The offset of the last occurrence of Needle (not empty) in Text; none when there is none.
std::size_t find_last_bytes(std::string_view text, std::string_view needle) noexcept {
    if (text.size() < needle.size()) {
        return none;
    }
    // Candidates are the occurrences of the needle's first unit that leave room for the rest.
    std::size_t limit = text.size() - needle.size() + 1;
    const unsigned char first = static_cast<unsigned char>(needle.front());
    while (limit > 0) {
        const void* found = ::memrchr(text.data(), first, limit);
        if (found == nullptr) {
            return none;
        }
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        if (std::memcmp(text.data() + at + 1, needle.data() + 1, needle.size() - 1) == 0) {
            return at;
        }
        limit = at;
    }
    return none;
}

// The position of the character at byte Offset of Data, counting from Start (a position on a
// character, or the after-last position, with a from-start UTF-16 offset) at or before it.
Cursor position_at(const UTF8::UTF8_String_Data& data, const Cursor& start, std::size_t offset) {
    const auto from = static_cast<std::size_t>(start.UTF8_Offset);
    const Encoding::Run_Extent skipped =
        Encoding::Count_Run(data.Storage_Address + from, offset - from);
    return Cursor{static_cast<UTF8_Code_Unit_Offset>(offset),
                  static_cast<UTF16_Code_Unit_Offset>(start.UTF16_Offset + skipped.UTF16_Units),
                  static_cast<Character_Count>(start.Index + skipped.Characters)};
}

// The segment marker over the match of Pattern whose first character is at First.
Segment_Marker match_marker(const Virtual_String& text, const Cursor& first,
                            const UTF8::UTF8_String_Data& pattern) {
    Cursor last;
    if (pattern.Size == 0) {
        // An empty match: its last position is the one before its first (before the first
        // character for a match at the first position).
        last = first;
        UTF8::Backward(data_of(text), last);
    } else {
        // The last character of the match is the last one of the pattern.
        const Encoding::Run_Extent extent =
            Encoding::Count_Run(pattern.Storage_Address, static_cast<std::size_t>(pattern.Size));
        UTF8_Code_Unit_Offset last_lead = pattern.Size;
        const Virtual_Character code =
            Encoding::Unchecked_Backward_Decode(UTF8::Code_Units(pattern), last_lead);
        last = Cursor{first.UTF8_Offset + last_lead,
                      first.UTF16_Offset + static_cast<UTF16_Code_Unit_Offset>(extent.UTF16_Units) -
                          Encoding::UTF16_Length(code),
                      first.Index + pattern.Length - 1};
    }
    return Cursors::Markers::Internals::New_Segment_Marker(
        Internals::To_Magic_String_Access(const_cast<Virtual_String*>(&text)), first, last);
}

// The first match at or after Start (a position on a character or after the last one, with a
// from-start UTF-16 offset).
Segment_Marker find_from(const Virtual_String& text, const Virtual_String& pattern,
                         const Cursor& start) {
    const UTF8::UTF8_String_Data& data = data_of(text);
    const UTF8::UTF8_String_Data& needle = data_of(pattern);
    if (needle.Size == 0) {
        return match_marker(text, start, needle);
    }
    const std::size_t found = find_bytes(UTF8::To_String_View(data), UTF8::To_String_View(needle),
                                         static_cast<std::size_t>(start.UTF8_Offset));
    if (found == none) {
        return Segment_Marker();
    }
    return match_marker(text, position_at(data, start, found), needle);
}

} // namespace

Segment_Marker Find(const Virtual_String& Text, const Virtual_String& Pattern) {
    return find_from(Text, Pattern, Cursor{0, 0, 1});
}

Segment_Marker Find(const Virtual_String& Text, const Virtual_String& Pattern,
                    const Cursors::Abstract_Character_Cursor& From) {
    Implementation::Referrers::Magic_String_Access owner = nullptr;
    Cursor start;
    Cursors::Get_Owner_And_Position(From, owner, start);
    if (owner != static_cast<const Implementation::Referrers::Magic_String_Base*>(&Text) ||
        Implementation::Strings::Is_Invalid(start)) {
        return Segment_Marker();
    }
    const UTF8::UTF8_String_Data& data = data_of(Text);
    if (start.Index <= 0) {
        start = Cursor{0, 0, 1};
    }
    if (start.Index > data.Length + 1 || start.UTF8_Offset < 0 || start.UTF8_Offset > data.Size) {
        // A position the text can not hold (the string was cleared or replaced without notice).
        UTF8::Raise_Position_Out_Of_Range();
    }
    start.UTF16_Offset =
        start.Index > data.Length
            ? position_at(data, Cursor{0, 0, 1}, static_cast<std::size_t>(data.Size)).UTF16_Offset
            : UTF8::First_UTF16_Offset(data, start);
    return find_from(Text, Pattern, start);
}

Segment_Marker Find_Last(const Virtual_String& Text, const Virtual_String& Pattern) {
    const UTF8::UTF8_String_Data& data = data_of(Text);
    const UTF8::UTF8_String_Data& needle = data_of(Pattern);
    const std::size_t found = needle.Size == 0 ? static_cast<std::size_t>(data.Size)
                                               : find_last_bytes(UTF8::To_String_View(data),
                                                                 UTF8::To_String_View(needle));
    if (found == none) {
        return Segment_Marker();
    }
    return match_marker(Text, position_at(data, Cursor{0, 0, 1}, found), needle);
}

bool Contains(const Virtual_String& Text, const Virtual_String& Pattern) noexcept {
    const std::string_view needle = Pattern.UTF8_View();
    return needle.empty() || find_bytes(Text.UTF8_View(), needle, 0) != none;
}

std::int64_t Count(const Virtual_String& Text, const Virtual_String& Pattern) noexcept {
    const std::string_view text = Text.UTF8_View();
    const std::string_view needle = Pattern.UTF8_View();
    if (needle.empty()) {
        return std::int64_t{Text.Character_Length()} + 1;
    }
    std::int64_t result = 0;
    for (std::size_t at = find_bytes(text, needle, 0); at != none;
         at = find_bytes(text, needle, at + needle.size())) {
        ++result;
    }
    return result;
}

Virtual_String Replace_All(const Virtual_String& Text, const Virtual_String& Pattern,
                           const Virtual_String& By) {
    const UTF8::UTF8_String_Data& data = data_of(Text);
    const UTF8::UTF8_String_Data& needle = data_of(Pattern);
    const UTF8::UTF8_String_Data& by = data_of(By);
    const std::string_view text = UTF8::To_String_View(data);
    const auto units = UTF8::Code_Units(data);
    UTF8::UTF8_String_Data result;
    UTF8::String_Data_Owner owner(result);
    // Appends the characters of text[from .. to) (whole characters) to the result.
    const auto append_run = [&](std::size_t from, std::size_t to) {
        if (to > from) {
            const auto run = units.subspan(from, to - from);
            Mutable::Append(result, run,
                            static_cast<Character_Count>(
                                Encoding::Count_Run(run.data(), run.size()).Characters));
        }
    };
    Implementation::Strings::Cursor_Offset ignored;
    if (needle.Size == 0) {
        // By before every character and after the last one.
        UTF8_Code_Unit_Offset offset = 0;
        while (offset < data.Size) {
            const UTF8_Code_Unit_Offset from = offset;
            Encoding::Unchecked_Decode_Forward(units, offset);
            Mutable::Append(result, by, ignored);
            append_run(static_cast<std::size_t>(from), static_cast<std::size_t>(offset));
        }
        Mutable::Append(result, by, ignored);
    } else {
        const std::string_view pattern = UTF8::To_String_View(needle);
        std::size_t found = find_bytes(text, pattern, 0);
        if (found == none) {
            return Text;
        }
        std::size_t from = 0;
        while (found != none) {
            append_run(from, found);
            Mutable::Append(result, by, ignored);
            from = found + pattern.size();
            found = find_bytes(text, pattern, from);
        }
        append_run(from, text.size());
    }
    Virtual_String value;
    if (!UTF8::Is_Null(result)) {
        owner.Release();
        Internals::Set_By_Move(value, result);
    }
    return value;
}

} // namespace Qorvi::Strings
