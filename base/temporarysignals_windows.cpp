#include "temporaryregistry.h"

#include "temporaryslots.h"

#include <windows.h>

namespace frostloom {

namespace {

// The thread that writes the temporaries, held still while they go, so that it makes no new one
// between the removing and the end.
HANDLE g_writer = nullptr;

// The status Windows gives a console program that Ctrl+C ends.
constexpr UINT kEndedByControlC = 0xC000013A;

// Windows runs this on a thread of its own. The writer may be stopped inside the heap's lock, so
// nothing here allocates: each path is converted into a buffer on the stack.
BOOL WINAPI RemoveTemporariesAndEnd(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    if (g_writer != nullptr)
        ::SuspendThread(g_writer);
    static wchar_t wide[kPathRoom];
    for (Slot &slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) != kHeld)
            continue;
        // The writer opened it sharing its deletion: it goes once the process has ended.
        if (::MultiByteToWideChar(CP_UTF8, 0, slot.path, -1, wide, kPathRoom) > 0)
            ::DeleteFileW(wide);
    }
    // Ended at once, as the default handler would end it: ExitProcess would run the C library's
    // and the DLLs' clean-up, which may wait for a lock the suspended writer holds.
    ::TerminateProcess(::GetCurrentProcess(), kEndedByControlC);
    return TRUE;
}

} // namespace

void RemoveTemporariesOnSignals()
{
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &g_writer,
                      0, FALSE, DUPLICATE_SAME_ACCESS);
    // A process started with Ctrl+C ignored is never told of it, so it stays ignored.
    ::SetConsoleCtrlHandler(RemoveTemporariesAndEnd, TRUE);
}

} // namespace frostloom
