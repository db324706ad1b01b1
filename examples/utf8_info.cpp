// qorvi-utf8-info: reads UTF-8 text into a Virtual_String and prints its length in characters,
// its size in UTF-8 code units, its FNV-1a hash and the text read back from the string.
//
//   qorvi-utf8-info                 the bundled sample (samples/sample.txt)
//   qorvi-utf8-info --file PATH     the contents of a file
//   qorvi-utf8-info TEXT            the text given as the argument
//
// Ill-formed UTF-8 is refused with a message naming the byte offset of the first bad sequence,
// and exit status 1.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <qorvi/converters/decoders.hpp>
#include <qorvi/strings/conversions.hpp>
#include <qorvi/strings/virtual_string.hpp>
#include <span>
#include <string>
#include <string_view>

#ifndef QORVI_SAMPLE_FILE
#define QORVI_SAMPLE_FILE "samples/sample.txt"
#endif

namespace {

namespace Decoders = Qorvi::Strings::Converters::Decoders;
using Qorvi::Strings::Virtual_String;

// The text of Bytes, or, when they are not well-formed UTF-8, the byte offset of the first
// ill-formed sequence. A UTF-8 decoder that stops at the first error has returned the
// characters before it, and their size in UTF-8 is that offset.
struct Decoded {
    Virtual_String Text;
    bool Is_Well_Formed = true;
    std::size_t Error_Offset = 0;
};

Decoded Decode_UTF_8(std::string_view Bytes) {
    Decoders::Virtual_String_Decoder decoder;
    decoder.Initialize("UTF-8", Qorvi::Strings::Converters::Converter_Flag::STOP_ON_ERROR);
    Decoded result;
    result.Text = decoder.Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size()));
    if (decoder.Has_Error()) {
        result.Is_Well_Formed = false;
        result.Error_Offset = Qorvi::Strings::Conversions::To_UTF_8_String(result.Text).size();
    }
    return result;
}

bool Read_File(const char* Path, std::string& Contents) {
    std::ifstream file(Path, std::ios::binary);
    if (!file) {
        return false;
    }
    Contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

int Usage(std::ostream& Stream, int Status) {
    Stream << "usage: qorvi-utf8-info [--file PATH | TEXT]\n"
              "Without arguments the bundled sample is read ("
           << QORVI_SAMPLE_FILE << ").\n";
    return Status;
}

} // namespace

int main(int argc, char** argv) {
    std::string bytes;
    std::string source;
    const std::string_view first = argc > 1 ? std::string_view(argv[1]) : std::string_view();
    if (first == "--help" || first == "-h") {
        return Usage(std::cout, 0);
    }
    if (argc == 1 || first == "--file") {
        if (argc > 3 || (first == "--file" && argc != 3)) {
            return Usage(std::cerr, 2);
        }
        const char* path = argc == 1 ? QORVI_SAMPLE_FILE : argv[2];
        if (!Read_File(path, bytes)) {
            std::cerr << "qorvi-utf8-info: cannot read " << path << "\n";
            return 1;
        }
        source = path;
    } else {
        if (argc != 2) {
            return Usage(std::cerr, 2);
        }
        bytes = argv[1];
        source = "argument";
    }

    try {
        const Decoded decoded = Decode_UTF_8(bytes);
        if (!decoded.Is_Well_Formed) {
            std::cerr << "qorvi-utf8-info: " << source << ": ill-formed UTF-8 at byte offset "
                      << decoded.Error_Offset << "\n";
            return 1;
        }
        const Virtual_String& text = decoded.Text;
        const std::string utf8 = Qorvi::Strings::Conversions::To_UTF_8_String(text);

        char hex[19];
        std::snprintf(hex, sizeof hex, "0x%016llx", static_cast<unsigned long long>(text.Hash()));
        std::cout << "source:      " << source << "\n"
                  << "characters:  " << text.Character_Length() << "\n"
                  << "utf-8 bytes: " << utf8.size() << "\n"
                  << "fnv-1a hash: " << hex << "\n"
                  << "text:\n"
                  << text;
        if (utf8.empty() || utf8.back() != '\n') {
            std::cout << "\n";
        }
        return std::cout.good() ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "qorvi-utf8-info: " << error.what() << "\n";
        return 1;
    }
}
