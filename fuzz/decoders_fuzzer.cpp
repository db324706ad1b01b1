// Every decoder of the label registry, with every combination of the converter flags.
//
// Input: a byte choosing the decoder (among the distinct decoders the registry holds, so a
// decoder added to the registry is fuzzed without a change here), a byte of flags, a count and
// that many chunk sizes, then the bytes to decode. Checked:
// - the bytes decoded in one call and in chunks of the given sizes (sequences split anywhere)
//   give the same text, the same error state, the same message and the same Error_Offset
//   (where the first error begins, counted from the first byte); with STATELESS, where each
//   call ends the data, chunks give what a decoder without it gives when told at every chunk
//   that the data ends;
// - the text is well-formed UTF-8 of the length the string reports;
// - with STOP_ON_ERROR the text is a prefix of the text without it, and the error state agrees;
// - after Reset_State the decoder decodes the same bytes to the same text again;
// - the UTF-8 decoder returns well-formed input unchanged (less a byte order mark it was asked
//   to drop) and reports an error exactly for ill-formed input, at the offset of the first byte
//   that does not begin a well-formed sequence;
// - the UTF-8 encoder turns every decoded text back into its UTF-8 bytes, with a byte order
//   mark first when asked.
#include "fuzz_support.hpp"
#include "registry_entries.hpp"

#include <algorithm>
#include <qorvi/converters/decoders.hpp>
#include <qorvi/converters/encoders.hpp>
#include <qorvi/converters/utf8_decoder.hpp>
#include <qorvi/strings/conversions.hpp>
#include <qorvi/strings/stream_element_vector.hpp>
#include <span>
#include <vector>

