// Internal: not part of the stable interface; it may change in any release.
// Not part of the stable interface: the library's own segment iterators derive from it.
//
// Segment_Iterator<Derived> is the base of the iterators that walk a string by segments found
// with the rules of Implementation::Text_Segmentation (grapheme clusters, words, sentences,
// line-break segments). It holds what they do alike: attaching to the string, the places the
// factories and the Set_ operations put the iterator at, the step forward (Step_Segment of
// segment_step.hpp, which the ranges share) and the step backward, and how the ends follow an
// edit. The derived iterator (the template argument, which
// befriends its base) supplies how its segments are found:
//
//   Text_Segmentation::Extent segment_from(const Text_Segmentation::Text& In,
//                                          Text_Segmentation::Character& Ahead);
//       The segment that starts with the character Ahead (read, Size above 0): how far its last
//       character lies from Ahead; Ahead := the character after the segment (Size 0 at the end
//       of the text). Every step forward calls it, so it should be inline.
//   void position_inside(const Cursor& P);
//       Places the iterator on the segment of the character at P, for 1 < P.Index <= Length
//       (the base places it itself before the first, on the first and after the last segment);
//       place_by_boundaries does it from a boundary test.
//   static bool one_ascii_segment_after(const Text_Segmentation::Text& In, std::uint64_t Last);
//       (optional: the base's says false) Whether the segment after one that ends with the
//       character at offset Last is a single ASCII character, told without a walk.
//   void forget_segment() noexcept;   (optional: the base's does nothing)
//       Called when a step or a placing starts: drops what the derived iterator knows of the
//       current segment.
//
// and its own Forward (its rule for a detached iterator, then step_forward) and Backward.
//
// After an edit the iterator reads its segment again: the segment of the new text that holds its
// first character, moved along like a character cursor (text inserted at or before it shifts it
// forward, removed text before it shifts it back); so it holds a whole segment of the new text
// again. Removing that character leaves the iterator invalid and detached. Before the first and
// after the last segment the positions only move along.
#pragma once

#include <cstdint>
#include <qorvi/cursors/internal/iterator_support.hpp>
#include <qorvi/cursors/internal/segment_step.hpp>
#include <qorvi/cursors/internal/text_segmentation.hpp>
#include <qorvi/cursors/iterators.hpp>
#include <qorvi/strings/internal/utf8_string_data.hpp>

