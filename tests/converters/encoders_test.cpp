// The encoders of every encoding: each code point against a reference encoder written here from
// the WHATWG Encoding Standard's encoder algorithms over the index files (read on their own, not
// through the generated tables), round trips through the decoders with the byte sequences that
// do not come back listed, any split of the input into Encode calls, STOP_ON_ERROR, and the
// offsets and messages of errors.

#include "test_support.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <qorvi/converters/encoders.hpp>
#include <qorvi/strings/conversions.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Converters_Test;
namespace Encoders = Qorvi::Strings::Converters::Encoders;
namespace Decoders = Qorvi::Strings::Converters::Decoders;
using Encoders::Encoder_Access;
using Qorvi::Stream_Element_Vectors::Stream_Element_Vector;
using Qorvi::Strings::Virtual_String;

Bytes Contents(const Stream_Element_Vector& Item) {
    return Qorvi::Stream_Element_Vectors::Conversions::To_Stream_Element_Array(Item);
}

Bytes UTF8(char32_t Code) {
    if (Code < 0x80) {
        return {static_cast<std::uint8_t>(Code)};
    }
    if (Code < 0x800) {
        return {static_cast<std::uint8_t>(0xC0 | Code >> 6),
                static_cast<std::uint8_t>(0x80 | (Code & 0x3F))};
    }
    if (Code < 0x10000) {
        return {static_cast<std::uint8_t>(0xE0 | Code >> 12),
                static_cast<std::uint8_t>(0x80 | (Code >> 6 & 0x3F)),
                static_cast<std::uint8_t>(0x80 | (Code & 0x3F))};
    }
    return {static_cast<std::uint8_t>(0xF0 | Code >> 18),
            static_cast<std::uint8_t>(0x80 | (Code >> 12 & 0x3F)),
            static_cast<std::uint8_t>(0x80 | (Code >> 6 & 0x3F)),
            static_cast<std::uint8_t>(0x80 | (Code & 0x3F))};
}

Bytes UTF8(const std::u32string& Text) {
    Bytes result;
    for (const char32_t c : Text) {
        const Bytes one = UTF8(c);
        result.insert(result.end(), one.begin(), one.end());
    }
    return result;
}

// The bytes of the character reference written for an unmappable character.
Bytes Reference_Bytes(char32_t Code) {
    const std::string text = "&#" + std::to_string(static_cast<std::uint32_t>(Code)) + ";";
    return Bytes(text.begin(), text.end());
}

Bytes Pair(std::uint32_t Lead, std::uint32_t Trail) {
    return {static_cast<std::uint8_t>(Lead), static_cast<std::uint8_t>(Trail)};
}

// The reference encoders ---------------------------------------------------------------------

// One encoding's encoder, from the steps of the standard: the bytes of a code point, or nothing
// when the encoding can not write it.
class Reference {
public:
    explicit Reference(const std::string& Name) : name(Name) {
        if (name == "shift_jis") {
            const auto index = Load_Index("jis0208");
            for (const auto& [pointer, code] : index) { // ascending: the first pointer wins
                if (pointer >= 8272 && pointer <= 8835) {
                    continue; // index Shift_JIS pointer
                }
                const std::uint32_t lead = pointer / 188;
                const std::uint32_t trail = pointer % 188;
                table.emplace(code, Pair(lead + (lead < 0x1F ? 0x81 : 0xC1),
                                         trail + (trail < 0x3F ? 0x40 : 0x41)));
            }
        } else if (name == "euc-jp") {
            for (const auto& [pointer, code] : Load_Index("jis0208")) {
                table.emplace(code, Pair(pointer / 94 + 0xA1, pointer % 94 + 0xA1));
            }
        } else if (name == "gb18030" || name == "gbk") {
            for (const auto& [pointer, code] : Load_Index("gb18030")) {
                const std::uint32_t trail = pointer % 190;
                table.emplace(code,
                              Pair(pointer / 190 + 0x81, trail + (trail < 0x3F ? 0x40 : 0x41)));
            }
            for (const auto& [pointer, code] : Load_Index("gb18030-ranges")) {
                ranges.emplace(code, pointer);
            }
        } else if (name != "utf-8" && name != "iso-8859-1") {
            for (const auto& [pointer, code] : Load_Index(name)) {
                table.emplace(code, Bytes{static_cast<std::uint8_t>(0x80 + pointer)});
            }
        }
    }

