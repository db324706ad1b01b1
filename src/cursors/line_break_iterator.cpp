#include <qorvi/cursors/line_break_iterator.hpp>
#include <qorvi/strings/virtual_string.hpp>

namespace Qorvi::Strings::Cursors::Iterators::Line_Breaks {

namespace TS = Implementation::Text_Segmentation;

void Line_Break_Iterator::position_inside(const Cursor& P) {
    place_by_boundaries(P, [](const TS::Text& In, std::uint32_t Offset) {
        return Offset == 0 || TS::Line_Break_Before(In, Offset) != TS::Line_Break::NONE;
    });
}

bool Line_Break_Iterator::Backward() {
    if (Owner() == nullptr) {
        Implementation::Iterators::Raise_Detached();
    }
    return step_backward([this](const TS::Text& In, TS::Character& Behind) {
        mandatory = TS::Is_Mandatory_Break_After(In, Behind.Offset);
        const TS::Extent extent = TS::Walk_Line_Segment_Backward(In, Behind.Offset);
        Behind = TS::Character{};
        return extent;
    });
}

bool Line_Break_Iterator::Is_Mandatory_Break() const {
    return Has_Element() && mandatory;
}

} // namespace Qorvi::Strings::Cursors::Iterators::Line_Breaks

template class Qorvi::Implementation::Iterators::Segment_Iterator<
    Qorvi::Strings::Cursors::Iterators::Line_Breaks::Line_Break_Iterator>;

// The line-break segment iterator factories.
namespace Qorvi::Strings {

using Cursors::Iterators::Line_Breaks::Line_Break_Iterator;

Line_Break_Iterator Before_First_Line_Segment(const Virtual_String& Self) {
    return Line_Break_Iterator(Self, Line_Break_Iterator::Place::Before_First);
}

Line_Break_Iterator At_First_Line_Segment(const Virtual_String& Self) {
    return Line_Break_Iterator(Self, Line_Break_Iterator::Place::At_First);
}

Line_Break_Iterator At_Line_Segment(const Virtual_String& Self,
                                    const Cursors::Abstract_Character_Cursor& Position) {
    return Line_Break_Iterator(Self, Position);
}

Line_Break_Iterator At_Last_Line_Segment(const Virtual_String& Self) {
    return Line_Break_Iterator(Self, Line_Break_Iterator::Place::At_Last);
}

Line_Break_Iterator After_Last_Line_Segment(const Virtual_String& Self) {
    return Line_Break_Iterator(Self, Line_Break_Iterator::Place::After_Last);
}

} // namespace Qorvi::Strings
