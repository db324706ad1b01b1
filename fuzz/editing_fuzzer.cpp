// Editing a string that has markers and iterators attached.
//
// The input is a script: each step is an operation byte followed by its arguments (positions,
// characters, lengths). The operations are append, prepend, insert, delete, replace (a
// character, a string, or the string itself), the slices, clear, assignment (from a copy,
// from new text, and to itself), copy (with an edit of the copy afterwards), move out, the
// creation of markers, character iterators and a grapheme cluster iterator, steps of the
// iterators, and edits given a cursor of another string. A plain model (the code points, each
// with an identity) is edited alongside. After every step:
// - the string's text equals the model's, as well-formed UTF-8 of the reported length, and
//   the copy's text equals its own model (copies never see each other's edits);
// - every marker and character iterator whose character is still there stands on it (index,
//   UTF-8 and UTF-16 offsets, and for iterators the character), and every one whose character
//   was removed is invalid; a grapheme cluster iterator follows its first character the same
//   way and then holds the whole cluster of the new text that contains it;
// - after an assignment every referrer of the string is invalid;
// - characters that are not scalar values raise Constraint_Error and change nothing.
// Clear and moves tell no referrer: the iterators left behind keep being stepped and read, and
// may only raise Program_Error or Constraint_Error (never read outside the text).
#include "fuzz_support.hpp"

#include <algorithm>
#include <memory>
#include <qorvi/cursors/character_iterator.hpp>
#include <qorvi/cursors/grapheme_cluster_iterator.hpp>
#include <qorvi/cursors/markers.hpp>
#include <utility>
#include <vector>

namespace {

namespace Strings = Qorvi::Strings;
using Strings::Virtual_String;
using Strings::Cursors::Iterators::Characters::Character_Iterator;
using Strings::Cursors::Iterators::Grapheme_Clusters::Grapheme_Cluster_Iterator;
using Strings::Cursors::Markers::Character_Marker;

constexpr std::uint32_t No_Identity = 0;

// The model of a string: its characters, each with an identity that it keeps until removed.
struct Model {
    std::u32string Characters;
    std::vector<std::uint32_t> Identities;

    std::int32_t Length() const { return static_cast<std::int32_t>(Characters.size()); }

    // The index (1-based) of the character with identity Id, 0 when it was removed.
    std::int32_t Index_Of(std::uint32_t Id) const {
        const auto found = std::find(Identities.begin(), Identities.end(), Id);
        return found == Identities.end()
                   ? 0
                   : static_cast<std::int32_t>(found - Identities.begin()) + 1;
    }
    std::int32_t UTF8_Offset(std::int32_t Index) const {
        std::int32_t offset = 0;
        for (std::int32_t k = 0; k + 1 < Index; ++k) {
            offset += static_cast<std::int32_t>(
                Fuzz::UTF8_Length(Characters[static_cast<std::size_t>(k)]));
        }
        return offset;
    }
    std::int32_t UTF16_Offset(std::int32_t Index) const {
        std::int32_t offset = 0;
        for (std::int32_t k = 0; k + 1 < Index; ++k) {
            offset += static_cast<std::int32_t>(
                Fuzz::UTF16_Length(Characters[static_cast<std::size_t>(k)]));
        }
        return offset;
    }