    std::optional<Bytes> operator()(char32_t Code) const {
        if (name == "utf-8") {
            return UTF8(Code);
        }
        if (Code < 0x80 || (name == "iso-8859-1" && Code <= 0xFF)) {
            return Bytes{static_cast<std::uint8_t>(Code)};
        }
        const bool japanese = name == "shift_jis" || name == "euc-jp";
        if (japanese) {
            if (Code == 0x80 && name == "shift_jis") {
                return Bytes{0x80};
            }
            if (Code == 0xA5) {
                return Bytes{0x5C};
            }
            if (Code == 0x203E) {
                return Bytes{0x7E};
            }
            if (Code >= 0xFF61 && Code <= 0xFF9F) {
                const auto byte = static_cast<std::uint8_t>(Code - 0xFF61 + 0xA1);
                return name == "shift_jis" ? Bytes{byte} : Bytes{0x8E, byte};
            }
            if (Code == 0x2212) {
                Code = 0xFF0D;
            }
        }
        const bool gbk = name == "gbk";
        if (gbk || name == "gb18030") {
            if (Code == 0xE5E5) {
                return std::nullopt;
            }
            if (gbk && Code == 0x20AC) {
                return Bytes{0x80};
            }
            // The private use code points that keep their GB18030-2005 codes.
            static const std::map<char32_t, std::uint32_t> compatibility = {
                {0xE78D, 0xA6D9}, {0xE78E, 0xA6DA}, {0xE78F, 0xA6DB}, {0xE790, 0xA6DC},
                {0xE791, 0xA6DD}, {0xE792, 0xA6DE}, {0xE793, 0xA6DF}, {0xE794, 0xA6EC},
                {0xE795, 0xA6ED}, {0xE796, 0xA6F3}, {0xE81E, 0xFE59}, {0xE826, 0xFE61},
                {0xE82B, 0xFE66}, {0xE82C, 0xFE67}, {0xE832, 0xFE6D}, {0xE843, 0xFE7E},
                {0xE854, 0xFE90}, {0xE864, 0xFEA0}};
            if (const auto found = compatibility.find(Code); found != compatibility.end()) {
                return Pair(found->second >> 8, found->second & 0xFF);
            }
        }
        if (const auto found = table.find(Code); found != table.end()) {
            return found->second;
        }
        if (name != "gb18030") {
            return std::nullopt;
        }
        // index gb18030 ranges pointer
        std::uint32_t pointer = 7457;
        if (Code != 0xE7C7) {
            // The last range that starts at or below Code.
            const auto record = std::prev(ranges.upper_bound(Code));
            pointer = record->second + (Code - record->first);
        }
        return Bytes{static_cast<std::uint8_t>(0x81 + pointer / 12600),
                     static_cast<std::uint8_t>(0x30 + pointer % 12600 / 1260),
                     static_cast<std::uint8_t>(0x81 + pointer % 1260 / 10),
                     static_cast<std::uint8_t>(0x30 + pointer % 10)};
    }

private:
    std::string name;
    std::map<char32_t, Bytes> table;
    std::map<char32_t, std::uint32_t> ranges; // first code point -> pointer
};

// Every encoder, by the label of the registry that selects it and the reference's name.
struct Member {
    const char* Label;
    const char* Reference_Name;
};

const Member Members[] = {
    {"utf8", "utf-8"},
    {"iso88591", "iso-8859-1"},
    {"iso88592", "iso-8859-2"},
    {"iso88595", "iso-8859-5"},
    {"iso88596", "iso-8859-6"},
    {"iso88597", "iso-8859-7"},
    {"iso88598", "iso-8859-8"},
    {"iso88599", "iso-8859-9"},
    {"iso885915", "iso-8859-15"},
    {"koi8r", "koi8-r"},
    {"shiftjis", "shift_jis"},
    {"eucjp", "euc-jp"},
    {"gb18030", "gb18030"},
    {"gbk", "gbk"},
};

Encoder_Access Make(const char* Label, Converter_Flags Flags = {}) {
    const auto factory = Encoders::Find_Factory(Label);
    EXPECT_NE(factory, nullptr) << Label;
    return factory(Flags);
}

Bytes Encode(Encoders::Abstract_Encoder& Encoder, const std::u32string& Text) {
    Stream_Element_Vector out;
    Encoder.Encode(*Qorvi::Strings::Internals::Data_Access_Constant(Virtual_String(Text)), out);
    return Contents(out);
}

