// Decodes Shift_JIS bytes and prints the text with its character length and display width.
// Prints "あい 2 4".
#include <cstdint>
#include <iostream>
#include <qorvi/all.hpp>

int main() {
    using namespace Qorvi::Strings;
    Converters::Decoders::Virtual_String_Decoder decoder;
    decoder.Initialize("Shift_JIS");
    const std::uint8_t bytes[] = {0x82, 0xA0, 0x82, 0xA2};
    const Virtual_String text = decoder.Decode(bytes);
    if (decoder.Has_Error()) {
        std::cerr << "decoding error\n";
        return 1;
    }
    int width = 0;
    for (auto it = Before_First_Grapheme_Cluster(text); it.Forward();) {
        width += it.Display_Width();
    }
    std::cout << text << ' ' << text.Character_Length() << ' ' << width << '\n';
}