    // Inserts Text before the character at Index (1 .. Length + 1).
    void Insert(std::int32_t Index, std::u32string_view Text, std::uint32_t& Next_Id) {
        const auto at = static_cast<std::size_t>(Index - 1);
        Characters.insert(at, Text);
        std::vector<std::uint32_t> ids;
        for (std::size_t k = 0; k < Text.size(); ++k) {
            ids.push_back(Next_Id++);
        }
        Identities.insert(Identities.begin() + static_cast<std::ptrdiff_t>(at), ids.begin(),
                          ids.end());
    }
    // Removes the characters First .. Last (1-based, inclusive; nothing when Last < First).
    void Remove(std::int32_t First, std::int32_t Last) {
        if (Last < First) {
            return;
        }
        const auto at = static_cast<std::size_t>(First - 1);
        const auto count = static_cast<std::size_t>(Last - First + 1);
        Characters.erase(at, count);
        Identities.erase(Identities.begin() + static_cast<std::ptrdiff_t>(at),
                         Identities.begin() + static_cast<std::ptrdiff_t>(at + count));
    }
    void Assign(std::u32string_view Text, std::uint32_t& Next_Id) {
        Characters.clear();
        Identities.clear();
        Insert(1, Text, Next_Id);
    }
};

struct Tracked_Marker {
    Character_Marker Marker;
    std::uint32_t Id;
};

struct Tracked_Iterator {
    Character_Iterator Iterator;
    std::uint32_t Id = No_Identity;
};

struct Tracked_Cluster {
    Grapheme_Cluster_Iterator Iterator;
    std::uint32_t First_Id = No_Identity;
    std::uint32_t Last_Id = No_Identity;
};

// Referrers left behind by Clear or a move: attached, with positions that no longer mean
// anything.
struct Stale {
    std::vector<std::unique_ptr<Tracked_Iterator>> Iterators;
    std::vector<std::unique_ptr<Tracked_Cluster>> Clusters;
    std::vector<std::unique_ptr<Tracked_Marker>> Markers;
};

class Session {
public:
    explicit Session(Fuzz::Reader& Input) : in(Input) {}

    void Run() {
        std::size_t steps = 0;
        while (!in.Empty() && steps++ < 64) {
            step();
            verify();
        }
        // Both orders of destruction: the referrers before their strings, or (as the members
        // are declared) the strings first, which detach them.
        if (in.Bit()) {
            markers.clear();
            iterators.clear();
            cluster.reset();
            stale = Stale{};
        }
    }

private:
    // Characters of every UTF-8 length, combining marks and line ends among them.
    char32_t character() {
        const std::uint8_t b = in.Byte();
        switch (b >> 5) {
        case 0:
            return static_cast<char32_t>(U'a' + (b & 0x1F) % 26);
        case 1:
            return static_cast<char32_t>(U"\r\n \t.,0A"[b & 7]);
        case 2:
            return static_cast<char32_t>(0xC0 + (b & 0x1F));
        case 3:
            return static_cast<char32_t>(0x300 + (b & 0x1F)); // combining marks
        case 4:
            return static_cast<char32_t>(0x4E00 + (b & 0x1F));
        case 5:
            return static_cast<char32_t>(0xFFF0 + (b & 0x0F));
        case 6:
            return static_cast<char32_t>(0x1F600 + (b & 0x1F));
        default:
            return static_cast<char32_t>(0x10FFF0 + (b & 0x0F));
        }
    }
    std::u32string text() {
        std::u32string result;
        const std::size_t length = in.Byte() % 6;
        for (std::size_t k = 0; k < length; ++k) {
            result.push_back(character());
        }
        return result;
    }

    // A character iterator on subject at Index (0 before the first character, Length + 1 after
    // the last), checked to be there.
    std::unique_ptr<Character_Iterator> iterator_at(std::int32_t Index) {
        auto it = std::make_unique<Character_Iterator>();
        if (Index <= 0) {
            it->Set_Before_First(subject);
        } else if (Index > model.Length()) {
            it->Set_After_Last(subject);
        } else {
            it->Set_At_First(subject);
            for (std::int32_t k = 1; k < Index; ++k) {
                it->Forward();
            }
        }
        FUZZ_CHECK(it->First_Character_Index() == std::clamp(Index, 0, model.Length() + 1));
        return it;
    }

