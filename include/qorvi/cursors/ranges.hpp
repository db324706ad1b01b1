// Ranges over a Virtual_String: its characters, grapheme clusters, words, sentences and lines,
// for range-for and the <ranges> algorithms.
//
//     for (const char32_t c : Characters_Of(text)) { ... }
//     for (const auto& cluster : Grapheme_Clusters_Of(text)) {
//         ... cluster.Text () ... cluster.Display_Width () ... cluster.First_UTF16_Offset () ...
//     }
//     const auto words = Words_Of(text) | std::views::filter([](const auto& w) {
//         return w.Kind() == Cursors::Iterators::Words::Element_Kind::TEXT;
//     });
//     for (const auto& sentence : Sentences_Of(text)) { ... sentence.Text () ... }
//     for (const auto& line : Lines_Of(text)) { ... line.Text () ... line.Terminator () ... }
//
// Characters, grapheme clusters, words, sentences and lines: all bidirectional ranges. Each range
// is a view: copying it copies a pointer, and its iterators walk the text of the string without
// attaching to it, so a walk attaches and detaches nothing and costs no more than the corresponding
// iterator's walk (Character_Iterator, Grapheme_Cluster_Iterator, Word_Iterator, Sentence_Iterator,
// Line_Iterator, with the same segmentation rules). (The range adaptors of libstdc++ 12, such as
// std::views::filter above, do not compile with Clang before 16; range-for and the std::ranges
// algorithms do.)
//
// The string must outlive its ranges, their iterators and the segment values they give (which
// read the string's text when asked for it): a range of a temporary string does not compile.
// The ranges' iterators, unlike the library's iterators and markers, do not follow edits. After
// an edit of the string they still read
// its current text and never outside it, but the positions they hold are those of the old
// text: a step from a position the new text can not hold raises Constraint_Error (outside the
// text) or Program_Error (inside a character). Start a new walk after an edit.
//
// Segment values give their text (Text, a new string sharing the whole text or holding a copy
// of the segment) and where they lie, with the queries of the segment cursors: character
// indices (1-based) and offsets of the first code unit of the first character and of the last
// code unit of the last character, in UTF-8 and UTF-16 code units from the start of the text.
// An empty line (without Keep_Terminator) has its last index and offsets just before its first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <qorvi/cursors/internal/segment_step.hpp>
#include <qorvi/cursors/internal/text_segmentation.hpp>
#include <qorvi/cursors/word_iterator.hpp>
#include <qorvi/strings/internal/line_search.hpp>
#include <qorvi/strings/internal/utf8_string_data.hpp>
#include <qorvi/strings/line_terminators.hpp>
#include <qorvi/strings/virtual_string.hpp>
#include <ranges>

namespace Qorvi::Strings::Ranges {

using Implementation::Strings::Cursor;
using Implementation::UTF8_Strings::UTF8_String_Data;

// ---------------------------------------------------------------------------------------------
// Segment values

// A run of characters of a string: the common part of the segment values.
class QORVI_API Segment {
public:
    // No segment: indices 0, no text.
    Segment() noexcept = default;

    // The characters of the segment: the string's own text when the segment is all of it, a
    // copy otherwise; an empty, non-null string for an empty line.
    Virtual_String Text() const;
    // Number of characters (0 for an empty line).
    Character_Count Character_Length() const noexcept {
        return last.Index < first.Index ? 0 : last.Index - first.Index + 1;
    }
    Character_Count First_Character_Index() const noexcept { return first.Index; }
    Character_Count Last_Character_Index() const noexcept { return last.Index; }
    UTF8_Code_Unit_Offset First_UTF8_Offset() const noexcept { return first.UTF8_Offset; }
    UTF8_Code_Unit_Offset Last_UTF8_Offset() const;
    // Positions reached by walking back from the end know their UTF-16 offset only from the
    // end: these then count the text from its start.
    UTF16_Code_Unit_Offset First_UTF16_Offset() const;
    UTF16_Code_Unit_Offset Last_UTF16_Offset() const;

protected:
    Segment(const UTF8_String_Data* Data, const Cursor& First, const Cursor& Last) noexcept
        : data(Data), first(First), last(Last) {}

