#include <qorvi/cursors/cursor_bases.hpp>
#include <qorvi/cursors/internal/iterator_support.hpp>
#include <qorvi/strings/virtual_string.hpp>

namespace Qorvi::Implementation::Iterators {

Cursor Place_Position(const UTF8_String_Data& Text, Place Where) {
    Cursor result;
    switch (Where) {
    case Place::Before_First:
        UTF8_Strings::Before_First_Character(Text, result);
        break;
    case Place::At_First:
        UTF8_Strings::Before_First_Character(Text, result);
        UTF8_Strings::Forward(Text, result);
        break;
    case Place::At_Last:
        UTF8_Strings::After_Last_Character(Text, result);
        UTF8_Strings::Backward(Text, result);
        break;
    case Place::After_Last:
        UTF8_Strings::After_Last_Character(Text, result);
        break;
    }
    return result;
}

const UTF8_String_Data* Attach(Referrers::Referal_Limited_Base& Self,
                               const Qorvi::Strings::Virtual_String& On) {
    Referrers::Reconnect(Self, const_cast<Qorvi::Strings::Virtual_String*>(&On));
    return Qorvi::Strings::Internals::Data_Access_Constant(On);
}

const Qorvi::Strings::Virtual_String*
Owner_Of(const Qorvi::Strings::Cursors::Abstract_Character_Cursor& Position, Cursor& At,
         Referrers::Referal_Limited_Base& Self) {
    Referrers::Magic_String_Access owner = nullptr;
    Qorvi::Strings::Cursors::Get_Owner_And_Position(Position, owner, At);
    if (owner == nullptr) {
        Referrers::Reconnect(Self, nullptr);
        Self.Invalidate();
        return nullptr;
    }
    return Qorvi::Strings::Internals::To_Virtual_String_Access(owner);
}

void Raise_Detached() {
    throw Constraint_Error("iterator is not attached to a string");
}

} // namespace Qorvi::Implementation::Iterators