    // A position argument: a live marker, or a new iterator at an index in Low .. Length + High.
    struct Position {
        std::unique_ptr<Character_Iterator> Iterator;
        const Strings::Cursors::Abstract_Character_Cursor* Cursor;
        std::int32_t Index;
    };
    Position position(std::int32_t Low, std::int32_t High) {
        const std::uint8_t how = in.Byte();
        const std::int32_t length = model.Length();
        if ((how & 0x80) != 0 && !markers.empty() && length > 0) {
            const Tracked_Marker& marker = *markers[how % markers.size()];
            const std::int32_t index = model.Index_Of(marker.Id);
            if (index >= Low && index <= length + High) {
                return {nullptr, &marker.Marker, index};
            }
        }
        const std::int32_t span = length + High - Low + 1;
        if (span <= 0) {
            return {nullptr, nullptr, 0};
        }
        const std::int32_t index =
            Low + static_cast<std::int32_t>(in.Below(static_cast<std::size_t>(span)));
        Position result{iterator_at(index), nullptr, index};
        result.Cursor = result.Iterator.get();
        return result;
    }

    // Insertion before the character at Index, where before the first counts as the first and
    // after the last is the end.
    void model_insert(std::int32_t Index, std::u32string_view Text) {
        model.Insert(std::clamp(Index, 1, model.Length() + 1), Text, next_id);
    }

