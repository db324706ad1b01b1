// The validators (the state machine and the block checks of each processor extension present)
// against a reference made of the checked Decode, one sequence at a time: the same prefix size
// (the offset of the first ill-formed unit), the same character count and the same copy, on
// random text of every length around the block sizes, with every single-unit corruption, every
// truncation and every two- and three-unit pattern placed across a block boundary.

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <qorvi/strings/internal/utf8_encoding.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Qorvi::Implementation::UTF8_Encoding;
using Qorvi::UTF8_Code_Unit_Offset;
using Units = std::vector<UTF8_Code_Unit>;

Well_Formed_Prefix Reference(const Units& Data) {
    Well_Formed_Prefix result;
    UTF8_Code_Unit_Offset index = 0;
    while (static_cast<std::size_t>(index) < Data.size()) {
        bool success = true;
        Qorvi::Virtual_Character code = 0;
        UTF8_Decode_Error error = UTF8_Decode_Error::NONE;
        Decode(Data, index, success, code, error);
        if (!success) {
            break;
        }
        result.Characters += 1;
    }
    result.Size = static_cast<std::size_t>(index);
    return result;
}

std::vector<Validator> Available_Paths() {
    std::vector<Validator> paths;
    for (const Validator path : {Validator::SCALAR, Validator::SSSE3, Validator::AVX2}) {
        if (Is_Available(path)) {
            paths.push_back(path);
        }
    }
    return paths;
}

std::string Hex(const Units& Data) {
    std::string text;
    for (const UTF8_Code_Unit unit : Data) {
        static constexpr char digits[] = "0123456789ABCDEF";
        text += digits[unit >> 4];
        text += digits[unit & 15];
        text += ' ';
    }
    return text;
}

// Every path, checking only and copying, agrees with the reference on Data. Returns the number
// of disagreements (each one reported).
int Compare_All(const Units& Data) {
    static const std::vector<Validator> paths = Available_Paths();
    const Well_Formed_Prefix expected = Reference(Data);
    int failures = 0;
    // The source and the copy lie in blocks of exactly the size of the data, so that
    // AddressSanitizer sees any load or store past them.
    const auto source = std::make_unique<UTF8_Code_Unit[]>(Data.size());
    std::copy(Data.begin(), Data.end(), source.get());
    for (const Validator path : paths) {
        const Well_Formed_Prefix checked =
            Copy_Well_Formed_Prefix(path, source.get(), Data.size(), nullptr);
        const auto target = std::make_unique<UTF8_Code_Unit[]>(Data.size());
        const Well_Formed_Prefix copied =
            Copy_Well_Formed_Prefix(path, source.get(), Data.size(), target.get());
        const bool same_copy = std::equal(
            Data.begin(), Data.begin() + static_cast<std::ptrdiff_t>(copied.Size), target.get());
        if (checked.Size != expected.Size || checked.Characters != expected.Characters ||
            copied.Size != expected.Size || copied.Characters != expected.Characters ||
            !same_copy) {
            ++failures;
            ADD_FAILURE() << "path " << static_cast<int>(path) << " on " << Data.size()
                          << " units [" << Hex(Data) << "]: expected " << expected.Size << "/"
                          << expected.Characters << ", checked " << checked.Size << "/"
                          << checked.Characters << ", copied " << copied.Size << "/"
                          << copied.Characters << (same_copy ? "" : ", copy differs");
        }
        if (failures > 20) {
            break;
        }
    }
    return failures;
}

