// Formatting Virtual_String with {fmt} (built only when {fmt} is found).
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <qorvi/strings/fmt.hpp>
#include <string>

namespace {

using Qorvi::Strings::Virtual_String;

TEST(Fmt_Formatter, FormatsTheTextWithStringViewOptions) {
    const Virtual_String city(u8"K\u00F6ln");
    EXPECT_EQ(fmt::format("{}", city), "K\xC3\xB6ln");
    EXPECT_EQ(fmt::format("[{:>6}]", city), "[  K\xC3\xB6ln]");
    EXPECT_EQ(fmt::format("[{:*<6}]", city), "[K\xC3\xB6ln**]");
    // Precision counts code points: "K" and "ö", never half of "ö".
    EXPECT_EQ(fmt::format("{:.2}", city), "K\xC3\xB6");
    EXPECT_EQ(fmt::format("<{}>", Virtual_String()), "<>");
    const Virtual_String long_text(std::string(100, 'x'));
    EXPECT_EQ(fmt::format("{}", long_text), std::string(100, 'x'));
    EXPECT_THROW((void)fmt::format(fmt::runtime("{:d}"), city), fmt::format_error);
}

} // namespace
