#include <algorithm>
#include <qorvi/converters/internal/decoder_output.hpp>
#include <qorvi/converters/utf8_decoder.hpp>

namespace Qorvi::Strings::Converters::Decoders::UTF8 {

namespace {

using Implementation::Decoder_Output::Output;

class UTF8_Decoder final : public Implementation::Decoder_Output::Recording_Decoder {
public:
    explicit UTF8_Decoder(Converter_Flags Given_Flags) noexcept
        : Recording_Decoder(Given_Flags, Implementation::Decoder_Output::Sequence_Error_Message) {
        Reset_State();
    }

    void Decode(std::span<const std::uint8_t> Source, bool End_Of_Data,
                UTF8_String_Data& Target) override;
    void Reset_State() override {
        Reset_Sequence();
        Clear_Error();
        BOM_Pending = Flags[Converter_Flag::PROCESS_BOM];
    }

private:
    void Reset_Sequence() noexcept {
        Code_Point = 0;
        Bytes_Needed = 0;
        Bytes_Seen = 0;
        Lower_Boundary = 0x80;
        Upper_Boundary = 0xBF;
    }

    // Records an error whose sequence begins at Offset in the stream, which also ends the wait
    // for a byte order mark; true when decoding must stop, otherwise U+FFFD has been appended.
    bool Report_Error(Output& Out, std::int64_t Offset) {
        BOM_Pending = false;
        return Recording_Decoder::Report_Error(Out, Offset);
    }

    void Produce(Output& Out, Virtual_Character Code) {
        if (BOM_Pending) {
            BOM_Pending = false;
            if (Code == 0xFEFF) {
                return;
            }
        }
        Out.Character(Code);
    }

    std::uint32_t Code_Point = 0;
    std::int32_t Bytes_Needed = 0;
    std::int32_t Bytes_Seen = 0;
    std::uint8_t Lower_Boundary = 0x80;
    std::uint8_t Upper_Boundary = 0xBF;
    bool BOM_Pending = false;
};

void UTF8_Decoder::Decode(std::span<const std::uint8_t> Source, bool End_Of_Data,
                          UTF8_String_Data& Target) {
    if (Stopped()) {
        return;
    }
    Output out(Target);
    const std::uint8_t* const first = Source.data();
    const std::uint8_t* p = first;
    const std::uint8_t* const last = p + Source.size();
    // The offset in the stream of the sequence under way, whose lead and Bytes_Seen
    // continuation bytes come before At (which may lie in an earlier call).
    const auto sequence_start = [&](const std::uint8_t* At) {
        return Stream_Position + (At - first) - Bytes_Seen - 1;
    };
    while (p != last) {
        if (Bytes_Needed == 0 && !BOM_Pending) {
            // Outside a sequence, complete well-formed sequences decode to themselves: they
            // are checked and copied in one pass. What this takes is exactly what the byte
            // loop below would produce; the loop handles whatever the run stops at.
            const std::ptrdiff_t taken = out.Well_Formed_Text(
                p, std::min(last - p, Implementation::Decoder_Output::Max_Run));
            if (taken != 0) {
                p += taken;
                continue;
            }
        }
        const std::uint8_t byte = *p;
        if (Bytes_Needed == 0) {
            ++p;
            if (byte <= 0x7F) {
                Produce(out, byte);
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                Bytes_Needed = 1;
                Code_Point = byte & 0x1FU;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                if (byte == 0xE0) {
                    Lower_Boundary = 0xA0;
                } else if (byte == 0xED) {
                    Upper_Boundary = 0x9F;
                }
                Bytes_Needed = 2;
                Code_Point = byte & 0x0FU;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                if (byte == 0xF0) {
                    Lower_Boundary = 0x90;
                } else if (byte == 0xF4) {
                    Upper_Boundary = 0x8F;
                }
                Bytes_Needed = 3;
                Code_Point = byte & 0x07U;
            } else if (Report_Error(out, Stream_Position + (p - 1 - first))) {
                return;
            }
            continue;
        }
        if (byte < Lower_Boundary || byte > Upper_Boundary) {
            // The sequence ends here; the byte is examined again as the start of something new.
            const std::int64_t start = sequence_start(p);
            Reset_Sequence();
            if (Report_Error(out, start)) {
                return;
            }
            continue;
        }
        ++p;
        Lower_Boundary = 0x80;
        Upper_Boundary = 0xBF;
        Code_Point = ((Code_Point << 6) & 0x1FFFFFU) | (byte & 0x3FU);
        ++Bytes_Seen;
        if (Bytes_Seen == Bytes_Needed) {
            const Virtual_Character code = Code_Point;
            Code_Point = 0;
            Bytes_Needed = 0;
            Bytes_Seen = 0;
            Produce(out, code);
        }
    }
    if (Bytes_Needed != 0 && Ends_Sequences(End_Of_Data)) {
        const std::int64_t start = sequence_start(last);
        Reset_Sequence();
        Report_Error(out, start);
    }
    Stream_Position += last - first;
}

} // namespace

Decoder_Access Factory(Converter_Flags Flags) {
    return std::make_unique<UTF8_Decoder>(Flags);
}

} // namespace Qorvi::Strings::Converters::Decoders::UTF8
