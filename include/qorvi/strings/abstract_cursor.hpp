// The questions every cursor answers, and how the string operations read a cursor argument.
//
// The string's edits and slices take their positions as cursors, so the cursor interface sits
// with the string value; the cursors, markers and iterators that implement it are built on top
// (<qorvi/cursors/cursor_bases.hpp>).
#pragma once

#include <qorvi/base.hpp>
#include <qorvi/strings/internal/cursor_records.hpp>

namespace Qorvi::Strings {
class Virtual_String;
} // namespace Qorvi::Strings

namespace Qorvi::Strings::Cursors {

using Implementation::Strings::Cursor;

class Abstract_Cursor;

namespace Internals {
struct Stored_Position_Access;
} // namespace Internals

namespace Markers {
class Character_Marker;
} // namespace Markers

// The questions every cursor answers.
class QORVI_API Abstract_Cursor {
public:
    virtual ~Abstract_Cursor();

    // Attached to a string and standing on a position (possibly before the first or after the
    // last character).
    virtual bool Is_Valid() const = 0;
    // A marker on the first (last) character of the cursor; Constraint_Error when detached.
    virtual Markers::Character_Marker First_Marker() const = 0;
    virtual Markers::Character_Marker Last_Marker() const = 0;
    // Character indices; 0 for an invalid cursor. Never raise.
    virtual Character_Count First_Character_Index() const = 0;
    virtual Character_Count Last_Character_Index() const = 0;
    // Offset of the first code unit of the first character, and of the last code unit of the
    // last character, from the start of the text.
    virtual UTF8_Code_Unit_Offset First_UTF8_Offset() const = 0;
    virtual UTF8_Code_Unit_Offset Last_UTF8_Offset() const = 0;
    virtual UTF16_Code_Unit_Offset First_UTF16_Offset() const = 0;
    virtual UTF16_Code_Unit_Offset Last_UTF16_Offset() const = 0;

protected:
    Abstract_Cursor() noexcept = default;
    Abstract_Cursor(const Abstract_Cursor&) noexcept = default;
    Abstract_Cursor& operator=(const Abstract_Cursor&) noexcept = default;

    // The stored position that the string operations read for the first (Last false) or the
    // last (Last true) end of the cursor; null when the class can not stand for a position of
    // an edit (the default). Declared after the questions above, which keep the first slots.
    virtual const Cursor* Stored_Position(bool Last) const noexcept;

private:
    friend struct Internals::Stored_Position_Access;
};

// A cursor on one character: its first and last are the same character.
class QORVI_API Abstract_Character_Cursor : public Abstract_Cursor {
protected:
    Abstract_Character_Cursor() noexcept = default;
    Abstract_Character_Cursor(const Abstract_Character_Cursor&) noexcept = default;
    Abstract_Character_Cursor& operator=(const Abstract_Character_Cursor&) noexcept = default;
};

// A cursor on a run of characters.
class QORVI_API Abstract_Segment_Cursor : public Abstract_Cursor {
public:
    // Number of characters from the first to the last; 0 when the last lies before the first.
    virtual Character_Count Character_Length() const = 0;
    // The text of the run; a null string when detached.
    virtual Virtual_String Element() const = 0;

protected:
    Abstract_Segment_Cursor() noexcept = default;
    Abstract_Segment_Cursor(const Abstract_Segment_Cursor&) noexcept = default;
    Abstract_Segment_Cursor& operator=(const Abstract_Segment_Cursor&) noexcept = default;
};

} // namespace Qorvi::Strings::Cursors

// How the string operations read a cursor argument; for the library's own units.
namespace Qorvi::Strings::Cursors::Internals {

// The position of a character cursor, or the first position of a non-copyable segment cursor.
// Any other class (a Segment_Marker included) raises Program_Error.
QORVI_API const Cursor& First_Cursor_Access_Constant(const Abstract_Cursor& Self);
// The position of a character cursor, or the last position of a non-copyable segment cursor.
QORVI_API const Cursor& Last_Cursor_Access_Constant(const Abstract_Cursor& Self);

// True exactly when Self is attached to that very string object (not to an equal copy). A
// class that is not a referrer raises Program_Error.
QORVI_API bool Is_Owner(const Abstract_Cursor& Self, const Virtual_String& Owner);

} // namespace Qorvi::Strings::Cursors::Internals
