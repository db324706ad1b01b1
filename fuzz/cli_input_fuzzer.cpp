// The command-line tool's handling of its input, in process: each subcommand of qorvi-text
// run on the fuzzer's bytes as its input file (an in-memory file) or as its arguments.
//
// The input: a byte choosing the command, two bytes of options (encoding label, flags,
// normalization form or case mapping, segmentation kind and line terminators, whether the file
// is given twice), then the bytes (the file's content, or for number, props and format the
// arguments, one per line). The arguments go through the tool's own argument parser; standard
// output is an in-memory file. Checked:
// - a command ends normally or with the tool's error (status 1 or 2); no other exception
//   leaves it but Constraint_Error (a limit of the library);
// - whatever it wrote is well-formed UTF-8;
// - on ill-formed UTF-8 the text commands fail with status 1 and "Ill-formed UTF-8 data at
//   byte N", N the offset of the first offending byte of the whole input;
// - on well-formed input: normalize and case write exactly the transform of the whole text
//   (they work line by line), encode and decode from UTF-8 write the input unchanged.
// Format runs with a number of six digits or more are skipped (see has_long_number).
#include "fuzz_support.hpp"
#include "tool-commands.hpp"
#include "tool-errors.hpp"
#include "tool-output.hpp"

#include <cstring>
#include <fcntl.h>
#include <qorvi/converters/decoders.hpp>
#include <qorvi/strings/conversions.hpp>
#include <qorvi/ucd/case_mapping.hpp>
#include <qorvi/ucd/caseless.hpp>
#include <qorvi/ucd/normalization.hpp>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

namespace CLI = Qorvi_CLI;
namespace Transformers = Qorvi::Transformers;

int input_file = -1;
int output_file = -1;
std::string input_name;

