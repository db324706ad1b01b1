#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <qorvi/internal/checked.hpp>
#include <qorvi/strings/internal/utf8_string_data.hpp>

namespace Qorvi::Implementation::UTF8_Strings {

namespace {

// Live segments, counted only when asked (Count_Segments): the count costs an atomic
// read-modify-write on every allocation and release, which short-lived heap strings feel.
std::atomic<bool> counting_segments{false};
std::atomic<std::int64_t> allocated_segments{0};

void Count_Segment(std::int64_t Change) noexcept {
    if (counting_segments.load(std::memory_order_relaxed)) [[unlikely]] {
        allocated_segments.fetch_add(Change, std::memory_order_relaxed);
    }
}

std::atomic_ref<std::int32_t> Counter_Of(UTF8_Shared_Segment* Segment) noexcept {
    return std::atomic_ref<std::int32_t>(Segment->Counter);
}

// A new segment able to take Capacity code units, with Counter 1. Data is not cleared.
UTF8_Shared_Segment* Allocate_Segment(UTF8_Code_Unit_Count Capacity) {
    const Segment_Size size = Segment_Size_For(Capacity);
    void* block = std::malloc(static_cast<std::size_t>(size.Allocation));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    auto* segment = static_cast<UTF8_Shared_Segment*>(block);
    segment->Capacity = size.Capacity;
    Counter_Of(segment).store(1, std::memory_order_relaxed);
    Count_Segment(1);
    return segment;
}

void Free_Segment(UTF8_Shared_Segment* Segment) noexcept {
    Count_Segment(-1);
    std::free(Segment);
}

// Grows an exclusively owned segment to take Capacity code units, keeping its contents. The
// block is resized in place when the allocator can (large blocks are remapped, not copied).
UTF8_Shared_Segment* Grow_Segment(UTF8_Shared_Segment* Segment, UTF8_Code_Unit_Count Capacity) {
    const Segment_Size size = Segment_Size_For(Capacity);
    void* block = std::realloc(Segment, static_cast<std::size_t>(size.Allocation));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    auto* grown = static_cast<UTF8_Shared_Segment*>(block);
    grown->Capacity = size.Capacity;
    return grown;
}

void Release_Segment(UTF8_Shared_Segment* Segment) noexcept {
    // A count of 1 is ours alone: no other holder exists to change it, so the segment is freed
    // without the atomic decrement. The acquire load orders the earlier holders' last reads
    // (their releasing decrements) before the free.
    if (Counter_Of(Segment).load(std::memory_order_acquire) == 1 ||
        Counter_Of(Segment).fetch_sub(1, std::memory_order_acq_rel) == 1) {
        Free_Segment(Segment);
    }
}

// Stores a storage object in the Storage area of Self.
void Place_Storage(UTF8_String_Data& Self, const Heap_Storage& Storage) noexcept {
    ::new (static_cast<void*>(Self.Storage)) Heap_Storage(Storage);
}

[[noreturn]] void Raise_Too_Long() {
    throw Constraint_Error("string too long");
}

} // namespace

Segment_Size Segment_Size_For(UTF8_Code_Unit_Count Capacity) {
    Checked::In_Range(Capacity, 0, UTF8_Code_Unit_Count_Last, "capacity out of range");
    const std::int32_t blocks = Checked::Add(Checked::Add(Capacity, 12) / 16, 1);
    const std::int32_t allocation = Checked::Multiply(blocks, 16);
    return {allocation, allocation - 12};
}

void Count_Segments(bool On) noexcept {
    counting_segments.store(On, std::memory_order_relaxed);
}

std::int64_t Allocated_Segments() noexcept {
    return allocated_segments.load(std::memory_order_relaxed);
}

// --- Storage values ---------------------------------------------------------------------------

namespace {

UTF8_Code_Unit* Mutate_Heap(Abstract_Text_Storage& Self, UTF8_Code_Unit* Address,
                            UTF8_Code_Unit_Count Size, UTF8_Code_Unit_Count Required_Capacity) {
    auto* segment = static_cast<UTF8_Shared_Segment*>(Self.Pointer);
    if (segment == nullptr) {
        throw Constraint_Error("text storage has no segment");
    }
    Checked::In_Range(Required_Capacity, 0, UTF8_Code_Unit_Count_Last, "capacity out of range");
    if (Size < 0 || Size > segment->Capacity || Address != segment->Data()) {
        UTF8_Encoding::Raise_String_Data_Corrupted();
    }
    const bool exclusive = segment->Current_Counter() == 1;
    if (exclusive && segment->Capacity >= Required_Capacity) {
        return Address;
    }
    // Never take less than the text already there, so that the copy always fits.
    const UTF8_Code_Unit_Count required = std::max(Required_Capacity, Size);
    const UTF8_Code_Unit_Count capacity = Checked::Add(required, required / 32);
    if (exclusive) {
        // Nobody else can see the segment: growing it in place equals taking a new one,
        // copying the text with its zero and freeing the old one.
        UTF8_Shared_Segment* grown = Grow_Segment(segment, capacity);
        Self.Pointer = grown;
        return grown->Data();
    }
    UTF8_Shared_Segment* copy = Allocate_Segment(capacity);
    std::memcpy(copy->Data(), segment->Data(), static_cast<std::size_t>(Size) + 1);
    Self.Pointer = copy;
    Release_Segment(segment);
    return copy->Data();
}

} // namespace

void Abstract_Text_Storage::Reference() noexcept {
    if (Tag == Storage_Class::Heap && Pointer != nullptr) {
        Counter_Of(static_cast<UTF8_Shared_Segment*>(Pointer))
            .fetch_add(1, std::memory_order_relaxed);
    }
}

void Abstract_Text_Storage::Unreference() noexcept {
    void* pointer = Pointer;
    Pointer = nullptr;
    if (Tag == Storage_Class::Heap && pointer != nullptr) {
        Release_Segment(static_cast<UTF8_Shared_Segment*>(pointer));
    }
}

UTF8_Code_Unit_Count Abstract_Text_Storage::Capacity() const noexcept {
    if (Tag == Storage_Class::Heap && Pointer != nullptr) {
        return static_cast<const UTF8_Shared_Segment*>(Pointer)->Capacity;
    }
    return 0;
}

UTF8_Code_Unit* Abstract_Text_Storage::Mutate(UTF8_Code_Unit* Address, UTF8_Code_Unit_Count Size,
                                              UTF8_Code_Unit_Count Required_Capacity) {
    if (Tag == Storage_Class::Heap) {
        return Mutate_Heap(*this, Address, Size, Required_Capacity);
    }
    return Address;
}

// --- Heap_Storage -----------------------------------------------------------------------------

UTF8_Code_Unit* Heap_Storage::Initialize(UTF8_Code_Unit_Count Capacity) {
    UTF8_Shared_Segment* segment = Allocate_Segment(Capacity);
    Pointer = segment;
    return segment->Data();
}

UTF8_Code_Unit* Heap_Storage::Initialize(UTF8_Code_Unit_Array Data, UTF8_Code_Unit_Count Capacity) {
    const Segment_Size size = Segment_Size_For(Capacity);
    if (Data.size() > static_cast<std::size_t>(size.Capacity) + 1) {
        throw Constraint_Error("data does not fit the segment");
    }
    UTF8_Code_Unit* address = Initialize(Capacity);
    if (!Data.empty()) {
        std::memcpy(address, Data.data(), Data.size());
    }
    return address;
}

// --- Life cycle -------------------------------------------------------------------------------

UTF8_Code_Unit_Count Capacity(const UTF8_String_Data& Self) noexcept {
    return Is_SSO(Self) ? SSO_Max_Size : Text_Storage(Self)->Capacity();
}

void Reference(UTF8_String_Data& Self) noexcept {
    if (Self.Has_Storage != 0) {
        Text_Storage(Self)->Reference();
    } else if (Self.Storage_Address != nullptr) {
        Self.Storage_Address = Self.Storage;
    }
}

void Unreference(UTF8_String_Data& Self) noexcept {
    if (Self.Has_Storage != 0) {
        Text_Storage(Self)->Unreference();
    }
    Self = UTF8_String_Data{};
}

void Adjust(UTF8_String_Data& Self) noexcept {
    if (Self.Has_Storage == 0) {
        Self.Storage_Address = Self.Storage;
    }
}

void Initialize(UTF8_String_Data& Self, UTF8_Code_Unit_Count Capacity) {
    Checked::In_Range(Capacity, 0, UTF8_Code_Unit_Count_Last, "capacity out of range");
    if (Capacity <= SSO_Max_Size) {
        Self = UTF8_String_Data{};
        Self.Storage_Address = Self.Storage;
        return;
    }
    // The segment is taken before Self is touched, so a failure leaves Self as it was.
    Heap_Storage storage;
    UTF8_Code_Unit* address = storage.Initialize(Capacity);
    address[0] = 0;
    Self = UTF8_String_Data{};
    Place_Storage(Self, storage);
    Self.Has_Storage = 1;
    Self.Storage_Address = address;
}

void Make_Mutable(UTF8_String_Data& Self, UTF8_Code_Unit_Count Required) {
    Checked::In_Range(Required, 0, UTF8_Code_Unit_Count_Last, "capacity out of range");
    if (Self.Has_Storage == 0) {
        if (Required <= SSO_Max_Size) {
            Self.Storage_Address = Self.Storage;
            return;
        }
        // Move to the heap: the 16 bytes of the in-place area (text and zero) go to a segment
        // of exactly Required code units. The segment exists before Storage is overwritten.
        Heap_Storage storage;
        UTF8_Code_Unit* address = storage.Initialize(UTF8_Code_Unit_Array(Self.Storage), Required);
        Place_Storage(Self, storage);
        Self.Has_Storage = 1;
        Self.Storage_Address = address;
        return;
    }
    Self.Storage_Address = Text_Storage(Self)->Mutate(Self.Storage_Address, Self.Size, Required);
}

// --- Text in and out --------------------------------------------------------------------------

bool From_UTF_8_String(UTF8_String_Data& Self, std::string_view Item) {
    if (Item.size() > static_cast<std::size_t>(UTF8_Code_Unit_Count_Last)) {
        Raise_Too_Long();
    }
    const auto size = static_cast<UTF8_Code_Unit_Count>(Item.size());
    Initialize(Self, size);
    if (Item.size() <= 16) {
        // Short text (numbers, keys, words): copied and tested for ASCII in one small loop,
        // cheaper than the call into the block validator. Anything else is validated below.
        const auto* from = reinterpret_cast<const UTF8_Code_Unit*>(Item.data());
        unsigned seen = 0;
        for (std::size_t i = 0; i < Item.size(); ++i) {
            seen |= from[i];
            Self.Storage_Address[i] = from[i];
        }
        if (seen < 0x80) {
            Self.Storage_Address[size] = 0;
            Self.Size = size;
            Self.Length = size;
            return true;
        }
    }
    const UTF8_Encoding::Well_Formed_Prefix prefix = UTF8_Encoding::Copy_Well_Formed_Prefix(
        reinterpret_cast<const UTF8_Code_Unit*>(Item.data()), Item.size(), Self.Storage_Address);
    if (prefix.Size != Item.size()) {
        Self.Storage_Address[0] = 0;
        return false;
    }
    const std::int64_t count = prefix.Characters;
    if (count > Character_Count_Last) {
        Unreference(Self);
        Raise_Too_Long();
    }
    Self.Storage_Address[size] = 0;
    Self.Size = size;
    Self.Length = static_cast<Character_Count>(count);
    return true;
}

bool From_Wide_Wide_String(UTF8_String_Data& Self, std::u32string_view Item) {
    if (Item.size() > static_cast<std::size_t>(Character_Count_Last)) {
        Raise_Too_Long();
    }
    Initialize(Self, static_cast<UTF8_Code_Unit_Count>(Item.size()));
    String_Data_Owner owner(Self); // no storage is left behind when an allocation fails
    // A first guess of one code unit per code point; more room is asked for as needed.
    UTF8_Code_Unit_Count capacity = Capacity(Self);
    for (const char32_t code : Item) {
        if (!Qorvi::Is_Scalar_Value(code)) {
            owner.Release();
            Self.Size = 0;
            Self.Storage_Address[0] = 0;
            return false;
        }
        const UTF8_Code_Unit_Count size =
            Checked::Add(Self.Size, UTF8_Encoding::Encoded_Length(code));
        if (size > capacity) {
            Make_Mutable(Self, size);
            capacity = Capacity(Self);
        }
        UTF8_Encoding::Encode(code, Self.Storage_Address + Self.Size);
        Self.Size = size;
    }
    owner.Release();
    Self.Storage_Address[Self.Size] = 0;
    Self.Length = static_cast<Character_Count>(Item.size());
    return true;
}

std::string To_UTF_8_String(const UTF8_String_Data& Self) {
    if (Self.Size == 0) {
        return {};
    }
    return std::string(To_String_View(Self));
}

// --- Positions --------------------------------------------------------------------------------

void Raise_Position_Out_Of_Range() {
    throw Constraint_Error("position out of range");
}

namespace {

// The position of character Index (0 .. Length + 1) with from-start offsets, found by a walk
// from the start.
Cursor Walk_To(const UTF8_String_Data& Self, Character_Count Index) {
    if (Index < 0 || Index > Checked::Add(Self.Length, 1)) {
        Raise_Position_Out_Of_Range();
    }
    Cursor position = Strings::Position_Before_First_Character;
    while (position.Index < Index) {
        Forward(Self, position);
    }
    return position;
}

} // namespace

Cursor Unchecked_Backward(const UTF8_String_Data& Self, const Cursor& Position) {
    const Character_Count index =
        Checked::In_Range(Checked::Subtract(Position.Index, 1), 0, Character_Count_Last,
                          "character index out of range");
    if (index == 0) {
        return {Checked::Subtract(Position.UTF8_Offset, 1),
                Checked::Subtract(Position.UTF16_Offset, 1), 0};
    }
    if (Position.UTF8_Offset < 1 || Position.UTF8_Offset > Self.Size) {
        Raise_Position_Out_Of_Range();
    }
    const UTF8_Code_Unit* text = Self.Storage_Address;
    UTF8_Code_Unit_Offset offset = Position.UTF8_Offset - 1;
    while (UTF8_Encoding::Is_Continuation(text[offset])) {
        if (offset == 0) {
            Raise_Position_Out_Of_Range();
        }
        --offset;
    }
    const UTF8_Code_Unit lead = text[offset];
    int utf16;
    if (lead < 0x80 || (lead >= 0xC2 && lead <= 0xEF)) {
        utf16 = 1;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        utf16 = 2;
    } else {
        UTF8_Encoding::Raise_String_Data_Corrupted();
    }
    return {offset, Checked::Subtract(Position.UTF16_Offset, utf16), index};
}

UTF16_Code_Unit_Offset First_UTF16_Offset(const UTF8_String_Data& Self, const Cursor& Position) {
    if (Position.UTF16_Offset >= 0) {
        return Position.UTF16_Offset;
    }
    const Cursor position = Walk_To(Self, Position.Index);
    return Checked::In_Range(position.UTF16_Offset, 0, 0x7FFF'FFFF, "UTF-16 offset out of range");
}

UTF16_Code_Unit_Offset Last_UTF16_Offset(const UTF8_String_Data& Self, const Cursor& Position) {
    Cursor position = Position.UTF16_Offset >= 0 ? Position : Walk_To(Self, Position.Index);
    Forward(Self, position);
    return Checked::Subtract(position.UTF16_Offset, 1);
}

UTF8_Code_Unit_Offset Last_UTF8_Offset(const UTF8_String_Data& Self, const Cursor& Position) {
    Cursor position = Position;
    Forward(Self, position);
    return Checked::Subtract(position.UTF8_Offset, 1);
}

Cursor_Offset Compute_Size(const UTF8_String_Data& Self, const Cursor& From, const Cursor& To) {
    if (Self.Size == 0 || From.Index > To.Index) {
        return {};
    }
    // Limit the span to the characters of the text.
    Cursor first = From.Index < 1 ? Cursor{0, 0, 1} : From;
    Cursor last = To;
    bool last_known = last.UTF8_Offset >= 0 && last.UTF16_Offset >= 0;
    if (last.Index > Self.Length) {
        last.Index = Self.Length;
        last_known = false;
    }
    if (first.Index > last.Index) {
        return {};
    }
    if (first.UTF8_Offset < 0 || first.UTF16_Offset < 0) {
        first = Walk_To(Self, first.Index);
    }
    if (!last_known) {
        const Character_Count index = last.Index;
        last = first;
        while (last.Index < index) {
            Forward(Self, last);
        }
    }
    Cursor after = last;
    Forward(Self, after);
    return {Checked::Subtract(after.UTF8_Offset, first.UTF8_Offset),
            Checked::Subtract(after.UTF16_Offset, first.UTF16_Offset),
            Checked::Subtract(after.Index, first.Index)};
}

// --- Comparison and hashing -------------------------------------------------------------------

namespace {

// memcmp of the first Count code units of both texts (Count may be 0, data may be null).
int Compare_Prefix(const UTF8_Code_Unit* Left, const UTF8_Code_Unit* Right,
                   UTF8_Code_Unit_Count Count) noexcept {
    return Count == 0 ? 0 : std::memcmp(Left, Right, static_cast<std::size_t>(Count));
}

} // namespace

bool Is_Equal(const UTF8_String_Data& Left, const UTF8_String_Data& Right) noexcept {
    return Left.Size == Right.Size &&
           Compare_Prefix(Left.Storage_Address, Right.Storage_Address, Left.Size) == 0;
}

bool Is_Less(const UTF8_String_Data& Left, const UTF8_String_Data& Right) noexcept {
    if (Left.Size == 0) {
        return Right.Size != 0;
    }
    if (Right.Size == 0) {
        return false;
    }
    const int result = Compare_Prefix(Left.Storage_Address, Right.Storage_Address,
                                      std::min(Left.Size, Right.Size));
    return result < 0 || (result == 0 && Left.Size < Right.Size);
}

bool Is_Less_Or_Equal(const UTF8_String_Data& Left, const UTF8_String_Data& Right) noexcept {
    if (Left.Size == 0) {
        return true;
    }
    if (Right.Size == 0) {
        return false;
    }
    const int result = Compare_Prefix(Left.Storage_Address, Right.Storage_Address,
                                      std::min(Left.Size, Right.Size));
    return result < 0 || (result == 0 && Left.Size <= Right.Size);
}

bool Starts_With(const UTF8_String_Data& Self, const UTF8_String_Data& Prefix) noexcept {
    if (Prefix.Size == 0) {
        return true;
    }
    if (Prefix.Size > Self.Size) {
        return false;
    }
    return Compare_Prefix(Self.Storage_Address, Prefix.Storage_Address, Prefix.Size) == 0;
}

bool Starts_With(const UTF8_String_Data& Self, Virtual_Character Character) {
    if (Self.Size == 0) {
        return false;
    }
    UTF8_Code_Unit_Offset offset = 0;
    return Unchecked_Decode_Forward(Self, offset) == Character;
}

bool Ends_With(const UTF8_String_Data& Self, const UTF8_String_Data& Suffix) noexcept {
    if (Suffix.Size == 0) {
        return true;
    }
    if (Suffix.Size > Self.Size) {
        return false;
    }
    return Compare_Prefix(Self.Storage_Address + (Self.Size - Suffix.Size), Suffix.Storage_Address,
                          Suffix.Size) == 0;
}

bool Ends_With(const UTF8_String_Data& Self, Virtual_Character Character) {
    if (Self.Size == 0) {
        return false;
    }
    UTF8_Code_Unit_Offset offset = Self.Size;
    return Unchecked_Backward_Decode(Self, offset) == Character;
}

void Hash(const UTF8_String_Data& Self, FNV_Hash::FNV_1a_Generator& Generator) {
    const UTF8_Code_Unit_Array text = Code_Units(Self);
    UTF8_Code_Unit_Offset offset = 0;
    while (offset < Self.Size) {
        const UTF8_Code_Unit unit = text[static_cast<std::size_t>(offset)];
        if (unit < 0x80) {
            Generator.Hash(std::uint32_t{unit});
            ++offset;
        } else {
            Generator.Hash(std::uint32_t{UTF8_Encoding::Unchecked_Decode_Forward(text, offset)});
        }
    }
}

// --- Cutting ----------------------------------------------------------------------------------

void Slice(const UTF8_String_Data& Self, const Cursor& From, const Cursor& To,
           UTF8_String_Data& Target) {
    // Built aside and moved in, so that Target may be Self (whose old text is then let go of).
    UTF8_String_Data result;
    const Cursor first = From.Index < 1 ? Cursor{0, 0, 1} : From;
    if (To.Index < From.Index) {
        // No span: null data.
    } else if (first.Index > Self.Length) {
        // Both ends after the last character: no character between them.
        Initialize(result, 0);
    } else {
        UTF8_Code_Unit_Offset end;
        Character_Count count;
        if (To.Index <= Self.Length) {
            Cursor after = To;
            Forward(Self, after);
            end = after.UTF8_Offset;
            count = To.Index + 1 - first.Index;
        } else {
            end = Self.Size;
            count = Self.Length + 1 - first.Index;
        }
        if (first.UTF8_Offset < 0 || first.UTF8_Offset > end || end > Self.Size || count < 0) {
            Raise_Position_Out_Of_Range();
        }
        const UTF8_Code_Unit_Count size = end - first.UTF8_Offset;
        Initialize(result, size);
        if (size > 0) {
            std::memcpy(result.Storage_Address, Self.Storage_Address + first.UTF8_Offset,
                        static_cast<std::size_t>(size));
        }
        result.Storage_Address[size] = 0;
        result.Size = size;
        result.Length = count;
    }
    if (&Target == &Self) {
        Unreference(Target);
    }
    Target = result;
    if (!Is_Null(result)) {
        Adjust(Target);
    }
}

} // namespace Qorvi::Implementation::UTF8_Strings
