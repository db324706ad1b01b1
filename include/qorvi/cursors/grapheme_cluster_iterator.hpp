// Grapheme_Cluster_Iterator: walks a Virtual_String by extended grapheme clusters, the
// user-perceived characters of Unicode 15.1 (UAX #29, with the Indic conjunct rule), forward
// and backward; and tells whether the current cluster is an emoji sequence and how many
// terminal cells it takes.
//
//     for (auto it = Before_First_Grapheme_Cluster(text); it.Forward();) {
//         ... it.Element () ... it.Display_Width () ...
//     }
//
// The cluster is First .. Last inclusive (the inherited position queries). States: before the
// first cluster (index 0), on a cluster, after the last one (index above the length). The
// iterator can be positioned before the first, on the first, on the last and after the last
// cluster, and on the cluster that holds any character.
//
// After an edit of the string the iterator reads its cluster again: the cluster of the new text
// that holds its first character, moved along with the edit like a character cursor (text
// inserted at or before it shifts it forward, removed text before it shifts it back). When that
// character was removed the iterator becomes invalid and detached.
#pragma once

#include <cstdint>
#include <qorvi/cursors/internal/segment_iterator_base.hpp>

namespace Qorvi::Strings::Cursors::Iterators::Grapheme_Clusters {
class Grapheme_Cluster_Iterator;
} // namespace Qorvi::Strings::Cursors::Iterators::Grapheme_Clusters

namespace Qorvi::Strings {

// Grapheme cluster iterators attached to Self (which must outlive them, or they are left
// detached when it goes): before the first cluster, on the first, on the cluster that holds
// Position's character (a Position not attached to this very string gives a detached
// iterator), on the last, and after the last cluster.
QORVI_API Cursors::Iterators::Grapheme_Clusters::Grapheme_Cluster_Iterator
Before_First_Grapheme_Cluster(const Virtual_String& Self);
QORVI_API Cursors::Iterators::Grapheme_Clusters::Grapheme_Cluster_Iterator
At_First_Grapheme_Cluster(const Virtual_String& Self);
QORVI_API Cursors::Iterators::Grapheme_Clusters::Grapheme_Cluster_Iterator
At_Grapheme_Cluster(const Virtual_String& Self, const Cursors::Abstract_Character_Cursor& Position);
QORVI_API Cursors::Iterators::Grapheme_Clusters::Grapheme_Cluster_Iterator
At_Last_Grapheme_Cluster(const Virtual_String& Self);
QORVI_API Cursors::Iterators::Grapheme_Clusters::Grapheme_Cluster_Iterator
After_Last_Grapheme_Cluster(const Virtual_String& Self);

} // namespace Qorvi::Strings

namespace Qorvi::Strings::Cursors::Iterators::Grapheme_Clusters {

class QORVI_API Grapheme_Cluster_Iterator
    : public Implementation::Iterators::Segment_Iterator<Grapheme_Cluster_Iterator> {
public:
    // Detached, on the invalid positions.
    Grapheme_Cluster_Iterator() noexcept = default;

    // The next cluster: false (and no cluster, after the last one) when there is none or the
    // iterator is detached.
    [[gnu::always_inline]] bool Forward() override {
        if (Owner() == nullptr) {
            return false;
        }
        return step_forward();
    }

    // The previous cluster: false (and before the first cluster) when there is none; false
    // when detached.
    bool Backward() override;

    // Has_Element: on a cluster (index 1 .. Length). Detached: Constraint_Error.
    //
    // Positioning (Set_Before_First, Set_At_First, Set_At, Set_At_Last, Set_After_Last): each
    // attaches the iterator to the string. On an empty string Set_At_First puts it after the
    // last cluster and Set_At_Last before the first one. Set_At places it at the cluster that
    // holds the position's character.

    // Whether the current cluster is an emoji sequence (UTS #51): a single emoji character, or
    // a presentation, modifier, keycap, flag or tag sequence, or such elements joined by
    // U+200D. False without a current cluster; Constraint_Error when detached.
    bool Is_Emoji() const;

    // Terminal cells taken by the current cluster: 2 when a character is East Asian Wide or
    // Fullwidth, or for an emoji sequence shown as emoji (more than one character, or one
    // character with Emoji_Presentation); 1 otherwise; 0 without a current cluster or when
    // detached.
    std::int32_t Display_Width() const;

    // Terminal cells as terminals draw the current cluster: 0 when each of its characters is a
    // control character, a nonspacing or enclosing mark or a default-ignorable format
    // character (see Utilities::Terminal_Width); Display_Width otherwise. 0 without a current
    // cluster or when detached.
    std::int32_t Terminal_Width() const;

private:
    friend class Implementation::Iterators::Segment_Iterator<Grapheme_Cluster_Iterator>;
    friend Grapheme_Cluster_Iterator
    Qorvi::Strings::Before_First_Grapheme_Cluster(const Virtual_String& Self);
    friend Grapheme_Cluster_Iterator
    Qorvi::Strings::At_First_Grapheme_Cluster(const Virtual_String& Self);
    friend Grapheme_Cluster_Iterator Qorvi::Strings::At_Grapheme_Cluster(
        const Virtual_String& Self,
        const Qorvi::Strings::Cursors::Abstract_Character_Cursor& Position);
    friend Grapheme_Cluster_Iterator
    Qorvi::Strings::At_Last_Grapheme_Cluster(const Virtual_String& Self);
    friend Grapheme_Cluster_Iterator
    Qorvi::Strings::After_Last_Grapheme_Cluster(const Virtual_String& Self);

    // The factories' constructors: the iterator is built attached, in its final place.
    Grapheme_Cluster_Iterator(const Virtual_String& On, Place Where) { place(On, Where); }
    // Positioned at Position when it is attached to On; detached otherwise.
    Grapheme_Cluster_Iterator(const Virtual_String& On, const Abstract_Character_Cursor& Position) {
        place(On, Position);
    }

    // The cluster that starts with the character Ahead.
    [[gnu::always_inline]] static Implementation::Text_Segmentation::Extent
    segment_from(const Implementation::Text_Segmentation::Text& In,
                 Implementation::Text_Segmentation::Character& Ahead) {
        return Implementation::Text_Segmentation::Walk_Grapheme_Cluster(In, Ahead);
    }
    // Whether the cluster after the one that ends at Last is one ASCII character.
    [[gnu::always_inline]] static bool
    one_ascii_segment_after(const Implementation::Text_Segmentation::Text& In, std::uint64_t Last) {
        return Implementation::Text_Segmentation::Next_Is_One_ASCII_Cluster(In, Last);
    }
    // On the cluster that holds the character at P.
    void position_inside(const Cursor& P);
    // The current cluster as a run of code units, or false when there is none.
    bool cluster(Implementation::Text_Segmentation::Text& In, std::uint32_t& First,
                 std::uint32_t& End) const;
};

} // namespace Qorvi::Strings::Cursors::Iterators::Grapheme_Clusters

extern template class Qorvi::Implementation::Iterators::Segment_Iterator<
    Qorvi::Strings::Cursors::Iterators::Grapheme_Clusters::Grapheme_Cluster_Iterator>;
