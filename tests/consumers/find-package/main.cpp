// Counts the characters and grapheme clusters of a string, normalizes it to NFC, and fills a
// UTF-32 string through the companion library. Prints "9 6 8 xxx".
#include <iostream>
#include <qorvi/all.hpp>
#include <qorvi/rtaux/qorvi_aux.hpp>
#include <span>
#include <string>

int main() {
    using namespace Qorvi::Strings;
    const Virtual_String text = "Cafe\u0301 \U0001F469\u200D\U0001F467";
    int clusters = 0;
    for (auto it = Before_First_Grapheme_Cluster(text); it.Forward();) {
        ++clusters;
    }
    const Virtual_String nfc =
        Transform(text, Qorvi::Transformers::Normalization::To_Normalization_Form_C);
    std::u32string filled;
    Qorvi_Aux::Set_String(filled, 3, [](std::span<char32_t> item) {
        for (char32_t& c : item) {
            c = U'x';
        }
    });
    std::cout << text.Character_Length() << ' ' << clusters << ' ' << nfc.Character_Length() << ' '
              << std::string(filled.begin(), filled.end()) << '\n';
}