    const UTF8_String_Data* data = nullptr;
    Cursor first;
    Cursor last;
};

// A grapheme cluster (UAX #29 extended grapheme cluster).
class QORVI_API Grapheme_Cluster : public Segment {
public:
    Grapheme_Cluster() noexcept = default;
    Grapheme_Cluster(const UTF8_String_Data* Data, const Cursor& First, const Cursor& Last) noexcept
        : Segment(Data, First, Last) {}

    // As Grapheme_Cluster_Iterator's: the terminal cells taken (1 or 2), and whether the
    // cluster is an emoji sequence.
    std::int32_t Display_Width() const;
    bool Is_Emoji() const;
};

// A word segment (UAX #29 word boundaries) and its kind.
class QORVI_API Word : public Segment {
public:
    Word() noexcept = default;
    Word(const UTF8_String_Data* Data, const Cursor& First, const Cursor& Last,
         Cursors::Iterators::Words::Element_Kind Kind) noexcept
        : Segment(Data, First, Last), kind(Kind) {}

    Cursors::Iterators::Words::Element_Kind Kind() const noexcept { return kind; }

private:
    Cursors::Iterators::Words::Element_Kind kind = Cursors::Iterators::Words::Element_Kind::TEXT;
};

// A sentence (UAX #29 sentence boundaries).
class Sentence : public Segment {
public:
    Sentence() noexcept = default;
    Sentence(const UTF8_String_Data* Data, const Cursor& First, const Cursor& Last) noexcept
        : Segment(Data, First, Last) {}
};

// A line, with or without its terminator (as the range was asked), and its terminator.
class QORVI_API Line : public Segment {
public:
    Line() noexcept = default;
    // Terminator_First .. Terminator_Last: the terminator's characters, invalid cursors when the
    // line has none.
    Line(const UTF8_String_Data* Data, const Cursor& First, const Cursor& Last,
         const Cursor& Terminator_First, const Cursor& Terminator_Last) noexcept
        : Segment(Data, First, Last), terminator_first(Terminator_First),
          terminator_last(Terminator_Last) {}

    bool Has_Line_Terminator() const noexcept {
        return !Implementation::Strings::Is_Invalid(terminator_first);
    }
    // The terminator's characters (CR LF for a CR LF); a null string when there is none.
    Virtual_String Terminator() const;

private:
    Cursor terminator_first;
    Cursor terminator_last;
};

// ---------------------------------------------------------------------------------------------
// What the ranges share

namespace Steps {

// The members of std::ranges::view_interface that the ranges offer (empty, operator bool and
// front; the bidirectional ranges add back), without its constrained members, which some
// compilers check before the range class is complete.
template <typename Range>
class Range_Base : public std::ranges::view_base {
public:
    bool empty() const { return range().begin() == range().end(); }
    explicit operator bool() const { return !empty(); }
    auto front() const { return *range().begin(); }

protected:
    // The last element, for the bidirectional ranges.
    auto last_element() const {
        auto it = range().end();
        --it;
        return *it;
    }

private:
    const Range& range() const noexcept { return static_cast<const Range&>(*this); }
};

} // namespace Steps

// ---------------------------------------------------------------------------------------------
// Characters

class Character_Range : public Steps::Range_Base<Character_Range> {
public:
    class Iterator {
    public:
        using value_type = Virtual_Character;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::bidirectional_iterator_tag;
        using iterator_category = std::input_iterator_tag; // elements are values

        Iterator() noexcept = default;

        Virtual_Character operator*() const noexcept { return code; }