std::u32string All_Scalar_Values() {
    std::u32string text;
    for (char32_t c = 0; c < 0x110000; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            text.push_back(c);
        }
    }
    return text;
}

// Each code point on its own (the character form) and all of them in one string (the fast
// loop): both must give the reference's bytes, or the character reference where it has none.
TEST(Encoders, EveryCodePointAsTheIndexFilesSay) {
    const std::u32string all = All_Scalar_Values();
    for (const Member& member : Members) {
        const Reference reference(member.Reference_Name);
        Bytes expected;
        std::vector<std::size_t> ends; // where each character's bytes end in expected
        std::optional<char32_t> first_unmappable;
        std::int64_t first_offset = -1;
        std::int64_t offset = 0;
        std::size_t mappable = 0;
        for (const char32_t c : all) {
            const std::optional<Bytes> bytes = reference(c);
            const Bytes piece = bytes ? *bytes : Reference_Bytes(c);
            if (!bytes && !first_unmappable) {
                first_unmappable = c;
                first_offset = offset;
            }
            mappable += bytes.has_value();
            expected.insert(expected.end(), piece.begin(), piece.end());
            ends.push_back(expected.size());
            offset += static_cast<std::int64_t>(UTF8(c).size());
        }
        const Encoder_Access by_character = Make(member.Label);
        Stream_Element_Vector out;
        for (const char32_t c : all) {
            by_character->Encode(c, out);
        }
        const Encoder_Access by_string = Make(member.Label);
        for (const auto& [encoder, got] : {std::pair{by_character.get(), Contents(out)},
                                           std::pair{by_string.get(), Encode(*by_string, all)}}) {
            if (got != expected) {
                // The first character whose bytes differ.
                std::size_t i = 0;
                while (i < ends.size() && ends[i] <= got.size() &&
                       std::equal(expected.begin(), expected.begin() + std::ptrdiff_t(ends[i]),
                                  got.begin())) {
                    ++i;
                }
                ADD_FAILURE() << member.Label << ": wrong bytes from U+" << std::hex
                              << std::uppercase << std::uint32_t(all[std::min(i, all.size() - 1)]);
            }
            EXPECT_EQ(encoder->Has_Error(), first_unmappable.has_value()) << member.Label;
            EXPECT_EQ(encoder->Error_Offset(), first_offset) << member.Label;
            if (first_unmappable) {
                char message[40];
                std::snprintf(message, sizeof message, "Unmappable character U+%04X",
                              unsigned(*first_unmappable));
                EXPECT_EQ(Qorvi::Strings::Conversions::To_UTF_8_String(encoder->Error_Message()),
                          message);
            }
        }
        // How many characters each encoding writes, so that a reference that maps too little
        // would show.
        const std::map<std::string, std::size_t> counts = {
            {"utf8", 0x10F800},    {"iso88591", 256}, {"iso88592", 256},  {"iso88595", 256},
            {"iso88596", 211},     {"iso88597", 253}, {"iso88598", 220},  {"iso88599", 256},
            {"iso885915", 256},    {"koi8r", 256},    {"shiftjis", 7521}, {"eucjp", 7520},
            {"gb18030", 0x10F7FF}, {"gbk", 24085}};
        EXPECT_EQ(mappable, counts.at(member.Label)) << member.Label;
    }
}

// Round trips ----------------------------------------------------------------------------------

// A byte sequence as hex without spaces, for sets of sequences.
std::string Hex_Image(const Bytes& Sequence) {
    std::string text;
    char buffer[3];
    for (const std::uint8_t byte : Sequence) {
        std::snprintf(buffer, sizeof buffer, "%02X", byte);
        text += buffer;
    }
    return text;
}

