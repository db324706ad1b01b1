#include <qorvi/cursors/markers.hpp>
#include <qorvi/strings/internal/utf8_encoding.hpp>

namespace Qorvi::Strings::Cursors::Markers {

using Implementation::Referrers::Magic_String_Access;
using Implementation::Strings::Cursor_Offset;
using Implementation::Strings::Fixup_Delete;
using Implementation::Strings::Fixup_Insert;

Character_Marker::Character_Marker(Magic_String_Access owner, const Cursor& at) {
    if (!Implementation::Strings::Is_Invalid(at)) {
        position = at;
        Implementation::Referrers::Connect(*this, owner);
    }
}

void Character_Marker::String_Modified(const Cursor& Start, const Cursor_Offset& Removed,
                                       const Cursor_Offset& Inserted) {
    if (!Fixup_Delete(position, Start, Removed)) {
        // The marked character was removed (Fixup_Delete made the position invalid).
        Implementation::Referrers::Disconnect(*this);
        return;
    }
    Fixup_Insert(position, Start, Inserted);
}

Segment_Marker::Segment_Marker(Magic_String_Access owner, const Cursor& first, const Cursor& last) {
    first_position = first;
    last_position = last;
    Implementation::Referrers::Connect(*this, owner);
}

void Segment_Marker::String_Modified(const Cursor& Start, const Cursor_Offset& Removed,
                                     const Cursor_Offset& Inserted) {
    // Both ends follow the edit as character markers do; losing either end loses the segment.
    if (!Implementation::Strings::Fixup_Segment(first_position, last_position, Start, Removed,
                                                Inserted)) {
        Invalidate();
        Implementation::Referrers::Disconnect(*this);
    }
}

} // namespace Qorvi::Strings::Cursors::Markers

namespace Qorvi::Strings::Cursors::Markers::Internals {

Character_Marker New_Character_Marker(Magic_String_Access Owner, const Cursor& Position) {
    return Character_Marker(Owner, Position);
}

Segment_Marker New_Segment_Marker(Magic_String_Access Owner, const Cursor& First,
                                  const Cursor& Last) {
    return Segment_Marker(Owner, First, Last);
}

} // namespace Qorvi::Strings::Cursors::Markers::Internals

namespace Qorvi::Strings::Cursors::Markers {

Segment_Marker New_Segment_Marker(const Abstract_Character_Cursor& First,
                                  const Abstract_Character_Cursor& Last) {
    Magic_String_Access first_owner = nullptr;
    Magic_String_Access last_owner = nullptr;
    Cursor first;
    Cursor last;
    Get_Owner_And_Position(First, first_owner, first);
    Get_Owner_And_Position(Last, last_owner, last);
    if (first_owner == nullptr || last_owner == nullptr) {
        throw Constraint_Error("cursor is not attached to a string");
    }
    if (first_owner != last_owner) {
        throw Constraint_Error("cursors of different strings");
    }
    return Internals::New_Segment_Marker(first_owner, first, last);
}

} // namespace Qorvi::Strings::Cursors::Markers

namespace Qorvi::Strings {

Cursors::Markers::Character_Marker Marker_At(const Virtual_String& Text, Character_Count Index) {
    namespace Encoding = Implementation::UTF8_Encoding;
    const auto& data = *Internals::Data_Access_Constant(Text);
    if (Index < 1 || Index > data.Length + 1) {
        throw Constraint_Error("character index out of range");
    }
    Cursors::Cursor position;
    if (data.Size == data.Length) {
        // Every character is one code unit.
        position = Cursors::Cursor{Index - 1, Index - 1, Index};
    } else {
        Encoding::Run_Extent before;
        const std::size_t offset = Encoding::Skip_Characters(
            data.Storage_Address, static_cast<std::size_t>(data.Size), Index - 1, before);
        position = Cursors::Cursor{static_cast<UTF8_Code_Unit_Offset>(offset),
                                   static_cast<UTF16_Code_Unit_Offset>(before.UTF16_Units), Index};
    }
    // Markers attach to a string the caller can only read: the referrer list is bookkeeping.
    return Cursors::Markers::Internals::New_Character_Marker(
        Internals::To_Magic_String_Access(const_cast<Virtual_String*>(&Text)), position);
}

} // namespace Qorvi::Strings
