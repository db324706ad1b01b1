#include "packed_indexes.hpp"

#include <qorvi/converters/internal/decoder_output.hpp>
#include <qorvi/converters/internal/gb18030_index.hpp>
#include <qorvi/converters/internal/jis0208_index.hpp>
#include <vector>

namespace Qorvi::Implementation::Packed_Indexes {

namespace {

namespace Decoders = Qorvi::Strings::Converters::Decoders;

std::uint32_t Pack(std::uint32_t Code) noexcept {
    return Code == 0 ? 0 : Decoder_Output::Pack_BMP_Character(Code);
}

template <typename Code_Of>
std::vector<std::uint32_t> Build(std::uint32_t Size, Code_Of Code) {
    std::vector<std::uint32_t> table(Size);
    for (std::uint32_t pointer = 0; pointer < Size; ++pointer) {
        table[pointer] = Pack(Code(pointer));
    }
    return table;
}

} // namespace

const std::uint32_t* Shift_JIS_UTF8() noexcept {
    static const std::vector<std::uint32_t> table =
        Build(Decoders::Index_JIS0208::Table_Size, [](std::uint32_t pointer) -> std::uint32_t {
            return Decoders::Index_JIS0208::Shift_JIS_Code_Point(pointer);
        });
    return table.data();
}

const std::uint32_t* EUC_JP_UTF8() noexcept {
    static const std::vector<std::uint32_t> table =
        Build(Decoders::Index_JIS0208::Table_Size,
              [](std::uint32_t pointer) { return Decoders::Index_JIS0208::Table[pointer]; });
    return table.data();
}

const std::uint32_t* GB18030_UTF8() noexcept {
    static const std::vector<std::uint32_t> table =
        Build(Decoders::GB18030::Indices::Table_Size, [](std::uint32_t pointer) -> std::uint32_t {
            return Decoders::GB18030::Indices::Table[pointer];
        });
    return table.data();
}

} // namespace Qorvi::Implementation::Packed_Indexes
