// The four normalization forms and the grapheme cluster boundaries against ICU's, on the same
// text. Built only in fuzz builds, and only where ICU is installed.
//
// ICU may follow an older Unicode version than this library (Debian 12's ICU 72 follows Unicode
// 15.0, the library 15.1), so the text is kept to what both versions agree on:
// - only characters that ICU knows as assigned (so none that the later version added);
// - none of the consonants and linkers of the Indic conjunct rule, which the later version
//   added to the cluster rules (a consonant, virama, consonant sequence is one cluster there
//   and two under the earlier rules), whatever ICU's version.
// The input is read as text (see Fuzz::Text_Of), then every other character is dropped. Checked:
// NFC, NFD, NFKC and NFKD equal ICU's Normalizer2 results, and the cluster boundaries (as UTF-16
// offsets) of the library's iterator and of its range equal those of ICU's character break
// iterator.
#include "fuzz_support.hpp"

#include <memory>
#include <qorvi/cursors/grapheme_cluster_iterator.hpp>
#include <qorvi/cursors/ranges.hpp>
#include <qorvi/ucd/internal/core_properties.hpp>
#include <qorvi/ucd/normalization.hpp>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <vector>

namespace {

namespace Normalization = Qorvi::Transformers::Normalization;
namespace UCD_Core = Qorvi::Implementation::UCD_Core;
using Qorvi::Strings::Virtual_String;

bool kept(char32_t Character) {
    if (u_charType(static_cast<UChar32>(Character)) == U_UNASSIGNED) {
        return false;
    }
    const auto incb = static_cast<UCD_Core::INCB_Values>(
        UCD_Core::INCB_Field.Get(UCD_Core::Get_Core_Data(Character).Raw));
    return incb != UCD_Core::INCB_Values::INCB_CONSONANT &&
           incb != UCD_Core::INCB_Values::INCB_LINKER;
}

icu::UnicodeString icu_text(const std::u32string& Characters) {
    icu::UnicodeString result;
    for (const char32_t character : Characters) {
        result.append(static_cast<UChar32>(character));
    }
    return result;
}

void Check_Form(const Virtual_String& Text, const icu::UnicodeString& Icu_Text,
                const Qorvi::Transformers::Abstract_Transformer& Form,
                const icu::Normalizer2& Icu_Form) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString expected = Icu_Form.normalize(Icu_Text, status);
    FUZZ_CHECK(U_SUCCESS(status));
    std::string expected_utf8;
    expected.toUTF8String(expected_utf8);
    const Virtual_String result = Qorvi::Strings::Transform(Text, Form);
    FUZZ_CHECK(Qorvi::Strings::Conversions::To_UTF_8_String(result) == expected_utf8);
}

const icu::Normalizer2& icu_form(const icu::Normalizer2* (*Get)(UErrorCode&)) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* form = Get(status);
    if (U_FAILURE(status) || form == nullptr) {
        FUZZ_FAIL("ICU normalizer unavailable");
    }
    return *form;
}

icu::BreakIterator& icu_clusters() {
    static const std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || made == nullptr) {
            FUZZ_FAIL("ICU character break iterator unavailable");
        }
        return made;
    }();
    return *iterator;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const icu::Normalizer2& nfc = icu_form(&icu::Normalizer2::getNFCInstance);
    static const icu::Normalizer2& nfd = icu_form(&icu::Normalizer2::getNFDInstance);
    static const icu::Normalizer2& nfkc = icu_form(&icu::Normalizer2::getNFKCInstance);
    static const icu::Normalizer2& nfkd = icu_form(&icu::Normalizer2::getNFKDInstance);

    std::u32string characters =
        Fuzz::Text_Of(std::string_view(reinterpret_cast<const char*>(Data), Size));
    std::erase_if(characters, [](char32_t c) { return !kept(c); });
    const Virtual_String text(characters);
    const icu::UnicodeString icu_string = icu_text(characters);

    Check_Form(text, icu_string, Normalization::To_Normalization_Form_C, nfc);
    Check_Form(text, icu_string, Normalization::To_Normalization_Form_D, nfd);
    Check_Form(text, icu_string, Normalization::To_Normalization_Form_KC, nfkc);
    Check_Form(text, icu_string, Normalization::To_Normalization_Form_KD, nfkd);

    // Cluster ends as UTF-16 offsets: ICU's, the iterator's and the range's.
    icu::BreakIterator& icu_iterator = icu_clusters();
    icu_iterator.setText(icu_string);
    std::vector<std::int32_t> expected;
    for (std::int32_t at = icu_iterator.next(); at != icu::BreakIterator::DONE;
         at = icu_iterator.next()) {
        expected.push_back(at);
    }
    std::vector<std::int32_t> from_range;
    for (const auto& cluster : Qorvi::Strings::Grapheme_Clusters_Of(text)) {
        from_range.push_back(static_cast<std::int32_t>(cluster.Last_UTF16_Offset() + 1));
    }
    FUZZ_CHECK(from_range == expected);
    std::vector<std::int32_t> from_iterator;
    for (auto it = Qorvi::Strings::Before_First_Grapheme_Cluster(text); it.Forward();) {
        from_iterator.push_back(static_cast<std::int32_t>(it.Last_UTF16_Offset() + 1));
    }
    FUZZ_CHECK(from_iterator == expected);
    return 0;
}