    void step() {
        const std::uint8_t operation = in.Byte();
        switch (operation % 20) {
        case 0: { // append a character, or a value that is not one
            const std::uint8_t kind = in.Byte();
            if (kind < 16) {
                const char32_t bad = kind < 8 ? static_cast<char32_t>(0xD800 + kind * 0x100)
                                              : static_cast<char32_t>(0x110000 + kind);
                FUZZ_EXPECT_RAISE(Qorvi::Constraint_Error, subject.Append(bad));
                break;
            }
            const char32_t c = character();
            subject.Append(c);
            model_insert(model.Length() + 1, std::u32string(1, c));
            break;
        }
        case 1: { // append or prepend a string
            const std::u32string item = text();
            if (in.Bit()) {
                subject.Append(Virtual_String(item));
                model_insert(model.Length() + 1, item);
            } else {
                subject.Prepend(Virtual_String(item));
                model_insert(1, item);
            }
            break;
        }
        case 2: { // prepend a character
            const char32_t c = character();
            subject.Prepend(c);
            model_insert(1, std::u32string(1, c));
            break;
        }
        case 3: { // insert a character
            const Position at = position(0, 1);
            const char32_t c = character();
            if (at.Cursor == nullptr) {
                break;
            }
            subject.Insert(*at.Cursor, c);
            model_insert(at.Index, std::u32string(1, c));
            break;
        }
        case 4: { // insert a string
            const Position at = position(0, 1);
            const std::u32string item = text();
            if (at.Cursor == nullptr) {
                break;
            }
            subject.Insert(*at.Cursor, Virtual_String(item));
            model_insert(at.Index, item);
            break;
        }
        case 5:   // delete
        case 6:   // replace by a character
        case 7:   // replace by a string
        case 8: { // replace by the string itself
            const Position from = position(0, 1);
            const Position to = position(1, 0);
            if (from.Cursor == nullptr || to.Cursor == nullptr) {
                break;
            }
            const std::int32_t first = std::max(from.Index, 1);
            if (operation % 20 == 8 && model.Length() > 1024) {
                break; // each replacement by itself may double the text: keep runs small
            }
            const std::u32string before = model.Characters;
            std::u32string by;
            if (operation % 20 == 5) {
                subject.Delete(*from.Cursor, *to.Cursor);
            } else if (operation % 20 == 6) {
                by.push_back(character());
                subject.Replace(*from.Cursor, *to.Cursor, by.front());
            } else if (operation % 20 == 7) {
                by = text();
                subject.Replace(*from.Cursor, *to.Cursor, Virtual_String(by));
            } else {
                by = before;
                subject.Replace(*from.Cursor, *to.Cursor, subject);
            }
            model.Remove(first, to.Index);
            if (operation % 20 != 5) {
                model_insert(first, by);
            }
            break;
        }
        case 9: { // the parts of the string
            const Position from = position(1, 1);
            const Position to = position(1, 0);
            if (from.Cursor == nullptr || to.Cursor == nullptr) {
                break;
            }
            const auto part = [&](std::int32_t First, std::int32_t Last) {
                return Last < First
                           ? std::u32string()
                           : model.Characters.substr(static_cast<std::size_t>(First - 1),
                                                     static_cast<std::size_t>(Last - First + 1));
            };
            const std::int32_t length = model.Length();
            FUZZ_CHECK(Fuzz::Checked_Characters(subject.Slice(*from.Cursor, *to.Cursor)) ==
                       part(from.Index, to.Index));
            FUZZ_CHECK(Fuzz::Checked_Characters(subject.Slice(*to.Cursor)) ==
                       part(to.Index, to.Index));
            FUZZ_CHECK(Fuzz::Checked_Characters(subject.Head_Before(*from.Cursor)) ==
                       part(1, from.Index - 1));
            FUZZ_CHECK(Fuzz::Checked_Characters(subject.Tail_From(*from.Cursor)) ==
                       part(from.Index, length));
            FUZZ_CHECK(Fuzz::Checked_Characters(subject.Tail_After(*to.Cursor)) ==
                       part(to.Index + 1, length));
            const char32_t removed = character();
            std::u32string without = model.Characters;
            std::erase(without, removed);
            FUZZ_CHECK(Fuzz::Checked_Characters(subject.Delete(removed)) == without);
            break;
        }
        case 10: // clear: nobody is told
            subject.Clear();
            FUZZ_CHECK(subject.Is_Null());
            model.Assign(U"", next_id);
            make_stale();
            break;
        case 11: { // assignment, which detaches every referrer
            const std::uint8_t kind = in.Byte() % 3;
            if (kind == 0) {
                const Virtual_String& alias = subject;
                subject = alias; // assigning a string to itself changes nothing
                break;
            }
            if (kind == 1) {
                subject = copy;
                model.Assign(copy_model, next_id);
            } else {
                const std::u32string item = text();
                subject = Virtual_String(item);
                model.Assign(item, next_id);
            }
            check_all_detached();
            break;
        }
        case 12: // a copy, which shares the text
            copy = subject;
            copy_model = model.Characters;
            break;
        case 13: { // an edit of the copy
            const std::u32string item = text();
            copy.Append(Virtual_String(item));
            copy_model += item;
            break;
        }
        case 14: { // move out: the string becomes null, its referrers stay, untold
            copy = std::move(subject);
            copy_model = model.Characters;
            FUZZ_CHECK(subject.Is_Null());
            model.Assign(U"", next_id);
            make_stale();
            break;
        }
        case 15: { // a marker on a character
            if (model.Length() == 0 || markers.size() >= 16) {
                break;
            }
            const std::int32_t index =
                1 + static_cast<std::int32_t>(in.Below(static_cast<std::size_t>(model.Length())));
            const auto it = iterator_at(index);
            const std::uint32_t id = model.Identities[static_cast<std::size_t>(index - 1)];
            markers.push_back(std::make_unique<Tracked_Marker>(
                Tracked_Marker{in.Bit() ? it->First_Marker() : Strings::Cursors::Marker(*it), id}));
            if (in.Bit() && markers.size() < 16) {
                // A copy of a marker is attached to the same string.
                markers.push_back(std::make_unique<Tracked_Marker>(*markers.back()));
            }
            break;
        }
        case 16: { // a character iterator on a character
            if (model.Length() == 0 || iterators.size() >= 8) {
                break;
            }
            const std::int32_t index =
                1 + static_cast<std::int32_t>(in.Below(static_cast<std::size_t>(model.Length())));
            auto tracked = std::make_unique<Tracked_Iterator>();
            tracked->Iterator.Set_At(*iterator_at(index));
            tracked->Id = model.Identities[static_cast<std::size_t>(index - 1)];
            iterators.push_back(std::move(tracked));
            break;
        }
        case 17: { // step a character iterator
            if (iterators.empty()) {
                break;
            }
            const std::size_t which = in.Byte() % iterators.size();
            Tracked_Iterator& tracked = *iterators[which];
            const std::int32_t index = model.Index_Of(tracked.Id);
            const bool forward = in.Bit();
            const bool moved = forward ? tracked.Iterator.Forward() : tracked.Iterator.Backward();
            const std::int32_t reached = forward ? index + 1 : index - 1;
            FUZZ_CHECK(moved == (reached >= 1 && reached <= model.Length()));
            if (moved) {
                tracked.Id = model.Identities[static_cast<std::size_t>(reached - 1)];
            } else {
                iterators.erase(iterators.begin() + static_cast<std::ptrdiff_t>(which));
            }
            break;
        }
        case 18: { // a grapheme cluster iterator on the first cluster
            cluster = std::make_unique<Tracked_Cluster>();
            cluster->Iterator.Set_At_First(subject);
            if (!cluster->Iterator.Has_Element()) {
                cluster.reset();
                break;
            }
            cluster->First_Id = model.Identities[static_cast<std::size_t>(
                cluster->Iterator.First_Character_Index() - 1)];
            cluster->Last_Id = model.Identities[static_cast<std::size_t>(
                cluster->Iterator.Last_Character_Index() - 1)];
            break;
        }
        default: { // an edit given a cursor of another string does nothing
            if (copy_model.empty()) {
                break;
            }
            Character_Iterator foreign;
            foreign.Set_At_First(copy);
            subject.Insert(foreign, character());
            subject.Delete(foreign, foreign);
            FUZZ_CHECK(subject.Slice(foreign, foreign).Is_Null());
            break;
        }
        }
    }

