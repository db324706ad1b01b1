// The leak checks of the tests compare Allocated_Segments before and after: every test program
// turns the count on while it starts, before any test makes a string.
#include <qorvi/strings/internal/utf8_string_data.hpp>

namespace {

const bool counting = (Qorvi::Implementation::UTF8_Strings::Count_Segments(true), true);

} // namespace
