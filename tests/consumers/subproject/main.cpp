// Places a cursor, edits the text before it, and prints where the cursor went: the cursor
// follows the edit. Prints "xyz hello world 5 9".
#include <iostream>
#include <qorvi/all.hpp>

int main() {
    using namespace Qorvi::Strings;
    Virtual_String text = "hello world";
    auto it = At_First_Grapheme_Cluster(text);
    for (int i = 0; i < 4; ++i) {
        it.Forward();
    }
    const auto before = it.First_Character_Index();
    text.Prepend("xyz ");
    std::cout << text << ' ' << before << ' ' << it.First_Character_Index() << '\n';
}
