// Every encoder of the label registry, with every combination of the converter flags.
//
// Input: a byte choosing the encoding (among the distinct encoders the registry holds), a byte of
// flags and of how the text is made, a count and that many piece sizes, then the text: either
// the rest read as text (see Fuzz::Text_Of), so that any character can appear, or the rest
// decoded by the same encoding's decoder, so that most characters can be written. Checked:
// - the text encoded in one call, in pieces of the given sizes (in characters) on one encoder,
//   and one character at a time give the same bytes, the same error state, message and
//   Error_Offset;
// - Error_Offset is the UTF-8 offset of the first character that the encoding can not write
//   (found by encoding each character alone), and -1 when there is none;
// - with STOP_ON_ERROR the bytes are those of the text before that character;
// - without it, decoding the bytes gives the text back, with each character that can not be
//   written as its decimal character reference "&#NNNN;", and with the few characters that an
//   encoding writes as another character's code (see one_way) read back as that character;
// - with PROCESS_BOM the UTF-8 encoder writes the byte order mark once, before the first byte
//   (and the vector made for an empty text holds just that mark).
#include "fuzz_support.hpp"
#include "registry_entries.hpp"

#include <algorithm>
#include <qorvi/converters/decoders.hpp>
#include <qorvi/converters/encoders.hpp>
#include <qorvi/converters/euc_jp_encoder.hpp>
#include <qorvi/converters/gb18030_encoder.hpp>
#include <qorvi/converters/shift_jis_encoder.hpp>
#include <qorvi/converters/utf8_encoder.hpp>
#include <qorvi/strings/conversions.hpp>
#include <qorvi/strings/stream_element_vector.hpp>
#include <span>
#include <string>
#include <vector>

