/*
 * Implements Virtual_String, a string of Unicode characters held as UTF-8 in one UTF8_String_Data
 * record, which copies share: each copy calls Reference and each release calls Unreference.
 * Constructors validate or convert their input and throw Constraint_Error on ill-formed text.
 * In-place edits change the record through Mutable operations, then report the start, the removed
 * extent and the inserted extent to attached cursors through Notify_String_Modified. Operations
 * that make new strings build a fresh record and hand it over with from_built, Set_By_Move and
 * take. Methods that take a cursor first check that it belongs to this string and holds a valid
 * position; if not, they do nothing or return a null string.
 */
#include <algorithm>
#include <cstring>
#include <ostream>
#include <qorvi/internal/checked.hpp>
#include <qorvi/strings/abstract_cursor.hpp>
#include <qorvi/strings/internal/line_search.hpp>
#include <qorvi/strings/internal/utf8_string_edits.hpp>
#include <qorvi/strings/string_vector.hpp>
#include <qorvi/strings/virtual_string.hpp>

namespace Qorvi::Strings {

namespace UTF8 = Implementation::UTF8_Strings;
namespace Mutable = Implementation::UTF8_Strings::Mutable_Operations;
using Implementation::Strings::Cursor;
using Implementation::Strings::Cursor_Offset;

// Grants the Internals functions access to the text of a string.
struct Internals_Access {
    // Returns the string's own record, not a copy, so the Internals functions below can change or
    // replace the text directly.
    static UTF8::UTF8_String_Data& Data(Virtual_String& Self) noexcept { return Self.Data; }
    static const UTF8::UTF8_String_Data& Data(const Virtual_String& Self) noexcept {
        return Self.Data;
    }
};

namespace {

// Characters in a run of well-formed UTF-8 code units of a string (so the count fits).
Character_Count characters_in(UTF8::UTF8_Code_Unit_Array units) noexcept {
    return static_cast<Character_Count>(
        Implementation::UTF8_Encoding::Count_Run(units.data(), units.size()).Characters);
}

// Builds Target (an out record, written where it stays, so that text in place needs no moving)
// from Text with Build; text Build refuses raises Constraint_Error (Message) and leaves Target
// null, with nothing allocated.
template <typename Text>
void build(UTF8::UTF8_String_Data& Target, Text text, bool (*Build)(UTF8::UTF8_String_Data&, Text),
           const char* Message) {
    // Order matters: the record Build may have filled in is released before Target is overwritten
    // with the default record. Overwriting first would lose whatever Build had allocated.
    if (!Build(Target, text)) {
        UTF8::Unreference(Target);
        Target = UTF8::Default_UTF8_String_Data;
        throw Constraint_Error(Message);
    }
}

// The UTF-8 constructors and operator+= all go through here, so every UTF-8 input is checked by
// the same builder and fails with the same message.
void build_from_utf8(UTF8::UTF8_String_Data& Target, std::string_view Text) {
    build(Target, Text, UTF8::From_UTF_8_String, "Ill-formed UTF-8 data");
}

// Reinterprets char8_t units as char without copying. The view still points into the caller's
// text, so it must not outlive it.
std::string_view as_chars(std::u8string_view text) noexcept {
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

// Makes target the holder of data, which was built for it (or moved out of another string).
void take(UTF8::UTF8_String_Data& target, UTF8::UTF8_String_Data& data) noexcept {
    // Copies the record bit for bit, then Adjust is given the record at its new address, as text
    // held in place needs (see build). Resetting data afterwards leaves the source with no claim
    // on the text, so it is not released twice.
    std::memcpy(static_cast<void*>(&target), &data, sizeof target);
    UTF8::Adjust(target);
    data = UTF8::Default_UTF8_String_Data;
}

// Characters given by clients must be Unicode scalar values: anything else would be written
// into the text as ill-formed UTF-8.
void check_character(Virtual_Character item) {
    // Scalar values are 0 to D7FF and E000 to 10FFFF. For example D800 (a surrogate) or 110000
    // throws.
    if (!Qorvi::Is_Scalar_Value(item)) {
        throw Constraint_Error("not a Unicode scalar value");
    }
}

// A string holding data, which was built for it (null data gives a null string).
Virtual_String from_built(UTF8::UTF8_String_Data& data) noexcept {
    // result starts null. For non-null data, Set_By_Move takes over the record and leaves data as
    // the default record, so the caller's local needs no release.
    Virtual_String result;
    if (!UTF8::Is_Null(data)) {
        Internals::Set_By_Move(result, data);
    }
    return result;
}

// A cursor of another string holds positions that mean nothing in this text, so every method that
// takes a cursor tests this first.
bool is_owner(const Cursors::Abstract_Cursor& cursor, const Virtual_String& self) {
    return Cursors::Internals::Is_Owner(cursor, self);
}

// Where an edit at a cursor position starts: the before-first position counts as the first
// character (text inserted there goes before the first character).
Cursor edit_start(const Cursor& position) noexcept {
    // Index 0 is the before-first position. Any other position already names a character and is
    // used unchanged.
    return position.Index == 0 ? Cursor{0, 0, 1} : position;
}

// The last character, or the before-first position of an empty text.
Cursor last_character(const UTF8::UTF8_String_Data& data) {
    // The result serves as the inclusive end of the slices in Tail_From and Tail_After.
    Cursor result;
    UTF8::After_Last_Character(data, result);
    UTF8::Backward(data, result);
    return result;
}

// Both from and to are inclusive character positions (Tail_From passes the last character itself).
// The slice is built new and passed to from_built, which gives a null string when Slice leaves
// result null.
Virtual_String slice(const UTF8::UTF8_String_Data& data, const Cursor& from, const Cursor& to) {
    UTF8::UTF8_String_Data result;
    UTF8::Slice(data, from, to, result);
    return from_built(result);
}

// The UTF-8 form of each line terminator, by its value.
constexpr std::string_view terminator_sequences[] = {"\r", "\n", "\r\n",         "\xC2\x85",
                                                     "\v", "\f", "\xE2\x80\xA8", "\xE2\x80\xA9"};

} // namespace

// A null pointer is taken as empty text rather than read. Either way the text goes through the
// same validation as a string_view.
Virtual_String::Virtual_String(const char* UTF8_Text)
    : Virtual_String(std::string_view(UTF8_Text == nullptr ? "" : UTF8_Text)) {}

Virtual_String::Virtual_String(const char8_t* UTF8_Text)
    : Virtual_String(std::u8string_view(UTF8_Text == nullptr ? u8"" : UTF8_Text)) {}

// On ill-formed text build resets Data and throws Constraint_Error, so construction fails and no
// string results.
Virtual_String::Virtual_String(std::string_view UTF8_Text) {
    build_from_utf8(Data, UTF8_Text);
}

// char8_t and char units hold the same bytes, so the view is reinterpreted and validated as
// ordinary UTF-8.
Virtual_String::Virtual_String(std::u8string_view UTF8_Text)
    : Virtual_String(as_chars(UTF8_Text)) {}

// UTF-32 and UTF-16 are converted to UTF-8 by their own builders. Each has its own message, so the
// error names the form of the input.
Virtual_String::Virtual_String(std::u32string_view Text) {
    build(Data, Text, UTF8::From_Wide_Wide_String, "Ill-formed UTF-32 data");
}

Virtual_String::Virtual_String(std::u16string_view Text) {
    build(Data, Text, UTF8::From_UTF_16_String, "Ill-formed UTF-16 data");
}

// A null Source leaves this string's Data untouched. Otherwise take moves the record here and
// resets Source, so Source's destructor finds nothing of this text to release.
Virtual_String::Virtual_String(Virtual_String&& Source) noexcept : Magic_String_Base() {
    if (!Source.Is_Null()) {
        take(Data, Source.Data);
    }
}

// Self-assignment is skipped because the Unreference could release the very text about to be
// shared. The old record is released first, then the copy is referenced so both strings hold a
// claim on it.
Virtual_String& Virtual_String::operator=(const Virtual_String& Source) noexcept {
    if (this != &Source) {
        Magic_String_Base::operator=(Source);
        UTF8::Unreference(Data);
        Data = Source.Data;
        UTF8::Reference(Data);
    }
    return *this;
}

// After the old text is released, take moves Source's record here and resets Source, so the text
// changes holder without another reference.
Virtual_String& Virtual_String::operator=(Virtual_String&& Source) noexcept {
    if (this != &Source) {
        Magic_String_Base::operator=(Source);
        UTF8::Unreference(Data);
        if (!Source.Is_Null()) {
            take(Data, Source.Data);
        }
    }
    return *this;
}

void Virtual_String::Clear() noexcept {
    UTF8::Unreference(Data);
}

// In-place edits

namespace {

// Append of a character that does not fit in room (or is not a scalar value, or goes to a string
// with referrers): the general append, with the extent of the character worked out and the
// referrers told when there are any. Out of line, so that the short path in Append keeps no
// registers and no stack frame of its own.
[[gnu::noinline]] void append_character(Virtual_String& Self, bool Has_Referrers,
                                        UTF8::UTF8_String_Data& Data, Virtual_Character Item) {
    if (!Has_Referrers) {
        Mutable::Append(Data, Item);
        return;
    }
    // Checked before start is computed, so a bad character throws with the text unchanged and no
    // notification sent.
    check_character(Item);
    // start is taken before the append; afterwards After_Last_Character would lie past the new
    // character. Cursors are told that nothing was removed and inserted went in at the old end.
    Cursor start;
    UTF8::After_Last_Character(Data, start);
    Cursor_Offset inserted;
    Mutable::Append(Data, Item, inserted);
    Notify_String_Modified(Self, start, Cursor_Offset{}, inserted);
}

} // namespace

void Virtual_String::Append(Virtual_Character Item) {
    // With nothing attached there is nobody to tell: no position, extent or notification.
    const bool referrers = Has_Referrers();
    // The && order means Append_In_Room is never tried when there are referrers, since it would
    // change the text without telling them.
    if (!referrers && Mutable::Append_In_Room(Data, Item)) [[likely]] {
        return;
    }
    append_character(*this, referrers, Data, Item);
}

// Same order as append_character: the old end is read before the text grows, then cursors learn of
// the inserted extent there.
void Virtual_String::Append(const Virtual_String& Item) {
    Cursor start;
    UTF8::After_Last_Character(Data, start);
    Cursor_Offset inserted;
    Mutable::Append(Data, Item.Data, inserted);
    Notify_String_Modified(*this, start, Cursor_Offset{}, inserted);
}

Virtual_String& Virtual_String::operator+=(const Virtual_String& Item) {
    Append(Item);
    return *this;
}

Virtual_String& Virtual_String::operator+=(Virtual_Character Item) {
    Append(Item);
    return *this;
}

Virtual_String& Virtual_String::operator+=(std::string_view UTF8_Text) {
    // An empty view returns early: no record is built and no notification is sent.
    if (UTF8_Text.empty()) {
        return *this;
    }
    // Validated into a string of its own first, so that ill-formed text leaves Self as it was.
    UTF8::UTF8_String_Data item;
    build_from_utf8(item, UTF8_Text);
    UTF8::String_Data_Owner owner(item);
    Cursor start;
    UTF8::After_Last_Character(Data, start);
    Cursor_Offset inserted;
    Mutable::Append(Data, item, inserted);
    Notify_String_Modified(*this, start, Cursor_Offset{}, inserted);
    return *this;
}

void Virtual_String::Prepend(Virtual_Character Item) {
    check_character(Item);
    // The first-character position, as edit_start uses. Inserting there puts Item before the old
    // first character, and every cursor learns of the shift by inserted.
    const Cursor start{0, 0, 1};
    Cursor_Offset inserted;
    Mutable::Insert(Data, start, Item, inserted);
    Notify_String_Modified(*this, start, Cursor_Offset{}, inserted);
}

// No character check is needed: Item's text was validated when it was built.
void Virtual_String::Prepend(const Virtual_String& Item) {
    const Cursor start{0, 0, 1};
    Cursor_Offset inserted;
    Mutable::Insert(Data, start, Item.Data, inserted);
    Notify_String_Modified(*this, start, Cursor_Offset{}, inserted);
}

void Virtual_String::Insert(const Cursors::Abstract_Cursor& Position, Virtual_Character Item) {
    // Checked before ownership, so an invalid character throws even when the cursor belongs to
    // another string and the call would otherwise do nothing.
    check_character(Item);
    if (!is_owner(Position, *this)) {
        return;
    }
    // The first position the cursor holds; a cursor can span a segment, whose last position Slice
    // reads separately.
    const Cursor& at = Cursors::Internals::First_Cursor_Access_Constant(Position);
    if (Implementation::Strings::Is_Invalid(at)) {
        return;
    }
    // A copy: the cursor itself moves when it is told about the edit.
    const Cursor start = edit_start(at);
    Cursor_Offset inserted;
    Mutable::Insert(Data, start, Item, inserted);
    Notify_String_Modified(*this, start, Cursor_Offset{}, inserted);
}

void Virtual_String::Insert(const Cursors::Abstract_Cursor& Position, const Virtual_String& Item) {
    if (!is_owner(Position, *this)) {
        return;
    }
    const Cursor& at = Cursors::Internals::First_Cursor_Access_Constant(Position);
    if (Implementation::Strings::Is_Invalid(at)) {
        return;
    }
    const Cursor start = edit_start(at);
    Cursor_Offset inserted;
    Mutable::Insert(Data, start, Item.Data, inserted);
    Notify_String_Modified(*this, start, Cursor_Offset{}, inserted);
}

namespace {

// The start and extent of the span From .. To (first positions) of an edit; false when a
// cursor does not belong to self or holds no position.
bool edit_span(const Virtual_String& self, const UTF8::UTF8_String_Data& data,
               const Cursors::Abstract_Cursor& from, const Cursors::Abstract_Cursor& to,
               Cursor& start, Cursor_Offset& removed) {
    // Both cursors must belong to self. removed is the extent from start through To's first
    // position, as Compute_Size works it out over data.
    if (!is_owner(from, self) || !is_owner(to, self)) {
        return false;
    }
    const Cursor first = Cursors::Internals::First_Cursor_Access_Constant(from);
    const Cursor last = Cursors::Internals::First_Cursor_Access_Constant(to);
    if (Implementation::Strings::Is_Invalid(first) || Implementation::Strings::Is_Invalid(last)) {
        return false;
    }
    start = edit_start(first);
    removed = UTF8::Compute_Size(data, start, last);
    return true;
}

} // namespace

void Virtual_String::Delete(const Cursors::Abstract_Cursor& From,
                            const Cursors::Abstract_Cursor& To) {
    Cursor start;
    Cursor_Offset removed;
    // A zero Index_Offset means the span holds no character, so nothing is deleted and no
    // notification is sent. Replace, by contrast, still inserts at start in that case.
    if (!edit_span(*this, Data, From, To, start, removed) || removed.Index_Offset == 0) {
        return;
    }
    Mutable::Delete(Data, start, removed);
    Notify_String_Modified(*this, start, removed, Cursor_Offset{});
}

void Virtual_String::Replace(const Cursors::Abstract_Cursor& From,
                             const Cursors::Abstract_Cursor& To, Virtual_Character By) {
    check_character(By);
    Cursor start;
    Cursor_Offset removed;
    if (!edit_span(*this, Data, From, To, start, removed)) {
        return;
    }
    // Delete, then Insert at the same start: the character takes the span's place, and one
    // notification reports both the removed and the inserted extents.
    Mutable::Delete(Data, start, removed);
    Cursor_Offset inserted;
    Mutable::Insert(Data, start, By, inserted);
    Notify_String_Modified(*this, start, removed, inserted);
}

void Virtual_String::Replace(const Cursors::Abstract_Cursor& From,
                             const Cursors::Abstract_Cursor& To, const Virtual_String& By) {
    Cursor start;
    Cursor_Offset removed;
    if (!edit_span(*this, Data, From, To, start, removed)) {
        return;
    }
    // With nothing removed the text is not cut, so By can be inserted directly even when it is
    // this string.
    if (&By == this && removed.Index_Offset != 0) {
        // By is about to lose the removed span: insert the text it had before the edit.
        const Virtual_String by = By;
        Mutable::Delete(Data, start, removed);
        Cursor_Offset inserted;
        Mutable::Insert(Data, start, by.Data, inserted);
        Notify_String_Modified(*this, start, removed, inserted);
        return;
    }
    Mutable::Delete(Data, start, removed);
    Cursor_Offset inserted;
    Mutable::Insert(Data, start, By.Data, inserted);
    Notify_String_Modified(*this, start, removed, inserted);
}

// New strings from parts of Self

Virtual_String Virtual_String::Delete(Virtual_Character Item) const {
    check_character(Item);
    UTF8::UTF8_Code_Unit encoded[4];
    // Encode writes one to four units, for example U+00E9 as C3 A9, so the needle is the
    // character's exact UTF-8 form.
    const UTF8_Code_Unit_Count encoded_size = Implementation::UTF8_Encoding::Encode(Item, encoded);
    const std::string_view needle(reinterpret_cast<const char*>(encoded),
                                  static_cast<std::size_t>(encoded_size));
    const std::string_view text = UTF8::To_String_View(Data);
    std::size_t found = text.find(needle);
    if (found == std::string_view::npos) {
        // Every character stays: share the text (an empty text gives a null string).
        return Data.Size == 0 ? Virtual_String() : *this;
    }
    // UTF-8 is self-synchronising, so a byte match is a character match. Copy the runs
    // between the matches.
    UTF8::UTF8_String_Data result;
    // from is the start of the next run to keep. Each pass copies text[from, end) and skips the
    // needle. Example: "a,b," with needle "," copies "a", then "b"; the last pass finds no match
    // and an empty run after the final comma, so nothing more is copied.
    std::size_t from = 0;
    while (true) {
        const std::size_t end = found == std::string_view::npos ? text.size() : found;
        if (end > from) {
            const auto run = UTF8::Code_Units(Data).subspan(from, end - from);
            // characters_in gives the run's character count, so the record's count stays exact
            // without another scan of result.
            Mutable::Append(result, run, characters_in(run));
        }
        if (found == std::string_view::npos) {
            break;
        }
        from = found + needle.size();
        found = text.find(needle, from);
    }
    return from_built(result);
}

Virtual_String Virtual_String::Slice(const Cursors::Abstract_Cursor& From,
                                     const Cursors::Abstract_Cursor& To) const {
    if (!is_owner(From, *this) || !is_owner(To, *this)) {
        return Virtual_String();
    }
    const Cursor first = Cursors::Internals::First_Cursor_Access_Constant(From);
    // From gives its first position and To its last, so a segment cursor passed as both (the
    // one-argument Slice) yields exactly that segment.
    const Cursor last = Cursors::Internals::Last_Cursor_Access_Constant(To);
    if (Implementation::Strings::Is_Invalid(first) || Implementation::Strings::Is_Invalid(last)) {
        return Virtual_String();
    }
    return slice(Data, first, last);
}

Virtual_String Virtual_String::Slice(const Cursors::Abstract_Cursor& Segment) const {
    return Slice(Segment, Segment);
}

Virtual_String Virtual_String::Head_Before(const Cursors::Abstract_Cursor& Before) const {
    if (!is_owner(Before, *this)) {
        return Virtual_String();
    }
    Cursor last = Cursors::Internals::First_Cursor_Access_Constant(Before);
    // One step back from Before gives the last character to keep. When Backward reports false, the
    // result is a null string.
    if (Implementation::Strings::Is_Invalid(last) || !UTF8::Backward(Data, last)) {
        return Virtual_String();
    }
    return slice(Data, Cursor{0, 0, 1}, last);
}

Virtual_String Virtual_String::Tail_From(const Cursors::Abstract_Cursor& From) const {
    if (!is_owner(From, *this)) {
        return Virtual_String();
    }
    const Cursor first = Cursors::Internals::First_Cursor_Access_Constant(From);
    if (Implementation::Strings::Is_Invalid(first)) {
        return Virtual_String();
    }
    // From's first position through the last character, both kept.
    return slice(Data, first, last_character(Data));
}

Virtual_String Virtual_String::Tail_After(const Cursors::Abstract_Cursor& After) const {
    if (!is_owner(After, *this)) {
        return Virtual_String();
    }
    Cursor first = Cursors::Internals::First_Cursor_Access_Constant(After);
    // Forward moves past After's character to the first one kept. When it reports false, the
    // result is a null string.
    if (Implementation::Strings::Is_Invalid(first) || !UTF8::Forward(Data, first)) {
        return Virtual_String();
    }
    return slice(Data, first, last_character(Data));
}

// Vectors of parts

namespace {

// Appends new string data, built for the vector, to it (null data as a null element).
void append_built(String_Vectors::Virtual_String_Vector& result, UTF8::UTF8_String_Data& data) {
    result.Append(from_built(data));
}

// Appends the segments of data between the occurrences of separator to result. UTF-8 is
// self-synchronising, so the separator's code units are found by a byte search.
void split(const UTF8::UTF8_String_Data& data, Virtual_Character separator,
           bool keep_empty_segments, String_Vectors::Virtual_String_Vector& result) {
    // Example: "a,,b" split on "," gives "a", a null string and "b" with keep_empty_segments, and
    // only "a" and "b" without. Empty text gives one null element when empty segments are kept,
    // none otherwise.
    UTF8::UTF8_Code_Unit encoded[4];
    const auto encoded_size =
        static_cast<std::size_t>(Implementation::UTF8_Encoding::Encode(separator, encoded));
    const std::string_view needle(reinterpret_cast<const char*>(encoded), encoded_size);
    const std::string_view text = UTF8::To_String_View(data);
    std::size_t from = 0;
    while (true) {
        const std::size_t found = text.find(needle, from);
        const std::size_t end = found == std::string_view::npos ? text.size() : found;
        if (end > from) {
            const UTF8::UTF8_Code_Unit_Array units =
                UTF8::Code_Units(data).subspan(from, end - from);
            UTF8::UTF8_String_Data segment;
            Mutable::Initialize(segment, units, characters_in(units));
            append_built(result, segment);
        } else if (keep_empty_segments) {
            result.Append(Virtual_String());
        }
        if (found == std::string_view::npos) {
            break;
        }
        from = found + encoded_size;
    }
}

// The offset just after the character at position.
UTF8_Code_Unit_Offset after(const UTF8::UTF8_String_Data& data, Cursor position) {
    // The result of Forward is not tested; the position's UTF8_Offset after the step is used as
    // the end of the character's units.
    UTF8::Forward(data, position);
    return position.UTF8_Offset;
}

// Replaces result's elements by the lines of data.
void split_lines(const UTF8::UTF8_String_Data& data, Line_Terminator_Set terminators,
                 bool keep_terminator, String_Vectors::Virtual_String_Vector& result) {
    // Cleared first, so the vector holds only the lines of this text.
    result.Clear();
    Cursor start = Implementation::Strings::Position_Before_First_Character;
    Cursor first;
    Cursor last;
    Cursor terminator;
    // last is the inclusive end of the line, terminator included, and terminator is the
    // terminator's first character, or invalid when the line has none. Example: "ab\r\n" with
    // first at index 1 gives last at 4 and terminator at 3. That makes length 4 when the
    // terminator is kept and 3 − 1 = 2 when it is not.
    while (Implementation::Line_Iterators::Forward(data, terminators, start, first, last,
                                                   terminator)) {
        UTF8_Code_Unit_Offset end;
        Character_Count length;
        if (keep_terminator || Implementation::Strings::Is_Invalid(terminator)) {
            end = after(data, last);
            length = last.Index - first.Index + 1;
        } else {
            end = terminator.UTF8_Offset;
            length = terminator.Index - first.Index;
        }
        UTF8::UTF8_String_Data line;
        // A line whose only content is a dropped terminator has no units: it is initialised with
        // size 0 instead of a slice of zero units.
        if (end == first.UTF8_Offset) {
            UTF8::Initialize(line, 0);
        } else {
            Mutable::Initialize(
                line,
                UTF8::Code_Units(data).subspan(static_cast<std::size_t>(first.UTF8_Offset),
                                               static_cast<std::size_t>(end - first.UTF8_Offset)),
                length);
        }
        append_built(result, line);
        // The next search starts from this line's last character.
        start = last;
    }
}

} // namespace

String_Vectors::Virtual_String_Vector Virtual_String::Split(Virtual_Character Separator,
                                                            bool Keep_Empty_Segments) const {
    // Checked before any search, so a bad separator throws and the text is never scanned.
    check_character(Separator);
    String_Vectors::Virtual_String_Vector result;
    split(Data, Separator, Keep_Empty_Segments, result);
    return result;
}

String_Vectors::Virtual_String_Vector Virtual_String::To_Virtual_String_Vector() const {
    String_Vectors::Virtual_String_Vector result;
    result.Append(*this);
    return result;
}

String_Vectors::Virtual_String_Vector Virtual_String::Split_Lines(Line_Terminator_Set Terminators,
                                                                  bool Keep_Terminator) const {
    String_Vectors::Virtual_String_Vector result;
    split_lines(Data, Terminators, Keep_Terminator, result);
    return result;
}

// Tests

bool Virtual_String::Starts_With(const Virtual_String& Prefix) const noexcept {
    return UTF8::Starts_With(Data, Prefix.Data);
}

bool Virtual_String::Ends_With(const Virtual_String& Suffix) const noexcept {
    return UTF8::Ends_With(Data, Suffix.Data);
}

bool Virtual_String::Ends_With(Virtual_Character Suffix) const {
    check_character(Suffix);
    return UTF8::Ends_With(Data, Suffix);
}

bool Virtual_String::Ends_With(Line_Terminator Terminator) const {
    // The enumeration value indexes terminator_sequences, and values past its end throw. The test
    // is on units, so text ending in "\r\n" also ends with LF.
    const auto value = static_cast<std::size_t>(Terminator);
    if (value >= std::size(terminator_sequences)) {
        throw Constraint_Error("not a line terminator");
    }
    return UTF8::To_String_View(Data).ends_with(terminator_sequences[value]);
}

bool Virtual_String::Ends_With(Line_Terminator_Set Terminators) const {
    // Each terminator in the set is tried in value order; the first match answers true.
    for (std::size_t value = 0; value < std::size(terminator_sequences); ++value) {
        const auto terminator = static_cast<Line_Terminator>(value);
        if (Terminators.Contains(terminator) && Ends_With(terminator)) {
            return true;
        }
    }
    return false;
}

Hash_Type Virtual_String::Hash() const {
    Implementation::FNV_Hash::FNV_1a_Generator generator;
    UTF8::Hash(Data, generator);
    return generator.Value();
}

std::string Virtual_String::Image() const {
    const std::string_view text = UTF8::To_String_View(Data);
    std::string result;
    // Two extra units for the outer quotes. Doubled inner quotes can grow the string past that.
    result.reserve(text.size() + 2);
    result.push_back('"');
    // Every inner quote is doubled: a"b gives "a""b".
    for (const char unit : text) {
        result.push_back(unit);
        if (unit == '"') {
            result.push_back('"');
        }
    }
    result.push_back('"');
    return result;
}

void Virtual_String::Read(std::istream&) {
    throw Program_Error("Not implemented");
}

void Virtual_String::Write(std::ostream&) const {
    throw Program_Error("Not implemented");
}

bool operator==(const Virtual_String& Left, const Virtual_String& Right) noexcept {
    return UTF8::Is_Equal(Left.Data, Right.Data);
}

bool operator<(const Virtual_String& Left, const Virtual_String& Right) noexcept {
    return UTF8::Is_Less(Left.Data, Right.Data);
}

bool operator<=(const Virtual_String& Left, const Virtual_String& Right) noexcept {
    return UTF8::Is_Less_Or_Equal(Left.Data, Right.Data);
}

// Derived by negation: > is "not <=", and >= is "not <".
bool operator>(const Virtual_String& Left, const Virtual_String& Right) noexcept {
    return !UTF8::Is_Less_Or_Equal(Left.Data, Right.Data);
}

bool operator>=(const Virtual_String& Left, const Virtual_String& Right) noexcept {
    return !UTF8::Is_Less(Left.Data, Right.Data);
}

std::strong_ordering operator<=>(const Virtual_String& Left, const Virtual_String& Right) noexcept {
    // UTF-8 byte order is code point order; memcmp compares the bytes unsigned.
    const std::string_view left = Left.UTF8_View();
    const std::string_view right = Right.UTF8_View();
    const std::size_t common = std::min(left.size(), right.size());
    // memcmp is skipped for a zero length, since an empty view's data pointer may be null.
    const int result = common == 0 ? 0 : std::memcmp(left.data(), right.data(), common);
    if (result != 0) {
        return result < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    // With an equal common prefix, the shorter text comes first, so "ab" < "abc".
    return left.size() <=> right.size();
}

const Virtual_String Empty_Virtual_String;

Hash_Type Hash(const Virtual_String& Item) {
    return Item.Hash();
}

Virtual_String To_Virtual_String(std::u32string_view Item) {
    return Virtual_String(Item);
}

Virtual_String operator+(const Virtual_String& Left, const Virtual_String& Right) {
    Virtual_String result = Left;
    Cursor_Offset inserted;
    // The edit goes through the data record directly, so unlike Append no cursor is told.
    Mutable::Append(*Internals::Data_Access_Variable(result),
                    *Internals::Data_Access_Constant(Right), inserted);
    return result;
}

Virtual_String operator+(const Virtual_String& Left, Virtual_Character Right) {
    check_character(Right);
    Virtual_String result = Left;
    Mutable::Append(*Internals::Data_Access_Variable(result), Right);
    return result;
}

Virtual_String operator+(Virtual_Character Left, const Virtual_String& Right) {
    check_character(Left);
    Virtual_String result;
    UTF8::UTF8_String_Data& data = *Internals::Data_Access_Variable(result);
    // Left goes into the empty result first, then Right's units after it.
    Mutable::Append(data, Left);
    Cursor_Offset inserted;
    Mutable::Append(data, *Internals::Data_Access_Constant(Right), inserted);
    return result;
}

Virtual_String Repeat(Character_Count Count, Virtual_Character Item) {
    check_character(Item);
    Virtual_String result;
    // A Count at or below zero gives a null string without any allocation.
    if (Count <= 0) {
        return result;
    }
    Implementation::Checked::In_Range(Count, 1, Character_Count_Last, "string length out of range");
    UTF8::UTF8_String_Data& data = *Internals::Data_Access_Variable(result);
    // One allocation for the whole text; the appends then fill it.
    UTF8::Make_Mutable(data, Implementation::Checked::Multiply(
                                 Count, Implementation::UTF8_Encoding::Encoded_Length(Item)));
    for (Character_Count done = 0; done < Count; ++done) {
        Mutable::Append(data, Item);
    }
    return result;
}

String_Vectors::Virtual_String_Vector operator*(Character_Count Count, const Virtual_String& Item) {
    String_Vectors::Virtual_String_Vector result;
    // Count copies of Item as separate elements; a Count of zero or less gives an empty vector.
    for (Character_Count done = 0; done < Count; ++done) {
        result.Append(Item);
    }
    return result;
}

std::ostream& operator<<(std::ostream& Stream, const Virtual_String& Item) {
    // Writes the raw UTF-8 units with no quoting, unlike PrintTo, which prints the quoted Image.
    const std::string_view text = UTF8::To_String_View(*Internals::Data_Access_Constant(Item));
    return Stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void PrintTo(const Virtual_String& Item, std::ostream* Stream) {
    *Stream << Item.Image();
}

} // namespace Qorvi::Strings

namespace Qorvi::Strings::Internals {

const UTF8_String_Data* Data_Access_Constant(const Virtual_String& Self) noexcept {
    return &Internals_Access::Data(Self);
}

UTF8_String_Data* Data_Access_Variable(Virtual_String& Self) noexcept {
    return &Internals_Access::Data(Self);
}

// The new string shares Data: the record is copied and Reference called, so the new string and
// Data's holder each keep their own claim.
Virtual_String To_Virtual_String(const UTF8_String_Data& Data) noexcept {
    Virtual_String result;
    UTF8_String_Data& target = Internals_Access::Data(result);
    target = Data;
    Implementation::UTF8_Strings::Reference(target);
    return result;
}

// Self's text is released first, then Data's record is taken over, and Data is left as the default
// record.
void Set_By_Move(Virtual_String& Self, UTF8_String_Data& Data) noexcept {
    UTF8_String_Data& target = Internals_Access::Data(Self);
    Implementation::UTF8_Strings::Unreference(target);
    take(target, Data);
}

Magic_String_Access To_Magic_String_Access(Virtual_String* Self) noexcept {
    return Self;
}

Virtual_String* To_Virtual_String_Access(Magic_String_Access Self) {
    // A null pointer gives null. A non-null pointer to a Magic string of another kind throws
    // instead.
    if (Self == nullptr) {
        return nullptr;
    }
    auto* result = dynamic_cast<Virtual_String*>(Self);
    if (result == nullptr) {
        throw Constraint_Error("not a Virtual_String");
    }
    return result;
}

} // namespace Qorvi::Strings::Internals

namespace Qorvi::Characters {

Strings::Virtual_String To_Virtual_String(Virtual_Character Item) {
    // Built with Append on an empty string, so the character goes through the same path as any
    // appended character.
    Strings::Virtual_String result;
    result.Append(Item);
    return result;
}

} // namespace Qorvi::Characters

namespace Qorvi::Locales {

Locale::~Locale() = default;

Locale Current_Locale() {
    return Locale();
}

Locale Default_Unicode_Locale() {
    return Locale();
}

} // namespace Qorvi::Locales