namespace Qorvi::Implementation::Iterators {

template <typename Derived>
class QORVI_API Segment_Iterator
    : public Qorvi::Strings::Cursors::Iterators::Abstract_Segment_Iterator {
public:
    // On a segment (index 1 .. Length). Detached: Constraint_Error.
    bool Has_Element() const override;

    // Positioning: each attaches the iterator to On (leaving the string it walked before).
    // Before the first segment.
    virtual void Set_Before_First(const Qorvi::Strings::Virtual_String& On);
    // On the first segment (on an empty string: after the last one).
    virtual void Set_At_First(const Qorvi::Strings::Virtual_String& On);
    // On the string of Position, at the segment of its character (the derived iterator says
    // which characters it can be placed at); before the first or after the last segment for a
    // position there. A detached Position leaves the iterator detached and invalid; a cursor
    // that is not a character cursor base raises Program_Error.
    virtual void Set_At(const Qorvi::Strings::Cursors::Abstract_Character_Cursor& Position);
    // On the last segment (before the first one on an empty string); the derived iterator says
    // for which texts it provides this.
    virtual void Set_At_Last(const Qorvi::Strings::Virtual_String& On);
    // After the last segment.
    virtual void Set_After_Last(const Qorvi::Strings::Virtual_String& On);

    void Invalidate() noexcept override;
    // Reads the segment again after the edit (see above).
    void String_Modified(const Cursor& Start, const Strings::Cursor_Offset& Removed,
                         const Strings::Cursor_Offset& Inserted) override;

protected:
    using Place = Iterators::Place;

    Segment_Iterator() noexcept = default;

    // The derived iterator's factory constructors place it with these, from their body (once
    // the derived iterator is built): at Where on On; at Position when Position is attached to
    // On (and left detached otherwise).
    void place(const Qorvi::Strings::Virtual_String& On, Place Where);
    void place(const Qorvi::Strings::Virtual_String& On,
               const Qorvi::Strings::Cursors::Abstract_Character_Cursor& Position);

    // The step of Forward, for an attached iterator: the next segment, or false (and after the
    // last segment) when there is none.
    [[gnu::always_inline]] bool step_forward() { return forward_step(derived(), *text); }

private:
    // The step itself (see Step_Segment), with the derived iterator's walk. The character kept
    // behind by a step backward needs no forgetting here: the step backward uses it only when it
    // ends where the segment begins.
    [[gnu::always_inline]] static bool forward_step(Derived& Self, const UTF8_String_Data& Data) {
        struct Walk {
            Derived& Self;
            [[gnu::always_inline]] Text_Segmentation::Extent
            operator()(const Text_Segmentation::Text& In,
                       Text_Segmentation::Character& Next) const {
                return Self.segment_from(In, Next);
            }
            [[gnu::always_inline]] bool One_ASCII_Segment_After(const Text_Segmentation::Text& In,
                                                                std::uint64_t Last) const {
                return Derived::one_ascii_segment_after(In, Last);
            }
        };
        Self.forget_segment();
        return Step_Segment(Data, Self.first_position, Self.last_position, Self.kept_ahead,
                            Walk{Self});
    }

protected:
    // The step of Backward, for an attached iterator: the segment before the current one
    // (from after the last segment: the last one), or false (and before the first segment)
    // when there is none. Walk(In, Behind) walks back the segment that ends with the character
    // Behind (read, with its record) and returns how far back it reaches; it sets Behind to the
    // character before the segment when it read it (Size 0 otherwise), which the next step
    // then starts from without reading it again.
    template <typename Walk_Back>
    [[gnu::always_inline]] bool step_backward(Walk_Back&& Walk) {
        namespace TS = Text_Segmentation;
        derived().forget_segment();
        TS::Character behind = behind_character();
        forget_ahead();
        const UTF8_String_Data& data = *text;
        const TS::Text in{data.Storage_Address, static_cast<std::uint32_t>(data.Size)};
        const Cursor first = first_position;
        if (first.Index <= 1 || first.Index > data.Length + 1) [[unlikely]] {
            Cursor last = first;
            if (!UTF8_Strings::Backward(data, last)) {
                first_position = last;
                last_position = last;
                return false;
            }
            behind = TS::Read_Character(in, static_cast<std::uint32_t>(last.UTF8_Offset));
        } else if (behind.Size == 0 ||
                   behind.Offset + behind.Size != static_cast<std::uint32_t>(first.UTF8_Offset)) {
            // The character before the segment, unless the previous step read it already.
            const std::uint32_t start =
                TS::Decode_Backward(in, static_cast<std::uint32_t>(first.UTF8_Offset), behind.Code);
            behind.Size = static_cast<std::uint32_t>(first.UTF8_Offset) - start;
            behind.Offset = start;
            behind.Record = TS::Properties(behind.Code);
        }
        const Cursor last{static_cast<UTF8_Code_Unit_Offset>(behind.Offset),
                          Moved(first.UTF16_Offset, -TS::UTF16_Units(behind.Size)),
                          first.Index - 1};
        const TS::Extent extent = Walk(in, behind);
        keep_behind(behind);
        last_position = last;
        first_position =
            Cursor{static_cast<UTF8_Code_Unit_Offset>(extent.Offset),
                   Moved(last.UTF16_Offset, -extent.UTF16_Units), last.Index - extent.Characters};
        return true;
    }

    // Places the iterator on the segment holding the character at P (1 < P.Index <= Length):
    // back from it to the nearest position where Is_Boundary(In, Offset) holds, then the
    // segment that starts there, found by a step forward.
    template <typename Is_Boundary>
    void place_by_boundaries(const Cursor& P, Is_Boundary&& Boundary) {
        namespace TS = Text_Segmentation;
        const UTF8_String_Data& data = *text;
        const TS::Text in{data.Storage_Address, static_cast<std::uint32_t>(data.Size)};
        auto offset = static_cast<std::uint32_t>(P.UTF8_Offset);
        std::int32_t characters = 0;
        std::int32_t units = 0;
        while (!Boundary(in, offset)) {
            char32_t ignored;
            const std::uint32_t before = TS::Decode_Backward(in, offset, ignored);
            characters += 1;
            units += TS::UTF16_Units(offset - before);
            offset = before;
        }
        if (P.Index - characters <= 1) {
            last_position = Strings::Position_Before_First_Character;
        } else {
            char32_t ignored;
            const std::uint32_t before = TS::Decode_Backward(in, offset, ignored);
            last_position =
                Cursor{static_cast<UTF8_Code_Unit_Offset>(before),
                       Moved(P.UTF16_Offset, -(units + TS::UTF16_Units(offset - before))),
                       P.Index - characters - 1};
        }
        first_position = last_position;
        forget_ahead();
        step_forward();
    }

    // The base's forget_segment: nothing to drop.
    void forget_segment() noexcept {}
    // The base's one_ascii_segment_after: every segment is walked.
    static bool one_ascii_segment_after(const Text_Segmentation::Text&, std::uint64_t) noexcept {
        return false;
    }

    // The character before the current segment, read by the last step backward (size 0 when
    // unknown); forgotten with the character after it.
    Text_Segmentation::Character behind_character() const noexcept { return kept_behind.Get(); }
    void keep_behind(const Text_Segmentation::Character& Read) noexcept { kept_behind.Set(Read); }
    // Forgets the characters kept by the last step (after and before the segment): every move
    // other than a step forward, every placing and every edit does.
    void forget_ahead() noexcept {
        kept_ahead.Forget();
        kept_behind.Forget();
    }

    // The owner's string data record while attached (the record inside the owner object, so
    // every call reads the owner's current text).
    const UTF8_String_Data* text = nullptr;

private:
    Derived& derived() noexcept { return static_cast<Derived&>(*this); }

    void attach(const Qorvi::Strings::Virtual_String& On);
    // The positioning rule, for a character position P on the owner.
    void position_at(const Cursor& P);

    // The characters after and before the segment, when a step has read them.
    Kept_Character kept_ahead;
    Kept_Character kept_behind;
};

template <typename Derived>
bool Segment_Iterator<Derived>::Has_Element() const {
    if (Owner() == nullptr) {
        Raise_Detached();
    }
    return UTF8_Strings::Has_Character(*text, first_position);
}

template <typename Derived>
void Segment_Iterator<Derived>::attach(const Qorvi::Strings::Virtual_String& On) {
    text = Attach(*this, On);
    forget_ahead();
}

template <typename Derived>
void Segment_Iterator<Derived>::position_at(const Cursor& P) {
    derived().forget_segment();
    if (P.Index == 0 || P.Index > text->Length) {
        first_position = P;
        last_position = P;
    } else if (P.Index == 1) {
        first_position = Strings::Position_Before_First_Character;
        last_position = first_position;
        derived().Forward();
    } else {
        derived().position_inside(P);
    }
}

template <typename Derived>
void Segment_Iterator<Derived>::place(const Qorvi::Strings::Virtual_String& On, Place Where) {
    attach(On);
    position_at(Place_Position(*text, Where));
}

template <typename Derived>
void Segment_Iterator<Derived>::place(
    const Qorvi::Strings::Virtual_String& On,
    const Qorvi::Strings::Cursors::Abstract_Character_Cursor& Position) {
    if (Qorvi::Strings::Cursors::Internals::Is_Owner(Position, On)) {
        Set_At(Position);
    }
}

template <typename Derived>
void Segment_Iterator<Derived>::Set_Before_First(const Qorvi::Strings::Virtual_String& On) {
    place(On, Place::Before_First);
}

template <typename Derived>
void Segment_Iterator<Derived>::Set_At_First(const Qorvi::Strings::Virtual_String& On) {
    place(On, Place::At_First);
}

template <typename Derived>
void Segment_Iterator<Derived>::Set_At(
    const Qorvi::Strings::Cursors::Abstract_Character_Cursor& Position) {
    Cursor at;
    if (const Qorvi::Strings::Virtual_String* owner = Owner_Of(Position, at, *this)) {
        attach(*owner);
        position_at(at);
    }
}

template <typename Derived>
void Segment_Iterator<Derived>::Set_At_Last(const Qorvi::Strings::Virtual_String& On) {
    place(On, Place::At_Last);
}

template <typename Derived>
void Segment_Iterator<Derived>::Set_After_Last(const Qorvi::Strings::Virtual_String& On) {
    place(On, Place::After_Last);
}

template <typename Derived>
void Segment_Iterator<Derived>::Invalidate() noexcept {
    Segment_Cursor_Limited_Base::Invalidate();
    text = nullptr;
    forget_ahead();
}

template <typename Derived>
void Segment_Iterator<Derived>::String_Modified(const Cursor& Start,
                                                const Strings::Cursor_Offset& Removed,
                                                const Strings::Cursor_Offset& Inserted) {
    forget_ahead();
    Cursor first = first_position;
    if (!Strings::Fixup_Delete(first, Start, Removed)) {
        Invalidate();
        Referrers::Disconnect(*this);
        return;
    }
    Strings::Fixup_Insert(first, Start, Inserted);
    if (UTF8_Strings::Has_Character(*text, first)) {
        position_at(first);
        return;
    }
    // Before the first or after the last segment: no character to read from.
    if (!Strings::Fixup_Delete(last_position, Start, Removed)) {
        last_position = first;
    } else {
        Strings::Fixup_Insert(last_position, Start, Inserted);
    }
    first_position = first;
}

} // namespace Qorvi::Implementation::Iterators