namespace {

namespace Converters = Qorvi::Strings::Converters;
namespace Decoders = Qorvi::Strings::Converters::Decoders;
namespace Encoders = Qorvi::Strings::Converters::Encoders;
using Converters::Converter_Flag;
using Converters::Converter_Flags;
using Qorvi::Stream_Element_Vectors::Stream_Element_Vector;
using Qorvi::Strings::Virtual_String;

constexpr std::string_view BOM = "\xEF\xBB\xBF";

const std::vector<const Decoders::Registry_Entry*>& encoders() {
    return Fuzz::Distinct_Entries<&Decoders::Registry_Entry::Encoder>();
}

Converter_Flags flags_of(std::uint8_t Bits) {
    Converter_Flags flags;
    if ((Bits & 1) != 0) {
        flags = flags | Converter_Flag::STOP_ON_ERROR;
    }
    if ((Bits & 2) != 0) {
        flags = flags | Converter_Flag::PROCESS_BOM;
    }
    if ((Bits & 4) != 0) {
        flags = flags | Converter_Flag::STATELESS;
    }
    return flags;
}

std::string bytes_of(const Stream_Element_Vector& Bytes) {
    return Qorvi::Stream_Element_Vectors::Conversions::Unchecked_To_String(Bytes);
}

std::u32string decoded(const Decoders::Registry_Entry& Entry, std::string_view Bytes) {
    const Decoders::Decoder_Access decoder = Entry.Factory(Converters::Default_Converter_Flags);
    Virtual_String text;
    decoder->Decode(std::span(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size()),
                    true, *Qorvi::Strings::Internals::Data_Access_Variable(text));
    return Fuzz::Checked_Characters(text);
}

struct Outcome {
    std::string Bytes;
    bool Error;
    std::string Message;
    std::int64_t Error_Offset;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome outcome_of(const Encoders::Abstract_Encoder& Encoder, const Stream_Element_Vector& Bytes) {
    const Virtual_String message = Encoder.Error_Message();
    FUZZ_CHECK(Encoder.Has_Error() != message.Is_Empty());
    FUZZ_CHECK(Encoder.Has_Error() == (Encoder.Error_Offset() >= 0));
    return {bytes_of(Bytes), Encoder.Has_Error(),
            Qorvi::Strings::Conversions::To_UTF_8_String(message), Encoder.Error_Offset()};
}

// The characters that an encoding writes as the code of another character: in the Japanese
// encodings "\" and "~" (0x5C and 0x7E, which their decoders read as the JIS X 0201 Roman forms
// U+00A5 and U+203E) and U+2212 (written as U+FF0D); in GBK and GB18030 the private use
// characters that GB18030-2005 gave the two-byte codes which the 2022 edition took for others.
bool one_way(const Decoders::Registry_Entry& Entry, char32_t Character) {
    if (Entry.Encoder == &Encoders::ShiftJIS::Factory ||
        Entry.Encoder == &Encoders::EUCJP::Factory) {
        return std::u32string_view(U"\\~\u2212").find(Character) != std::u32string_view::npos;
    }
    if (Entry.Encoder == &Encoders::GBK::Factory || Entry.Encoder == &Encoders::GB18030::Factory) {
        return std::u32string_view(U"\uE78D\uE78E\uE78F\uE790\uE791\uE792\uE793\uE794\uE795"
                                   U"\uE796\uE81E\uE826\uE82B\uE82C\uE832\uE843\uE854\uE864")
                   .find(Character) != std::u32string_view::npos;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Fuzz::Reader in(Data, Size);
    const Decoders::Registry_Entry& entry = *encoders()[in.Byte() % encoders().size()];
    const std::uint8_t bits = in.Byte();
    const Converter_Flags flags = flags_of(bits);
    std::vector<std::size_t> sizes;
    const std::size_t count = in.Byte() % 8 + 1;
    for (std::size_t k = 0; k < count; ++k) {
        sizes.push_back(in.Byte() % 16 + 1);
    }
    const std::string_view rest = in.Rest();
    const std::u32string characters = (bits & 8) != 0 ? decoded(entry, rest) : Fuzz::Text_Of(rest);
    const Virtual_String text(characters);

    // One call, through the public encoding object.
    Encoders::Virtual_String_Encoder public_encoder;
    public_encoder.Initialize(Virtual_String(std::string_view(entry.Label)), flags);
    FUZZ_CHECK(public_encoder.Is_Valid());
    const Stream_Element_Vector whole_bytes = public_encoder.Encode(text);
    const Outcome whole{
        bytes_of(whole_bytes), public_encoder.Has_Error(),
        Qorvi::Strings::Conversions::To_UTF_8_String(public_encoder.Error_Message()),
        public_encoder.Error_Offset()};
    const bool utf8 = entry.Encoder == &Encoders::UTF8::Factory;
    if (characters.empty()) {
        // The vector made for an empty text holds just the byte order mark, when one is due.
        FUZZ_CHECK(!whole.Error && whole.Error_Offset == -1);
        FUZZ_CHECK(whole.Bytes == (utf8 && flags[Converter_Flag::PROCESS_BOM] ? BOM : ""));
        return 0;
    }

    // Pieces of the given sizes, and one character at a time, on one encoder each.
    const Encoders::Encoder_Access pieces_encoder = entry.Encoder(flags);
    Stream_Element_Vector pieces_bytes;
    std::size_t turn = 0;
    for (std::size_t at = 0; at < characters.size();) {
        const std::size_t size = std::min(sizes[turn++ % sizes.size()], characters.size() - at);
        const Virtual_String piece(std::u32string_view(characters).substr(at, size));
        pieces_encoder->Encode(*Qorvi::Strings::Internals::Data_Access_Constant(piece),
                               pieces_bytes);
        at += size;
    }
    FUZZ_CHECK(outcome_of(*pieces_encoder, pieces_bytes) == whole);

    const Encoders::Encoder_Access single_encoder = entry.Encoder(flags);
    Stream_Element_Vector single_bytes;
    for (const char32_t character : characters) {
        single_encoder->Encode(character, single_bytes);
    }
    FUZZ_CHECK(outcome_of(*single_encoder, single_bytes) == whole);

    // Which characters the encoding can write, each alone on a fresh encoder state.
    const Encoders::Encoder_Access probe = entry.Encoder(Converters::Default_Converter_Flags);
    std::int64_t first_error = -1;
    std::int64_t offset = 0;
    std::size_t written_before_error = characters.size();
    std::u32string expected;
    for (std::size_t k = 0; k < characters.size(); ++k) {
        const char32_t character = characters[k];
        probe->Reset_State();
        Stream_Element_Vector alone;
        probe->Encode(character, alone);
        if (probe->Has_Error()) {
            FUZZ_CHECK(probe->Error_Offset() == 0);
            if (first_error < 0) {
                first_error = offset;
                written_before_error = k;
            }
            for (const char c :
                 "&#" + std::to_string(static_cast<std::uint32_t>(character)) + ";") {
                expected.push_back(static_cast<unsigned char>(c));
            }
        } else {
            // Read back alone: the character itself, or for the few that the encoding writes
            // as another character's code, that character.
            const std::u32string read_back = decoded(entry, bytes_of(alone));
            FUZZ_CHECK(read_back.size() == 1);
            FUZZ_CHECK(read_back[0] == character || one_way(entry, character));
            expected += read_back;
        }
        offset += static_cast<std::int64_t>(Fuzz::UTF8_Length(character));
    }
    FUZZ_CHECK(whole.Error_Offset == first_error);
    FUZZ_CHECK(whole.Error == (first_error >= 0));

    std::string_view body = whole.Bytes;
    if (utf8 && flags[Converter_Flag::PROCESS_BOM]) {
        FUZZ_CHECK(body.starts_with(BOM));
        body.remove_prefix(BOM.size());
    }
    if (flags[Converter_Flag::STOP_ON_ERROR]) {
        // The bytes of the characters before the first error, encoded without the flag.
        const Encoders::Encoder_Access prefix_encoder =
            entry.Encoder(Converters::Default_Converter_Flags);
        Stream_Element_Vector prefix_bytes;
        const Virtual_String prefix(
            std::u32string_view(characters).substr(0, written_before_error));
        prefix_encoder->Encode(*Qorvi::Strings::Internals::Data_Access_Constant(prefix),
                               prefix_bytes);
        FUZZ_CHECK(!prefix_encoder->Has_Error());
        FUZZ_CHECK(body == bytes_of(prefix_bytes));
    } else {
        FUZZ_CHECK(decoded(entry, body) == expected);
    }
    return 0;
}
