// Internal: not part of the stable interface; it may change in any release.
// The encoders' tables: for each encoding other than UTF-8, the bytes of each BMP code point
// above U+007F that it can write, generated at build time from the WHATWG Encoding
// Standard's index files as the inverse of the decoders' tables. Internal to the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <qorvi/export.hpp>

namespace Qorvi::Strings::Converters::Encoders::Tables {

// A two-level table over the BMP. A value below 0x100 is one byte; a larger value is two bytes,
// the first in the low half (no second byte is 0). 0 means that the table has no bytes for the
// code point (GB18030 then writes a four-byte sequence, the others can not write it).
struct Encode_Table {
    // The page of each block of 64 code points (Code >> 6, 1024 entries); page 0 holds only
    // zeros. For a character of two or three UTF-8 units, Code >> 6 comes from the units
    // before the last one, and Code & 0x3F is the last one's low six bits.
    const std::uint16_t* Pages;
    // The pages, 64 values each.
    const std::uint16_t* Codes;

    // The value of Code, which must be at most 0xFFFF.
    std::uint16_t operator()(std::uint32_t Code) const noexcept {
        return Codes[static_cast<std::size_t>(Pages[Code >> 6]) << 6 | (Code & 0x3FU)];
    }
};

// The upper halves of the single-byte sets, inverted (ISO-8859-1: U+0080 .. U+00FF).
extern QORVI_API const Encode_Table ISO_8859_1;
extern QORVI_API const Encode_Table ISO_8859_2;
extern QORVI_API const Encode_Table ISO_8859_5;
extern QORVI_API const Encode_Table ISO_8859_6;
extern QORVI_API const Encode_Table ISO_8859_7;
extern QORVI_API const Encode_Table ISO_8859_8;
extern QORVI_API const Encode_Table ISO_8859_9;
extern QORVI_API const Encode_Table ISO_8859_15;
extern QORVI_API const Encode_Table KOI8_R;

// Shift_JIS: index jis0208 without pointers 8272 .. 8835 (each code point at its first
// remaining pointer), U+0080 as 0x80, U+00A5 as 0x5C, U+203E as 0x7E, U+FF61 .. U+FF9F as
// 0xA1 .. 0xDF and U+2212 as U+FF0D.
extern QORVI_API const Encode_Table Shift_JIS;
// EUC-JP: index jis0208 (each code point at its first pointer) as row and cell bytes, U+00A5
// as 0x5C, U+203E as 0x7E, U+FF61 .. U+FF9F as 0x8E 0xA1 .. 0x8E 0xDF and U+2212 as U+FF0D.
extern QORVI_API const Encode_Table EUC_JP;
// GB18030: index gb18030 (each code point at its first pointer) and the eighteen private use
// code points that keep their GB18030-2005 two-byte codes (U+E78D .. U+E796 as 0xA6D9 ..
// 0xA6F3, U+E81E .. U+E864 as 0xFE59 .. 0xFEA0).
extern QORVI_API const Encode_Table GB18030;
// GBK: the same, except U+20AC EURO SIGN as the single byte 0x80.
extern QORVI_API const Encode_Table GBK;

} // namespace Qorvi::Strings::Converters::Encoders::Tables
