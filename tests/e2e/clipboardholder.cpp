// A program of its own on the test's display that holds the clipboard with one text, as a
// clipboard manager holds what it saved, and takes it back the moment any window on the screen is
// unmapped: when a dialog that answered through the clipboard closes, the window that opened it
// finds this text there in place of the dialog's answer. Taking it back any earlier would make the
// dialog's own answer fail before it closes, and that is not the race to be shown.
//
// Usage: clipboard_holder TEXT. It writes "lost" on a line of its own each time another program
// takes the clipboard from it, so that a test can tell the race took place, and ends with its X
// server or its SIGTERM.

#include <xcb/xcb.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace frostloom::e2e {
namespace {

struct FreeDeleter
{
    void operator()(void *block) const { std::free(block); }
};

template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

class ClipboardHolder
{
public:
    explicit ClipboardHolder(std::string text) : m_text(std::move(text)) {}
    ~ClipboardHolder()
    {
        if (m_connection != nullptr)
            xcb_disconnect(m_connection);
    }
    ClipboardHolder(const ClipboardHolder &) = delete;
    ClipboardHolder &operator=(const ClipboardHolder &) = delete;

    bool Connect()
    {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection) != 0)
            return false;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int k = 0; k < screenNumber && screens.rem > 0; ++k)
            xcb_screen_next(&screens);
        if (screens.rem == 0)
            return false;
        const xcb_window_t root = screens.data->root;

        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        // Without a window manager every top-level window is a child of the root, so this
        // reports each of them going away.
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &events);
        m_clipboard = Intern("CLIPBOARD");
        m_targets = Intern("TARGETS");
        m_utf8 = Intern("UTF8_STRING");
        return m_clipboard != XCB_ATOM_NONE && m_targets != XCB_ATOM_NONE
               && m_utf8 != XCB_ATOM_NONE;
    }

    // Returns when the server goes.
    void Run()
    {
        Take();
        while (XcbReply<xcb_generic_event_t> event{xcb_wait_for_event(m_connection)}) {
            switch (event->response_type & 0x7f) {
            case XCB_SELECTION_REQUEST:
                Answer(*reinterpret_cast<const xcb_selection_request_event_t *>(event.get()));
                break;
            case XCB_SELECTION_CLEAR: Say("lost\n"); break;
            case XCB_UNMAP_NOTIFY: Take(); break;
            default: break;
            }
        }
    }

private:
    xcb_atom_t Intern(const char *name) const
    {
        const XcbReply<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr)};
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // The server's own time rather than an event's, so that no earlier owner can outrank it.
    void Take() const
    {
        xcb_set_selection_owner(m_connection, m_window, m_clipboard, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

    void Answer(const xcb_selection_request_event_t &request) const
    {
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        // Clients from before the conventions of today ask with no property of their own.
        notify.property = request.property == XCB_ATOM_NONE ? request.target : request.property;
        if (request.target == m_targets) {
            const std::array<xcb_atom_t, 3> offered{m_targets, m_utf8, XCB_ATOM_STRING};
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor,
                                notify.property, XCB_ATOM_ATOM, 32, offered.size(), offered.data());
        } else if (request.target == m_utf8 || request.target == XCB_ATOM_STRING) {
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor,
                                notify.property, request.target, 8,
                                static_cast<uint32_t>(m_text.size()), m_text.data());
        } else {
            notify.property = XCB_ATOM_NONE;
        }
        xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&notify));
        xcb_flush(m_connection);
    }

    static void Say(const char *line)
    {
        // At once, so that the test sees it while this program still runs.
        std::fputs(line, stdout);
        std::fflush(stdout);
    }

    std::string m_text;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
    xcb_atom_t m_targets = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
};

} // namespace
} // namespace frostloom::e2e

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: clipboard_holder TEXT\n", stderr);
        return 2;
    }
    frostloom::e2e::ClipboardHolder holder(argv[1]);
    if (!holder.Connect())
        return 1;
    holder.Run();
    return 0;
}
