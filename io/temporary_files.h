// Temporary files being written, removed when a signal ends the program half-way through a save.
#pragma once

#include <csignal>
#include <string>

namespace vsq::io {

// Installs, once, handlers of SIGINT, SIGTERM and SIGHUP that remove the registered temporary
// files, then end the program by the same signal, so that its exit status still says "killed by
// signal". A signal that already has a disposition of its own (ignored under nohup, another
// handler) is left alone. Called at the start of each program's main().
void removeTemporariesOnSignals();

// Registers a temporary file for those handlers (an absolute path, so that a change of directory
// does not matter); returns its slot, or -1 when every slot is taken or the path is too long, and
// the file then simply lacks that protection.
int registerTemporary(const std::string& path);
// Forgets the file of a slot from registerTemporary(); -1 does nothing.
void forgetTemporary(int slot);

// Holds off SIGINT, SIGTERM and SIGHUP in this thread while it lives: a file created and
// registered under it cannot be left behind by a signal falling between the two.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_previous;
};

} // namespace vsq::io
