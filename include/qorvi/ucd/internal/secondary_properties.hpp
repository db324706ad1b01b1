// Internal: not part of the stable interface; it may change in any release.
// The segmentation and script property table: a second packed 32-bit record per code point
// (Sentence_Break, Line_Break, Script, Script_Extensions, Default_Ignorable_Code_Point), reached
// through its own page index like the core table. The records are generated at build time from
// the Unicode Character Database 15.1.0 (tools/ucd); Get_Secondary_Data is inline: two
// dependent table reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <qorvi/base.hpp>
#include <qorvi/ucd/internal/core_properties.hpp>
#include <span>
#include <string_view>

namespace Qorvi::Implementation::UCD_Secondary {

// Sentence_Break, in the order of the short aliases (ATerm, Close, CR, Extend, Format, OLetter,
// LF, Lower, Numeric, SContinue, Sep, Sp, STerm, Upper, Other).
enum class SB_Values : std::uint8_t {
    SB_AT,
    SB_CL,
    SB_CR,
    SB_EX,
    SB_FO,
    SB_LE,
    SB_LF,
    SB_LO,
    SB_NU,
    SB_SC,
    SB_SE,
    SB_SP,
    SB_ST,
    SB_UP,
    SB_XX
};
inline constexpr unsigned SB_Count = 15;

// Line_Break, in the order of the short aliases.
enum class LB_Values : std::uint8_t {
    LB_AI,
    LB_AK,
    LB_AL,
    LB_AP,
    LB_AS,
    LB_B2,
    LB_BA,
    LB_BB,
    LB_BK,
    LB_CB,
    LB_CJ,
    LB_CL,
    LB_CM,
    LB_CP,
    LB_CR,
    LB_EB,
    LB_EM,
    LB_EX,
    LB_GL,
    LB_H2,
    LB_H3,
    LB_HL,
    LB_HY,
    LB_ID,
    LB_IN,
    LB_IS,
    LB_JL,
    LB_JT,
    LB_JV,
    LB_LF,
    LB_NL,
    LB_NS,
    LB_NU,
    LB_OP,
    LB_PO,
    LB_PR,
    LB_QU,
    LB_RI,
    LB_SA,
    LB_SG,
    LB_SP,
    LB_SY,
    LB_VF,
    LB_VI,
    LB_WJ,
    LB_XX,
    LB_ZW,
    LB_ZWJ
};
inline constexpr unsigned LB_Count = 48;

// The texts of the enumeration literals ("SB_AT", "LB_AL", ...).
QORVI_API std::string_view Image(SB_Values Value);
QORVI_API std::string_view Image(LB_Values Value);

// The number of Script values: codes 0 .. Script_Count - 1 in the order of the short names
// (Adlm, Aghb, ...), as Qorvi::Characters::Script lists them.
inline constexpr unsigned Script_Count = 165;

// One field of the packed record, as in the core table.
using UCD_Core::Core_Data_Field;

inline constexpr Core_Data_Field SB_Field{0, 4};
inline constexpr Core_Data_Field LB_Field{4, 6};
inline constexpr Core_Data_Field Script_Field{10, 8};
// 0: the Script_Extensions are the Script alone; n > 0: the set Script_Extension_Sets[n].
inline constexpr Core_Data_Field Script_Extensions_Field{18, 8};
inline constexpr Core_Data_Field Default_Ignorable_Field{26, 1};

struct Secondary_Data_Record {
    std::uint32_t Raw;

    constexpr SB_Values SB() const noexcept { return static_cast<SB_Values>(SB_Field.Get(Raw)); }
    constexpr LB_Values LB() const noexcept { return static_cast<LB_Values>(LB_Field.Get(Raw)); }
    constexpr unsigned Script() const noexcept { return Script_Field.Get(Raw); }
    constexpr unsigned Script_Extensions() const noexcept {
        return Script_Extensions_Field.Get(Raw);
    }
    constexpr bool Default_Ignorable() const noexcept {
        return Default_Ignorable_Field.Get(Raw) != 0;
    }
};

inline constexpr std::size_t Secondary_Page_Count = 4'352;
inline constexpr std::size_t Secondary_Record_Count = 46'592;

// Generated tables (defined in the generated source of the build tree): the page index, the
// records, and the script sets of Script_Extensions (Set_Starts[n] .. Set_Starts[n + 1] - 1 in
// Set_Scripts hold the script codes of set n; set 0 is empty).
extern QORVI_API const std::array<std::uint16_t, Secondary_Page_Count> Secondary_Index_Table;
extern QORVI_API const std::array<std::uint32_t, Secondary_Record_Count> Secondary_Data_Table;
// The Sentence_Break and Line_Break values of the ASCII characters, for the walks' quick paths.
extern QORVI_API const std::array<std::uint8_t, 128> SB_ASCII_Values;
extern QORVI_API const std::array<std::uint8_t, 128> LB_ASCII_Values;
extern QORVI_API const std::span<const std::uint16_t> Script_Set_Starts;
extern QORVI_API const std::span<const std::uint8_t> Script_Set_Codes;
// The short and long names of the scripts, by code.
extern QORVI_API const std::array<std::string_view, Script_Count> Script_Short_Names;
extern QORVI_API const std::array<std::string_view, Script_Count> Script_Long_Names;

// The record of code point Code (0 .. 0x10FFFF; Constraint_Error above).
inline Secondary_Data_Record Get_Secondary_Data(char32_t Code) {
    if (Code > UCD_Core::Last_Code_Point) [[unlikely]] {
        UCD_Core::Raise_Code_Point_Out_Of_Range();
    }
    const std::size_t position = std::size_t{Secondary_Index_Table[Code >> 8]} + (Code & 0xFFu);
    if (position >= Secondary_Data_Table.size()) [[unlikely]] {
        UCD_Core::Raise_Corrupted_Table();
    }
    return Secondary_Data_Record{Secondary_Data_Table[position]};
}

} // namespace Qorvi::Implementation::UCD_Secondary
