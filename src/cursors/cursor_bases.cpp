#include <qorvi/cursors/cursor_bases.hpp>
#include <qorvi/cursors/markers.hpp>
#include <qorvi/strings/internal/utf8_string_data.hpp>

namespace Qorvi::Strings::Cursors {

namespace UTF8 = Implementation::UTF8_Strings;
using Implementation::Referrers::Magic_String_Access;
using Implementation::Referrers::Referal_Base;
using Implementation::Referrers::Referal_Limited_Base;

// Grants Get_Owner_And_Position the stored position of the two character cursor bases.
struct Cursor_Access {
    template <typename Base>
    static const Cursor& Position(const Base& Self) noexcept {
        return Self.position;
    }
};

namespace {

// The computations behind the cursor questions: each takes the owner (null when detached) and
// one stored position.

[[noreturn]] void raise_detached() {
    throw Constraint_Error("cursor is not attached to a string");
}

[[noreturn]] void raise_no_character() {
    throw Constraint_Error("cursor is before the first character");
}

const UTF8::UTF8_String_Data& owner_text(Magic_String_Access owner) {
    if (owner == nullptr) {
        raise_detached();
    }
    return *Strings::Internals::Data_Access_Constant(
        *Strings::Internals::To_Virtual_String_Access(owner));
}

bool is_valid(Magic_String_Access owner, const Cursor& position) noexcept {
    return owner != nullptr && !Implementation::Strings::Is_Invalid(position);
}

Markers::Character_Marker marker(Magic_String_Access owner, const Cursor& position) {
    if (owner == nullptr) {
        raise_detached();
    }
    return Markers::Internals::New_Character_Marker(owner, position);
}

// Index 0 is before the first character (or the invalid cursor): no offset to report.
UTF8_Code_Unit_Offset first_utf8(Magic_String_Access owner, const Cursor& position) {
    if (owner == nullptr) {
        raise_detached();
    }
    if (position.Index == 0 || position.UTF8_Offset < 0) {
        raise_no_character();
    }
    return position.UTF8_Offset;
}

UTF8_Code_Unit_Offset last_utf8(Magic_String_Access owner, const Cursor& position) {
    const UTF8::UTF8_String_Data& text = owner_text(owner);
    if (position.Index == 0 || position.UTF8_Offset < 0) {
        raise_no_character();
    }
    return UTF8::Last_UTF8_Offset(text, position);
}

UTF16_Code_Unit_Offset first_utf16(Magic_String_Access owner, const Cursor& position) {
    const UTF8::UTF8_String_Data& text = owner_text(owner);
    if (position.Index == 0) {
        raise_no_character();
    }
    return UTF8::First_UTF16_Offset(text, position);
}

UTF16_Code_Unit_Offset last_utf16(Magic_String_Access owner, const Cursor& position) {
    const UTF8::UTF8_String_Data& text = owner_text(owner);
    if (position.Index == 0) {
        raise_no_character();
    }
    const UTF16_Code_Unit_Offset result = UTF8::Last_UTF16_Offset(text, position);
    if (result < 0) {
        raise_no_character();
    }
    return result;
}

Character_Count segment_length(const Cursor& first, const Cursor& last) noexcept {
    if (Implementation::Strings::Is_Invalid(first) || last.Index < first.Index) {
        return 0;
    }
    return last.Index - first.Index + 1;
}

Virtual_String segment_text(Magic_String_Access owner, const Cursor& first, const Cursor& last) {
    Virtual_String result;
    if (owner == nullptr || Implementation::Strings::Is_Invalid(first) ||
        Implementation::Strings::Is_Invalid(last)) {
        return result;
    }
    UTF8::UTF8_String_Data slice;
    UTF8::Slice(owner_text(owner), first, last, slice);
    if (!UTF8::Is_Null(slice)) {
        Strings::Internals::Set_By_Move(result, slice);
    }
    return result;
}

} // namespace

// The questions, for the four cursor bases

namespace Internals {

template <typename Referrer, typename Positions>
void Positioned_Cursor<Referrer, Positions>::Invalidate() noexcept {
    this->invalidate_positions();
}
template <typename Referrer, typename Positions>
bool Positioned_Cursor<Referrer, Positions>::Is_Valid() const {
    return is_valid(this->Owner(), this->first_stored()) &&
           is_valid(this->Owner(), this->last_stored());
}
template <typename Referrer, typename Positions>
Markers::Character_Marker Positioned_Cursor<Referrer, Positions>::First_Marker() const {
    return marker(this->Owner(), this->first_stored());
}
template <typename Referrer, typename Positions>
Markers::Character_Marker Positioned_Cursor<Referrer, Positions>::Last_Marker() const {
    return marker(this->Owner(), this->last_stored());
}
template <typename Referrer, typename Positions>
Character_Count Positioned_Cursor<Referrer, Positions>::First_Character_Index() const {
    return this->first_stored().Index;
}
template <typename Referrer, typename Positions>
Character_Count Positioned_Cursor<Referrer, Positions>::Last_Character_Index() const {
    return this->last_stored().Index;
}
template <typename Referrer, typename Positions>
UTF8_Code_Unit_Offset Positioned_Cursor<Referrer, Positions>::First_UTF8_Offset() const {
    return first_utf8(this->Owner(), this->first_stored());
}
template <typename Referrer, typename Positions>
UTF8_Code_Unit_Offset Positioned_Cursor<Referrer, Positions>::Last_UTF8_Offset() const {
    return last_utf8(this->Owner(), this->last_stored());
}
template <typename Referrer, typename Positions>
UTF16_Code_Unit_Offset Positioned_Cursor<Referrer, Positions>::First_UTF16_Offset() const {
    return first_utf16(this->Owner(), this->first_stored());
}
template <typename Referrer, typename Positions>
UTF16_Code_Unit_Offset Positioned_Cursor<Referrer, Positions>::Last_UTF16_Offset() const {
    return last_utf16(this->Owner(), this->last_stored());
}

template class Positioned_Cursor<Referal_Base, Character_Positions>;
template class Positioned_Cursor<Referal_Limited_Base, Character_Positions>;
template class Positioned_Cursor<Referal_Base, Segment_Positions>;
template class Positioned_Cursor<Referal_Limited_Base, Segment_Positions>;

} // namespace Internals

// What the string operations read: the position of a character cursor, the ends of a
// non-copyable segment cursor.

const Cursor* Character_Cursor_Base::Stored_Position(bool) const noexcept {
    return &position;
}
const Cursor* Character_Cursor_Limited_Base::Stored_Position(bool) const noexcept {
    return &position;
}
const Cursor* Segment_Cursor_Limited_Base::Stored_Position(bool Last) const noexcept {
    return Last ? &last_position : &first_position;
}

// The questions of the segment cursors

Character_Count Segment_Cursor_Base::Character_Length() const {
    return segment_length(first_position, last_position);
}
Virtual_String Segment_Cursor_Base::Element() const {
    return segment_text(Owner(), first_position, last_position);
}
Character_Count Segment_Cursor_Limited_Base::Character_Length() const {
    return segment_length(first_position, last_position);
}
Virtual_String Segment_Cursor_Limited_Base::Element() const {
    return segment_text(Owner(), first_position, last_position);
}

// Operations on any character cursor

Character_Count Character_Index(const Abstract_Character_Cursor& Self) {
    return Self.First_Character_Index();
}

Markers::Character_Marker Marker(const Abstract_Character_Cursor& Self) {
    return Self.First_Marker();
}

void Get_Owner_And_Position(const Abstract_Character_Cursor& Self, Magic_String_Access& Owner,
                            Cursor& Position) {
    if (const auto* limited = dynamic_cast<const Character_Cursor_Limited_Base*>(&Self)) {
        Owner = limited->Owner();
        Position = Cursor_Access::Position(*limited);
        return;
    }
    if (const auto* copyable = dynamic_cast<const Character_Cursor_Base*>(&Self)) {
        Owner = copyable->Owner();
        Position = Cursor_Access::Position(*copyable);
        return;
    }
    throw Program_Error("cursor class not supported: not a character cursor base");
}

} // namespace Qorvi::Strings::Cursors
