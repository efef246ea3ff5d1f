#include "integrations/ptt_listener.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>

#include <mutex>

#include "integrations/ptt_keys.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"
#include "voice/audio/settings.hpp"

namespace kestrava::hotkey {
namespace {

spdlog::logger& ptt_log() {
    static auto instance = util::log::logger("kestrava::hotkey");
    return *instance;
}

struct XSource {
    Display* display = nullptr;
    int opcode = 0;
};

// The listener's own connection with raw key and button events selected on
// the root window; none without a display or XInput 2.
XSource open_source() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    int opcode = 0, first_event = 0, first_error = 0;
    int major = 2, minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &first_event, &first_error) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        XCloseDisplay(display);
        return {};
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    for (int kind : {XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease}) XISetMask(bits, kind);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);
    return {display, opcode};
}

// One raw event: the push-to-talk key going down or up moves the microphone.
void take_event(const XSource& source, XEvent& event, bool& held) {
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != source.opcode || !XGetEventData(source.display, cookie))
        return;
    const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
    std::uint32_t code = 0;
    bool down = false;
    switch (cookie->evtype) {
        case XI_RawKeyPress:
        case XI_RawKeyRelease:
            code = code_of_keysym(XkbKeycodeToKeysym(source.display, static_cast<KeyCode>(raw->detail), 0, 0));
            down = cookie->evtype == XI_RawKeyPress;
            break;
        case XI_RawButtonPress:
        case XI_RawButtonRelease:
            code = code_of_x_button(static_cast<unsigned int>(raw->detail));
            down = cookie->evtype == XI_RawButtonPress;
            break;
        default: break;
    }
    XFreeEventData(source.display, cookie);
    if (code == 0 || code != PTT_KEY.load() || down == held) return;
    held = down;
    voice::settings::set_push_to_talk_pressed(down);
}

// The thread's body: waits for events, and re-reads the key four times a
// second while none is set (125 times while one is).
[[noreturn]] void poll_loop(XSource source) {
    const int fd = ConnectionNumber(source.display);
    bool held = false;
    std::uint32_t key = PTT_KEY.load();
    for (;;) {
        while (XPending(source.display) > 0) {
            XEvent event;
            XNextEvent(source.display, &event);
            take_event(source, event, held);
        }
        pollfd watch{fd, POLLIN, 0};
        ::poll(&watch, 1, key == 0 ? 250 : 8);
        // A changed key starts let go.
        if (const auto now = PTT_KEY.load(); now != key) key = now, held = false;
    }
}

}  // namespace

bool start_poll_thread() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        auto source = open_source();
        if (!source.display) {
            ptt_log().warn("push to talk: no X display with XInput 2; Kestrava keeps sending while you speak");
            return;
        }
        auto thread = util::start_named_thread("kestrava-ptt", [source] { poll_loop(source); });
        if (!thread) return;
        thread->detach();
        started = true;
    });
    return started;
}

}  // namespace kestrava::hotkey
