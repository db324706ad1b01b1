// qorvi-editor-buffer: the text of a tiny editor, with a cursor and a bookmark that stay on
// their characters while the text is edited.
//
//   qorvi-editor-buffer
//
// A Character_Marker is a stored position attached to one string object. Each in-place edit
// of that string (Insert, Append, Prepend, Delete, Replace) tells its markers, which follow
// their character: text inserted at or before a marker moves it forward, text removed before
// it moves it back, text after it leaves it alone, and removing its own character makes the
// marker invalid for good. The program edits a buffer step by step and prints the text and
// both markers (character index, UTF-8 offset and character) after each step.
#include <iostream>
#include <qorvi/base.hpp>
#include <qorvi/cursors/character_iterator.hpp>
#include <qorvi/cursors/cursor_bases.hpp>
#include <qorvi/cursors/markers.hpp>
#include <qorvi/strings/virtual_string.hpp>

namespace {

// Marker_At (Text, Index) is a marker on the character at Index (1 for the first) of Text.
using Qorvi::Strings::Marker_At;
using Qorvi::Strings::Virtual_String;
using Qorvi::Strings::Cursors::Markers::Character_Marker;

void Show_Marker(const char* Name, const Virtual_String& Text, const Character_Marker& Marker) {
    std::cout << "  " << Name;
    if (!Marker.Is_Valid()) {
        std::cout << "gone (its character was removed)\n";
        return;
    }
    // Slice of a one-character cursor: the character it stands on.
    std::cout << "character " << Marker.First_Character_Index() << ", UTF-8 offset "
              << Marker.First_UTF8_Offset() << ", on '" << Text.Slice(Marker) << "'\n";
}

void Show(const char* Step, const Virtual_String& Text, const Character_Marker& Cursor,
          const Character_Marker& Bookmark) {
    std::cout << Step << "\n"
              << "  text:     \"" << Text << "\" (" << Text.Character_Length() << " characters)\n";
    Show_Marker("cursor:   ", Text, Cursor);
    Show_Marker("bookmark: ", Text, Bookmark);
}

} // namespace

int main() {
    // The buffer must outlive its markers (or they are left detached when it goes).
    Virtual_String text("The fox jumps.");
    Character_Marker cursor = Marker_At(text, 9);   // on 'j'
    Character_Marker bookmark = Marker_At(text, 5); // on 'f'
    Show("start", text, cursor, bookmark);

    // Typing at the cursor inserts before its character: the cursor moves on with 'j', the
    // bookmark, before the edit, stays.
    text.Insert(cursor, "quickly ");
    Show("insert \"quickly \" at the cursor", text, cursor, bookmark);

    // Text added before both markers moves both; U+2192 takes three UTF-8 code units, so the
    // offsets move further than the indices.
    text.Prepend("\u2192 ");
    Show("prepend \"\u2192 \"", text, cursor, bookmark);

    // Text added after both markers moves neither.
    text.Append(" Again!");
    Show("append \" Again!\"", text, cursor, bookmark);

    // Delete removes the characters from its first to its last cursor, both included:
    // "quickly " lies between the markers, so the cursor moves back and the bookmark stays.
    text.Delete(Marker_At(text, 11), Marker_At(text, 18));
    Show("delete \"quickly \" (characters 11 to 18)", text, cursor, bookmark);

    // Replacing "fox" removes the bookmark's character, so the bookmark is invalidated; the
    // cursor after it moves by the difference in length, one character.
    text.Replace(Marker_At(text, 7), Marker_At(text, 9), "wolf");
    Show("replace \"fox\" by \"wolf\" (characters 7 to 9)", text, cursor, bookmark);

    // Assigning to a marker moves it: the bookmark goes to the last character. Then
    // "The wolf jumps" is deleted: the cursor's character goes with it, the bookmark moves back.
    bookmark = Marker_At(text, text.Character_Length());
    text.Delete(Marker_At(text, 3), Marker_At(text, 16));
    Show("bookmark on the last character, then delete \"The wolf jumps\" (characters 3 to 16)",
         text, cursor, bookmark);
    return 0;
}
