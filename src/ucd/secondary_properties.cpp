#include <array>
#include <qorvi/ucd/internal/secondary_properties.hpp>

namespace Qorvi::Implementation::UCD_Secondary {

namespace {

constexpr std::array<std::string_view, SB_Count> sb_images{
    "SB_AT", "SB_CL", "SB_CR", "SB_EX", "SB_FO", "SB_LE", "SB_LF", "SB_LO",
    "SB_NU", "SB_SC", "SB_SE", "SB_SP", "SB_ST", "SB_UP", "SB_XX"};

constexpr std::array<std::string_view, LB_Count> lb_images{
    "LB_AI", "LB_AK", "LB_AL", "LB_AP", "LB_AS", "LB_B2", "LB_BA", "LB_BB", "LB_BK", "LB_CB",
    "LB_CJ", "LB_CL", "LB_CM", "LB_CP", "LB_CR", "LB_EB", "LB_EM", "LB_EX", "LB_GL", "LB_H2",
    "LB_H3", "LB_HL", "LB_HY", "LB_ID", "LB_IN", "LB_IS", "LB_JL", "LB_JT", "LB_JV", "LB_LF",
    "LB_NL", "LB_NS", "LB_NU", "LB_OP", "LB_PO", "LB_PR", "LB_QU", "LB_RI", "LB_SA", "LB_SG",
    "LB_SP", "LB_SY", "LB_VF", "LB_VI", "LB_WJ", "LB_XX", "LB_ZW", "LB_ZWJ"};

template <std::size_t N>
std::string_view image_of(unsigned code, const std::array<std::string_view, N>& images) {
    if (code >= N) {
        throw Constraint_Error("enumeration value out of range");
    }
    return images[code];
}

} // namespace

std::string_view Image(SB_Values Value) {
    return image_of(static_cast<unsigned>(Value), sb_images);
}

std::string_view Image(LB_Values Value) {
    return image_of(static_cast<unsigned>(Value), lb_images);
}

} // namespace Qorvi::Implementation::UCD_Secondary
