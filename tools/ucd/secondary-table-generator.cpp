// Generates the segmentation and script property table (Qorvi::Implementation::UCD_Secondary):
// one packed 32-bit record per code point with Sentence_Break, Line_Break, Script, the
// Script_Extensions set and Default_Ignorable_Code_Point, page-packed behind a 16-bit page
// index; the distinct Script_Extensions sets; and the script names.
//
// Usage: qorvi-ucd-secondary-generator UCD_DIRECTORY OUTPUT_CPP

#include "page-packer.hpp"
#include "source-writer.hpp"
#include "ucd-data-file.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <qorvi/ucd/internal/secondary_properties.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qorvi_tools::ucd;
using namespace Qorvi::Implementation::UCD_Secondary;

// A property's values as PropertyValueAliases.txt lists them: short name, long name, and any
// further aliases.
struct Alias {
    std::string short_name;
    std::string long_name;
    std::vector<std::string> others;
};

std::vector<Alias> read_aliases(const Data_File& file, std::string_view property) {
    std::vector<Alias> result;
    file.for_each_entry(
        [&](const Entry& entry) {
            if (entry.fields[0] != property) {
                return;
            }
            if (entry.fields.size() < 3) {
                throw file.error(entry.line_number, "value alias without a long name");
            }
            Alias alias{std::string(entry.fields[1]), std::string(entry.fields[2]), {}};
            for (std::size_t i = 3; i < entry.fields.size(); ++i) {
                alias.others.emplace_back(entry.fields[i]);
            }
            result.push_back(std::move(alias));
        },
        false);
    return result;
}

// The code of a value named by its short or long name, its position in aliases.
unsigned code_of_name(const std::vector<Alias>& aliases, std::string_view name,
                      const Data_File& file, const Entry& entry) {
    for (std::size_t i = 0; i < aliases.size(); ++i) {
        const Alias& alias = aliases[i];
        if (alias.short_name == name || alias.long_name == name ||
            std::find(alias.others.begin(), alias.others.end(), name) != alias.others.end()) {
            return static_cast<unsigned>(i);
        }
    }
    throw file.error(entry.line_number, "unknown property value '" + std::string(name) + "'");
}

// Field 1 of every entry of File names a value of Aliases: codes[c] := its code.
void read_values(const Data_File& file, const std::vector<Alias>& aliases,
                 std::vector<unsigned>& codes) {
    file.for_each_entry([&](const Entry& entry) {
        if (entry.fields.size() != 2) {
            throw file.error(entry.line_number, "unexpected number of fields");
        }
        const unsigned code = code_of_name(aliases, entry.fields[1], file, entry);
        for (char32_t c = entry.range.first; c <= entry.range.last; ++c) {
            codes[c] = code;
        }
    });
}

std::uint32_t put(std::uint32_t raw, Core_Data_Field field, unsigned value) {
    if (value >= (1u << field.Width) || (raw & field.Mask()) != 0) {
        throw Data_Error("record field overflow");
    }
    return raw | (static_cast<std::uint32_t>(value) << field.Shift);
}

// The short names of SB_Values and LB_Values in their order: the enumerations must follow the
// aliases file.
void check_order(const std::vector<Alias>& aliases, const std::vector<std::string>& expected,
                 std::string_view property) {
    std::vector<std::string> names;
    for (const Alias& alias : aliases) {
        names.push_back(alias.short_name);
    }
    std::sort(names.begin(), names.end());
    if (names != expected) {
        throw Data_Error("the " + std::string(property) +
                         " values of PropertyValueAliases.txt differ from the enumeration");
    }
}

// Aliases reordered so that position i holds the value whose short name is expected[i].
std::vector<Alias> in_order(const std::vector<Alias>& aliases,
                            const std::vector<std::string>& expected) {
    std::vector<Alias> result;
    for (const std::string& name : expected) {
        for (const Alias& alias : aliases) {
            if (alias.short_name == name) {
                result.push_back(alias);
            }
        }
    }
    return result;
}

const std::vector<std::string> sb_order{"AT", "CL", "CR", "EX", "FO", "LE", "LF", "LO",
                                        "NU", "SC", "SE", "SP", "ST", "UP", "XX"};
