// Internal: not part of the stable interface; it may change in any release.
// Not part of the stable interface: the library's own segment iterators derive from it.
//
// Segment_Iterator<Derived> is the base of the iterators that walk a string by segments found
// with the rules of Implementation::Text_Segmentation (grapheme clusters, words). It holds what
// they do alike: attaching to the string, the places the factories and the Set_ operations put
// the iterator at, the step forward with the character after the segment kept for the next
// step, and how the ends follow an edit. The derived iterator (the template argument, which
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
    // The step itself, inline in full with no call that returns on any path (the segment walks
    // are inline), so that over a walk the compiler keeps the iterator's positions in
    // registers. Data (the owner's record) and Self never overlap, and the code units and
    // property tables read are neither: restrict says so, so that the step's stores to Self
    // do not force those reads to wait for them or to be repeated.
    [[gnu::always_inline]] static bool forward_step(Derived& __restrict Self,
                                                    const UTF8_String_Data& __restrict data) {
        namespace UTF8 = UTF8_Strings;
        namespace TS = Text_Segmentation;
        const TS::Text in{data.Storage_Address, static_cast<std::uint32_t>(data.Size)};
        Self.forget_segment();
        if (Derived::one_ascii_segment_after(
                in, static_cast<std::uint32_t>(Self.last_position.UTF8_Offset))) [[likely]] {
            // Both ends written from the same values (not one copied from the other, which
            // would read back the stores just made).
            const Cursor one{Self.last_position.UTF8_Offset + 1,
                             moved(Self.last_position.UTF16_Offset, 1),
                             Self.last_position.Index + 1};
            Self.first_position = one;
            Self.last_position = one;
            Self.forget_ahead();
            return true;
        }
        TS::Character next = Self.ahead_character();
        Cursor first;
        if (next.Size != 0 && Self.last_position.Index < data.Length) [[likely]] {
            // The previous step read the character after the segment already.
            first =
                Cursor{static_cast<UTF8_Code_Unit_Offset>(next.Offset),
                       moved(Self.last_position.UTF16_Offset,
                             TS::UTF16_Units(next.Offset - static_cast<std::uint32_t>(
                                                               Self.last_position.UTF8_Offset))),
                       Self.last_position.Index + 1};
        } else {
            first = Self.last_position;
            if (!UTF8::Forward(data, first)) {
                Self.first_position = first;
                Self.forget_ahead();
                return false;
            }
            next = TS::Read_Character(in, static_cast<std::uint32_t>(first.UTF8_Offset));
            if (next.Size == 0) [[unlikely]] {
                UTF8::Raise_Position_Out_Of_Range();
            }
        }
        const TS::Extent extent = Self.segment_from(in, next);
        Self.keep_ahead(next);
        Self.first_position = first;
        Self.last_position =
            Cursor{static_cast<UTF8_Code_Unit_Offset>(extent.Offset),
                   moved(first.UTF16_Offset, extent.UTF16_Units), first.Index + extent.Characters};
        return true;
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
                          moved(first.UTF16_Offset, -TS::UTF16_Units(behind.Size)),
                          first.Index - 1};
        const TS::Extent extent = Walk(in, behind);
        keep_behind(behind);
        last_position = last;
        first_position =
            Cursor{static_cast<UTF8_Code_Unit_Offset>(extent.Offset),
                   moved(last.UTF16_Offset, -extent.UTF16_Units), last.Index - extent.Characters};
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
                       moved(P.UTF16_Offset, -(units + TS::UTF16_Units(offset - before))),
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

    // A UTF-16 offset moved by Units. Offsets of positions the text holds never overflow; a
    // stale one (after Clear or a move of the string, which tell no iterator) is only a number
    // and wraps, defined, instead of overflowing.
    static std::int32_t moved(std::int32_t Offset, std::int32_t Units) noexcept {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Offset) +
                                         static_cast<std::uint32_t>(Units));
    }

    // The character after the current segment, read by the last step forward (size 0 when
    // unknown): the next step starts from it without reading it again. Every other move,
    // placing and edit forgets it.
    Text_Segmentation::Character ahead_character() const noexcept {
        return {static_cast<std::uint32_t>(ahead_place),
                static_cast<std::uint32_t>(ahead_place >> 32),
                static_cast<char32_t>(ahead_value),
                {static_cast<std::uint32_t>(ahead_value >> 32)}};
    }
    void keep_ahead(const Text_Segmentation::Character& Read) noexcept {
        ahead_place = Read.Offset | std::uint64_t{Read.Size} << 32;
        ahead_value = Read.Code | std::uint64_t{Read.Record.Raw} << 32;
    }
    // The character before the current segment, read by the last step backward (size 0 when
    // unknown); forgotten with the character after it.
    Text_Segmentation::Character behind_character() const noexcept {
        return {static_cast<std::uint32_t>(behind_place),
                static_cast<std::uint32_t>(behind_place >> 32),
                static_cast<char32_t>(behind_value),
                {static_cast<std::uint32_t>(behind_value >> 32)}};
    }
    void keep_behind(const Text_Segmentation::Character& Read) noexcept {
        behind_place = Read.Offset | std::uint64_t{Read.Size} << 32;
        behind_value = Read.Code | std::uint64_t{Read.Record.Raw} << 32;
    }
    void forget_ahead() noexcept {
        ahead_place = 0;
        behind_place = 0;
    }

    // The owner's string data record while attached (the record inside the owner object, so
    // every call reads the owner's current text).
    const UTF8_String_Data* text = nullptr;

private:
    Derived& derived() noexcept { return static_cast<Derived&>(*this); }

    void attach(const Qorvi::Strings::Virtual_String& On);
    // The positioning rule, for a character position P on the owner.
    void position_at(const Cursor& P);

    // The character after the segment, kept as two words (offset and size; code point and
    // record), each written and read whole: narrower reads of a wider write could not take the
    // value from the pending write.
    std::uint64_t ahead_place = 0;
    std::uint64_t ahead_value = 0;
    // The character before the segment, kept the same way.
    std::uint64_t behind_place = 0;
    std::uint64_t behind_value = 0;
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