        [[gnu::always_inline]] Iterator& operator++() {
            const UTF8_String_Data& text = *data;
            offset += size;
            const auto end = static_cast<std::uint32_t>(text.Size);
            if (offset >= end) [[unlikely]] {
                if (offset > end) {
                    Implementation::UTF8_Strings::Raise_Position_Out_Of_Range();
                }
                size = 0;
                code = Implementation::Strings::No_Character;
                return *this;
            }
            size = Implementation::Text_Segmentation::Decode(
                Implementation::Text_Segmentation::Text{text.Storage_Address, end}, offset, code);
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        Iterator& operator--() {
            const UTF8_String_Data& text = *data;
            offset = Implementation::Text_Segmentation::Decode_Backward(
                Implementation::Text_Segmentation::Text{text.Storage_Address,
                                                        static_cast<std::uint32_t>(text.Size)},
                offset, code);
            size = static_cast<std::uint32_t>(Implementation::UTF8_Encoding::Encoded_Length(code));
            return *this;
        }
        Iterator operator--(int) {
            Iterator before = *this;
            --*this;
            return before;
        }

        friend bool operator==(const Iterator& Left, const Iterator& Right) noexcept {
            return Left.offset == Right.offset;
        }

    private:
        friend class Character_Range;

        const UTF8_String_Data* data = nullptr;
        std::uint32_t offset = 0; // of the current character
        std::uint32_t size = 0;   // its code units (0 at the end)
        Virtual_Character code = Implementation::Strings::No_Character;
    };

    Character_Range() noexcept = default;
    explicit Character_Range(const Virtual_String& Text) noexcept
        : data(Internals::Data_Access_Constant(Text)) {}

    Iterator begin() const {
        Iterator result;
        result.data = data;
        result.offset = 0;
        result.size = 0;
        if (data != nullptr) {
            // Steps onto the first character (or the end of an empty text).
            ++result;
        }
        return result;
    }
    auto back() const { return this->last_element(); }
    Iterator end() const noexcept {
        Iterator result;
        result.data = data;
        result.offset = data == nullptr ? 0 : static_cast<std::uint32_t>(data->Size);
        return result;
    }

private:
    const UTF8_String_Data* data = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Grapheme clusters and words: the step forward of the segment iterators, over a range's text

namespace Steps {

// The step forward, shared with the segment iterators.
using Implementation::Iterators::Kept_Character;
using Implementation::Iterators::Step_Segment;

// The step back of a segment range: Walker(In, Last) walks back the segment that ends with the
// character at Last and returns where it starts. Before the first segment, First and Last
// become the before-first position.
template <typename Walk>
[[gnu::always_inline]] inline void Step_Segment_Back(const UTF8_String_Data& Data, Cursor& First,
                                                     Cursor& Last, Kept_Character& Ahead,
                                                     Walk&& Walker) {
    namespace TS = Implementation::Text_Segmentation;
    Ahead.Forget();
    Cursor before = First;
    if (!Implementation::UTF8_Strings::Backward(Data, before)) {
        First = before;
        Last = before;
        return;
    }
    const TS::Extent extent =
        Walker(TS::Text{Data.Storage_Address, static_cast<std::uint32_t>(Data.Size)},
               static_cast<std::uint32_t>(before.UTF8_Offset));
    Last = before;
    First = Cursor{static_cast<UTF8_Code_Unit_Offset>(extent.Offset),
                   Implementation::Iterators::Moved(before.UTF16_Offset, -extent.UTF16_Units),
                   before.Index - extent.Characters};
}

// The forward walks of the segment kinds.
struct Cluster_Walk {
    [[gnu::always_inline]] Implementation::Text_Segmentation::Extent
    operator()(const Implementation::Text_Segmentation::Text& In,
               Implementation::Text_Segmentation::Character& Next) const {
        return Implementation::Text_Segmentation::Walk_Grapheme_Cluster(In, Next);
    }
    [[gnu::always_inline]] bool
    One_ASCII_Segment_After(const Implementation::Text_Segmentation::Text& In,
                            std::uint64_t Last) const {
        return Implementation::Text_Segmentation::Next_Is_One_ASCII_Cluster(In, Last);
    }
};
struct Word_Walk {
    Implementation::Text_Segmentation::Word_Kind& Kind;

