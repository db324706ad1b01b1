// Script and Script_Extensions of every code point against Scripts.txt and ScriptExtensions.txt,
// and the script names.

#include "ucd_test_files.hpp"

#include <gtest/gtest.h>
#include <qorvi/base.hpp>
#include <qorvi/ucd/scripts.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Qorvi::Characters::Script;
namespace Characters = Qorvi::Characters;

TEST(Scripts, EveryCodePointHasTheScriptOfScriptsTxt) {
    const std::vector<std::string> names = ucd_test::read_values("Scripts.txt", 1, "Unknown");
    ucd_test::Mismatches mismatches;
    for (char32_t c = 0; c <= ucd_test::last_code_point; ++c) {
        const std::string_view found = Characters::Long_Name(Characters::Get_Script(c));
        if (found != names[c]) {
            mismatches.add(c, std::string(found) + " instead of " + names[c]);
        }
    }
    EXPECT_EQ(mismatches.count(), 0u) << mismatches.text();
}

TEST(Scripts, EveryCodePointHasTheScriptExtensionsOfScriptExtensionsTxt) {
    const std::vector<std::string> listed = ucd_test::read_values("ScriptExtensions.txt", 1, "");
    ucd_test::Mismatches mismatches;
    for (char32_t c = 0; c <= ucd_test::last_code_point; ++c) {
        std::set<std::string> expected;
        if (listed[c].empty()) {
            expected.insert(std::string(Characters::Short_Name(Characters::Get_Script(c))));
        } else {
            std::istringstream words(listed[c]);
            std::string word;
            while (words >> word) {
                expected.insert(word);
            }
        }
        std::set<std::string> found;
        for (const Script s : Characters::Get_Script_Extensions(c)) {
            found.insert(std::string(Characters::Short_Name(s)));
            if (!Characters::Has_Script_Extension(c, s)) {
                mismatches.add(c, "Has_Script_Extension disagrees");
            }
        }
        if (found != expected) {
            mismatches.add(c, "other extensions than " + listed[c]);
        }
    }
    EXPECT_EQ(mismatches.count(), 0u) << mismatches.text();
}

TEST(Scripts, NamesAndQueries) {
    EXPECT_EQ(Characters::Get_Script(U'A'), Script::LATIN);
    EXPECT_EQ(Characters::Get_Script(U'\u0416'), Script::CYRILLIC);
    EXPECT_EQ(Characters::Get_Script(U'\u0301'), Script::INHERITED);
    EXPECT_EQ(Characters::Get_Script(U' '), Script::COMMON);
    EXPECT_EQ(Characters::Get_Script(0x10FFFF), Script::UNKNOWN);
    EXPECT_TRUE(Characters::Has_Script_Extension(U'\u3001', Script::HAN));
    EXPECT_FALSE(Characters::Has_Script_Extension(U'\u3001', Script::LATIN));
    EXPECT_EQ(Characters::Get_Script_Extensions(U'a'), std::vector<Script>{Script::LATIN});
    EXPECT_THROW(Characters::Get_Script(0x110000), Qorvi::Constraint_Error);

    EXPECT_EQ(Characters::Image(Script::OLD_ITALIC), "OLD_ITALIC");
    EXPECT_EQ(Characters::Short_Name(Script::OLD_ITALIC), "Ital");
    EXPECT_EQ(Characters::Long_Name(Script::OLD_ITALIC), "Old_Italic");
    EXPECT_EQ(Characters::Script_Value(" old italic "), Script::OLD_ITALIC);
    EXPECT_EQ(Characters::Script_Value("ital"), Script::OLD_ITALIC);
    EXPECT_EQ(Characters::Script_Value("Zyyy"), Script::COMMON);
    EXPECT_THROW(Characters::Script_Value("Klingon"), Qorvi::Constraint_Error);
    EXPECT_THROW(Characters::Image(static_cast<Script>(200)), Qorvi::Constraint_Error);
    // Every value's literal name reads back as that value.
    for (unsigned code = 0; code <= static_cast<unsigned>(Script::UNKNOWN); ++code) {
        const auto value = static_cast<Script>(code);
        EXPECT_EQ(Characters::Script_Value(Characters::Image(value)), value);
        EXPECT_EQ(Characters::Script_Value(Characters::Long_Name(value)), value);
    }
}

} // namespace