    void make_stale() {
        for (auto& it : iterators) {
            stale.Iterators.push_back(std::move(it));
        }
        for (auto& marker : markers) {
            stale.Markers.push_back(std::move(marker));
        }
        if (cluster) {
            stale.Clusters.push_back(std::move(cluster));
        }
        iterators.clear();
        markers.clear();
    }

    void check_all_detached() {
        for (const auto& marker : markers) {
            FUZZ_CHECK(!marker->Marker.Is_Valid());
            FUZZ_CHECK(marker->Marker.First_Character_Index() == 0);
        }
        for (const auto& it : iterators) {
            FUZZ_CHECK(!it->Iterator.Is_Valid());
            FUZZ_CHECK(!it->Iterator.Has_Element());
        }
        for (const auto& it : stale.Iterators) {
            FUZZ_CHECK(!it->Iterator.Is_Valid());
        }
        for (const auto& marker : stale.Markers) {
            FUZZ_CHECK(!marker->Marker.Is_Valid());
        }
        if (cluster) {
            FUZZ_CHECK(!cluster->Iterator.Is_Valid());
        }
        markers.clear();
        iterators.clear();
        cluster.reset();
        stale = Stale{};
    }

    // A live referrer on the character with identity Id.
    void check_on(const Strings::Cursors::Abstract_Cursor& Cursor, std::int32_t Index, bool Last) {
        FUZZ_CHECK(Cursor.Is_Valid());
        if (Last) {
            FUZZ_CHECK(Cursor.Last_Character_Index() == Index);
            FUZZ_CHECK(Cursor.Last_UTF8_Offset() == model.UTF8_Offset(Index + 1) - 1);
            FUZZ_CHECK(Cursor.Last_UTF16_Offset() == model.UTF16_Offset(Index + 1) - 1);
        } else {
            FUZZ_CHECK(Cursor.First_Character_Index() == Index);
            FUZZ_CHECK(Cursor.First_UTF8_Offset() == model.UTF8_Offset(Index));
            FUZZ_CHECK(Cursor.First_UTF16_Offset() == model.UTF16_Offset(Index));
        }
    }