int memory_file(const char* Name) {
    const int descriptor = ::memfd_create(Name, 0);
    if (descriptor < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    return descriptor;
}

void set_input(std::string_view Bytes) {
    FUZZ_CHECK(::ftruncate(input_file, 0) == 0);
    std::size_t done = 0;
    while (done < Bytes.size()) {
        const ssize_t written = ::pwrite(input_file, Bytes.data() + done, Bytes.size() - done,
                                         static_cast<off_t>(done));
        FUZZ_CHECK(written > 0);
        done += static_cast<std::size_t>(written);
    }
}

// What the command wrote to standard output; the file is emptied for the next run.
std::string take_output() {
    CLI::Standard_Output().Flush();
    const off_t size = ::lseek(output_file, 0, SEEK_END);
    FUZZ_CHECK(size >= 0);
    std::string result(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < result.size()) {
        const ssize_t read = ::pread(output_file, result.data() + done, result.size() - done,
                                     static_cast<off_t>(done));
        FUZZ_CHECK(read > 0);
        done += static_cast<std::size_t>(read);
    }
    FUZZ_CHECK(::ftruncate(output_file, 0) == 0);
    FUZZ_CHECK(::lseek(output_file, 0, SEEK_SET) == 0);
    return result;
}

struct Named_Transformer {
    const char* Name;
    const Transformers::Abstract_Transformer* Transformer;
};

const Named_Transformer normalization_forms[] = {
    {"nfc", &Transformers::Normalization::To_Normalization_Form_C},
    {"nfd", &Transformers::Normalization::To_Normalization_Form_D},
    {"nfkc", &Transformers::Normalization::To_Normalization_Form_KC},
    {"nfkd", &Transformers::Normalization::To_Normalization_Form_KD},
};

const Named_Transformer case_mappings[] = {
    {"lower", &Transformers::Casing::To_Lowercase},
    {"upper", &Transformers::Casing::To_Uppercase},
    {"simple-lower", &Transformers::Casing::To_Simple_Lowercase},
    {"simple-upper", &Transformers::Casing::To_Simple_Uppercase},
    {"caseless", &Transformers::Caseless::To_Identifier_Caseless},
};

constexpr const char* terminator_names[] = {"CR", "LF", "CRLF", "NEL", "VT", "FF", "LS", "PS"};

// A run: the arguments after the command name, and what to expect of the output.
struct Plan {
    const CLI::Command* Command = nullptr;
    std::vector<std::string> Arguments;
    // The command reads the input file as UTF-8 text.
    bool Reads_Text = false;
    // The transform whose result on the whole text the output must be.
    const Transformers::Abstract_Transformer* Transform = nullptr;
    // The output must be the input itself (for a well-formed input).
    bool Identity = false;
};

// The arguments of the number, props and format commands: the lines of Bytes.
void add_lines(std::vector<std::string>& Arguments, std::string_view Bytes) {
    std::size_t at = 0;
    for (int count = 0; count < 10 && at <= Bytes.size(); ++count) {
        const std::size_t end = std::min(Bytes.find('\n', at), Bytes.size());
        Arguments.emplace_back(Bytes.substr(at, end - at));
        at = end + 1;
    }
}

Plan plan(std::uint8_t Choice, std::uint16_t Options, std::string_view Bytes) {
    Plan result;
    auto& arguments = result.Arguments;
    const bool twice = (Options & 0x8000) != 0;
    const auto add_input = [&] {
        arguments.push_back(input_name);
        if (twice) {
            arguments.push_back(input_name);
        }
    };
    switch (Choice % 10) {
    case 0: { // decode
        result.Command = &CLI::Decode_Command;
        const auto registry = Qorvi::Strings::Converters::Decoders::Registry();
        const auto& entry = registry[(Options & 0x7F) % registry.size()];
        arguments.push_back("--from=" + std::string(entry.Label));
        if ((Options & 0x80) != 0) {
            arguments.push_back("--stateless");
        }
        if ((Options & 0x100) != 0) {
            arguments.push_back("--stop-on-error");
        }
        if ((Options & 0x200) != 0) {
            arguments.push_back("--bom");
        }
        result.Identity = entry.Label == "utf8" && (Options & 0x380) == 0 && !twice;
        add_input();
        break;
    }
    case 1: // encode
        result.Command = &CLI::Encode_Command;
        if ((Options & 1) != 0) {
            arguments.push_back("--bom");
        }
        result.Reads_Text = true;
        result.Identity = (Options & 1) == 0 && !twice;
        add_input();
        break;
    case 2: { // normalize
        result.Command = &CLI::Normalize_Command;
        const Named_Transformer& form = normalization_forms[Options % 4];
        arguments.push_back(form.Name);
        result.Reads_Text = true;
        result.Transform = twice ? nullptr : form.Transformer;
        add_input();
        break;
    }
    case 3: { // case
        result.Command = &CLI::Case_Command;
        const Named_Transformer& mapping = case_mappings[Options % 5];
        arguments.push_back(mapping.Name);
        result.Reads_Text = true;
        result.Transform = twice ? nullptr : mapping.Transformer;
        add_input();
        break;
    }
    case 4: { // segment
        result.Command = &CLI::Segment_Command;
        static constexpr const char* kinds[] = {"graphemes", "words", "lines"};
        arguments.push_back(kinds[Options % 3]);
        if ((Options & 4) != 0) {
            arguments.push_back("--json");
        }
        if ((Options & 8) != 0) {
            arguments.push_back("--keep-terminator");
        }
        if ((Options & 0x10) != 0) {
            std::string list;
            for (unsigned k = 0; k < 8; ++k) {
                if ((static_cast<unsigned>(Options) >> (5 + k) & 1U) != 0) {
                    list += list.empty() ? "" : ",";
                    list += terminator_names[k];
                }
            }
            arguments.push_back("--terminators=" + (list.empty() ? std::string("LF") : list));
        }
        result.Reads_Text = true;
        add_input();
        break;
    }
    case 5: // width
        result.Command = &CLI::Width_Command;
        result.Reads_Text = true;
        add_input();
        break;
    case 6: // props
        result.Command = &CLI::Props_Command;
        add_lines(arguments, Bytes);
        break;
    case 7: // number
        result.Command = &CLI::Number_Command;
        add_lines(arguments, Bytes);
        break;
    case 8: // format
        result.Command = &CLI::Format_Command;
        if ((Options & 1) != 0) {
            arguments.push_back("--");
        }
        add_lines(arguments, Bytes);
        break;
    default: // labels
        result.Command = &CLI::Labels_Command;
        if ((Options & 1) != 0) {
            add_lines(arguments, Bytes);
        }
        break;
    }
    return result;
}

// A run of six digits or more: a width or group that format honours by writing a text of that
// many characters (up to 2**30 - 1), which takes seconds and gigabytes but shows nothing new.
bool has_long_number(std::string_view Bytes) {
    std::size_t run = 0;
    for (const char c : Bytes) {
        run = c >= '0' && c <= '9' ? run + 1 : 0;
        if (run >= 6) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    input_file = memory_file("qorvi-fuzz-input");
    output_file = memory_file("qorvi-fuzz-output");
    input_name = "/proc/self/fd/" + std::to_string(input_file);
    // The commands write to standard output: make it the in-memory file.
    if (::dup2(output_file, STDOUT_FILENO) < 0) {
        std::perror("dup2");
        std::abort();
    }
    ::close(output_file);
    output_file = STDOUT_FILENO;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Fuzz::Reader in(Data, Size);
    const std::uint8_t choice = in.Byte();
    const auto options = static_cast<std::uint16_t>(in.U16());
    const std::string_view bytes = in.Rest();
    Plan run = plan(choice, options, bytes);
    if (run.Command == &CLI::Format_Command && has_long_number(bytes)) {
        return 0;
    }
    set_input(bytes);

    std::vector<char*> argv;
    for (std::string& argument : run.Arguments) {
        argv.push_back(argument.data());
    }
    CLI::Exit_Status status = CLI::Exit_Status::SUCCESS;
    std::string message;
    try {
        bool help = false;
        const CLI::Arguments given = CLI::Parse_Arguments(*run.Command, argv, help);
        if (!help) {
            status = run.Command->Run(given);
        }
    } catch (const CLI::Tool_Error& error) {
        status = error.Status;
        message = error.what();
        FUZZ_CHECK(status == CLI::Exit_Status::INPUT_ERROR ||
                   status == CLI::Exit_Status::USAGE_ERROR);
    } catch (const Qorvi::Constraint_Error&) {
        // A limit of the library, which the tool reports as an input error.
        status = CLI::Exit_Status::INPUT_ERROR;
    }
    const std::string output = take_output();
    FUZZ_CHECK(Fuzz::Decode_UTF8(output).has_value());
    if (run.Command == &CLI::Labels_Command) {
        return 0;
    }

    std::string whole(bytes);
    if (run.Arguments.size() >= 2 && run.Arguments[run.Arguments.size() - 2] == input_name) {
        whole += bytes; // the file is given twice
    }
    std::size_t error_at = 0;
    const auto text = Fuzz::Decode_UTF8(whole, &error_at);
    if (run.Reads_Text) {
        if (!text) {
            FUZZ_CHECK(status == CLI::Exit_Status::INPUT_ERROR);
            FUZZ_CHECK(message == "Ill-formed UTF-8 data at byte " + std::to_string(error_at));
            return 0;
        }
        FUZZ_CHECK(status == CLI::Exit_Status::SUCCESS);
    }
    if (text && run.Identity) {
        FUZZ_CHECK(status == CLI::Exit_Status::SUCCESS);
        FUZZ_CHECK(output == whole);
    }
    if (text && run.Transform != nullptr) {
        FUZZ_CHECK(output ==
                   Qorvi::Strings::Conversions::To_UTF_8_String(Qorvi::Strings::Transform(
                       Qorvi::Strings::Conversions::To_Virtual_String(whole), *run.Transform)));
    }
    return 0;
}
