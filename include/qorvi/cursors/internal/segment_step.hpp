// Internal: not part of the stable interface; it may change in any release.
//
// The step forward by one segment (grapheme cluster, word, sentence, line-break segment) over
// the text of a string, shared by the segment iterators and the segment ranges: from the
// segment that ends at Last to the next one, with the character after a segment kept for the
// step that follows, so that each character is read once over a walk.
#pragma once

#include <cstdint>
#include <qorvi/cursors/internal/iterator_support.hpp>
#include <qorvi/cursors/internal/text_segmentation.hpp>
#include <qorvi/strings/internal/utf8_string_data.hpp>

namespace Qorvi::Implementation::Iterators {

// A character read by one step and kept for the next (Size 0: none). Kept as two words
// (offset and size; code point and record), each written and read whole: narrower reads of a
// wider write could not take the value from the pending write. The iterators hold it in their
// layout, so the packing stays as it is.
struct Kept_Character {
    std::uint64_t Place = 0;
    std::uint64_t Value = 0;

    [[gnu::always_inline]] Text_Segmentation::Character Get() const noexcept {
        return {static_cast<std::uint32_t>(Place),
                static_cast<std::uint32_t>(Place >> 32),
                static_cast<char32_t>(Value),
                {static_cast<std::uint32_t>(Value >> 32)}};
    }
    [[gnu::always_inline]] void Set(const Text_Segmentation::Character& Read) noexcept {
        Place = Read.Offset | std::uint64_t{Read.Size} << 32;
        Value = Read.Code | std::uint64_t{Read.Record.Raw} << 32;
    }
    // Only the size tells whether a character is kept.
    [[gnu::always_inline]] void Forget() noexcept { Place = 0; }
};

// A UTF-16 offset moved by Units. Offsets of positions the text holds never overflow; a stale
// one (after Clear or a move of the string, which tell no iterator or range) is only a number
// and wraps, defined, instead of overflowing.
constexpr std::int32_t Moved(std::int32_t Offset, std::int32_t Units) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Offset) +
                                     static_cast<std::uint32_t>(Units));
}

// The next segment after Last (a position with a character after it, or the before-first
// position), found by Walker from the character Ahead when it is known. Returns false at the
// end of the text (First := the after-last position).
//
// Walker(In, Next) walks the segment that starts with the character Next (read, Size above 0):
// it returns how far the segment's last character lies from Next and sets Next to the
// character after the segment (Size 0 at the end of the text). A walker that offers
// One_ASCII_Segment_After(In, Last offset) is asked first whether the next segment is a single
// ASCII character, which then needs no walk. Every step calls them, so they should be inline.
//
// Inline in full, with no call that returns on any path, so that over a walk the compiler
// keeps the positions in registers. Data, First, Last and Ahead never overlap, and the code
// units and property tables read are none of them: restrict says so, so that the stores of the
// step do not force those reads to wait for them or to be repeated.
template <typename Walk>
[[gnu::always_inline]] inline bool Step_Segment(const UTF8_String_Data& __restrict Data,
                                                Cursor& __restrict First, Cursor& __restrict Last,
                                                Kept_Character& __restrict Ahead, Walk&& Walker) {
    namespace TS = Text_Segmentation;
    namespace UTF8 = UTF8_Strings;
    const TS::Text in{Data.Storage_Address, static_cast<std::uint32_t>(Data.Size)};
    if constexpr (requires { Walker.One_ASCII_Segment_After(in, std::uint64_t{0}); }) {
        // Asked before the character ahead is looked at: keeping that look out of this path
        // keeps the path short enough for GCC to hold the positions in registers.
        if (Walker.One_ASCII_Segment_After(in, static_cast<std::uint32_t>(Last.UTF8_Offset)))
            [[likely]] {
            // Both ends written from the same values (not one copied from the other, which
            // would read back the stores just made).
            const Cursor one{Last.UTF8_Offset + 1, Moved(Last.UTF16_Offset, 1), Last.Index + 1};
            First = one;
            Last = one;
            Ahead.Forget();
            return true;
        }
    }
    TS::Character next = Ahead.Get();
    Cursor first;
    if (next.Size != 0 && Last.Index < Data.Length) [[likely]] {
        // The previous step read the character after the segment already.
        first = Cursor{
            static_cast<UTF8_Code_Unit_Offset>(next.Offset),
            Moved(Last.UTF16_Offset,
                  TS::UTF16_Units(next.Offset - static_cast<std::uint32_t>(Last.UTF8_Offset))),
            Last.Index + 1};
    } else {
        first = Last;
        if (!UTF8::Forward(Data, first)) {
            First = first;
            Ahead.Forget();
            return false;
        }
        next = TS::Read_Character(in, static_cast<std::uint32_t>(first.UTF8_Offset));
        if (next.Size == 0) [[unlikely]] {
            UTF8::Raise_Position_Out_Of_Range();
        }
    }
    const TS::Extent extent = Walker(in, next);
    Ahead.Set(next);
    First = first;
    Last = Cursor{static_cast<UTF8_Code_Unit_Offset>(extent.Offset),
                  Moved(first.UTF16_Offset, extent.UTF16_Units), first.Index + extent.Characters};
    return true;
}

} // namespace Qorvi::Implementation::Iterators