    [[gnu::always_inline]] Implementation::Text_Segmentation::Extent
    operator()(const Implementation::Text_Segmentation::Text& In,
               Implementation::Text_Segmentation::Character& Next) const {
        return Implementation::Text_Segmentation::Walk_Word_Segment(In, Next, Kind);
    }
};

struct Sentence_Walk {
    [[gnu::always_inline]] Implementation::Text_Segmentation::Extent
    operator()(const Implementation::Text_Segmentation::Text& In,
               Implementation::Text_Segmentation::Character& Next) const {
        return Implementation::Text_Segmentation::Walk_Sentence(In, Next);
    }
};

// The after-last position of Data (UTF-16 offset 0 counted from the end).
inline Cursor After_Last(const UTF8_String_Data* Data) noexcept {
    if (Data == nullptr) {
        return Cursor{0, 0, 1};
    }
    return Cursor{Data->Size, 0, Data->Length + 1};
}

} // namespace Steps

class Grapheme_Cluster_Range : public Steps::Range_Base<Grapheme_Cluster_Range> {
public:
    class QORVI_API Iterator {
    public:
        using value_type = Grapheme_Cluster;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::bidirectional_iterator_tag;
        using iterator_category = std::input_iterator_tag;

        Iterator() noexcept = default;

        Grapheme_Cluster operator*() const noexcept { return Grapheme_Cluster(data, first, last); }

        [[gnu::always_inline]] Iterator& operator++() {
            Steps::Step_Segment(*data, first, last, ahead, Steps::Cluster_Walk{});
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        // The previous cluster (out of line: clusters are found backward by looking back).
        Iterator& operator--();
        Iterator operator--(int) {
            Iterator before = *this;
            --*this;
            return before;
        }

        friend bool operator==(const Iterator& Left, const Iterator& Right) noexcept {
            return Left.first.Index == Right.first.Index;
        }

    private:
        friend class Grapheme_Cluster_Range;

        const UTF8_String_Data* data = nullptr;
        Cursor first;
        Cursor last;
        Steps::Kept_Character ahead;
    };

    Grapheme_Cluster_Range() noexcept = default;
    explicit Grapheme_Cluster_Range(const Virtual_String& Text) noexcept
        : data(Internals::Data_Access_Constant(Text)) {}

    Iterator begin() const {
        Iterator result;
        result.data = data;
        result.first = Implementation::Strings::Position_Before_First_Character;
        result.last = result.first;
        if (data == nullptr) {
            return end();
        }
        ++result;
        return result;
    }
    auto back() const { return this->last_element(); }
    Iterator end() const noexcept {
        Iterator result;
        result.data = data;
        result.first = Steps::After_Last(data);
        result.last = result.first;
        return result;
    }

private:
    const UTF8_String_Data* data = nullptr;
};

class Word_Range : public Steps::Range_Base<Word_Range> {
public:
    class Iterator {
    public:
        using value_type = Word;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::bidirectional_iterator_tag;
        using iterator_category = std::input_iterator_tag;

        Iterator() noexcept = default;

        Word operator*() const noexcept { return Word(data, first, last, kind); }

        [[gnu::always_inline]] Iterator& operator++() {
            Implementation::Text_Segmentation::Word_Kind found =
                Implementation::Text_Segmentation::Word_Kind::TEXT;
            Steps::Step_Segment(*data, first, last, ahead, Steps::Word_Walk{found});
            kind = static_cast<Cursors::Iterators::Words::Element_Kind>(found);
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }

        // The word segment before this one, by the same rules walked backward.
        Iterator& operator--() {
            namespace TS = Implementation::Text_Segmentation;
            TS::Word_Kind found = TS::Word_Kind::TEXT;
            Steps::Step_Segment_Back(*data, first, last, ahead,
                                     [&found](const TS::Text& In, std::uint32_t Last) {
                                         return TS::Walk_Word_Segment_Backward(In, Last, found);
                                     });
            kind = static_cast<Cursors::Iterators::Words::Element_Kind>(found);
            return *this;
        }
        Iterator operator--(int) {
            Iterator after = *this;
            --*this;
            return after;
        }

        friend bool operator==(const Iterator& Left, const Iterator& Right) noexcept {
            return Left.first.Index == Right.first.Index;
        }

    private:
        friend class Word_Range;

