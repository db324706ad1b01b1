#include <cstdint>
#include <exception>
#include <qorvi/strings/internal/referrers.hpp>
#include <qorvi/strings/virtual_string.hpp>
#include <thread>
#include <type_traits>

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace Qorvi::Implementation::Referrers {

// The list operations are the same for both kinds of referrer. The owner keeps one list per
// kind; this template holds the operations once and picks the list heads by kind.
namespace {

// Guards one change of a string's referrer lists.
//
// Nearly every string has its cursors attached and detached by one thread only, and a locked
// instruction costs more than the rest of an attach and detach together. So the lists belong to
// the first thread that attaches anything (it claims them with one compare-and-swap for the
// string's lifetime); that thread changes them with plain stores, marking itself busy for the
// duration. The first change by any other thread takes the lists over for good: under the lock
// it marks them shared, runs a process-wide memory barrier (membarrier), and waits until the
// holder is not busy. This is the asymmetric form of Dekker's protocol: the holder stores its
// busy mark and then reads the holder field with no fence of its own, and the barrier makes that
// safe, because it runs a full fence on every thread of the process. Either the holder's read
// came after the barrier and sees the lists shared, or its busy mark is visible to the thread
// taking over, which then waits. From then on every change, by any thread, holds the lock.
//
// Where membarrier is not available (other systems, kernels without it, or ThreadSanitizer,
// which cannot see its fences), strings are shared from their first attach and always locked.
constexpr std::uintptr_t Unclaimed = 0;
constexpr std::uintptr_t Shared = 1;

// A value for each live thread, never 0 or 1: the address of a thread-local object.
[[gnu::tls_model("initial-exec")]] thread_local char thread_token;

std::uintptr_t this_thread_token() noexcept {
    return reinterpret_cast<std::uintptr_t>(&thread_token);
}

#if defined(__SANITIZE_THREAD__)
#define QORVI_PROCESS_BARRIER 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QORVI_PROCESS_BARRIER 0
#endif
#endif
#if !defined(QORVI_PROCESS_BARRIER) && defined(__linux__)
#define QORVI_PROCESS_BARRIER 1
#endif

#if QORVI_PROCESS_BARRIER
// Registered once per process; false when the kernel refuses (then nothing is ever claimed).
bool process_barrier_available() noexcept {
    static const bool available =
        syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    return available;
}

void process_barrier() noexcept {
    // Cannot fail once registered.
    syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
}
#else
bool process_barrier_available() noexcept {
    return false;
}

void process_barrier() noexcept {}
#endif

// The locked way: takes the lock, and takes the lists over when another thread holds them.
// Out of line, so that the holder's way stays a few instructions.
[[gnu::noinline, gnu::cold]] void lock_lists(std::atomic<std::uintptr_t>& Holder,
                                             std::atomic<bool>& Busy,
                                             std::atomic_flag& Lock) noexcept {
    while (Lock.test_and_set(std::memory_order_acquire)) {
        for (int spin = 0; Lock.test(std::memory_order_relaxed); ++spin) {
            if (spin >= 64) {
                std::this_thread::yield();
            }
        }
    }
    if (Holder.load(std::memory_order_relaxed) != Shared) {
        // Held by another thread: take the lists over.
        Holder.store(Shared, std::memory_order_relaxed);
        process_barrier();
        while (Busy.load(std::memory_order_acquire)) {
            std::this_thread::yield();
        }
    }
}

// Claims the lists of a string that never had a referrer: for this thread, or shared at once
// when the barrier is not available. Returns the holder after the attempt.
[[gnu::noinline]] std::uintptr_t claim_lists(std::atomic<std::uintptr_t>& Holder,
                                             std::uintptr_t Me) noexcept {
    std::uintptr_t holder = Unclaimed;
    const std::uintptr_t claim = process_barrier_available() ? Me : Shared;
    if (Holder.compare_exchange_strong(holder, claim, std::memory_order_acquire,
                                       std::memory_order_relaxed)) {
        return claim;
    }
    return holder;
}

class List_Guard {
public:
    List_Guard(std::atomic<std::uintptr_t>& Holder, std::atomic<bool>& Busy,
               std::atomic_flag& Lock) noexcept {
        const std::uintptr_t me = this_thread_token();
        std::uintptr_t holder = Holder.load(std::memory_order_relaxed);
        if (holder == Unclaimed) [[unlikely]] {
            holder = claim_lists(Holder, me);
        }
        if (holder == me) [[likely]] {
            Busy.store(true, std::memory_order_relaxed);
            // No fence: a thread taking the lists over supplies it (see above). The compiler
            // must still keep the store before the read.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (Holder.load(std::memory_order_relaxed) == me) [[likely]] {
                std::atomic_signal_fence(std::memory_order_seq_cst);
                busy = &Busy;
                return;
            }
            Busy.store(false, std::memory_order_release);
        }
        lock = &Lock;
        lock_lists(Holder, Busy, Lock);
    }
    List_Guard(const List_Guard&) = delete;
    List_Guard& operator=(const List_Guard&) = delete;
    ~List_Guard() {
        if (busy != nullptr) [[likely]] {
            busy->store(false, std::memory_order_release);
        } else {
            lock->clear(std::memory_order_release);
        }
    }

private:
    std::atomic<bool>* busy = nullptr;
    std::atomic_flag* lock = nullptr;
};

} // namespace

