#include <qorvi/strings/abstract_cursor.hpp>
#include <qorvi/strings/internal/referrers.hpp>
#include <qorvi/strings/virtual_string.hpp>

namespace Qorvi::Strings::Cursors {

Abstract_Cursor::~Abstract_Cursor() = default;

const Cursor* Abstract_Cursor::Stored_Position(bool) const noexcept {
    return nullptr;
}

} // namespace Qorvi::Strings::Cursors

namespace Qorvi::Strings::Cursors::Internals {

struct Stored_Position_Access {
    static const Cursor& Get(const Abstract_Cursor& Self, bool Last) {
        const Cursor* position = Self.Stored_Position(Last);
        if (position == nullptr) {
            throw Program_Error("cursor class not supported by string operations");
        }
        return *position;
    }
};

const Cursor& First_Cursor_Access_Constant(const Abstract_Cursor& Self) {
    return Stored_Position_Access::Get(Self, false);
}

const Cursor& Last_Cursor_Access_Constant(const Abstract_Cursor& Self) {
    return Stored_Position_Access::Get(Self, true);
}

bool Is_Owner(const Abstract_Cursor& Self, const Virtual_String& Owner) {
    using Implementation::Referrers::Referal_Base;
    using Implementation::Referrers::Referal_Limited_Base;
    const Implementation::Referrers::Magic_String_Base* owner = &Owner;
    if (const auto* copyable = dynamic_cast<const Referal_Base*>(&Self)) {
        return copyable->Owner() == owner;
    }
    if (const auto* limited = dynamic_cast<const Referal_Limited_Base*>(&Self)) {
        return limited->Owner() == owner;
    }
    throw Program_Error("cursor class not supported: not attached through a referrer");
}

} // namespace Qorvi::Strings::Cursors::Internals
