// The four normalization forms on any text.
//
// The input is read as text (well-formed UTF-8 as it is, other bytes as code points; see
// Fuzz::Text_Of). Checked: every result is well-formed UTF-8 of the length its string reports;
// NFC (NFD (x)) = NFC (x), NFD (NFC (x)) = NFD (x), NFKC (NFKD (x)) = NFKC (x) and
// NFKD (NFKC (x)) = NFKD (x); each form is idempotent; NFKC and NFKD absorb the canonical forms
// (NFKC (NFC (x)) = NFKC (x), NFKD (NFD (x)) = NFKD (x)); and the in-place form of each
// transformer gives what its function form gives.
#include "fuzz_support.hpp"

#include <qorvi/ucd/normalization.hpp>
#include <utility>

namespace {

namespace Normalization = Qorvi::Transformers::Normalization;
using Qorvi::Strings::Virtual_String;

Virtual_String apply(const Virtual_String& Text,
                     const Qorvi::Transformers::Abstract_Transformer& Form) {
    const Virtual_String result = Qorvi::Strings::Transform(Text, Form);
    Fuzz::Checked_Characters(result);
    FUZZ_CHECK(!result.Is_Null());
    Virtual_String in_place = Text;
    Qorvi::Strings::Transform(in_place, Form);
    FUZZ_CHECK(in_place == result);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::u32string characters =
        Fuzz::Text_Of(std::string_view(reinterpret_cast<const char*>(Data), Size));
    const Virtual_String text(characters);

    const Virtual_String nfd = apply(text, Normalization::To_Normalization_Form_D);
    const Virtual_String nfc = apply(text, Normalization::To_Normalization_Form_C);
    const Virtual_String nfkd = apply(text, Normalization::To_Normalization_Form_KD);
    const Virtual_String nfkc = apply(text, Normalization::To_Normalization_Form_KC);

    FUZZ_CHECK(apply(nfd, Normalization::To_Normalization_Form_C) == nfc);
    FUZZ_CHECK(apply(nfc, Normalization::To_Normalization_Form_D) == nfd);
    FUZZ_CHECK(apply(nfkd, Normalization::To_Normalization_Form_KC) == nfkc);
    FUZZ_CHECK(apply(nfkc, Normalization::To_Normalization_Form_KD) == nfkd);

    FUZZ_CHECK(apply(nfd, Normalization::To_Normalization_Form_D) == nfd);
    FUZZ_CHECK(apply(nfc, Normalization::To_Normalization_Form_C) == nfc);
    FUZZ_CHECK(apply(nfkd, Normalization::To_Normalization_Form_KD) == nfkd);
    FUZZ_CHECK(apply(nfkc, Normalization::To_Normalization_Form_KC) == nfkc);

    FUZZ_CHECK(apply(nfc, Normalization::To_Normalization_Form_KC) == nfkc);
    FUZZ_CHECK(apply(nfd, Normalization::To_Normalization_Form_KD) == nfkd);
    return 0;
}
