// qorvi-sjis-normalize: reads a Shift_JIS file and writes it to standard output as UTF-8,
// normalized to NFKC and lowercased, a form fit for searching and comparing Japanese text.
//
//   qorvi-sjis-normalize FILE
//
// NFKC folds the compatibility forms of Japanese text: fullwidth Latin letters and digits
// ("ＡＢＣ１２３") become ASCII, halfwidth katakana ("ｶﾀｶﾅ") become the usual katakana, and
// circled numbers become plain digits. Lowercasing then folds the Latin letters.
//
// Bytes that are not valid Shift_JIS do not stop the decoder: each ill-formed sequence becomes
// U+FFFD in the output. The program then reports the decoder's error and the number of
// replaced sequences on stderr, and exits with status 1.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <qorvi/converters/decoders.hpp>
#include <qorvi/strings/virtual_string.hpp>
#include <qorvi/ucd/case_mapping.hpp>
#include <qorvi/ucd/normalization.hpp>
#include <span>
#include <string>

int main(int argc, char** argv) {
    namespace Decoders = Qorvi::Strings::Converters::Decoders;
    namespace Transformers = Qorvi::Transformers;
    using Qorvi::Strings::Virtual_String;

    if (argc != 2) {
        std::cerr << "usage: qorvi-sjis-normalize FILE\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::cerr << "qorvi-sjis-normalize: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

    // A decoder is chosen by its encoding label ("Shift_JIS", "sjis", "windows-31j", ...).
    Decoders::Virtual_String_Decoder decoder;
    decoder.Initialize("Shift_JIS");
    // The whole file is one chunk, so it is also the end of the data.
    Virtual_String text =
        decoder.Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                       /*End_Of_Data=*/true);

    // Counted before normalizing: the decoder wrote one U+FFFD per ill-formed sequence.
    const Qorvi::Character_Count replaced =
        text.Character_Length() - text.Delete(Decoders::Replacement_Character).Character_Length();

    // The in-place forms of the transformers replace the text of a modifiable string.
    Qorvi::Strings::Transform(text, Transformers::Normalization::To_Normalization_Form_KC);
    Qorvi::Strings::Transform(text, Transformers::Casing::To_Lowercase);
    std::cout << text;

    if (decoder.Has_Error()) {
        std::cerr << "qorvi-sjis-normalize: " << argv[1] << ": " << decoder.Error_Message() << " ("
                  << replaced << (replaced == 1 ? " sequence" : " sequences")
                  << " replaced by U+FFFD)\n";
        return 1;
    }
    return std::cout.good() ? 0 : 1;
}
