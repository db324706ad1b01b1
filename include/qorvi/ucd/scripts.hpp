// Unicode 15.1 scripts: the Script property of a character (the one script it belongs to, or
// COMMON or INHERITED for characters shared by several) and its Script_Extensions (the scripts it
// is used with). Every query is a pure function over constant tables, safe from any thread.
//
//     if (Get_Script(U'\u0416') == Script::CYRILLIC) ...
//     for (const Script s : Get_Script_Extensions(U'\u3001')) ... // BOPOMOFO, HAN, HANGUL, ...
//
// Code points without a script (unassigned, private use, surrogates, noncharacters) have
// UNKNOWN. A value above 0x10FFFF raises Constraint_Error.
#pragma once

#include <cstdint>
#include <qorvi/base.hpp>
#include <string_view>
#include <vector>

namespace Qorvi::Characters {

// The scripts of Unicode 15.1, named after their long property value names, in the order of
// their four-letter short names (Adlm, Aghb, Ahom, Arab, ...; COMMON is Zyyy, INHERITED Zinh
// and UNKNOWN Zzzz, the last three).
enum class Script : std::uint8_t {
    ADLAM,
    CAUCASIAN_ALBANIAN,
    AHOM,
    ARABIC,
    IMPERIAL_ARAMAIC,
    ARMENIAN,
    AVESTAN,
    BALINESE,
    BAMUM,
    BASSA_VAH,
    BATAK,
    BENGALI,
    BHAIKSUKI,
    BOPOMOFO,
    BRAHMI,
    BRAILLE,
    BUGINESE,
    BUHID,
    CHAKMA,
    CANADIAN_ABORIGINAL,
    CARIAN,
    CHAM,
    CHEROKEE,
    CHORASMIAN,
    COPTIC,
    CYPRO_MINOAN,
    CYPRIOT,
    CYRILLIC,
    DEVANAGARI,
    DIVES_AKURU,
    DOGRA,
    DESERET,
    DUPLOYAN,
    EGYPTIAN_HIEROGLYPHS,
    ELBASAN,
    ELYMAIC,
    ETHIOPIC,
    GEORGIAN,
    GLAGOLITIC,
    GUNJALA_GONDI,
    MASARAM_GONDI,
    GOTHIC,
    GRANTHA,
    GREEK,
    GUJARATI,
    GURMUKHI,
    HANGUL,
    HAN,
    HANUNOO,
    HATRAN,
    HEBREW,
    HIRAGANA,
    ANATOLIAN_HIEROGLYPHS,
    PAHAWH_HMONG,
    NYIAKENG_PUACHUE_HMONG,
    KATAKANA_OR_HIRAGANA,
    OLD_HUNGARIAN,
    OLD_ITALIC,
    JAVANESE,
    KAYAH_LI,
    KATAKANA,
    KAWI,
    KHAROSHTHI,
    KHMER,
    KHOJKI,
    KHITAN_SMALL_SCRIPT,
    KANNADA,
    KAITHI,
    TAI_THAM,
    LAO,
    LATIN,
    LEPCHA,
    LIMBU,
    LINEAR_A,
    LINEAR_B,
    LISU,
    LYCIAN,
    LYDIAN,
    MAHAJANI,
    MAKASAR,
    MANDAIC,
    MANICHAEAN,
    MARCHEN,
    MEDEFAIDRIN,
    MENDE_KIKAKUI,
    MEROITIC_CURSIVE,
    MEROITIC_HIEROGLYPHS,
    MALAYALAM,
    MODI,
    MONGOLIAN,
    MRO,
    MEETEI_MAYEK,
    MULTANI,
    MYANMAR,
    NAG_MUNDARI,
    NANDINAGARI,
    OLD_NORTH_ARABIAN,
    NABATAEAN,
    NEWA,
    NKO,
    NUSHU,
    OGHAM,
    OL_CHIKI,
    OLD_TURKIC,
    ORIYA,
    OSAGE,
    OSMANYA,
    OLD_UYGHUR,
    PALMYRENE,
    PAU_CIN_HAU,
    OLD_PERMIC,
    PHAGS_PA,
    INSCRIPTIONAL_PAHLAVI,
    PSALTER_PAHLAVI,
    PHOENICIAN,
    MIAO,
    INSCRIPTIONAL_PARTHIAN,
    REJANG,
    HANIFI_ROHINGYA,
    RUNIC,
    SAMARITAN,
    OLD_SOUTH_ARABIAN,
    SAURASHTRA,
    SIGNWRITING,
    SHAVIAN,
    SHARADA,
    SIDDHAM,
    KHUDAWADI,
    SINHALA,
    SOGDIAN,
    OLD_SOGDIAN,
    SORA_SOMPENG,
    SOYOMBO,
    SUNDANESE,
    SYLOTI_NAGRI,
    SYRIAC,
    TAGBANWA,
    TAKRI,
    TAI_LE,
    NEW_TAI_LUE,
    TAMIL,
    TANGUT,
    TAI_VIET,
    TELUGU,
    TIFINAGH,
    TAGALOG,
    THAANA,
    THAI,
    TIBETAN,
    TIRHUTA,
    TANGSA,
    TOTO,
    UGARITIC,
    VAI,
    VITHKUQI,
    WARANG_CITI,
    WANCHO,
    OLD_PERSIAN,
    CUNEIFORM,
    YEZIDI,
    YI,
    ZANABAZAR_SQUARE,
    INHERITED,
    COMMON,
    UNKNOWN,
};

// The script of Item.
QORVI_API Script Get_Script(char32_t Item);

// The Script_Extensions of Item, in the order of the enumeration: the scripts it is used with,
// or its Script alone when the data lists none.
QORVI_API std::vector<Script> Get_Script_Extensions(char32_t Item);

// Whether Value is among the Script_Extensions of Item.
QORVI_API bool Has_Script_Extension(char32_t Item, Script Value);

// The literal name ("CYRILLIC"), the short name ("Cyrl") and the long name ("Cyrillic") of a
// script; Constraint_Error for a value outside the enumeration.
QORVI_API std::string_view Image(Script Value);
QORVI_API std::string_view Short_Name(Script Value);
QORVI_API std::string_view Long_Name(Script Value);

// The script named Text: its short, long or literal name, letter case and surrounding spaces
// ignored; any other text raises Constraint_Error.
QORVI_API Script Script_Value(std::string_view Text);

} // namespace Qorvi::Characters