    void verify() {
        FUZZ_CHECK(Fuzz::Checked_Characters(subject) == model.Characters);
        FUZZ_CHECK(Fuzz::Checked_Characters(copy) == copy_model);

        std::erase_if(markers, [&](const std::unique_ptr<Tracked_Marker>& marker) {
            const std::int32_t index = model.Index_Of(marker->Id);
            if (index == 0) {
                FUZZ_CHECK(!marker->Marker.Is_Valid());
                return true;
            }
            check_on(marker->Marker, index, false);
            return false;
        });
        std::erase_if(iterators, [&](const std::unique_ptr<Tracked_Iterator>& it) {
            const std::int32_t index = model.Index_Of(it->Id);
            if (index == 0) {
                FUZZ_CHECK(!it->Iterator.Is_Valid());
                FUZZ_CHECK(!it->Iterator.Has_Element());
                return true;
            }
            check_on(it->Iterator, index, false);
            FUZZ_CHECK(it->Iterator.Has_Element());
            FUZZ_CHECK(it->Iterator.Element() ==
                       model.Characters[static_cast<std::size_t>(index - 1)]);
            return false;
        });
        if (cluster) {
            // After an edit the iterator reads its cluster again at its first character: it
            // holds the whole cluster of the new text that contains that character.
            const std::int32_t first = model.Index_Of(cluster->First_Id);
            if (first == 0) {
                FUZZ_CHECK(!cluster->Iterator.Is_Valid());
                cluster.reset();
            } else {
                FUZZ_CHECK(cluster->Iterator.Is_Valid());
                const std::int32_t from = cluster->Iterator.First_Character_Index();
                const std::int32_t to = cluster->Iterator.Last_Character_Index();
                FUZZ_CHECK(from >= 1 && from <= first && first <= to &&
                           to <= static_cast<std::int32_t>(model.Characters.size()));
                check_on(cluster->Iterator, from, false);
                check_on(cluster->Iterator, to, true);
                cluster->First_Id = model.Identities[static_cast<std::size_t>(from - 1)];
                cluster->Last_Id = model.Identities[static_cast<std::size_t>(to - 1)];
            }
        }
        // Referrers left behind by Clear or a move: any answer, or Program_Error or
        // Constraint_Error, but no read outside the text.
        for (const auto& it : stale.Iterators) {
            tolerate([&] { it->Iterator.Forward(); });
            tolerate([&] { it->Iterator.Element(); });
            tolerate([&] { it->Iterator.Backward(); });
            tolerate([&] { it->Iterator.First_UTF16_Offset(); });
        }
        for (const auto& it : stale.Clusters) {
            tolerate([&] { it->Iterator.Forward(); });
            tolerate([&] { it->Iterator.Element(); });
            tolerate([&] { it->Iterator.Backward(); });
        }
        for (const auto& marker : stale.Markers) {
            tolerate([&] { marker->Marker.First_UTF8_Offset(); });
        }
    }

    template <typename Body>
    static void tolerate(Body&& Run) {
        try {
            Run();
        } catch (const Qorvi::Program_Error&) {
        } catch (const Qorvi::Constraint_Error&) {
        }
    }

    Fuzz::Reader& in;
    std::uint32_t next_id = 1;
    // The referrers are declared before the strings, which are therefore destroyed first
    // (detaching them) unless Run drops the referrers itself.
    std::vector<std::unique_ptr<Tracked_Marker>> markers;
    std::vector<std::unique_ptr<Tracked_Iterator>> iterators;
    std::unique_ptr<Tracked_Cluster> cluster;
    Stale stale;
    Virtual_String subject;
    Model model;
    Virtual_String copy;
    std::u32string copy_model;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Fuzz::Reader in(Data, Size);
    Session session(in);
    session.Run();
    return 0;
}
