#include <qorvi/ucd/internal/secondary_properties.hpp>
#include <qorvi/ucd/scripts.hpp>
#include <string>

namespace Qorvi::Characters {

namespace Secondary = Implementation::UCD_Secondary;

static_assert(static_cast<unsigned>(Script::UNKNOWN) + 1 == Secondary::Script_Count,
              "the script enumeration does not match the generated names");

namespace {

std::size_t code_of(Script value) {
    const auto code = static_cast<std::size_t>(value);
    if (code >= Secondary::Script_Count) {
        throw Constraint_Error("script value out of range");
    }
    return code;
}

char upper(char c) noexcept {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Text in capitals, with "_" for "-" and " " (so that "Old Italic" matches "OLD_ITALIC").
std::string folded(std::string_view text) {
    std::string result;
    for (const char c : text) {
        result += c == ' ' || c == '-' ? '_' : upper(c);
    }
    return result;
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The literal names, made once from the long names.
const std::vector<std::string>& images() {
    static const std::vector<std::string> result = [] {
        std::vector<std::string> names;
        for (const std::string_view name : Secondary::Script_Long_Names) {
            names.push_back(folded(name));
        }
        return names;
    }();
    return result;
}

} // namespace

Script Get_Script(char32_t Item) {
    return static_cast<Script>(Secondary::Get_Secondary_Data(Item).Script());
}

std::vector<Script> Get_Script_Extensions(char32_t Item) {
    const Secondary::Secondary_Data_Record record = Secondary::Get_Secondary_Data(Item);
    const unsigned set = record.Script_Extensions();
    if (set == 0) {
        return {static_cast<Script>(record.Script())};
    }
    if (set + 1 >= Secondary::Script_Set_Starts.size()) {
        Implementation::UCD_Core::Raise_Corrupted_Table();
    }
    std::vector<Script> result;
    for (std::size_t i = Secondary::Script_Set_Starts[set];
         i < Secondary::Script_Set_Starts[set + 1]; ++i) {
        result.push_back(static_cast<Script>(Secondary::Script_Set_Codes[i]));
    }
    return result;
}

bool Has_Script_Extension(char32_t Item, Script Value) {
    for (const Script member : Get_Script_Extensions(Item)) {
        if (member == Value) {
            return true;
        }
    }
    return false;
}

std::string_view Image(Script Value) {
    return images()[code_of(Value)];
}

std::string_view Short_Name(Script Value) {
    return Secondary::Script_Short_Names[code_of(Value)];
}

std::string_view Long_Name(Script Value) {
    return Secondary::Script_Long_Names[code_of(Value)];
}

Script Script_Value(std::string_view Text) {
    const std::string wanted = folded(trimmed(Text));
    for (std::size_t code = 0; code < Secondary::Script_Count; ++code) {
        if (wanted == images()[code] || wanted == folded(Secondary::Script_Short_Names[code])) {
            return static_cast<Script>(code);
        }
    }
    throw Constraint_Error("unknown script name");
}

} // namespace Qorvi::Characters
