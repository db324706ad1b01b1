// Internal: not part of the stable interface; it may change in any release.
// Not part of the stable interface: the library's own iterators use it.
//
// What every iterator of a string does alike: attaching to the string it walks, taking the
// string and the position of a cursor, and the places the factories put an iterator at.
#pragma once

#include <cstdint>
#include <qorvi/base.hpp>
#include <qorvi/strings/abstract_cursor.hpp>
#include <qorvi/strings/internal/referrers.hpp>
#include <qorvi/strings/internal/utf8_string_data.hpp>

namespace Qorvi::Strings {
class Virtual_String;
} // namespace Qorvi::Strings

namespace Qorvi::Implementation::Iterators {

using Strings::Cursor;
using UTF8_Strings::UTF8_String_Data;

// Where a factory puts an iterator.
enum class Place : std::uint8_t { Before_First, At_First, At_Last, After_Last };

// The character position of Where on Text: before the first character (index 0), the first
// character (index 1, after the last one on an empty text), the last character (before the
// first one on an empty text), after the last character (index Length + 1).
QORVI_API Cursor Place_Position(const UTF8_String_Data& Text, Place Where);

// Attaches Self to On (leaving the string it walked before; it keeps its place when it walks On
// already) and returns On's string data record. That is the record inside On, which stays where
// it is while Self is attached, so every read through it sees On's current text. (The list
// heads of a string are bookkeeping, not its value: attaching to a string that the caller can
// only read changes nothing of it.)
QORVI_API const UTF8_String_Data* Attach(Referrers::Referal_Limited_Base& Self,
                                         const Qorvi::Strings::Virtual_String& On);

// The string that Position is attached to, and Position's stored position in At. For a detached
// Position, Self is detached and invalidated and the result is null. A cursor that is not a
// character cursor base raises Program_Error.
QORVI_API const Qorvi::Strings::Virtual_String*
Owner_Of(const Qorvi::Strings::Cursors::Abstract_Character_Cursor& Position, Cursor& At,
         Referrers::Referal_Limited_Base& Self);

// Constraint_Error for a question that needs an attached iterator.
[[noreturn]] QORVI_API void Raise_Detached();

} // namespace Qorvi::Implementation::Iterators