// Every byte sequence of one, two (and for EUC-JP three, for GB18030 four) bytes that its
// decoder reads as exactly one character without error; four-byte sequences above the BMP are
// sampled.
std::vector<std::pair<Bytes, char32_t>> Decodable_Sequences(const char* Label) {
    Decoders::Virtual_String_Decoder decoder;
    decoder.Initialize(Virtual_String(Label));
    std::vector<std::pair<Bytes, char32_t>> result;
    const auto add = [&](const Bytes& sequence) {
        decoder.Reset_State();
        const std::u32string text =
            Qorvi::Strings::Conversions::To_Wide_Wide_String(decoder.Decode(sequence, true));
        if (!decoder.Has_Error() && text.size() == 1) {
            result.emplace_back(sequence, text[0]);
        }
    };
    for (unsigned lead = 0; lead < 256; ++lead) {
        add(Bytes{static_cast<std::uint8_t>(lead)});
        if (lead >= 0x80) {
            for (unsigned trail = 0; trail < 256; ++trail) {
                add(Pair(lead, trail));
            }
        }
    }
    const std::string label = Label;
    if (label == "eucjp") {
        for (unsigned row = 0xA1; row <= 0xFE; ++row) {
            for (unsigned cell = 0xA1; cell <= 0xFE; ++cell) {
                add(Bytes{0x8F, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(cell)});
            }
        }
    }
    if (label == "gb18030" || label == "gbk") {
        for (std::uint32_t pointer = 0; pointer < 1237576; pointer += pointer < 39420    ? 1
                                                                      : pointer < 189000 ? 149581
                                                                                         : 997) {
            add(Bytes{static_cast<std::uint8_t>(0x81 + pointer / 12600),
                      static_cast<std::uint8_t>(0x30 + pointer % 12600 / 1260),
                      static_cast<std::uint8_t>(0x81 + pointer % 1260 / 10),
                      static_cast<std::uint8_t>(0x30 + pointer % 10)});
        }
    }
    return result;
}

// Encoding what a decoder read from valid bytes gives those bytes back, except for the sequences
// below: the standard maps them many-to-one (the encoder writes the character's other
// sequence) or reads characters that its encoder does not write. Each entry is a range of
// sequences of one length, first and last included.
TEST(Encoders, DecodedBytesComeBackExceptTheListedSequences) {
    const struct {
        const char* Label;
        std::vector<std::pair<const char*, const char*>> Exceptions;
    } cases[] = {
        {"iso88591", {}},
        {"iso88592", {}},
        {"iso88595", {}},
        {"iso88596", {}},
        {"iso88597", {}},
        {"iso88598", {}},
        {"iso88599", {}},
        {"iso885915", {}},
        {"koi8r", {}},
        {"shiftjis",
         {
             // NEC row 13 characters that row 2 has first: ≒ ≡ ∫, √ ⊥ ∠, ∵ ∩ ∪.
             {"8790", "8792"},
             {"8795", "8797"},
             {"879A", "879C"},
             // The NEC selection of IBM extensions: written as the IBM extension rows.
             {"ED40", "EEFC"},
             // The user-defined area reads as U+E000 .. U+E757, which is not written.
             {"F040", "F9FC"},
             // IBM extensions that earlier rows have: ⅰ .. ⅹ, ￢, and ∵ ‥ ’ ” (FA58 .. FA5B).
             {"FA4A", "FA54"},
             {"FA58", "FA5B"},
         }},
        {"eucjp",
         {
             {"ADF0", "ADF2"},
             {"ADF5", "ADF7"},
             {"ADFA", "ADFC"},
             // ￢ in row 92, which row 2 has first.
             {"FCFB", "FCFB"},
             // JIS X 0212 is read but not written.
             {"8FA1A1", "8FFEFE"},
         }},
        {"gb18030",
         {
             {"80", "80"}, // U+20AC is written 0xA2E3
             {"A3A0",
              "A3A0"}, // U+3000 is written 0xA1A1
                       // Four-byte codes of characters that GB18030-2022 gave two-byte codes.
             {"82359037", "82359134"},
             {"84318236", "84318335"},
         }},
        {"gbk",
         {
             {"A2E3", "A2E3"}, // U+20AC is written 0x80
             {"A3A0", "A3A0"},
             {"81308130", "FE39FE39"}, // no four-byte sequences
         }},
    };
    for (const auto& c : cases) {
        const Encoder_Access encoder = Make(c.Label);
        const auto listed = [&](const std::string& sequence) {
            for (const auto& [first, last] : c.Exceptions) {
                if (sequence.size() == std::strlen(first) && sequence >= first &&
                    sequence <= last) {
                    return true;
                }
            }
            return false;
        };
        std::size_t checked = 0;
        std::size_t mismatches = 0;
        for (const auto& [sequence, character] : Decodable_Sequences(c.Label)) {
            encoder->Reset_State();
            const Bytes got = Encode(*encoder, std::u32string(1, character));
            const std::string image = Hex_Image(sequence);
            const bool comes_back = got == sequence;
            if (comes_back == listed(image) && ++mismatches <= 10) {
                ADD_FAILURE() << c.Label << ": " << image << " reads as U+" << std::hex
                              << std::uint32_t(character) << " and is written " << Hex_Image(got)
                              << (comes_back ? ", but it is listed" : ", which is not listed");
            }
            ++checked;
        }
        EXPECT_EQ(mismatches, 0U) << c.Label;
        EXPECT_GT(checked, 128U) << c.Label;
    }
}