        const UTF8_String_Data* data = nullptr;
        Cursor first;
        Cursor last;
        Steps::Kept_Character ahead;
        Cursors::Iterators::Words::Element_Kind kind =
            Cursors::Iterators::Words::Element_Kind::TEXT;
    };

    Word_Range() noexcept = default;
    explicit Word_Range(const Virtual_String& Text) noexcept
        : data(Internals::Data_Access_Constant(Text)) {}

    Iterator begin() const {
        Iterator result;
        result.data = data;
        result.first = Implementation::Strings::Position_Before_First_Character;
        result.last = result.first;
        if (data == nullptr) {
            return end();
        }
        ++result;
        return result;
    }
    Iterator end() const noexcept {
        Iterator result;
        result.data = data;
        result.first = Steps::After_Last(data);
        result.last = result.first;
        return result;
    }
    auto back() const { return this->last_element(); }

private:
    const UTF8_String_Data* data = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Sentences

class Sentence_Range : public Steps::Range_Base<Sentence_Range> {
public:
    class Iterator {
    public:
        using value_type = Sentence;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::bidirectional_iterator_tag;
        using iterator_category = std::input_iterator_tag;

        Iterator() noexcept = default;

        Sentence operator*() const noexcept { return Sentence(data, first, last); }

        [[gnu::always_inline]] Iterator& operator++() {
            Steps::Step_Segment(*data, first, last, ahead, Steps::Sentence_Walk{});
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }

        // The sentence before this one, by the same rules walked backward.
        Iterator& operator--() {
            Steps::Step_Segment_Back(*data, first, last, ahead,
                                     Implementation::Text_Segmentation::Walk_Sentence_Backward);
            return *this;
        }
        Iterator operator--(int) {
            Iterator after = *this;
            --*this;
            return after;
        }

        friend bool operator==(const Iterator& Left, const Iterator& Right) noexcept {
            return Left.first.Index == Right.first.Index;
        }

    private:
        friend class Sentence_Range;

        const UTF8_String_Data* data = nullptr;
        Cursor first;
        Cursor last;
        Steps::Kept_Character ahead;
    };

    Sentence_Range() noexcept = default;
    explicit Sentence_Range(const Virtual_String& Text) noexcept
        : data(Internals::Data_Access_Constant(Text)) {}

    Iterator begin() const {
        Iterator result;
        result.data = data;
        result.first = Implementation::Strings::Position_Before_First_Character;
        result.last = result.first;
        if (data == nullptr) {
            return end();
        }
        ++result;
        return result;
    }
    Iterator end() const noexcept {
        Iterator result;
        result.data = data;
        result.first = Steps::After_Last(data);
        result.last = result.first;
        return result;
    }
    auto back() const { return this->last_element(); }

private:
    const UTF8_String_Data* data = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Lines

class Line_Range : public Steps::Range_Base<Line_Range> {
public:
    class QORVI_API Iterator {
    public:
        using value_type = Line;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::bidirectional_iterator_tag;
        using iterator_category = std::input_iterator_tag;

        Iterator() noexcept = default;

        Line operator*() const;

        // The next (previous) line, found by the line searches of Line_Iterator.
        Iterator& operator++();
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        Iterator& operator--();
        Iterator operator--(int) {
            Iterator before = *this;
            --*this;
            return before;
        }

        friend bool operator==(const Iterator& Left, const Iterator& Right) noexcept {
            return Left.first.Index == Right.first.Index;
        }

    private:
        friend class Line_Range;

        const UTF8_String_Data* data = nullptr;
        Line_Terminator_Set terminators;
        bool keep_terminator = false;
        // The line's first character, its last character with the terminator, and the
        // terminator's first character (invalid when it has none).
        Cursor first;
        Cursor last;
        Cursor terminator;
    };

    Line_Range() noexcept = default;
    Line_Range(const Virtual_String& Text, Line_Terminator_Set Terminators,
               bool Keep_Terminator) noexcept
        : data(Internals::Data_Access_Constant(Text)), terminators(Terminators),
          keep_terminator(Keep_Terminator) {}