const std::vector<std::string> lb_order{"AI", "AK", "AL", "AP", "AS", "B2", "BA", "BB", "BK", "CB",
                                        "CJ", "CL", "CM", "CP", "CR", "EB", "EM", "EX", "GL", "H2",
                                        "H3", "HL", "HY", "ID", "IN", "IS", "JL", "JT", "JV", "LF",
                                        "NL", "NS", "NU", "OP", "PO", "PR", "QU", "RI", "SA", "SG",
                                        "SP", "SY", "VF", "VI", "WJ", "XX", "ZW", "ZWJ"};

void generate(const std::filesystem::path& ucd, const std::filesystem::path& output) {
    const Data_File aliases_file(ucd / "PropertyValueAliases.txt");
    const std::vector<Alias> sb_aliases = read_aliases(aliases_file, "SB");
    const std::vector<Alias> lb_aliases = read_aliases(aliases_file, "lb");
    const std::vector<Alias> scripts = read_aliases(aliases_file, "sc");
    std::vector<std::string> sb_names = sb_order;
    std::sort(sb_names.begin(), sb_names.end());
    check_order(sb_aliases, sb_names, "Sentence_Break");
    std::vector<std::string> lb_names = lb_order;
    std::sort(lb_names.begin(), lb_names.end());
    check_order(lb_aliases, lb_names, "Line_Break");
    if (scripts.size() != Script_Count) {
        throw Data_Error("PropertyValueAliases.txt lists " + std::to_string(scripts.size()) +
                         " scripts, the library " + std::to_string(Script_Count));
    }

    std::vector<unsigned> sb(code_point_count, static_cast<unsigned>(SB_Values::SB_XX));
    read_values(Data_File(ucd / "auxiliary" / "SentenceBreakProperty.txt"),
                in_order(sb_aliases, sb_order), sb);

    // Line_Break: XX, except the ranges that default to ID or PR when unlisted.
    std::vector<unsigned> lb(code_point_count, static_cast<unsigned>(LB_Values::LB_XX));
    constexpr std::array<Code_Point_Range, 7> ideographic{{{0x3400, 0x4DBF},
                                                           {0x4E00, 0x9FFF},
                                                           {0xF900, 0xFAFF},
                                                           {0x20000, 0x2FFFD},
                                                           {0x30000, 0x3FFFD},
                                                           {0x1F000, 0x1FAFF},
                                                           {0x1FC00, 0x1FFFD}}};
    for (const Code_Point_Range range : ideographic) {
        std::fill(lb.begin() + range.first, lb.begin() + range.last + 1,
                  static_cast<unsigned>(LB_Values::LB_ID));
    }
    std::fill(lb.begin() + 0x20A0, lb.begin() + 0x20CF + 1,
              static_cast<unsigned>(LB_Values::LB_PR));
    read_values(Data_File(ucd / "LineBreak.txt"), in_order(lb_aliases, lb_order), lb);

    std::vector<unsigned> script(code_point_count);
    {
        const Data_File file(ucd / "Scripts.txt");
        Entry unknown{0, {0, 0}, {}, {}};
        std::fill(script.begin(), script.end(), code_of_name(scripts, "Zzzz", file, unknown));
        read_values(file, scripts, script);
    }

    // Script_Extensions: each distinct set gets a number from 1; unlisted code points have
    // their Script alone (0).
    std::vector<unsigned> extensions(code_point_count, 0);
    std::map<std::vector<unsigned>, unsigned> set_numbers;
    std::vector<std::vector<unsigned>> sets{{}};
    {
        const Data_File file(ucd / "ScriptExtensions.txt");
        file.for_each_entry([&](const Entry& entry) {
            if (entry.fields.size() != 2) {
                throw file.error(entry.line_number, "unexpected number of fields");
            }
            std::vector<unsigned> codes;
            std::istringstream names{std::string(entry.fields[1])};
            std::string name;
            while (names >> name) {
                codes.push_back(code_of_name(scripts, name, file, entry));
            }
            std::sort(codes.begin(), codes.end());
            auto [found, added] = set_numbers.emplace(codes, static_cast<unsigned>(sets.size()));
            if (added) {
                sets.push_back(codes);
            }
            for (char32_t c = entry.range.first; c <= entry.range.last; ++c) {
                extensions[c] = found->second;
            }
        });
    }

    const std::vector<bool> default_ignorable = read_binary_property(
        Data_File(ucd / "DerivedCoreProperties.txt"), "Default_Ignorable_Code_Point");

    std::vector<std::uint32_t> records(code_point_count);
    for (char32_t c = 0; c <= last_code_point; ++c) {
        std::uint32_t raw = 0;
        raw = put(raw, SB_Field, sb[c]);
        raw = put(raw, LB_Field, lb[c]);
        raw = put(raw, Script_Field, script[c]);
        raw = put(raw, Script_Extensions_Field, extensions[c]);
        raw = put(raw, Default_Ignorable_Field, default_ignorable[c]);
        records[c] = raw;
    }

    Page_Packer<std::uint32_t> packer;
    const std::vector<std::size_t> starts = packer.add_table(records);
    if (packer.data().size() > 0x1'0000) {
        throw Data_Error("the secondary data array needs more than 16-bit page starts");
    }
    const std::vector<std::uint16_t> index(starts.begin(), starts.end());
    std::vector<std::uint16_t> set_starts;
    std::vector<std::uint8_t> set_codes;
    for (const auto& set : sets) {
        set_starts.push_back(static_cast<std::uint16_t>(set_codes.size()));
        for (const unsigned code : set) {
            set_codes.push_back(static_cast<std::uint8_t>(code));
        }
    }
    set_starts.push_back(static_cast<std::uint16_t>(set_codes.size()));

    Source_Writer source("qorvi-ucd-secondary-generator",
                         "Segmentation and script properties of the Unicode Character Database "
                         "15.1.0.");
    source.line("#include <qorvi/ucd/internal/secondary_properties.hpp>");
    source.line();
    source.line("namespace Qorvi::Implementation::UCD_Secondary {");
    source.line();
    source.line("namespace {");
    source.line();
    source.array("constexpr std::array<std::uint16_t, " + std::to_string(set_starts.size()) +
                     "> set_starts",
                 std::span<const std::uint16_t>(set_starts), 4, 12);
    source.line();
    source.array("constexpr std::array<std::uint8_t, " + std::to_string(set_codes.size()) +
                     "> set_codes",
                 std::span<const std::uint8_t>(set_codes), 2, 16);
    source.line();
    source.line("} // namespace");
    source.line();
    source.line("static_assert(" + std::to_string(packer.data().size()) +
                " == Secondary_Record_Count, \"the generated data does not fit "
                "Secondary_Data_Table\");");
    source.array("const std::array<std::uint16_t, Secondary_Page_Count> Secondary_Index_Table",
                 std::span(index), 4, 12);
    source.line();
    source.array("const std::array<std::uint32_t, Secondary_Record_Count> Secondary_Data_Table",
                 std::span(packer.data()), 8, 8);
    source.line();
    std::vector<std::uint8_t> ascii_sb;
    for (char32_t c = 0; c < 128; ++c) {
        ascii_sb.push_back(static_cast<std::uint8_t>(sb[c]));
    }
    source.array("const std::array<std::uint8_t, 128> SB_ASCII_Values",
                 std::span<const std::uint8_t>(ascii_sb), 2, 16);
    source.line();
    std::vector<std::uint8_t> ascii_lb;
    for (char32_t c = 0; c < 128; ++c) {
        ascii_lb.push_back(static_cast<std::uint8_t>(lb[c]));
    }
    source.array("const std::array<std::uint8_t, 128> LB_ASCII_Values",
                 std::span<const std::uint8_t>(ascii_lb), 2, 16);
    source.line();
    source.line("const std::span<const std::uint16_t> Script_Set_Starts{set_starts};");
    source.line("const std::span<const std::uint8_t> Script_Set_Codes{set_codes};");
    source.line();
    std::string short_names =
        "const std::array<std::string_view, Script_Count> Script_Short_Names{";
    std::string long_names = "const std::array<std::string_view, Script_Count> Script_Long_Names{";
    for (const Alias& alias : scripts) {
        short_names += "\n    \"" + alias.short_name + "\",";
        long_names += "\n    \"" + alias.long_name + "\",";
    }
    source.line(short_names + "};");
    source.line(long_names + "};");
    source.line();
    source.line("} // namespace Qorvi::Implementation::UCD_Secondary");
    source.save(output);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: qorvi-ucd-secondary-generator UCD_DIRECTORY OUTPUT_CPP\n";
        return 2;
    }
    try {
        generate(argv[1], argv[2]);
    } catch (const std::exception& problem) {
        std::cerr << "qorvi-ucd-secondary-generator: " << problem.what() << '\n';
        return 1;
    }
    return 0;
}