// Encoding then decoding any text of characters the encoding writes gives the text back, except
// for the characters that the encoder writes as another character's bytes.
TEST(Encoders, EncodedTextDecodesBackExceptTheListedCharacters) {
    const std::u32string japanese_exceptions = U"\\~\u2212"; // 0x5C, 0x7E and U+FF0D read back
    const std::u32string chinese_exceptions =
        U"\uE78D\uE78E\uE78F\uE790\uE791\uE792\uE793\uE794\uE795\uE796"
        U"\uE81E\uE826\uE82B\uE82C\uE832\uE843\uE854\uE864";
    const std::map<std::string, std::u32string> exceptions = {{"shiftjis", japanese_exceptions},
                                                              {"eucjp", japanese_exceptions},
                                                              {"gb18030", chinese_exceptions},
                                                              {"gbk", chinese_exceptions}};
    const std::u32string all = All_Scalar_Values();
    for (const Member& member : Members) {
        const Reference reference(member.Reference_Name);
        const std::u32string listed =
            exceptions.count(member.Label) != 0 ? exceptions.at(member.Label) : U"";
        std::u32string text;
        for (const char32_t c : all) {
            if (reference(c) && listed.find(c) == std::u32string::npos) {
                text.push_back(c);
            }
        }
        const Encoder_Access encoder = Make(member.Label);
        const Bytes bytes = Encode(*encoder, text);
        EXPECT_FALSE(encoder->Has_Error()) << member.Label;
        Decoders::Virtual_String_Decoder decoder;
        decoder.Initialize(Virtual_String(member.Label));
        EXPECT_TRUE(Qorvi::Strings::Conversions::To_Wide_Wide_String(decoder.Decode(bytes, true)) ==
                    text)
            << member.Label;
        EXPECT_FALSE(decoder.Has_Error()) << member.Label;
        // The listed characters are written, but read back as others.
        for (const char32_t c : listed) {
            encoder->Reset_State();
            const Bytes one = Encode(*encoder, std::u32string(1, c));
            EXPECT_FALSE(encoder->Has_Error()) << member.Label;
            decoder.Reset_State();
            EXPECT_NE(Qorvi::Strings::Conversions::To_Wide_Wide_String(decoder.Decode(one, true)),
                      std::u32string(1, c))
                << member.Label << " U+" << std::hex << std::uint32_t(c);
        }
    }
}

// Examples --------------------------------------------------------------------------------------

std::string Text(const Bytes& Item) {
    return std::string(Item.begin(), Item.end());
}

