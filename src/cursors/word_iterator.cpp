#include <qorvi/cursors/word_iterator.hpp>
#include <qorvi/strings/virtual_string.hpp>

namespace Qorvi::Strings::Cursors::Iterators::Words {

namespace TS = Implementation::Text_Segmentation;

static_assert(static_cast<int>(Element_Kind::TEXT) == static_cast<int>(TS::Word_Kind::TEXT) &&
              static_cast<int>(Element_Kind::WHITESPACE) ==
                  static_cast<int>(TS::Word_Kind::WHITESPACE) &&
              static_cast<int>(Element_Kind::LINE_BREAK) ==
                  static_cast<int>(TS::Word_Kind::LINE_BREAK));

void Word_Iterator::position_inside(const Cursor& P) {
    place_by_boundaries(P, TS::Is_Word_Boundary);
}

bool Word_Iterator::On_Line_Break() const {
    return Has_Element() && kind == Element_Kind::LINE_BREAK;
}

bool Word_Iterator::On_Whitespace() const {
    return Has_Element() && kind == Element_Kind::WHITESPACE;
}

} // namespace Qorvi::Strings::Cursors::Iterators::Words

template class Qorvi::Implementation::Iterators::Segment_Iterator<
    Qorvi::Strings::Cursors::Iterators::Words::Word_Iterator>;

// The word iterator factories.
namespace Qorvi::Strings {

using Cursors::Iterators::Words::Word_Iterator;

Word_Iterator Before_First_Word(const Virtual_String& Self) {
    return Word_Iterator(Self, Word_Iterator::Place::Before_First);
}

Word_Iterator At_First_Word(const Virtual_String& Self) {
    return Word_Iterator(Self, Word_Iterator::Place::At_First);
}

Word_Iterator At_Word(const Virtual_String& Self,
                      const Cursors::Abstract_Character_Cursor& Position) {
    return Word_Iterator(Self, Position);
}

Word_Iterator At_Last_Word(const Virtual_String& Self) {
    return Word_Iterator(Self, Word_Iterator::Place::At_Last);
}

Word_Iterator After_Last_Word(const Virtual_String& Self) {
    return Word_Iterator(Self, Word_Iterator::Place::After_Last);
}

} // namespace Qorvi::Strings
