// Word_Iterator: walks a Virtual_String forward by the word segments of Unicode 15.1 (UAX #29
// word boundaries). Every run between two boundaries is an element: words, and also runs of
// spaces, line breaks and single punctuation marks; each is classified so that a client can
// skip or keep the separators.
//
//     for (auto it = Before_First_Word(text); it.Forward();) {
//         if (!it.On_Whitespace() && !it.On_Line_Break()) { ... it.Element () ... }
//     }
//
// The iterator walks forward and backward and can be placed on the segment holding any
// character; backward walks find exactly the segments of the forward walk, in reverse order.
//
// An edit of the string moves the segment's ends along like character cursors; removing the
// character at either end leaves the iterator invalid and detached. The segment is not re-read.
#pragma once

#include <cstdint>
#include <qorvi/cursors/internal/segment_iterator_base.hpp>

namespace Qorvi::Strings::Cursors::Iterators::Words {
class Word_Iterator;
} // namespace Qorvi::Strings::Cursors::Iterators::Words

namespace Qorvi::Strings {

// Word iterators attached to Self: before the first segment, on the first, on the segment that
// holds Position's character (before the first or after the last segment for a position there;
// a Position not attached to this very string gives a detached iterator), on the last, after
// the last segment.
QORVI_API Cursors::Iterators::Words::Word_Iterator Before_First_Word(const Virtual_String& Self);
QORVI_API Cursors::Iterators::Words::Word_Iterator At_First_Word(const Virtual_String& Self);
QORVI_API Cursors::Iterators::Words::Word_Iterator
At_Word(const Virtual_String& Self, const Cursors::Abstract_Character_Cursor& Position);
QORVI_API Cursors::Iterators::Words::Word_Iterator At_Last_Word(const Virtual_String& Self);
QORVI_API Cursors::Iterators::Words::Word_Iterator After_Last_Word(const Virtual_String& Self);

} // namespace Qorvi::Strings

namespace Qorvi::Strings::Cursors::Iterators::Words {

// The classification of a segment: a run of WSegSpace characters (U+0020, U+3000, ...) is
// whitespace, CR, LF, CR LF, NEL, LS, PS, VT and FF are line breaks, everything else is text
// (a tab too, and a space followed by a combining mark).
enum class Element_Kind : std::uint8_t { TEXT, WHITESPACE, LINE_BREAK };

class QORVI_API Word_Iterator : public Implementation::Iterators::Segment_Iterator<Word_Iterator> {
public:
    // Detached, on the invalid positions.
    Word_Iterator() noexcept = default;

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
    [[gnu::always_inline]] bool Backward() override {
        if (Owner() == nullptr) {
            Implementation::Iterators::Raise_Detached();
        }
        return step_backward([this](const Implementation::Text_Segmentation::Text& In,
                                    Implementation::Text_Segmentation::Character& Behind) {
            Implementation::Text_Segmentation::Word_Kind found;
            const Implementation::Text_Segmentation::Extent extent =
                Implementation::Text_Segmentation::Walk_Word_Segment_Backward(In, Behind, found);
            kind = static_cast<Element_Kind>(found);
            return extent;
        });
    }

    // Has_Element: on a segment (index 1 .. Length). Detached: Constraint_Error.
    //
    // Positioning (Set_Before_First, Set_At_First, Set_At, Set_At_Last, Set_After_Last): each
    // attaches the iterator to the string (see above for the places it can take).

    // On a segment of that kind. Detached: Constraint_Error.
    bool On_Line_Break() const;
    bool On_Whitespace() const;

private:
    friend class Implementation::Iterators::Segment_Iterator<Word_Iterator>;
    friend Word_Iterator Qorvi::Strings::Before_First_Word(const Virtual_String& Self);
    friend Word_Iterator Qorvi::Strings::At_First_Word(const Virtual_String& Self);
    friend Word_Iterator
    Qorvi::Strings::At_Word(const Virtual_String& Self,
                            const Qorvi::Strings::Cursors::Abstract_Character_Cursor& Position);
    friend Word_Iterator Qorvi::Strings::At_Last_Word(const Virtual_String& Self);
    friend Word_Iterator Qorvi::Strings::After_Last_Word(const Virtual_String& Self);

    Word_Iterator(const Virtual_String& On, Place Where) { place(On, Where); }
    Word_Iterator(const Virtual_String& On, const Abstract_Character_Cursor& Position) {
        place(On, Position);
    }

    // The segment that starts with the character Ahead, and its classification.
    [[gnu::always_inline]] Implementation::Text_Segmentation::Extent
    segment_from(const Implementation::Text_Segmentation::Text& In,
                 Implementation::Text_Segmentation::Character& Ahead) {
        Implementation::Text_Segmentation::Word_Kind found;
        const Implementation::Text_Segmentation::Extent extent =
            Implementation::Text_Segmentation::Walk_Word_Segment(In, Ahead, found);
        kind = static_cast<Element_Kind>(found);
        return extent;
    }
    // On the segment that holds the character at P: back to the boundary before it, then the
    // segment from there.
    void position_inside(const Cursor& P);
    void forget_segment() noexcept { kind = Element_Kind::TEXT; }

    // The classification of the current segment.
    Element_Kind kind = Element_Kind::TEXT;
};

} // namespace Qorvi::Strings::Cursors::Iterators::Words

extern template class Qorvi::Implementation::Iterators::Segment_Iterator<
    Qorvi::Strings::Cursors::Iterators::Words::Word_Iterator>;
