// Line_Break_Iterator: walks a Virtual_String by the segments between line-break opportunities
// of Unicode 15.1 (UAX #14, the default algorithm), forward and backward, and tells for each
// segment whether the break after it is mandatory (it ends with a line end: LF, CR, CR LF, NEL,
// VT, FF, LS or PS) or only allowed. A segment is what a line may not be broken within: a word
// with the spaces after it, a run of ideographs broken between each, a number with its signs.
//
//     for (auto it = Before_First_Line_Segment(text); it.Forward();) {
//         ... it.Element () ... it.Is_Mandatory_Break () ...
//     }
//
// The segment is First .. Last inclusive (the inherited position queries). States: before the
// first segment (index 0), on a segment, after the last one (index above the length). The end
// of the text counts as a mandatory break only after a line end.
//
// After an edit of the string the iterator reads its segment again from its first character,
// moved along with the edit like a character cursor; when that character was removed the
// iterator becomes invalid and detached.
#pragma once

#include <qorvi/cursors/internal/line_break_rules.hpp>
#include <qorvi/cursors/internal/segment_iterator_base.hpp>

namespace Qorvi::Strings::Cursors::Iterators::Line_Breaks {
class Line_Break_Iterator;
} // namespace Qorvi::Strings::Cursors::Iterators::Line_Breaks

namespace Qorvi::Strings {

// Line-break segment iterators attached to Self: before the first segment, on the first, on the
// segment holding Position's character (before the first or after the last segment for a
// position there; a Position not attached to this very string gives a detached iterator), on
// the last, after the last segment.
QORVI_API Cursors::Iterators::Line_Breaks::Line_Break_Iterator
Before_First_Line_Segment(const Virtual_String& Self);
QORVI_API Cursors::Iterators::Line_Breaks::Line_Break_Iterator
At_First_Line_Segment(const Virtual_String& Self);
QORVI_API Cursors::Iterators::Line_Breaks::Line_Break_Iterator
At_Line_Segment(const Virtual_String& Self, const Cursors::Abstract_Character_Cursor& Position);
QORVI_API Cursors::Iterators::Line_Breaks::Line_Break_Iterator
At_Last_Line_Segment(const Virtual_String& Self);
QORVI_API Cursors::Iterators::Line_Breaks::Line_Break_Iterator
After_Last_Line_Segment(const Virtual_String& Self);

} // namespace Qorvi::Strings

namespace Qorvi::Strings::Cursors::Iterators::Line_Breaks {

class QORVI_API Line_Break_Iterator
    : public Implementation::Iterators::Segment_Iterator<Line_Break_Iterator> {
public:
    // Detached, on the invalid positions.
    Line_Break_Iterator() noexcept = default;

    // The next segment: false (and after the last segment) when there is none. Detached:
    // Constraint_Error.
    [[gnu::always_inline]] bool Forward() override {
        if (Owner() == nullptr) {
            Implementation::Iterators::Raise_Detached();
        }
        return step_forward();
    }
    // The previous segment: false (and before the first segment) when there is none. Detached:
    // Constraint_Error.
    bool Backward() override;

    // Has_Element: on a segment (index 1 .. Length). Detached: Constraint_Error.
    //
    // Positioning (Set_Before_First, Set_At_First, Set_At, Set_At_Last, Set_After_Last): each
    // attaches the iterator to the string.

    // The break after the current segment is mandatory. False without a current segment;
    // Constraint_Error when detached.
    bool Is_Mandatory_Break() const;

private:
    friend class Implementation::Iterators::Segment_Iterator<Line_Break_Iterator>;
    friend Line_Break_Iterator
    Qorvi::Strings::Before_First_Line_Segment(const Virtual_String& Self);
    friend Line_Break_Iterator Qorvi::Strings::At_First_Line_Segment(const Virtual_String& Self);
    friend Line_Break_Iterator Qorvi::Strings::At_Line_Segment(
        const Virtual_String& Self,
        const Qorvi::Strings::Cursors::Abstract_Character_Cursor& Position);
    friend Line_Break_Iterator Qorvi::Strings::At_Last_Line_Segment(const Virtual_String& Self);
    friend Line_Break_Iterator Qorvi::Strings::After_Last_Line_Segment(const Virtual_String& Self);

    Line_Break_Iterator(const Virtual_String& On, Place Where) { place(On, Where); }
    Line_Break_Iterator(const Virtual_String& On, const Abstract_Character_Cursor& Position) {
        place(On, Position);
    }

    // The segment that starts with the character Ahead, and whether a mandatory break ends it.
    [[gnu::always_inline]] Implementation::Text_Segmentation::Extent
    segment_from(const Implementation::Text_Segmentation::Text& In,
                 Implementation::Text_Segmentation::Character& Ahead) {
        return Implementation::Text_Segmentation::Walk_Line_Segment(In, Ahead, mandatory);
    }
    // On the segment that holds the character at P.
    void position_inside(const Cursor& P);
    void forget_segment() noexcept { mandatory = false; }

    // Whether a mandatory break ends the current segment.
    bool mandatory = false;
};

} // namespace Qorvi::Strings::Cursors::Iterators::Line_Breaks

extern template class Qorvi::Implementation::Iterators::Segment_Iterator<
    Qorvi::Strings::Cursors::Iterators::Line_Breaks::Line_Break_Iterator>;
