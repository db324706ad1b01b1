// Sentence_Iterator: walks a Virtual_String by the sentences of Unicode 15.1 (UAX #29 sentence
// boundaries, rules SB1 to SB998 with the Sentence_Break values of Unicode 15.1), forward and
// backward, and can be placed on the sentence holding any character. A sentence includes the
// spaces and the paragraph separator that follow its terminator.
//
//     for (auto it = Before_First_Sentence(text); it.Forward();) {
//         ... it.Element () ... it.First_Character_Index () ...
//     }
//
// The sentence is First .. Last inclusive (the inherited position queries). States: before the
// first sentence (index 0), on a sentence, after the last one (index above the length).
//
// After an edit of the string the iterator reads its sentence again from its first character,
// moved along with the edit like a character cursor, so that it holds a whole sentence of the
// new text; when that first character was removed the iterator becomes invalid and detached.
#pragma once

#include <qorvi/cursors/internal/segment_iterator_base.hpp>

namespace Qorvi::Strings::Cursors::Iterators::Sentences {
class Sentence_Iterator;
} // namespace Qorvi::Strings::Cursors::Iterators::Sentences

namespace Qorvi::Strings {

// Sentence iterators attached to Self: before the first sentence, on the first, on the sentence
// holding Position's character (before the first or after the last sentence for a position
// there; a Position not attached to this very string gives a detached iterator), on the last,
// after the last sentence.
QORVI_API Cursors::Iterators::Sentences::Sentence_Iterator
Before_First_Sentence(const Virtual_String& Self);
QORVI_API Cursors::Iterators::Sentences::Sentence_Iterator
At_First_Sentence(const Virtual_String& Self);
QORVI_API Cursors::Iterators::Sentences::Sentence_Iterator
At_Sentence(const Virtual_String& Self, const Cursors::Abstract_Character_Cursor& Position);
QORVI_API Cursors::Iterators::Sentences::Sentence_Iterator
At_Last_Sentence(const Virtual_String& Self);
QORVI_API Cursors::Iterators::Sentences::Sentence_Iterator
After_Last_Sentence(const Virtual_String& Self);

} // namespace Qorvi::Strings

namespace Qorvi::Strings::Cursors::Iterators::Sentences {

class QORVI_API Sentence_Iterator
    : public Implementation::Iterators::Segment_Iterator<Sentence_Iterator> {
public:
    // Detached, on the invalid positions.
    Sentence_Iterator() noexcept = default;

    // The next sentence: false (and after the last sentence) when there is none. Detached:
    // Constraint_Error.
    [[gnu::always_inline]] bool Forward() override {
        if (Owner() == nullptr) {
            Implementation::Iterators::Raise_Detached();
        }
        return step_forward();
    }
    // The previous sentence: false (and before the first sentence) when there is none.
    // Detached: Constraint_Error.
    bool Backward() override;

    // Has_Element: on a sentence (index 1 .. Length). Detached: Constraint_Error.
    //
    // Positioning (Set_Before_First, Set_At_First, Set_At, Set_At_Last, Set_After_Last): each
    // attaches the iterator to the string. On an empty string Set_At_First puts it after the
    // last sentence and Set_At_Last before the first one.

private:
    friend class Implementation::Iterators::Segment_Iterator<Sentence_Iterator>;
    friend Sentence_Iterator Qorvi::Strings::Before_First_Sentence(const Virtual_String& Self);
    friend Sentence_Iterator Qorvi::Strings::At_First_Sentence(const Virtual_String& Self);
    friend Sentence_Iterator
    Qorvi::Strings::At_Sentence(const Virtual_String& Self,
                                const Qorvi::Strings::Cursors::Abstract_Character_Cursor& Position);
    friend Sentence_Iterator Qorvi::Strings::At_Last_Sentence(const Virtual_String& Self);
    friend Sentence_Iterator Qorvi::Strings::After_Last_Sentence(const Virtual_String& Self);

    Sentence_Iterator(const Virtual_String& On, Place Where) { place(On, Where); }
    Sentence_Iterator(const Virtual_String& On, const Abstract_Character_Cursor& Position) {
        place(On, Position);
    }

    // The sentence that starts with the character Ahead.
    [[gnu::always_inline]] static Implementation::Text_Segmentation::Extent
    segment_from(const Implementation::Text_Segmentation::Text& In,
                 Implementation::Text_Segmentation::Character& Ahead) {
        return Implementation::Text_Segmentation::Walk_Sentence(In, Ahead);
    }
    // On the sentence that holds the character at P.
    void position_inside(const Cursor& P);
};

} // namespace Qorvi::Strings::Cursors::Iterators::Sentences

extern template class Qorvi::Implementation::Iterators::Segment_Iterator<
    Qorvi::Strings::Cursors::Iterators::Sentences::Sentence_Iterator>;
