// Case mapping and the caseless form of identifiers on any text.
//
// The input is read as text (see Fuzz::Text_Of). Checked for the full and simple lowercase and
// uppercase mappings and the identifier caseless form: the result is well-formed UTF-8 of the
// length its string reports, the in-place form gives what the function form gives, and the
// argument is left unchanged; the simple mappings change no character count; the caseless form
// is idempotent (NFKC_Casefold is closed under itself).
#include "fuzz_support.hpp"

#include <qorvi/ucd/case_mapping.hpp>
#include <qorvi/ucd/caseless.hpp>

namespace {

namespace Casing = Qorvi::Transformers::Casing;
using Qorvi::Strings::Virtual_String;
using Qorvi::Transformers::Caseless::To_Identifier_Caseless;

Virtual_String apply(const Virtual_String& Text,
                     const Qorvi::Transformers::Abstract_Transformer& Mapping) {
    const Virtual_String before = Text;
    const Virtual_String result = Qorvi::Strings::Transform(Text, Mapping);
    FUZZ_CHECK(Text == before);
    Fuzz::Checked_Characters(result);
    Virtual_String in_place = Text;
    Qorvi::Strings::Transform(in_place, Mapping);
    FUZZ_CHECK(in_place == result);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::u32string characters =
        Fuzz::Text_Of(std::string_view(reinterpret_cast<const char*>(Data), Size));
    const Virtual_String text(characters);

    apply(text, Casing::To_Lowercase);
    apply(text, Casing::To_Uppercase);
    const Virtual_String simple_lower = apply(text, Casing::To_Simple_Lowercase);
    const Virtual_String simple_upper = apply(text, Casing::To_Simple_Uppercase);
    FUZZ_CHECK(simple_lower.Character_Length() == text.Character_Length());
    FUZZ_CHECK(simple_upper.Character_Length() == text.Character_Length());

    const Virtual_String caseless = apply(text, To_Identifier_Caseless);
    FUZZ_CHECK(apply(caseless, To_Identifier_Caseless) == caseless);
    return 0;
}
