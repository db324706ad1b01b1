#include <qorvi/cursors/sentence_iterator.hpp>
#include <qorvi/strings/virtual_string.hpp>

namespace Qorvi::Strings::Cursors::Iterators::Sentences {

namespace TS = Implementation::Text_Segmentation;

void Sentence_Iterator::position_inside(const Cursor& P) {
    place_by_boundaries(P, TS::Is_Sentence_Boundary);
}

bool Sentence_Iterator::Backward() {
    if (Owner() == nullptr) {
        Implementation::Iterators::Raise_Detached();
    }
    return step_backward([](const TS::Text& In, TS::Character& Behind) {
        const TS::Extent extent = TS::Walk_Sentence_Backward(In, Behind.Offset);
        Behind = TS::Character{};
        return extent;
    });
}

} // namespace Qorvi::Strings::Cursors::Iterators::Sentences

template class Qorvi::Implementation::Iterators::Segment_Iterator<
    Qorvi::Strings::Cursors::Iterators::Sentences::Sentence_Iterator>;

// The sentence iterator factories.
namespace Qorvi::Strings {

using Cursors::Iterators::Sentences::Sentence_Iterator;

Sentence_Iterator Before_First_Sentence(const Virtual_String& Self) {
    return Sentence_Iterator(Self, Sentence_Iterator::Place::Before_First);
}

Sentence_Iterator At_First_Sentence(const Virtual_String& Self) {
    return Sentence_Iterator(Self, Sentence_Iterator::Place::At_First);
}

Sentence_Iterator At_Sentence(const Virtual_String& Self,
                              const Cursors::Abstract_Character_Cursor& Position) {
    return Sentence_Iterator(Self, Position);
}

Sentence_Iterator At_Last_Sentence(const Virtual_String& Self) {
    return Sentence_Iterator(Self, Sentence_Iterator::Place::At_Last);
}

Sentence_Iterator After_Last_Sentence(const Virtual_String& Self) {
    return Sentence_Iterator(Self, Sentence_Iterator::Place::After_Last);
}

} // namespace Qorvi::Strings