    Iterator begin() const {
        Iterator result = start();
        result.first = Implementation::Strings::Position_Before_First_Character;
        result.last = result.first;
        if (data == nullptr) {
            return end();
        }
        ++result;
        return result;
    }
    auto back() const { return this->last_element(); }
    Iterator end() const noexcept {
        Iterator result = start();
        result.first = Steps::After_Last(data);
        result.last = result.first;
        return result;
    }

private:
    Iterator start() const noexcept {
        Iterator result;
        result.data = data;
        result.terminators = terminators;
        result.keep_terminator = keep_terminator;
        return result;
    }

    const UTF8_String_Data* data = nullptr;
    Line_Terminator_Set terminators;
    bool keep_terminator = false;
};

static_assert(std::ranges::bidirectional_range<Character_Range> &&
              std::ranges::view<Character_Range> && std::ranges::common_range<Character_Range>);
static_assert(std::ranges::bidirectional_range<Grapheme_Cluster_Range> &&
              std::ranges::view<Grapheme_Cluster_Range>);
static_assert(std::ranges::bidirectional_range<Word_Range> && std::ranges::view<Word_Range>);
static_assert(std::ranges::bidirectional_range<Sentence_Range> &&
              std::ranges::view<Sentence_Range>);
static_assert(std::ranges::bidirectional_range<Line_Range> && std::ranges::view<Line_Range>);

} // namespace Qorvi::Strings::Ranges

// The iterators do not point into the range objects: an iterator stays usable when its range
// is gone (as long as the string is there).
#ifndef QORVI_DOCUMENTATION // the reference generator cannot place these specializations
template <>
inline constexpr bool std::ranges::enable_borrowed_range<Qorvi::Strings::Ranges::Character_Range> =
    true;
template <>
inline constexpr bool
    std::ranges::enable_borrowed_range<Qorvi::Strings::Ranges::Grapheme_Cluster_Range> = true;
template <>
inline constexpr bool std::ranges::enable_borrowed_range<Qorvi::Strings::Ranges::Word_Range> = true;
template <>
inline constexpr bool std::ranges::enable_borrowed_range<Qorvi::Strings::Ranges::Sentence_Range> =
    true;
template <>
inline constexpr bool std::ranges::enable_borrowed_range<Qorvi::Strings::Ranges::Line_Range> = true;
#endif

namespace Qorvi::Strings {

// The characters of Text, as code points.
inline Ranges::Character_Range Characters_Of(const Virtual_String& Text) noexcept {
    return Ranges::Character_Range(Text);
}
// Its extended grapheme clusters.
inline Ranges::Grapheme_Cluster_Range Grapheme_Clusters_Of(const Virtual_String& Text) noexcept {
    return Ranges::Grapheme_Cluster_Range(Text);
}
// Its word segments: words, and the runs of spaces, line breaks and punctuation between them
// (Kind tells them apart).
inline Ranges::Word_Range Words_Of(const Virtual_String& Text) noexcept {
    return Ranges::Word_Range(Text);
}
// Its sentences.
inline Ranges::Sentence_Range Sentences_Of(const Virtual_String& Text) noexcept {
    return Ranges::Sentence_Range(Text);
}
// Its lines, cut by the members of Terminators, with their terminators or without them (as
// Line_Iterator and Split_Lines: no empty line after a final terminator, none in an empty text).
inline Ranges::Line_Range Lines_Of(const Virtual_String& Text,
                                   Line_Terminator_Set Terminators = New_Line_Function,
                                   bool Keep_Terminator = false) noexcept {
    return Ranges::Line_Range(Text, Terminators, Keep_Terminator);
}

// A range of a temporary string would outlive it.
void Characters_Of(const Virtual_String&&) = delete;
void Grapheme_Clusters_Of(const Virtual_String&&) = delete;
void Words_Of(const Virtual_String&&) = delete;
void Sentences_Of(const Virtual_String&&) = delete;
void Lines_Of(const Virtual_String&&, Line_Terminator_Set = New_Line_Function,
              bool = false) = delete;

} // namespace Qorvi::Strings