// Known bytes, and the characters of other scripts that each encoding can not write: each is
// replaced by its character reference, the first one recorded.
TEST(Encoders, KnownBytesAndUnmappableCharactersOfEachScript) {
    const struct {
        const char* Label;
        std::u32string Text;
        const char* Expected; // hex
        std::int64_t Error_Offset;
    } cases[] = {
        {"Shift_JIS", U"\u65E5\u672C", "93 FA 96 7B", -1},
        {"Shift_JIS", U"\u00A5\u203E\uFF71\u2212\uFF0D\u0080", "5C 7E B1 81 7C 81 7C 80", -1},
        {"Shift_JIS", U"a\uD55Cb", "61 26 23 35 34 36 32 30 3B 62", 1},     // Hangul
        {"Shift_JIS", U"\u3042\uE000", "82 A0 26 23 35 37 33 34 34 3B", 3}, // private use
        {"Shift_JIS", U"\u4E02", "26 23 31 39 39 37 30 3B", 0},             // JIS X 0212 only
        {"EUC-JP", U"\u65E5\u672C\uFF71\u00A5", "C6 FC CB DC 8E B1 5C", -1},
        {"EUC-JP", U"x\u4E02", "78 26 23 31 39 39 37 30 3B", 1},
        {"EUC-JP", U"\U0001F600", "26 23 31 32 38 35 31 32 3B", 0},
        {"GB18030", U"\u4E2D\u6587\u20AC", "D6 D0 CE C4 A2 E3", -1},
        {"GB18030", U"\U0001F600\u00E9\u00E6\uE7C7\u3000",
         "94 39 FC 36 A8 A6 81 30 8A 33 81 35 F4 37 A1 A1", -1},
        {"GB18030", U"a\uE5E5", "61 26 23 35 38 38 35 33 3B", 1},
        {"GB18030", U"\uE81E", "FE 59", -1},
        {"GBK", U"\u4E2D\u20AC", "D6 D0 80", -1},
        {"GBK", U"\u4E2D\U0001F600", "D6 D0 26 23 31 32 38 35 31 32 3B", 3},
        {"GBK", U"\u00E9\u00E6", "A8 A6 26 23 32 33 30 3B", 2}, // four bytes in GB18030
        {"ISO-8859-1", U"\u00E9\u20AC", "E9 26 23 38 33 36 34 3B", 2},
        {"ISO-8859-15", U"\u20AC\u00A4", "A4 26 23 31 36 34 3B", 3},
        {"ISO-8859-2", U"\u0105\u00E6", "B1 26 23 32 33 30 3B", 2},
        {"ISO-8859-5", U"\u0416\u03B1", "B6 26 23 39 34 35 3B", 2},
        {"ISO-8859-6", U"\u0639\u05D0", "D9 26 23 31 34 38 38 3B", 2},
        {"ISO-8859-7", U"\u03B1\u0436", "E1 26 23 31 30 37 38 3B", 2},
        {"ISO-8859-8", U"\u05D0\u0639", "E0 26 23 31 35 39 33 3B", 2},
        {"ISO-8859-9", U"\u011F\u0105", "F0 26 23 32 36 31 3B", 2},
        {"KOI8-R", U"\u0436\u00E9", "D6 26 23 32 33 33 3B", 2},
    };
    for (const auto& c : cases) {
        Encoders::Virtual_String_Encoder encoder;
        encoder.Initialize(Virtual_String(c.Label));
        ASSERT_TRUE(encoder.Is_Valid()) << c.Label;
        EXPECT_EQ(Contents(encoder.Encode(Virtual_String(c.Text))), Hex(c.Expected))
            << c.Label << " " << Image(c.Text);
        EXPECT_EQ(encoder.Has_Error(), c.Error_Offset >= 0) << c.Label << " " << Image(c.Text);
        EXPECT_EQ(encoder.Error_Offset(), c.Error_Offset) << c.Label << " " << Image(c.Text);
    }
}

// Splits, STOP_ON_ERROR and offsets --------------------------------------------------------------

// Characters that matter to each encoder: ASCII, characters it writes in one, two and four
// bytes, and characters it can not write.
const std::u32string Alphabet =
    U"a\\~\u0080\u00A5\u00E9\u0105\u0416\u03B1\u05D0\u0639\u20AC\u2212\u203E\u3042\u4E02"
    U"\u65E5\uD55C\uE000\uE5E5\uE7C7\uE81E\uFF71\U0001F600\U00020000";

std::u32string Random_Text(std::mt19937& Random, std::size_t Length) {
    std::u32string text;
    for (std::size_t i = 0; i < Length; ++i) {
        text.push_back(Alphabet[Random() % Alphabet.size()]);
    }
    return text;
}

struct Outcome {
    Bytes Output;
    bool Error;
    std::int64_t Offset;
    std::string Message;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Encodes Text in pieces cut at Cuts (ascending), each piece by the string form or, one
// character at a time, by the character form.
Outcome Encode_In_Pieces(const char* Label, Converter_Flags Flags, const std::u32string& Text,
                         const std::vector<std::size_t>& Cuts, std::mt19937& Random) {
    const Encoder_Access encoder = Make(Label, Flags);
    Stream_Element_Vector out;
    std::size_t from = 0;
    auto cuts = Cuts;
    cuts.push_back(Text.size());
    for (const std::size_t cut : cuts) {
        const std::u32string piece = Text.substr(from, cut - from);
        if (Random() % 4 == 0) {
            for (const char32_t c : piece) {
                encoder->Encode(c, out);
            }
        } else {
            encoder->Encode(*Qorvi::Strings::Internals::Data_Access_Constant(Virtual_String(piece)),
                            out);
        }
        from = cut;
    }
    return {Contents(out), encoder->Has_Error(), encoder->Error_Offset(),
            Qorvi::Strings::Conversions::To_UTF_8_String(encoder->Error_Message())};
}

TEST(Encoders, HowTheInputIsCutDoesNotMatter) {
    std::mt19937 random(26);
    for (const Member& member : Members) {
        for (const Converter_Flags flags :
             {Converter_Flags{}, Converter_Flags(Converter_Flag::STOP_ON_ERROR)}) {
            for (int round = 0; round < 60; ++round) {
                const std::u32string text = Random_Text(random, random() % 30);
                const Outcome whole = Encode_In_Pieces(member.Label, flags, text, {}, random);
                for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                    ASSERT_EQ(Encode_In_Pieces(member.Label, flags, text, {cut}, random), whole)
                        << member.Label << " cut at " << cut << " of " << Image(text);
                }
                std::vector<std::size_t> cuts;
                for (std::size_t i = 0; i <= text.size(); ++i) {
                    while (random() % 3 == 0) {
                        cuts.push_back(i);
                    }
                }
                ASSERT_EQ(Encode_In_Pieces(member.Label, flags, text, cuts, random), whole)
                    << member.Label << " in " << cuts.size() + 1 << " pieces";
            }
        }
    }
}