namespace {

namespace Converters = Qorvi::Strings::Converters;
namespace Decoders = Qorvi::Strings::Converters::Decoders;
namespace Encoders = Qorvi::Strings::Converters::Encoders;
using Converters::Converter_Flag;
using Converters::Converter_Flags;
using Qorvi::Strings::Virtual_String;

using Bytes = std::span<const std::uint8_t>;

constexpr std::string_view BOM = "\xEF\xBB\xBF";

const std::vector<const Decoders::Registry_Entry*>& decoders() {
    return Fuzz::Distinct_Entries<&Decoders::Registry_Entry::Factory>();
}

Converter_Flags flags_of(std::uint8_t Bits) {
    Converter_Flags flags;
    for (const Converter_Flag flag :
         {Converter_Flag::STATELESS, Converter_Flag::STOP_ON_ERROR, Converter_Flag::PROCESS_BOM}) {
        if ((static_cast<unsigned>(Bits) >> static_cast<unsigned>(flag) & 1U) != 0) {
            flags = flags | flag;
        }
    }
    return flags;
}

Converter_Flags without(Converter_Flags Flags, Converter_Flag Dropped) {
    Converter_Flags result;
    for (const Converter_Flag flag :
         {Converter_Flag::STATELESS, Converter_Flag::STOP_ON_ERROR, Converter_Flag::PROCESS_BOM}) {
        if (flag != Dropped && Flags[flag]) {
            result = result | flag;
        }
    }
    return result;
}

struct Outcome {
    std::string Text;
    bool Error;
    std::string Message;
    std::int64_t Error_Offset;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome outcome_of(const Decoders::Abstract_Decoder& Decoder, const Virtual_String& Text) {
    Fuzz::Checked_Characters(Text);
    const Virtual_String message = Decoder.Error_Message();
    FUZZ_CHECK(Decoder.Has_Error() != message.Is_Empty());
    FUZZ_CHECK(Decoder.Has_Error() == (Decoder.Error_Offset() >= 0));
    return {Qorvi::Strings::Conversions::To_UTF_8_String(Text), Decoder.Has_Error(),
            Qorvi::Strings::Conversions::To_UTF_8_String(message), Decoder.Error_Offset()};
}

// The whole input in one call, through the public decoding object created by label.
Outcome decode_whole(const Decoders::Registry_Entry& Entry, Converter_Flags Flags, Bytes Input,
                     bool Reset_And_Repeat) {
    Decoders::Virtual_String_Decoder decoder;
    decoder.Initialize(Virtual_String(std::string_view(Entry.Label)), Flags);
    FUZZ_CHECK(decoder.Is_Valid());
    const Virtual_String text = decoder.Decode(Input, true);
    Fuzz::Checked_Characters(text);
    Outcome result{Qorvi::Strings::Conversions::To_UTF_8_String(text), decoder.Has_Error(),
                   Qorvi::Strings::Conversions::To_UTF_8_String(decoder.Error_Message()),
                   decoder.Error_Offset()};
    FUZZ_CHECK(result.Error != result.Message.empty());
    FUZZ_CHECK(result.Error == (result.Error_Offset >= 0));
    FUZZ_CHECK(result.Error_Offset < static_cast<std::int64_t>(Input.size()));
    if (Reset_And_Repeat) {
        decoder.Reset_State();
        FUZZ_CHECK(!decoder.Has_Error());
        const Virtual_String again = decoder.Decode(Input, true);
        FUZZ_CHECK(again == text);
        FUZZ_CHECK(decoder.Has_Error() == result.Error);
        FUZZ_CHECK(decoder.Error_Offset() == result.Error_Offset);
    }
    return result;
}

// The input in chunks whose sizes cycle through Sizes, appended to one string by the decoder
// itself. End_Of_Every_Chunk tells the decoder at every chunk that the data ends; otherwise
// only the final call (on the last chunk or on an empty one after it) does.
Outcome decode_chunked(const Decoders::Registry_Entry& Entry, Converter_Flags Flags, Bytes Input,
                       const std::vector<std::size_t>& Sizes, bool End_Of_Every_Chunk,
                       bool End_With_Empty_Call) {
    const Decoders::Decoder_Access decoder = Entry.Factory(Flags);
    Virtual_String text;
    auto& data = *Qorvi::Strings::Internals::Data_Access_Variable(text);
    std::size_t at = 0;
    std::size_t turn = 0;
    bool ended = false;
    while (at < Input.size()) {
        const std::size_t size = std::min(Sizes[turn++ % Sizes.size()], Input.size() - at);
        const bool last = at + size == Input.size();
        const bool end = End_Of_Every_Chunk || (last && !End_With_Empty_Call);
        decoder->Decode(Input.subspan(at, size), end, data);
        ended = end;
        at += size;
    }
    if (!ended) {
        decoder->Decode(Bytes(), true, data);
    }
    return outcome_of(*decoder, text);
}

std::string encoded_by_utf8_encoder(const std::string& Text, bool With_BOM) {
    Encoders::Virtual_String_Encoder encoder;
    encoder.Initialize(Virtual_String("utf-8"), With_BOM
                                                    ? Converter_Flags(Converter_Flag::PROCESS_BOM)
                                                    : Converters::Default_Converter_Flags);
    FUZZ_CHECK(encoder.Is_Valid());
    Qorvi::Stream_Element_Vectors::Stream_Element_Vector bytes;
    encoder.Encode(Qorvi::Strings::Conversions::To_Virtual_String(Text), bytes);
    FUZZ_CHECK(!encoder.Has_Error());
    return Qorvi::Stream_Element_Vectors::Conversions::Unchecked_To_String(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Fuzz::Reader in(Data, Size);
    const Decoders::Registry_Entry& entry = *decoders()[in.Byte() % decoders().size()];
    const std::uint8_t bits = in.Byte();
    const Converter_Flags flags = flags_of(bits);
    std::vector<std::size_t> sizes;
    const std::size_t count = in.Byte() % 8 + 1;
    for (std::size_t k = 0; k < count; ++k) {
        sizes.push_back(in.Byte() % 32 + 1);
    }
    const std::string_view payload_text = in.Rest();
    const Bytes payload(reinterpret_cast<const std::uint8_t*>(payload_text.data()),
                        payload_text.size());
    const bool end_with_empty_call = (bits & 0x08) != 0;

    const Outcome whole = decode_whole(entry, flags, payload, (bits & 0x10) != 0);
    if (flags[Converter_Flag::STATELESS]) {
        // Every call ends the data: chunks give what the decoder without STATELESS gives when
        // each chunk ends the data, and one call what it gives in one call.
        const Converter_Flags stateful = without(flags, Converter_Flag::STATELESS);
        FUZZ_CHECK(whole == decode_whole(entry, stateful, payload, false));
        FUZZ_CHECK(decode_chunked(entry, flags, payload, sizes, false, end_with_empty_call) ==
                   decode_chunked(entry, stateful, payload, sizes, true, false));
    } else {
        FUZZ_CHECK(whole ==
                   decode_chunked(entry, flags, payload, sizes, false, end_with_empty_call));
    }

    if (flags[Converter_Flag::STOP_ON_ERROR]) {
        const Outcome going_on =
            decode_whole(entry, without(flags, Converter_Flag::STOP_ON_ERROR), payload, false);
        FUZZ_CHECK(going_on.Error == whole.Error);
        FUZZ_CHECK(going_on.Error_Offset == whole.Error_Offset);
        FUZZ_CHECK(std::string_view(going_on.Text).starts_with(whole.Text));
        FUZZ_CHECK(whole.Error || going_on.Text == whole.Text);
    }

    if (entry.Factory == &Decoders::UTF8::Factory) {
        std::size_t error_at = 0;
        const bool well_formed = Fuzz::Decode_UTF8(payload_text, &error_at).has_value();
        FUZZ_CHECK(whole.Error == !well_formed);
        FUZZ_CHECK(well_formed || whole.Error_Offset == static_cast<std::int64_t>(error_at));
        if (well_formed) {
            std::string_view expected = payload_text;
            if (flags[Converter_Flag::PROCESS_BOM] && expected.starts_with(BOM)) {
                expected.remove_prefix(BOM.size());
            }
            FUZZ_CHECK(whole.Text == expected);
        }
    }

    const bool with_bom = flags[Converter_Flag::PROCESS_BOM];
    const std::string encoded = encoded_by_utf8_encoder(whole.Text, with_bom);
    FUZZ_CHECK(encoded == (with_bom && !whole.Text.empty() ? std::string(BOM) : "") + whole.Text);
    return 0;
}
