#include "temporaryregistry.h"

#include "temporaryslots.h"

#include <cerrno>
#include <csignal>

#include <pthread.h>
#include <unistd.h>

namespace frostloom {

namespace {

// The thread that writes the temporaries: the handler runs there, where no new temporary can
// be made between its removing and the end. Qt may convert a large picture on threads of its
// own, and a signal sent to the process may come to any of them.
pthread_t g_writer;

extern "C" void RemoveTemporariesAndEnd(int number)
{
    const int savedErrno = errno;
    if (!pthread_equal(pthread_self(), g_writer)) {
        pthread_kill(g_writer, number);
        errno = savedErrno;
        return;
    }
    for (Slot &slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) == kHeld)
            ::unlink(slot.path);
    }
    struct sigaction byDefault
    {
    };
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(number, &byDefault, nullptr);
    // The signal raised again waits until this returns and its mask is lifted, then ends the
    // process.
    ::raise(number);
    errno = savedErrno;
}

} // namespace

void RemoveTemporariesOnSignals()
{
    g_writer = pthread_self();
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous
        {
        };
        if (::sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action
        {
        };
        action.sa_handler = RemoveTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        // One handler at a time: a second signal waits until the first has done its removing.
        sigaddset(&action.sa_mask, SIGINT);
        sigaddset(&action.sa_mask, SIGTERM);
        sigaddset(&action.sa_mask, SIGHUP);
        ::sigaction(number, &action, nullptr);
    }
}

} // namespace frostloom
