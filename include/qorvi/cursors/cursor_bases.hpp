// Cursors: objects that denote a place in a Virtual_String (one character, or a run of
// characters) and answer where it is, by character index and by UTF-8 and UTF-16 offsets.
//
// Markers (markers.hpp) are copyable stored positions; iterators
// (iterators.hpp and the *_iterator.hpp headers) are non-copyable positions that move. Both attach
// to one string object and follow its edits. A cursor whose string was destroyed or assigned to, or
// whose character was deleted, is invalid and detached.
//
// Positions are those of the string: index 0 is before the first character, 1 .. Length a
// character, Length + 1 after the last one. Offsets count code units from 0; the offset
// queries need an attached cursor standing on a character (Constraint_Error otherwise).
#pragma once

#include <qorvi/base.hpp>
#include <qorvi/strings/abstract_cursor.hpp>
#include <qorvi/strings/internal/cursor_records.hpp>
#include <qorvi/strings/internal/referrers.hpp>
#include <qorvi/strings/virtual_string.hpp>

namespace Qorvi::Strings::Cursors {

using Implementation::Strings::Cursor;

struct Cursor_Access;

namespace Internals {

// The stored ends of a cursor on one character: its one position is both.
struct QORVI_API Character_Positions {
    using Interface = Abstract_Character_Cursor;

    Cursor position;

    const Cursor& first_stored() const noexcept { return position; }
    const Cursor& last_stored() const noexcept { return position; }
    void invalidate_positions() noexcept { position = Cursor{}; }
};

// The stored ends of a cursor on a run of characters: the first and the last, inclusive.
struct QORVI_API Segment_Positions {
    using Interface = Abstract_Segment_Cursor;

    Cursor first_position;
    Cursor last_position;

    const Cursor& first_stored() const noexcept { return first_position; }
    const Cursor& last_stored() const noexcept { return last_position; }
    void invalidate_positions() noexcept {
        first_position = Cursor{};
        last_position = Cursor{};
    }
};

// The questions of Abstract_Cursor, answered from the stored ends of Positions (whose fields
// become protected members of the cursor classes) and the owner of the referrer base Referrer
// (Referal_Base for copyable cursors, Referal_Limited_Base for non-copyable ones). The four
// cursor bases below are its four instances; they are instantiated in the library. (The two
// position records are exported too: an instance is no more visible than its arguments.)
template <typename Referrer, typename Positions>
class QORVI_API Positioned_Cursor : public Referrer,
                                    public Positions::Interface,
                                    protected Positions {
public:
    // The stored positions := the invalid cursor.
    void Invalidate() noexcept override;

    bool Is_Valid() const override;
    Markers::Character_Marker First_Marker() const override;
    Markers::Character_Marker Last_Marker() const override;
    Character_Count First_Character_Index() const override;
    Character_Count Last_Character_Index() const override;
    UTF8_Code_Unit_Offset First_UTF8_Offset() const override;
    UTF8_Code_Unit_Offset Last_UTF8_Offset() const override;
    UTF16_Code_Unit_Offset First_UTF16_Offset() const override;
    UTF16_Code_Unit_Offset Last_UTF16_Offset() const override;

protected:
    Positioned_Cursor() noexcept = default;
    // Copyable exactly when Referrer is.
    Positioned_Cursor(const Positioned_Cursor&) noexcept = default;
    Positioned_Cursor& operator=(const Positioned_Cursor&) noexcept = default;
};

extern template class Positioned_Cursor<Implementation::Referrers::Referal_Base,
                                        Character_Positions>;
extern template class Positioned_Cursor<Implementation::Referrers::Referal_Limited_Base,
                                        Character_Positions>;
extern template class Positioned_Cursor<Implementation::Referrers::Referal_Base, Segment_Positions>;
extern template class Positioned_Cursor<Implementation::Referrers::Referal_Limited_Base,
                                        Segment_Positions>;

} // namespace Internals

// Copyable character cursor (the base of Character_Marker): one stored position.
class QORVI_API Character_Cursor_Base
    : public Internals::Positioned_Cursor<Implementation::Referrers::Referal_Base,
                                          Internals::Character_Positions> {
protected:
    Character_Cursor_Base() noexcept = default;
    Character_Cursor_Base(const Character_Cursor_Base&) noexcept = default;
    Character_Cursor_Base& operator=(const Character_Cursor_Base&) noexcept = default;

    const Cursor* Stored_Position(bool Last) const noexcept override;

private:
    friend struct Cursor_Access;
};

// Non-copyable character cursor (the base of the character iterators).
class QORVI_API Character_Cursor_Limited_Base
    : public Internals::Positioned_Cursor<Implementation::Referrers::Referal_Limited_Base,
                                          Internals::Character_Positions> {
protected:
    Character_Cursor_Limited_Base() noexcept = default;

    const Cursor* Stored_Position(bool Last) const noexcept override;

private:
    friend struct Cursor_Access;
};

// Copyable segment cursor (the base of Segment_Marker): first and last position, inclusive. The
// string operations do not take it as a position (it keeps the default Stored_Position).
class QORVI_API Segment_Cursor_Base
    : public Internals::Positioned_Cursor<Implementation::Referrers::Referal_Base,
                                          Internals::Segment_Positions> {
public:
    // Read from the stored positions only, so a detached segment still reports its length.
    Character_Count Character_Length() const override;
    Virtual_String Element() const override;

protected:
    Segment_Cursor_Base() noexcept = default;
    Segment_Cursor_Base(const Segment_Cursor_Base&) noexcept = default;
    Segment_Cursor_Base& operator=(const Segment_Cursor_Base&) noexcept = default;
};

// Non-copyable segment cursor (the base of the grapheme cluster, word and line iterators).
class QORVI_API Segment_Cursor_Limited_Base
    : public Internals::Positioned_Cursor<Implementation::Referrers::Referal_Limited_Base,
                                          Internals::Segment_Positions> {
public:
    Character_Count Character_Length() const override;
    Virtual_String Element() const override;

protected:
    Segment_Cursor_Limited_Base() noexcept = default;

    const Cursor* Stored_Position(bool Last) const noexcept override;
};

// Self's First_Character_Index.
QORVI_API Character_Count Character_Index(const Abstract_Character_Cursor& Self);

// Self's First_Marker.
QORVI_API Markers::Character_Marker Marker(const Abstract_Character_Cursor& Self);

// Self's owner (null when detached) and stored position. Accepts the two character cursor
// bases (and their derived classes); any other class raises Program_Error.
QORVI_API void Get_Owner_And_Position(const Abstract_Character_Cursor& Self,
                                      Implementation::Referrers::Magic_String_Access& Owner,
                                      Cursor& Position);

} // namespace Qorvi::Strings::Cursors

#include <qorvi/cursors/markers.hpp>