// Random well-formed text of Size units or a little more: mostly of one character length, so
// that runs of two-, three- and four-unit characters meet the block boundaries at every phase.
Units Random_Text(std::mt19937& Random, std::size_t Size) {
    Units text;
    const auto below = [&Random](std::uint32_t Limit) {
        return static_cast<char32_t>(Random() % Limit);
    };
    const auto main_length = 1 + below(4);
    while (text.size() < Size) {
        const char32_t length = below(4) == 0 ? 1 + below(4) : main_length;
        char32_t code = 0;
        switch (length) {
        case 1:
            code = below(0x80);
            break;
        case 2:
            code = 0x80 + below(0x800 - 0x80);
            break;
        case 3:
            do {
                code = 0x800 + below(0x10000 - 0x800);
            } while (code >= 0xD800 && code <= 0xDFFF);
            break;
        default:
            code = 0x10000 + below(0x110000 - 0x10000);
            break;
        }
        UTF8_Code_Unit units[4];
        const auto count = Encode(code, units);
        text.insert(text.end(), units, units + count);
    }
    return text;
}

TEST(UTF8_Validation, AllPathsAgreeOnRandomTextWithEveryCorruption) {
    // Values that break a sequence in every way: stray continuations, overlong leads, the leads
    // whose second unit is restricted (E0, ED, F0, F4), leads above F4, and ASCII in the middle
    // of a sequence.
    constexpr std::array<UTF8_Code_Unit, 12> bad = {0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xE0,
                                                    0xED, 0xF0, 0xF4, 0xF5, 0xFF, 0x41};
    std::mt19937 random(20260101);
    int failures = 0;
    for (std::size_t size = 0; size <= 300 && failures == 0; ++size) {
        const Units text = Random_Text(random, size);
        failures += Compare_All(text);
        for (std::size_t cut = 0; cut < text.size(); ++cut) {
            failures +=
                Compare_All(Units(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cut)));
        }
        for (std::size_t at = 0; at < text.size() && failures == 0; ++at) {
            for (std::size_t k = 0; k < 3; ++k) {
                Units corrupted = text;
                corrupted[at] = bad[(at * 3 + k + size) % bad.size()];
                failures += Compare_All(corrupted);
            }
        }
    }
}

TEST(UTF8_Validation, AllPathsAgreeOnEveryPatternAcrossABlockBoundary) {
    // Two and three units of every value (the third from a set that covers every class), placed
    // so that they straddle the boundary of 16-, 32- and 64-unit blocks, with ASCII around, and
    // then with well-formed three-unit characters around.
    constexpr std::array<UTF8_Code_Unit, 10> thirds = {0x00, 0x7F, 0x80, 0x8F, 0x90,
                                                       0x9F, 0xA0, 0xBF, 0xC2, 0xF0};
    int failures = 0;
    for (const std::size_t before : {63U, 62U}) {
        for (unsigned first = 0x80; first < 0x100 && failures == 0; ++first) {
            for (unsigned second = 0; second < 0x100; ++second) {
                for (const UTF8_Code_Unit third : thirds) {
                    Units text(before, 'a');
                    text.push_back(static_cast<UTF8_Code_Unit>(first));
                    text.push_back(static_cast<UTF8_Code_Unit>(second));
                    text.push_back(third);
                    text.insert(text.end(), 70, 'b');
                    failures += Compare_All(text);
                }
            }
        }
    }
    // Surrogates, overlong forms and values above U+10FFFF in the middle of CJK-like text and
    // at its end, at every offset around a 64-unit boundary.
    const std::vector<Units> wrong = {{0xED, 0xA0, 0x80},
                                      {0xED, 0xBF, 0xBF},
                                      {0xC0, 0xAF},
                                      {0xE0, 0x80, 0xAF},
                                      {0xF0, 0x80, 0x80, 0xAF},
                                      {0xF4, 0x90, 0x80, 0x80},
                                      {0xF7, 0xBF, 0xBF, 0xBF},
                                      {0xF8, 0x88, 0x80, 0x80, 0x80}};
    for (const Units& sequence : wrong) {
        for (std::size_t at = 50; at < 140; ++at) {
            Units text;
            while (text.size() < at) {
                text.insert(text.end(), {0xE3, 0x81, 0x82});
            }
            text.resize(at, 'x');
            text.insert(text.end(), sequence.begin(), sequence.end());
            failures += Compare_All(text);
            text.insert(text.end(), 100, 'y');
            failures += Compare_All(text);
        }
    }
}

} // namespace
