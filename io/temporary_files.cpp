// The registry of temporary files and the signal handlers that remove them.
#include "temporary_files.h"

#include <atomic>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace vsq::io {

namespace {

// A signal handler may only use async-signal-safe calls and must not allocate: the paths live
// in a fixed array, and each slot's state is a lock-free atomic.
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSlots = 16;          // temporary files written at the same time
constexpr size_t kPathBytes = 4096; // PATH_MAX on Linux, final null included

enum SlotState : int { kFree = 0, kFilling, kReady };

struct Slot {
    std::atomic<int> state{kFree};
    char path[kPathBytes];
};

Slot temporaries[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeTemporariesAndEnd(int signal)
{
    for (Slot& slot : temporaries)
        if (slot.state.load(std::memory_order_acquire) == kReady)
            ::unlink(slot.path);
    // The default action again, raised anew: the signal is held until this handler returns,
    // then ends the program as it would have without the handler.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

sigset_t heldSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals)
        sigaddset(&set, signal);
    return set;
}

} // namespace

void removeTemporariesOnSignals()
{
    static const bool installed = [] {
        for (int signal : kSignals) {
            struct sigaction previous {};
            if (::sigaction(signal, nullptr, &previous) != 0)
                continue;
            if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL)
                continue;
            struct sigaction action {};
            action.sa_handler = removeTemporariesAndEnd;
            action.sa_mask = heldSignals(); // one handler at a time
            ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

int registerTemporary(const std::string& path)
{
    if (path.empty() || path.size() >= kPathBytes)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = temporaries[i];
        int expected = kFree;
        if (!slot.state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire))
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(kReady, std::memory_order_release); // the handler may now read it
        return i;
    }
    return -1;
}

void forgetTemporary(int slot)
{
    if (slot >= 0 && slot < kSlots)
        temporaries[slot].state.store(kFree, std::memory_order_release);
}

SignalsHeld::SignalsHeld()
{
    const sigset_t held = heldSignals();
    ::pthread_sigmask(SIG_BLOCK, &held, &m_previous);
}

SignalsHeld::~SignalsHeld()
{
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

} // namespace vsq::io
