// Formatting a Virtual_String with the {fmt} library (optional: include this header only where
// {fmt} is available, and link fmt::fmt). The string formats as its UTF-8 text, with the
// formatting options of a string view (fill, alignment, width and precision).
//
//     #include <qorvi/strings/fmt.hpp>
//     const Virtual_String name = "K\u00F6ln";
//     fmt::format("[{:>8}]", name);   // "[    Köln]"
//
// <qorvi/all.hpp> does not include it, so that the library's headers never need {fmt}.
#pragma once

#include <fmt/format.h>
#include <qorvi/strings/virtual_string.hpp>
#include <string_view>

#ifndef QORVI_DOCUMENTATION // the reference generator cannot place this specialization
template <typename Char_Type>
struct fmt::formatter<Qorvi::Strings::Virtual_String, Char_Type>
    : fmt::formatter<fmt::basic_string_view<Char_Type>, Char_Type> {
    static_assert(std::is_same_v<Char_Type, char>, "Virtual_String formats into char output");

    template <typename Format_Context>
    auto format(const Qorvi::Strings::Virtual_String& Item, Format_Context& Context) const
        -> decltype(Context.out()) {
        const std::string_view text = Item.UTF8_View();
        return fmt::formatter<fmt::basic_string_view<Char_Type>, Char_Type>::format(
            fmt::basic_string_view<Char_Type>(text.data(), text.size()), Context);
    }
};
#endif
