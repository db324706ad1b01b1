#include <qorvi/cursors/grapheme_cluster_iterator.hpp>
#include <qorvi/strings/virtual_string.hpp>

namespace Qorvi::Strings::Cursors::Iterators::Grapheme_Clusters {

namespace UTF8 = Implementation::UTF8_Strings;
namespace TS = Implementation::Text_Segmentation;

namespace {

TS::Text text_of(const UTF8::UTF8_String_Data& data) noexcept {
    return {data.Storage_Address, static_cast<std::uint32_t>(data.Size)};
}

} // namespace

void Grapheme_Cluster_Iterator::position_inside(const Cursor& P) {
    place_by_boundaries(P, TS::Is_Grapheme_Boundary);
}

bool Grapheme_Cluster_Iterator::Backward() {
    if (Owner() == nullptr) {
        return false;
    }
    forget_ahead();
    const UTF8::UTF8_String_Data& data = *text;
    Cursor last = first_position;
    if (!UTF8::Backward(data, last)) {
        first_position = last;
        last_position = last;
        return false;
    }
    const TS::Extent extent =
        TS::Previous_Grapheme_Cluster(text_of(data), static_cast<std::uint32_t>(last.UTF8_Offset));
    last_position = last;
    first_position =
        Cursor{static_cast<UTF8_Code_Unit_Offset>(extent.Offset),
               Implementation::Iterators::Moved(last.UTF16_Offset, -extent.UTF16_Units),
               last.Index - extent.Characters};
    return true;
}

bool Grapheme_Cluster_Iterator::cluster(TS::Text& In, std::uint32_t& First,
                                        std::uint32_t& End) const {
    const UTF8::UTF8_String_Data& data = *text;
    if (!UTF8::Has_Character(data, first_position) || !UTF8::Has_Character(data, last_position) ||
        last_position.Index < first_position.Index) {
        return false;
    }
    In = text_of(data);
    First = static_cast<std::uint32_t>(first_position.UTF8_Offset);
    char32_t ignored;
    const auto last = static_cast<std::uint32_t>(last_position.UTF8_Offset);
    End = last + TS::Decode(In, last, ignored);
    if (First >= End) {
        // Positions the text can not hold (the string was cleared or moved from, which tells
        // no iterator).
        UTF8::Raise_Position_Out_Of_Range();
    }
    return true;
}

bool Grapheme_Cluster_Iterator::Is_Emoji() const {
    if (Owner() == nullptr) {
        Implementation::Iterators::Raise_Detached();
    }
    TS::Text in;
    std::uint32_t first;
    std::uint32_t end;
    return cluster(in, first, end) && TS::Is_Emoji_Sequence(in, first, end);
}

std::int32_t Grapheme_Cluster_Iterator::Display_Width() const {
    if (Owner() == nullptr) {
        return 0;
    }
    TS::Text in;
    std::uint32_t first;
    std::uint32_t end;
    if (!cluster(in, first, end)) {
        return 0;
    }
    return TS::Cluster_Display_Width(in, first, end);
}

std::int32_t Grapheme_Cluster_Iterator::Terminal_Width() const {
    if (Owner() == nullptr) {
        return 0;
    }
    TS::Text in;
    std::uint32_t first;
    std::uint32_t end;
    if (!cluster(in, first, end)) {
        return 0;
    }
    return TS::Cluster_Terminal_Width(in, first, end);
}

} // namespace Qorvi::Strings::Cursors::Iterators::Grapheme_Clusters

template class Qorvi::Implementation::Iterators::Segment_Iterator<
    Qorvi::Strings::Cursors::Iterators::Grapheme_Clusters::Grapheme_Cluster_Iterator>;

// The grapheme cluster iterator factories.
namespace Qorvi::Strings {

using Cursors::Iterators::Grapheme_Clusters::Grapheme_Cluster_Iterator;

Grapheme_Cluster_Iterator Before_First_Grapheme_Cluster(const Virtual_String& Self) {
    return Grapheme_Cluster_Iterator(Self, Grapheme_Cluster_Iterator::Place::Before_First);
}

Grapheme_Cluster_Iterator At_First_Grapheme_Cluster(const Virtual_String& Self) {
    return Grapheme_Cluster_Iterator(Self, Grapheme_Cluster_Iterator::Place::At_First);
}

Grapheme_Cluster_Iterator At_Grapheme_Cluster(const Virtual_String& Self,
                                              const Cursors::Abstract_Character_Cursor& Position) {
    return Grapheme_Cluster_Iterator(Self, Position);
}

Grapheme_Cluster_Iterator At_Last_Grapheme_Cluster(const Virtual_String& Self) {
    return Grapheme_Cluster_Iterator(Self, Grapheme_Cluster_Iterator::Place::At_Last);
}

Grapheme_Cluster_Iterator After_Last_Grapheme_Cluster(const Virtual_String& Self) {
    return Grapheme_Cluster_Iterator(Self, Grapheme_Cluster_Iterator::Place::After_Last);
}

} // namespace Qorvi::Strings
