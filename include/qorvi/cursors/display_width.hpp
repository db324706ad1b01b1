// Utilities over whole strings: how many terminal cells a string takes.
#pragma once

#include <cstdint>
#include <qorvi/base.hpp>
#include <qorvi/strings/virtual_string.hpp>

namespace Qorvi::Strings::Utilities {

// The terminal cells Item occupies: the sum over its grapheme clusters of their display width
// (Grapheme_Cluster_Iterator::Display_Width: 1 or 2 each). 0 for an empty or null string. A sum
// beyond 2**31-1 raises Constraint_Error.
QORVI_API std::int32_t Display_Width(const Virtual_String& Item);

// The terminal cells Item occupies as terminals draw it: the sum over its grapheme clusters of
// their terminal width (Grapheme_Cluster_Iterator::Terminal_Width: 0, 1 or 2 each). A cluster
// counts 0 when each of its characters is a control character, a nonspacing or enclosing mark,
// or a default-ignorable format character (U+200B, U+2060, U+FEFF, U+00AD, ...); otherwise it
// counts as in Display_Width. 0 for an empty or null string; a sum beyond 2**31-1 raises
// Constraint_Error.
//
// glibc's wcswidth (C.UTF-8) gives the same widths for the characters it knows, except where
// this library deliberately differs:
// - control characters count 0 here (wcswidth answers -1 for a string holding one);
// - U+00AD SOFT HYPHEN counts 0 here like the other default-ignorable format characters
//   (wcwidth 1);
// - format characters that are not default-ignorable (the prepended concatenation marks
//   U+0600..U+0605, U+06DD, U+070F, U+0890, U+0891, U+08E2, U+110BD, U+110CD; the interlinear
//   annotation characters U+FFF9..U+FFFB; the Egyptian hieroglyph format controls
//   U+13430..U+1343F), which are drawn, count 1 here (wcwidth 0);
// - widths follow East_Asian_Width alone: U+3248..U+324F (Ambiguous) and U+4DC0..U+4DFF
//   (Neutral) count 1 here (wcwidth 2);
// - Hangul medial vowels and final consonants (U+1160..U+11FF, U+D7B0..U+D7FF) standing alone
//   count 1 here (wcwidth 0); after a leading consonant they belong to its cluster, which
//   counts 2 as a whole;
// - a lone regional indicator (U+1F1E6..U+1F1FF) counts 2 here, as an emoji (wcwidth 1);
// - widths are per grapheme cluster: a character that joins the cluster before it adds
//   nothing, and emoji sequences count 2 as a whole (wcswidth adds the characters).
QORVI_API std::int32_t Terminal_Width(const Virtual_String& Item);

} // namespace Qorvi::Strings::Utilities
