// JSON numbers: exact recognition of JSON number text as a signed 64-bit integer, a correctly
// rounded double (round to nearest, ties to even) or a value out of range.
//
// Two ways in, with bit-identical results:
// - Parse: the whole number text at once, for readers that hold the text. Syntax is checked
//   here (RFC 8259: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?, nothing around it);
//   text that is not one JSON number gives kind NONE, never an exception. Classify(Text) is
//   the same without keeping the text.
// - The character-fed recognizer, for readers that see one character at a time and check the
//   syntax themselves: Reset, the Minus flag, Int_Digit, Decimal_Point, Frac_Digit, the
//   Exponent_Minus flag, Exp_Digit, then To_JSON_Number (or Classify).
//
//     using namespace Qorvi::JSON_Numbers;
//     const JSON_Number n = Parse("-12.5e3");
//     if (n.Kind == JSON_Number_Kind::JSON_FLOAT) { use(n.Float_Value); }   // -12500.0
//     Parse("9223372036854775808").Kind;  // OUT_OF_RANGE: integers are never rounded
//     Parse("01").Kind;                   // NONE: not JSON
#pragma once

#include <qorvi/export.hpp>
#include <qorvi/numbers/internal/json_number_recognizer.hpp>
#include <string_view>

namespace Qorvi::JSON_Numbers {

using Qorvi::Implementation::Numbers::Classified_Number;
using Qorvi::Implementation::Numbers::JSON_Number;
using Qorvi::Implementation::Numbers::JSON_Number_Kind;
using Qorvi::Implementation::Numbers::Parsing_State;

// The character-fed recognizer (see json_number_recognizer.hpp for each step).
using Qorvi::Implementation::Numbers::Classify;
using Qorvi::Implementation::Numbers::Decimal_Point;
using Qorvi::Implementation::Numbers::Exp_Digit;
using Qorvi::Implementation::Numbers::Frac_Digit;
using Qorvi::Implementation::Numbers::Int_Digit;
using Qorvi::Implementation::Numbers::Reset;
using Qorvi::Implementation::Numbers::To_JSON_Number;

// The number that Text spells, with Text as its String_Value; kind NONE (and a null
// String_Value) when Text is not exactly one JSON number. Nothing beyond the view is read.
QORVI_API JSON_Number Parse(std::string_view Text);

// As Parse, without the text: the kind and the value only (NONE when Text is not a JSON
// number). Never allocates, never throws.
QORVI_API Classified_Number Classify(std::string_view Text) noexcept;

} // namespace Qorvi::JSON_Numbers