// Long text across the fast loop's blocks (16384 units) and its ASCII runs of every length:
// the string form gives what the character form gives one character at a time.
TEST(Encoders, LongTextsAsCharacterByCharacter) {
    std::mt19937 random(16384);
    std::u32string text;
    while (text.size() < 60000) {
        text.append(random() % 40, U'a' + char32_t(random() % 26));
        text += Random_Text(random, random() % 6);
    }
    for (const Member& member : Members) {
        const Encoder_Access by_string = Make(member.Label);
        const Encoder_Access by_character = Make(member.Label);
        Stream_Element_Vector out;
        for (const char32_t c : text) {
            by_character->Encode(c, out);
        }
        EXPECT_TRUE(Encode(*by_string, text) == Contents(out)) << member.Label;
        EXPECT_EQ(by_string->Error_Offset(), by_character->Error_Offset()) << member.Label;
    }
}

// With STOP_ON_ERROR the output is what precedes the first unmappable character, the offset is
// that character's, and nothing more is written until Reset_State.
TEST(Encoders, StopOnErrorKeepsWhatPrecedesTheFirstUnmappableCharacter) {
    std::mt19937 random(2026);
    for (const Member& member : Members) {
        const Reference reference(member.Reference_Name);
        for (int round = 0; round < 200; ++round) {
            const std::u32string text = Random_Text(random, random() % 20);
            std::size_t first = 0;
            while (first < text.size() && reference(text[first])) {
                ++first;
            }
            const Encoder_Access going_on = Make(member.Label);
            const Encoder_Access stopping = Make(member.Label, Converter_Flag::STOP_ON_ERROR);
            const Bytes full = Encode(*going_on, text);
            const Bytes stopped = Encode(*stopping, text);
            const Encoder_Access prefix_encoder = Make(member.Label);
            EXPECT_EQ(stopped, Encode(*prefix_encoder, text.substr(0, first))) << member.Label;
            EXPECT_EQ(full.size() >= stopped.size() &&
                          std::equal(stopped.begin(), stopped.end(), full.begin()),
                      true);
            const bool error = first < text.size();
            const std::int64_t offset =
                error ? std::int64_t(UTF8(text.substr(0, first)).size()) : -1;
            for (const auto* encoder : {going_on.get(), stopping.get()}) {
                EXPECT_EQ(encoder->Has_Error(), error) << member.Label;
                EXPECT_EQ(encoder->Error_Offset(), offset) << member.Label << " " << Image(text);
            }
            if (!error) {
                EXPECT_EQ(stopped, full);
                continue;
            }
            // The full output goes on with the character reference of the unmappable character.
            const Bytes reference_bytes = Reference_Bytes(text[first]);
            EXPECT_TRUE(std::equal(reference_bytes.begin(), reference_bytes.end(),
                                   full.begin() + std::ptrdiff_t(stopped.size())));
            // Frozen: neither form writes, until Reset_State.
            Stream_Element_Vector out;
            stopping->Encode(U'a', out);
            stopping->Encode(*Qorvi::Strings::Internals::Data_Access_Constant(Virtual_String("b")),
                             out);
            EXPECT_TRUE(out.Is_Empty()) << member.Label;
            stopping->Reset_State();
            EXPECT_FALSE(stopping->Has_Error());
            EXPECT_EQ(stopping->Error_Offset(), -1);
            EXPECT_EQ(Encode(*stopping, text), stopped) << member.Label;
        }
    }
}

