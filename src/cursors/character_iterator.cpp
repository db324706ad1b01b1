#include <qorvi/cursors/character_iterator.hpp>
#include <qorvi/strings/virtual_string.hpp>

namespace Qorvi::Strings::Cursors::Iterators::Characters {

namespace UTF8 = Implementation::UTF8_Strings;
using Implementation::Strings::Cursor_Offset;

// The fix-up rules shift the (never read) offsets of a position before the first character;
// the iterator keeps them at -1, which its Forward relies on.
static Cursor before_first_normalized(const Cursor& Position) noexcept {
    return Position.Index == 0 && !Implementation::Strings::Is_Invalid(Position)
               ? Implementation::Strings::Position_Before_First_Character
               : Position;
}

void Character_Iterator::attach(const Virtual_String& On) {
    next_offset = Unknown_Offset;
    text = Implementation::Iterators::Attach(*this, On);
}

void Character_Iterator::place(const Virtual_String& On, Place Where) {
    attach(On);
    position = Implementation::Iterators::Place_Position(*text, Where);
}

Character_Iterator::Character_Iterator(const Virtual_String& On, Place Where) {
    place(On, Where);
}

Character_Iterator::Character_Iterator(const Virtual_String& On,
                                       const Abstract_Character_Cursor& Position) {
    if (Cursors::Internals::Is_Owner(Position, On)) {
        Set_At(Position);
    }
}

void Character_Iterator::invalid_character(std::uint32_t Lead) {
    if (Lead < 0xC2 || Lead > 0xF4) {
        Implementation::UTF8_Encoding::Raise_Invalid_Lead_Unit();
    }
    Implementation::UTF8_Encoding::Raise_String_Data_Corrupted();
}

bool Character_Iterator::Backward() {
    if (Owner() == nullptr) {
        Implementation::Iterators::Raise_Detached();
    }
    next_offset = Unknown_Offset;
    return UTF8::Backward(*text, position);
}

void Character_Iterator::Set_Before_First(const Virtual_String& On) {
    place(On, Place::Before_First);
}

void Character_Iterator::Set_At_First(const Virtual_String& On) {
    place(On, Place::At_First);
}

void Character_Iterator::Set_At(const Abstract_Character_Cursor& Position) {
    Cursor at;
    const Virtual_String* owner = Implementation::Iterators::Owner_Of(Position, at, *this);
    if (owner == nullptr) {
        throw Constraint_Error("cursor is not attached to a string");
    }
    attach(*owner);
    position = before_first_normalized(at);
}

void Character_Iterator::Set_At_Last(const Virtual_String& On) {
    place(On, Place::At_Last);
}

void Character_Iterator::Set_After_Last(const Virtual_String& On) {
    place(On, Place::After_Last);
}

Virtual_Character Character_Iterator::Element() const {
    if (Owner() == nullptr) {
        Implementation::Iterators::Raise_Detached();
    }
    return UTF8::Element(*text, position);
}

void Character_Iterator::Invalidate() noexcept {
    Character_Cursor_Limited_Base::Invalidate();
    text = nullptr;
    next_offset = Unknown_Offset;
}

void Character_Iterator::String_Modified(const Cursor& Start, const Cursor_Offset& Removed,
                                         const Cursor_Offset& Inserted) {
    next_offset = Unknown_Offset;
    if (!Implementation::Strings::Fixup_Delete(position, Start, Removed)) {
        // Its character was removed.
        Invalidate();
        Implementation::Referrers::Disconnect(*this);
        return;
    }
    Implementation::Strings::Fixup_Insert(position, Start, Inserted);
    position = before_first_normalized(position);
}

} // namespace Qorvi::Strings::Cursors::Iterators::Characters

// The character iterator factories of Virtual_String.
namespace Qorvi::Strings {

using Cursors::Iterators::Characters::Character_Iterator;

Character_Iterator Virtual_String::Before_First_Character() const {
    return Character_Iterator(*this, Character_Iterator::Place::Before_First);
}

Character_Iterator Virtual_String::At_First_Character() const {
    return Character_Iterator(*this, Character_Iterator::Place::At_First);
}

Character_Iterator
Virtual_String::At_Character(const Cursors::Abstract_Character_Cursor& Position) const {
    return Character_Iterator(*this, Position);
}

Character_Iterator Virtual_String::At_Last_Character() const {
    return Character_Iterator(*this, Character_Iterator::Place::At_Last);
}

Character_Iterator Virtual_String::After_Last_Character() const {
    return Character_Iterator(*this, Character_Iterator::Place::After_Last);
}

} // namespace Qorvi::Strings
