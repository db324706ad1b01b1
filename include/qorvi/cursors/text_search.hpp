// Searching a Virtual_String for another: Find and Find_Last give a Segment_Marker over the
// match (which then follows the edits of the string), Contains and Count answer at once, and
// Replace_All builds a new string.
//
//     const Virtual_String text = "a cat, a hat";
//     const auto match = Find(text, "at");          // characters 4 .. 5
//     const auto next = Find(text, "at", match.Last_Marker()); // from "t": characters 11 .. 12
//     Count(text, "a ");                             // 2
//     Replace_All(text, "at", "og");                 // "a cog, a hog"
//
// Matching is by code point equality, without normalization or case folding (normalize or fold
// both texts first for that). A match is found by a byte search over the UTF-8 text (memmem):
// UTF-8 is self-synchronising, so a byte match of a whole pattern is always a match of whole
// characters. Only the position of a match that becomes a marker is counted in characters.
//
// An empty pattern matches at every position, before each character and after the last one:
// Find gives an empty segment at the first position it may look at, Find_Last one after the last
// character, Count gives Length + 1, and Replace_All puts By before every character and after the
// last one. An empty segment marker has its last position just before its first
// (Character_Length 0).
#pragma once

#include <cstdint>
#include <qorvi/cursors/markers.hpp>
#include <qorvi/strings/virtual_string.hpp>

namespace Qorvi::Strings {

// The first match of Pattern in Text, as a segment marker attached to Text over the characters
// of the match; an invalid, detached marker when there is none.
QORVI_API Cursors::Markers::Segment_Marker Find(const Virtual_String& Text,
                                                const Virtual_String& Pattern);
// The first match that starts at or after From's character (before the first character counts
// as the first). A From that is not attached to Text gives no match; a cursor that is not one
// of the library's character cursors raises Program_Error.
QORVI_API Cursors::Markers::Segment_Marker Find(const Virtual_String& Text,
                                                const Virtual_String& Pattern,
                                                const Cursors::Abstract_Character_Cursor& From);
// The last match of Pattern in Text (matches may not overlap the end); invalid when none.
QORVI_API Cursors::Markers::Segment_Marker Find_Last(const Virtual_String& Text,
                                                     const Virtual_String& Pattern);

// Whether Pattern occurs in Text.
QORVI_API bool Contains(const Virtual_String& Text, const Virtual_String& Pattern) noexcept;
// The number of non-overlapping matches, counted from the start ("aaaa" holds "aa" twice).
QORVI_API std::int64_t Count(const Virtual_String& Text, const Virtual_String& Pattern) noexcept;
// A new string: Text with every non-overlapping match of Pattern, from the start, replaced by
// By. Without a match the result shares Text's text.
QORVI_API Virtual_String Replace_All(const Virtual_String& Text, const Virtual_String& Pattern,
                                     const Virtual_String& By);

} // namespace Qorvi::Strings