// The offset counts the UTF-8 code units of every character given since the last Reset_State,
// over calls of both forms.
TEST(Encoders, ErrorOffsetCountsAcrossCallsUntilReset) {
    Encoders::Virtual_String_Encoder encoder;
    EXPECT_EQ(encoder.Error_Offset(), -1);
    encoder.Initialize(Virtual_String("shift_jis"));
    Stream_Element_Vector out;
    encoder.Encode(Virtual_String(U"ab\u3042"), out); // 5 units
    encoder.Encode(U'\u00E9', out);                   // 2 units, unmappable
    encoder.Encode(Virtual_String(U"\uD55C"), out);   // not the first error
    EXPECT_EQ(encoder.Error_Offset(), 5);
    EXPECT_EQ(Qorvi::Strings::Conversions::To_UTF_8_String(encoder.Error_Message()),
              "Unmappable character U+00E9");
    EXPECT_EQ(Text(Contents(out)), "ab\x82\xA0&#233;&#54620;");
    encoder.Reset_State();
    EXPECT_FALSE(encoder.Has_Error());
    EXPECT_TRUE(encoder.Error_Message().Is_Empty());
    encoder.Encode(Virtual_String(U"x\U0001F600"), out);
    EXPECT_EQ(encoder.Error_Offset(), 1);
    EXPECT_EQ(Qorvi::Strings::Conversions::To_UTF_8_String(encoder.Error_Message()),
              "Unmappable character U+1F600");
}

TEST(Encoders, RefuseValuesThatAreNotScalarValues) {
    for (const Member& member : Members) {
        const Encoder_Access encoder = Make(member.Label);
        Stream_Element_Vector out;
        for (const char32_t bad : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
            EXPECT_THROW(encoder->Encode(bad, out), Qorvi::Constraint_Error) << member.Label;
        }
        EXPECT_TRUE(out.Is_Empty());
        EXPECT_FALSE(encoder->Has_Error());
    }
}

// Labels -----------------------------------------------------------------------------------------

// Every label of the registry selects an encoder, the one of its encoding: the GBK labels the
// GBK encoder (euro sign 0x80), the GB18030 labels the GB18030 encoder, and the others the
// encoder whose decoder reads its bytes back.
TEST(Encoders, EveryLabelSelectsTheEncoderOfItsEncoding) {
    const std::u32string probe = U"a\u00E9\u20AC\u0416\u03B1\u05D0\u0639\u0105\u011F\u3042";
    for (const auto& entry : Decoders::Registry()) {
        const std::string label(entry.Label);
        Encoders::Virtual_String_Encoder encoder;
        encoder.Initialize(Virtual_String(std::string_view(label)));
        ASSERT_TRUE(encoder.Is_Valid()) << label;
        const Bytes bytes = Contents(encoder.Encode(Virtual_String(probe)));
        const bool gbk = entry.Encoder == Encoders::Find_Factory("gbk");
        const bool gb18030 = entry.Encoder == Encoders::Find_Factory("gb18030");
        if (entry.Factory == Decoders::Find_Factory("gbk")) {
            EXPECT_TRUE(gbk != gb18030) << label;
            EXPECT_EQ(gb18030, label == "gb18030" || label == "csgb18030") << label;
        }
        // What the encoder wrote reads back as the probe, where mappable, through the label's
        // decoder: the encoder is the decoder's.
        const Reference reference([&] {
            for (const Member& member : Members) {
                if (Encoders::Find_Factory(member.Label) == entry.Encoder) {
                    return std::string(member.Reference_Name);
                }
            }
            return std::string("none");
        }());
        Bytes expected;
        for (const char32_t c : probe) {
            const auto one = reference(c);
            const Bytes piece = one ? *one : Reference_Bytes(c);
            expected.insert(expected.end(), piece.begin(), piece.end());
        }
        EXPECT_EQ(bytes, expected) << label;
        const Decoder_Access decoder = entry.Factory(Converter_Flags{});
        const std::u32string decoded = Decode(*decoder, bytes, true);
        EXPECT_FALSE(decoder->Has_Error()) << label;
        for (const char32_t c : probe) {
            EXPECT_EQ(decoded.find(c) != std::u32string::npos, reference(c).has_value())
                << label << " U+" << std::hex << std::uint32_t(c);
        }
    }
}

} // namespace