template <typename Referrer>
struct List_Of {
    static Referrer*& First(Magic_String_Base& owner) {
        if constexpr (std::is_same_v<Referrer, Referal_Base>) {
            return owner.First_Referal;
        } else {
            return owner.First_Limited;
        }
    }

    static Referrer*& Last(Magic_String_Base& owner) {
        if constexpr (std::is_same_v<Referrer, Referal_Base>) {
            return owner.Last_Referal;
        } else {
            return owner.Last_Limited;
        }
    }

    static void Connect(Referrer& self, Magic_String_Access owner) {
        if (owner == nullptr) {
            throw Constraint_Error("referrer connected to no string");
        }
        const List_Guard guard(owner->Lists_Holder, owner->Lists_Busy, owner->Lists_Lock);
        Referrer*& first = First(*owner);
        Referrer*& last = Last(*owner);
        if (first != nullptr && last == nullptr) {
            throw Constraint_Error("referrer list is inconsistent");
        }
        self.Owner_Access = owner;
        self.Previous = last;
        self.Next = nullptr;
        if (last == nullptr) {
            first = &self;
        } else {
            last->Next = &self;
        }
        last = &self;
    }

    static void Disconnect(Referrer& self) noexcept {
        Magic_String_Access owner = self.Owner_Access;
        if (owner == nullptr) {
            return;
        }
        const List_Guard guard(owner->Lists_Holder, owner->Lists_Busy, owner->Lists_Lock);
        Referrer*& first = First(*owner);
        Referrer*& last = Last(*owner);
        if (first == &self) {
            first = self.Next;
        }
        if (last == &self) {
            last = self.Previous;
        }
        if (self.Previous != nullptr) {
            self.Previous->Next = self.Next;
        }
        if (self.Next != nullptr) {
            self.Next->Previous = self.Previous;
        }
        self.Owner_Access = nullptr;
        self.Next = nullptr;
        self.Previous = nullptr;
    }

    static void Emancipate(Magic_String_Base& owner) noexcept {
        Referrer*& first = First(owner);
        while (first != nullptr) {
            Referrer* item = first;
            item->Invalidate();
            Disconnect(*item);
        }
    }

    static void Notify(Magic_String_Base& owner, const Cursor& start, const Cursor_Offset& removed,
                       const Cursor_Offset& inserted, std::exception_ptr& failure) noexcept {
        Referrer* item = First(owner);
        while (item != nullptr) {
            // Read the link first: the element may detach itself during the call.
            Referrer* next = item->Next;
            try {
                item->String_Modified(start, removed, inserted);
            } catch (...) {
                if (!failure) {
                    failure = std::current_exception();
                }
            }
            item = next;
        }
    }

    static Virtual_String_Access Get_Owner(const Referrer& self) {
        if (self.Owner_Access == nullptr) {
            return nullptr;
        }
        auto* result = dynamic_cast<Qorvi::Strings::Virtual_String*>(self.Owner_Access);
        if (result == nullptr) {
            throw Constraint_Error("referrer owner is not a Virtual_String");
        }
        return result;
    }
};

using Referals = List_Of<Referal_Base>;
using Limited_Referals = List_Of<Referal_Limited_Base>;

// Magic_String_Base

void Magic_String_Base::Emancipate_Referrers() noexcept {
    Referals::Emancipate(*this);
    Limited_Referals::Emancipate(*this);
}

// Referal_Base

Referal_Base::Referal_Base(const Referal_Base& Source) noexcept {
    if (Source.Owner_Access != nullptr) {
        Referals::Connect(*this, Source.Owner_Access);
    }
}

Referal_Base& Referal_Base::operator=(const Referal_Base& Source) noexcept {
    if (this != &Source) {
        if (Owner_Access != nullptr) {
            Invalidate();
            Referals::Disconnect(*this);
        }
        if (Source.Owner_Access != nullptr) {
            Referals::Connect(*this, Source.Owner_Access);
        }
    }
    return *this;
}

Referal_Base::~Referal_Base() {
    Referals::Disconnect(*this);
}

// Referal_Limited_Base

Referal_Limited_Base::~Referal_Limited_Base() {
    Limited_Referals::Disconnect(*this);
}

// List operations

void Connect(Referal_Base& Self, Magic_String_Access Owner) {
    Referals::Connect(Self, Owner);
}
void Connect(Referal_Limited_Base& Self, Magic_String_Access Owner) {
    Limited_Referals::Connect(Self, Owner);
}

void Disconnect(Referal_Base& Self) noexcept {
    Referals::Disconnect(Self);
}
void Disconnect(Referal_Limited_Base& Self) noexcept {
    Limited_Referals::Disconnect(Self);
}

void Reconnect(Referal_Limited_Base& Self, Magic_String_Access Owner) {
    if (Owner == Self.Owner()) {
        return;
    }
    Limited_Referals::Disconnect(Self);
    if (Owner != nullptr) {
        Limited_Referals::Connect(Self, Owner);
    }
}

Virtual_String_Access Get_Owner(const Referal_Base& Self) {
    return Referals::Get_Owner(Self);
}
Virtual_String_Access Get_Owner(const Referal_Limited_Base& Self) {
    return Limited_Referals::Get_Owner(Self);
}

void Notify_String_Modified(Magic_String_Base& Self, const Cursor& Start,
                            const Cursor_Offset& Removed, const Cursor_Offset& Inserted) {
    std::exception_ptr failure;
    Limited_Referals::Notify(Self, Start, Removed, Inserted, failure);
    Referals::Notify(Self, Start, Removed, Inserted, failure);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace Qorvi::Implementation::Referrers
