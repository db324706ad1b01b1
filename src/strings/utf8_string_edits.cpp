/*
 * Edits UTF-8 string data in place by appending, inserting, deleting, replacing and moving code
 * units, keeping Size (code units), Length (characters) and the zero terminator in step. The
 * character-level edits also advance a Cursor_Offset that counts UTF-8 units, UTF-16 units and
 * characters. The byte-level edits take caller-given character counts without decoding the text.
 * Most edits check ranges and compute the new size and length with checked arithmetic before
 * calling Make_Mutable, so most errors leave Self untouched. Source units that lie in Self's own
 * storage are either copied aside by Unaliased or read only after Make_Mutable, and text tails are
 * shifted with memmove together with their terminator.
 */
#include <cstring>
#include <functional>
#include <memory>
#include <qorvi/internal/checked.hpp>
#include <qorvi/strings/internal/utf8_string_edits.hpp>
#include <vector>

namespace Qorvi::Implementation::UTF8_Strings::Mutable_Operations {

namespace {

void Check_Character(Virtual_Character Code) {
    if (!Is_Scalar_Value(Code)) {
        Raise_Not_A_Scalar_Value();
    }
}

[[noreturn]] void Raise_Out_Of_Range() {
    throw Constraint_Error("code unit range out of bounds");
}

UTF8_Code_Unit_Count New_Size(UTF8_Code_Unit_Count Size, UTF8_Code_Unit_Count Added) {
    return Checked::In_Range(Checked::Add(Size, Added), 0, UTF8_Code_Unit_Count_Last,
                             "string size out of range");
}

Character_Count New_Length(Character_Count Length, Character_Count Added) {
    return Checked::In_Range(Checked::Add(Length, Added), 0, Character_Count_Last,
                             "string length out of range");
}

// Only the character index is range-checked here; the UTF-8 and UTF-16 parts are only guarded
// against overflow by Checked::Add.
Cursor_Offset Grown(const Cursor_Offset& Offset, UTF8_Code_Unit_Count UTF8,
                    UTF16_Code_Unit_Count UTF16, Character_Count Characters) {
    return {Checked::Add(Offset.UTF8_Offset, UTF8), Checked::Add(Offset.UTF16_Offset, UTF16),
            Checked::In_Range(Checked::Add(Offset.Index_Offset, Characters), Character_Offset_First,
                              Character_Offset_Last, "extent out of range")};
}

// Offset must be in 0 .. Size.
void Check_Offset(const UTF8_String_Data& Self, UTF8_Code_Unit_Offset Offset) {
    if (Offset < 0 || Offset > Self.Size) {
        Raise_Out_Of_Range();
    }
}

// From .. From + Count - 1 must lie in 0 .. Size - 1 (Count may be 0).
void Check_Span(std::int64_t Size, UTF8_Code_Unit_Offset From, UTF8_Code_Unit_Count Count) {
    // The sum is formed in std::int64_t so that From + Count cannot overflow the narrower offset
    // type. For example, Size 10 with From 8 and Count 2 passes, but Count 3 raises.
    if (From < 0 || Count < 0 || std::int64_t{From} + Count > Size) {
        Raise_Out_Of_Range();
    }
}

void Check_Count(Character_Count Count) {
    if (Count < 0) {
        throw Constraint_Error("negative character count");
    }
}

// Source data inside Self's own storage would move or be overwritten by Make_Mutable: copy it
// aside into Buffer first.
UTF8_Code_Unit_Array Unaliased(const UTF8_String_Data& Self, UTF8_Code_Unit_Array Data,
                               std::vector<UTF8_Code_Unit>& Buffer) {
    // A null Storage_Address means Self has no storage that Data could alias.
    if (Self.Storage_Address == nullptr || Data.empty()) {
        return Data;
    }
    const UTF8_Code_Unit* first = Is_SSO(Self) ? Self.Storage : Self.Storage_Address;
    // Heap storage spans Capacity plus one unit for the terminator. Small-string storage spans the
    // whole inline array.
    const UTF8_Code_Unit* last = Is_SSO(Self) ? Self.Storage + sizeof Self.Storage
                                              : Self.Storage_Address + Capacity(Self) + 1;
    // std::less gives a total order even for pointers into unrelated objects, where a plain <
    // would be unspecified. Data is returned unchanged when its last unit lies below first or its
    // first unit is at or past last, meaning there is no overlap.
    const std::less<const UTF8_Code_Unit*> less;
    if (less(Data.data() + Data.size() - 1, first) || !less(Data.data(), last)) {
        return Data;
    }
    Buffer.assign(Data.begin(), Data.end());
    return Buffer;
}

// An edit that adds the Count code units of Data from From (Added_Length characters): the
// checks, the new size and length, and the room, taken before anything is written. Source is
// where the units are read from (Buffer when they lay in Self's own storage).
struct Growth {
    // New Size in code units, already checked against UTF8_Code_Unit_Count_Last.
    UTF8_Code_Unit_Count Size;
    // New Length in characters, already checked against Character_Count_Last.
    Character_Count Length;
    UTF8_Code_Unit_Array Source;
};

// Every check and computation runs before Make_Mutable. A bad span, count or overflow therefore
// throws while Self is unchanged. Unaliased must run first, because Make_Mutable may move Self's
// storage.
Growth Prepare_Growth(UTF8_String_Data& Self, UTF8_Code_Unit_Array Data, UTF8_Code_Unit_Offset From,
                      UTF8_Code_Unit_Count Count, Character_Count Added_Length,
                      std::vector<UTF8_Code_Unit>& Buffer) {
    Check_Span(static_cast<std::int64_t>(Data.size()), From, Count);
    Check_Count(Added_Length);
    const UTF8_Code_Unit_Count size = New_Size(Self.Size, Count);
    const Character_Count length = New_Length(Self.Length, Added_Length);
    const UTF8_Code_Unit_Array source = Unaliased(
        Self, Data.subspan(static_cast<std::size_t>(From), static_cast<std::size_t>(Count)),
        Buffer);
    Make_Mutable(Self, size);
    return {size, length, source};
}

// UTF-16 length of well-formed text, walking its lead units.
UTF16_Code_Unit_Count UTF16_Length_Of(const UTF8_String_Data& Text) {
    // Reads Storage_Address directly and assumes valid text. Each lead unit fixes its sequence
    // length, and only four-unit sequences need two UTF-16 units. For example, "a€😀" has 1 + 3 + 4
    // = 8 units and a UTF-16 length of 1 + 1 + 2 = 4.
    const UTF8_Code_Unit* units = Text.Storage_Address;
    std::int64_t length = 0;
    UTF8_Code_Unit_Offset offset = 0;
    while (offset < Text.Size) {
        const UTF8_Code_Unit lead = units[offset];
        int size;
        if (lead < 0x80) {
            size = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            size = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            size = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            size = 4;
        } else {
            // Continuation units and the leads 0xC0, 0xC1 and 0xF5 and above raise here.
            UTF8_Encoding::Raise_Invalid_Lead_Unit();
        }
        length += size == 4 ? 2 : 1;
        offset += size;
    }
    return static_cast<UTF16_Code_Unit_Count>(length);
}

// Number of four-unit lead units (0xF0 .. 0xF7) among Count code units.
UTF16_Code_Unit_Count Four_Unit_Leads(const UTF8_Code_Unit* Units, UTF8_Code_Unit_Count Count) {
    UTF16_Code_Unit_Count count = 0;
    for (UTF8_Code_Unit_Count i = 0; i < Count; ++i) {
        // Masking with 0xF8 leaves 0xF0 exactly for the leads 0xF0 through 0xF7.
        count += (Units[i] & 0xF8) == 0xF0 ? 1 : 0;
    }
    return count;
}

} // namespace

// --- Character-level operations ---------------------------------------------------------------

void Raise_Not_A_Scalar_Value() {
    throw Constraint_Error("not a Unicode scalar value");
}

void Append(UTF8_String_Data& Self, const UTF8_String_Data& Suffix, Cursor_Offset& Offset) {
    const UTF8_Code_Unit_Count suffix_size = Suffix.Size;
    if (suffix_size == 0) {
        return;
    }
    const Character_Count suffix_length = Suffix.Length;
    // Every character takes one UTF-16 unit, and each four-unit character takes one more. So a
    // suffix of 3 characters with one four-unit lead has 3 + 1 = 4 UTF-16 units.
    const UTF16_Code_Unit_Count suffix_utf16 =
        Checked::Add(suffix_length, Four_Unit_Leads(Suffix.Storage_Address, suffix_size));
    // The offset, size and length are all computed before Make_Mutable, so an overflow throws with
    // Self and Offset untouched.
    const Cursor_Offset offset = Grown(Offset, suffix_size, suffix_utf16, suffix_length);
    const UTF8_Code_Unit_Count size = New_Size(Self.Size, suffix_size);
    const Character_Count length = New_Length(Self.Length, suffix_length);
    Make_Mutable(Self, size);
    // Suffix's address is read after Make_Mutable: Suffix may be Self.
    std::memmove(Self.Storage_Address + Self.Size, Suffix.Storage_Address,
                 static_cast<std::size_t>(suffix_size));
    // Size and Length change only after the copy, so Self.Size still marks the old end during the
    // memmove above.
    Self.Storage_Address[size] = 0;
    Self.Size = size;
    Self.Length = length;
    Offset = offset;
}

void Append(UTF8_String_Data& Self, UTF8_Code_Unit_Array Data, Character_Count Length) {
    Check_Count(Length);
    // Rejects spans too long for the count type before the narrowing cast below.
    if (Data.size() > static_cast<std::size_t>(UTF8_Code_Unit_Count_Last)) {
        Raise_Out_Of_Range();
    }
    const auto count = static_cast<UTF8_Code_Unit_Count>(Data.size());
    // Appends all of Data from offset 0 and always writes the terminator. The given Length is
    // trusted and not checked against the text.
    Unchecked_Append(Self, Data, 0, count, Length, true);
}

std::size_t Append_Well_Formed_Prefix(UTF8_String_Data& Self, UTF8_Code_Unit_Array Data) {
    if (Data.empty()) {
        return 0;
    }
    if (Data.size() > static_cast<std::size_t>(UTF8_Code_Unit_Count_Last)) {
        Raise_Out_Of_Range();
    }
    // Room is reserved for all of Data, since the size of the well-formed prefix is only known
    // after copying.
    const UTF8_Code_Unit_Count room =
        New_Size(Self.Size, static_cast<UTF8_Code_Unit_Count>(Data.size()));
    std::vector<UTF8_Code_Unit> buffer;
    const UTF8_Code_Unit_Array source = Unaliased(Self, Data, buffer);
    Make_Mutable(Self, room);
    const UTF8_Encoding::Well_Formed_Prefix prefix = UTF8_Encoding::Copy_Well_Formed_Prefix(
        source.data(), source.size(), Self.Storage_Address + Self.Size);
    // The copy may have written over the terminating zero: it is put back on every path.
    const auto added = static_cast<UTF8_Code_Unit_Count>(prefix.Size);
    // Written this way, the test cannot overflow. Length and Size stay as they were, but the
    // copied units sit past the restored terminator.
    if (prefix.Characters > Character_Count_Last - Self.Length) {
        Self.Storage_Address[Self.Size] = 0;
        throw Constraint_Error("string length out of range");
    }
    Self.Size += added;
    Self.Length += static_cast<Character_Count>(prefix.Characters);
    Self.Storage_Address[Self.Size] = 0;
    // Returns the number of units taken from Data, which the caller can use to find where the
    // well-formed part stopped.
    return prefix.Size;
}

void Insert(UTF8_String_Data& Self, const Cursor& From, Virtual_Character Code,
            Cursor_Offset& Offset) {
    // An invalid cursor makes the call do nothing, without raising.
    if (Strings::Is_Invalid(From)) {
        return;
    }
    Check_Character(Code);
    Check_Offset(Self, From.UTF8_Offset);
    const UTF8_Code_Unit_Count units = UTF8_Encoding::Encoded_Length(Code);
    // Counts one character, with its UTF-8 and UTF-16 lengths taken from the code point.
    const Cursor_Offset offset = Grown(Offset, units, UTF8_Encoding::UTF16_Length(Code), 1);
    const UTF8_Code_Unit_Count size = New_Size(Self.Size, units);
    const Character_Count length = New_Length(Self.Length, 1);
    Make_Mutable(Self, size);
    UTF8_Code_Unit* at = Self.Storage_Address + From.UTF8_Offset;
    // Shifts the tail and its terminator right by units. For example, inserting a three-unit
    // character at offset 2 of "abcd" moves "cd" and the zero to units 5 through 7, giving size 7.
    std::memmove(at + units, at, static_cast<std::size_t>(Self.Size - From.UTF8_Offset) + 1);
    UTF8_Encoding::Encode(Code, at);
    Self.Storage_Address[size] = 0;
    Self.Size = size;
    Self.Length = length;
    Offset = offset;
}

void Insert(UTF8_String_Data& Self, const Cursor& From, const UTF8_String_Data& Item,
            Cursor_Offset& Offset) {
    const UTF8_Code_Unit_Count item_size = Item.Size;
    if (item_size == 0 || Strings::Is_Invalid(From)) {
        return;
    }
    Check_Offset(Self, From.UTF8_Offset);
    const Character_Count item_length = Item.Length;
    const Cursor_Offset offset = Grown(Offset, item_size, UTF16_Length_Of(Item), item_length);
    // With Size 0, Check_Offset has already forced From.UTF8_Offset to 0, so sharing Item's text
    // gives the same result as inserting it.
    if (Self.Size == 0) {
        // Share Item's text instead of copying it (Item is not Self: Item is not empty).
        Unreference(Self);
        Self = Item;
        Reference(Self);
        Offset = offset;
        return;
    }
    const UTF8_Code_Unit_Count size = New_Size(Self.Size, item_size);
    const Character_Count length = New_Length(Self.Length, item_length);
    Make_Mutable(Self, size);
    UTF8_Code_Unit* at = Self.Storage_Address + From.UTF8_Offset;
    std::memmove(at + item_size, at, static_cast<std::size_t>(Self.Size - From.UTF8_Offset) + 1);
    // Item's address is read after Make_Mutable, so that Item may be Self. Its code units
    // 0 .. item_size - 1 lie below the moved tail (which now starts at From + item_size), so
    // they are still intact.
    std::memmove(at, Item.Storage_Address, static_cast<std::size_t>(item_size));
    Self.Storage_Address[size] = 0;
    Self.Size = size;
    Self.Length = length;
    Offset = offset;
}

void Delete(UTF8_String_Data& Self, const Cursor& From, const Cursor_Offset& Extent) {
    // An extent of zero characters deletes nothing, whatever its UTF-8 part holds.
    if (Extent.Index_Offset == 0) {
        return;
    }
    Check_Offset(Self, From.UTF8_Offset);
    // The UTF-8 part of Extent is the number of units to remove. The character part must be given
    // consistently by the caller, since it is only bounded by Length.
    Check_Span(Self.Size, From.UTF8_Offset, Extent.UTF8_Offset);
    if (Extent.Index_Offset < 0 || Extent.Index_Offset > Self.Length) {
        throw Constraint_Error("string length out of range");
    }
    Make_Mutable(Self, Self.Size);
    UTF8_Code_Unit* at = Self.Storage_Address + From.UTF8_Offset;
    // Pulls the tail and terminator left. For example, with Size 10, From 3 and 4 units, it moves
    // 10 - 3 - 4 + 1 = 4 units to offset 3, and Size becomes 6.
    std::memmove(at, at + Extent.UTF8_Offset,
                 static_cast<std::size_t>(Self.Size - From.UTF8_Offset - Extent.UTF8_Offset) + 1);
    Self.Size -= Extent.UTF8_Offset;
    Self.Length -= Extent.Index_Offset;
    Self.Storage_Address[Self.Size] = 0;
}

void Initialize(UTF8_String_Data& Self, UTF8_Code_Unit_Array Data, Character_Count Length) {
    // The result is discarded, and the call only raises when Length is out of range.
    Checked::In_Range(Length, 0, Character_Count_Last, "string length out of range");
    if (Data.size() > static_cast<std::size_t>(UTF8_Code_Unit_Count_Last)) {
        Raise_Out_Of_Range();
    }
    const auto size = static_cast<UTF8_Code_Unit_Count>(Data.size());
    // The copy is built in a local, and Self is assigned only once it is complete, after which
    // Adjust is called on Self.
    UTF8_String_Data result;
    UTF8_Strings::Initialize(result, size);
    if (size > 0) {
        std::memcpy(result.Storage_Address, Data.data(), Data.size());
    }
    result.Storage_Address[size] = 0;
    result.Size = size;
    result.Length = Length;
    Self = result;
    Adjust(Self);
}

// --- Unchecked byte-level operations ----------------------------------------------------------

void Unchecked_Append(UTF8_String_Data& Self, UTF8_Code_Unit_Array Data, UTF8_Code_Unit_Offset From,
                      UTF8_Code_Unit_Count Count, Character_Count Added_Length, bool Terminate) {
    std::vector<UTF8_Code_Unit> buffer;
    const Growth growth = Prepare_Growth(Self, Data, From, Count, Added_Length, buffer);
    // A zero Count skips memcpy, so the source pointer of an empty span is never passed. memcpy is
    // enough here because Source never overlaps Self's storage.
    if (Count > 0) {
        std::memcpy(Self.Storage_Address + Self.Size, growth.Source.data(), growth.Source.size());
    }
    // When Terminate is false, no zero is written after the new end, and ending the text is left
    // to the caller.
    if (Terminate) {
        Self.Storage_Address[growth.Size] = 0;
    }
    Self.Size = growth.Size;
    Self.Length = growth.Length;
}

void Unchecked_Append(UTF8_String_Data& Self, std::string_view Data, UTF8_Code_Unit_Offset From,
                      UTF8_Code_Unit_Count Count, Character_Count Added_Length, bool Terminate) {
    // Reinterprets the chars as code units. From and Count are checked against Data.size() as in
    // the span overload.
    Unchecked_Append(
        Self,
        UTF8_Code_Unit_Array(reinterpret_cast<const UTF8_Code_Unit*>(Data.data()), Data.size()),
        From, Count, Added_Length, Terminate);
}

Size_And_Length Unchecked_Insert(UTF8_String_Data& Self, UTF8_Code_Unit_Offset Into,
                                 UTF8_Code_Unit_Array Data, UTF8_Code_Unit_Offset From,
                                 UTF8_Code_Unit_Count Count, Character_Count Added_Length) {
    // Into is checked against the size before growth, so it can be any offset from 0 to the old
    // end.
    Check_Offset(Self, Into);
    std::vector<UTF8_Code_Unit> buffer;
    const Growth growth = Prepare_Growth(Self, Data, From, Count, Added_Length, buffer);
    UTF8_Code_Unit* at = Self.Storage_Address + Into;
    // The tail and terminator move right by Count before the source is copied into the gap, so no
    // separate terminator write is needed.
    std::memmove(at + Count, at, static_cast<std::size_t>(Self.Size - Into) + 1);
    if (Count > 0) {
        std::memcpy(at, growth.Source.data(), growth.Source.size());
    }
    Self.Size = growth.Size;
    Self.Length = growth.Length;
    return {growth.Size, growth.Length};
}

void Unchecked_Delete(UTF8_String_Data& Self, UTF8_Code_Unit_Offset From,
                      UTF8_Code_Unit_Count Count, Character_Count Removed_Length) {
    // A zero Count returns before any check, so even an out-of-range From is accepted then.
    if (Count == 0) {
        return;
    }
    Check_Span(Self.Size, From, Count);
    if (Removed_Length < 0 || Removed_Length > Self.Length) {
        throw Constraint_Error("string length out of range");
    }
    // Does nothing for text that is already exclusively owned; shared text is never written.
    Make_Mutable(Self, Self.Size);
    UTF8_Code_Unit* at = Self.Storage_Address + From;
    // Moving Size - From - Count + 1 units carries the terminator along, so it stays at the new
    // Size.
    std::memmove(at, at + Count, static_cast<std::size_t>(Self.Size - From - Count) + 1);
    Self.Size -= Count;
    Self.Length -= Removed_Length;
}

void Unchecked_Replace(UTF8_String_Data& Self, UTF8_Code_Unit_Offset From,
                       UTF8_Code_Unit_Count Count, Character_Count Removed_Length,
                       UTF8_Code_Unit_Array Data, UTF8_Code_Unit_Offset Data_From,
                       UTF8_Code_Unit_Count Data_Count, Character_Count Data_Length) {
    Check_Span(Self.Size, From, Count);
    Check_Span(static_cast<std::int64_t>(Data.size()), Data_From, Data_Count);
    Check_Count(Removed_Length);
    Check_Count(Data_Length);
    // The span check above keeps Count at or below Size. The combined size and length are then
    // range-checked before anything is written.
    const UTF8_Code_Unit_Count size = New_Size(Checked::Subtract(Self.Size, Count), Data_Count);
    const Character_Count length =
        New_Length(Checked::Subtract(Self.Length, Removed_Length), Data_Length);
    std::vector<UTF8_Code_Unit> buffer;
    const UTF8_Code_Unit_Array source = Unaliased(
        Self,
        Data.subspan(static_cast<std::size_t>(Data_From), static_cast<std::size_t>(Data_Count)),
        buffer);
    Make_Mutable(Self, size);
    UTF8_Code_Unit* at = Self.Storage_Address + From;
    // The tail after the replaced units, with its terminator, moves to follow the new data. For
    // example, with Size 10, From 2, Count 3 and Data_Count 5, the 6 units from offset 5 move to
    // offset 7, and Size becomes 12.
    std::memmove(at + Data_Count, at + Count,
                 static_cast<std::size_t>(Self.Size - From - Count) + 1);
    if (Data_Count > 0) {
        std::memcpy(at, source.data(), source.size());
    }
    Self.Size = size;
    Self.Length = length;
}

// Moves units From through From + Count - 1 down to Into and shifts Into through From - 1 up by
// Count. Size and Length stay the same. For example, "abcdef" with From 4, Count 2 and Into 1
// becomes "aefbcd".
void Unchecked_Move_Slice(UTF8_String_Data& Self, UTF8_Code_Unit_Offset From,
                          UTF8_Code_Unit_Count Count, UTF8_Code_Unit_Offset Into) {
    if (Into > From) {
        throw Program_Error("slice can only move backward");
    }
    Check_Span(Self.Size, From, Count);
    if (Into < 0) {
        Raise_Out_Of_Range();
    }
    // Make_Mutable runs even when nothing moves, so Self is left exclusively owned on every path
    // that does not raise.
    Make_Mutable(Self, Self.Size);
    if (Into == From || Count == 0) {
        return;
    }
    // The moved slice goes through a temporary of exactly its size (on the stack when small).
    constexpr UTF8_Code_Unit_Count small = 64;
    UTF8_Code_Unit local[small];
    std::unique_ptr<UTF8_Code_Unit[]> heap;
    UTF8_Code_Unit* temporary = local;
    if (Count > small) {
        // The heap buffer is left uninitialised because the memcpy below fills all Count units.
        heap = std::make_unique_for_overwrite<UTF8_Code_Unit[]>(static_cast<std::size_t>(Count));
        temporary = heap.get();
    }
    UTF8_Code_Unit* text = Self.Storage_Address;
    std::memcpy(temporary, text + From, static_cast<std::size_t>(Count));
    // The regions overlap whenever From - Into exceeds zero, so memmove is required for the shift,
    // while the slice itself is saved in temporary first.
    std::memmove(text + Into + Count, text + Into, static_cast<std::size_t>(From - Into));
    std::memcpy(text + Into, temporary, static_cast<std::size_t>(Count));
}

} // namespace Qorvi::Implementation::UTF8_Strings::Mutable_Operations
