/*
 * Lists the sources a user could share and checks which windows are left out. OtherProgram makes
 * windows on a separate connection with a title, a class and a process id set as properties, and
 * the test varies one of these traits at a time. One window should remain, next to the entry for
 * the whole screen.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "voice/screen/x11_sources.hpp"

namespace {

// Windows made on their own connection, as another program would.
class OtherProgram {
public:
    OtherProgram() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) throw std::runtime_error("no X display");
        // Points into the connection's setup data, so it must not be used after the disconnect.
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    ~OtherProgram() { xcb_disconnect(connection_); }

    xcb_window_t window(const std::string& title, uint32_t pid, bool map = true, uint16_t width = 200) {
        const xcb_window_t id = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id, screen_->root, 0, 0, width, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
        set(id, "_NET_WM_NAME", "UTF8_STRING", 8, title.size(), title.data());
        // WM_CLASS holds two null-terminated strings, the instance and then the class. sizeof
        // counts both terminators: 4 + 1 + 4 + 1 = 10 bytes.
        static constexpr char kClass[] = "tool\0Tool";
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof kClass, kClass);
        set(id, "_NET_WM_PID", "CARDINAL", 32, 1, &pid);
        if (map) xcb_map_window(connection_, id);
        // Without this wait the listing, which is not given this connection, could run before the
        // window and its properties are there.
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));  // round trip
        return id;
    }

private:
    // The 0 asks the server to create the atom if it does not exist yet. The reply is allocated by
    // xcb and has to be freed here.
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, strlen(name), name), nullptr);
        const xcb_atom_t value = reply->atom;
        free(reply);
        return value;
    }
    // count is in units of format bits, not in bytes: a title passes its length with format 8, a
    // process id passes 1 with format 32.
    void set(xcb_window_t id, const char* name, const char* type, uint8_t format, size_t count, const void* data) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, atom(name), atom(type), format, uint32_t(count),
                            data);
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
};

}  // namespace

TEST(X11Sources, OneScreenAndOtherProgramsTitledWindows) {
    OtherProgram other;
    const uint32_t own = uint32_t(::getpid());
    // Any id other than this process's own will do, because the listing drops the windows of the
    // program that asks.
    const xcb_window_t editor = other.window("Notes", own + 1);
    other.window("ours", own);
    other.window("unmapped", own + 1, false);
    other.window(" \t ", own + 1);
    other.window("thin", own + 1, true, 1);
    const auto list = voice::screen::x11::list_sources();
    ASSERT_TRUE(list) << list.error();
    ASSERT_FALSE(list->empty());
    EXPECT_EQ(list->front().name, "Entire screen");
    EXPECT_EQ(list->front().kind, voice::screen::SourceKind::display);
    std::vector<std::string> windows;
    for (const auto& source : *list) {
        if (source.kind == voice::screen::SourceKind::window) windows.push_back(source.name);
    }
    // The window of our own process, the unmapped one, the one with a blank title and the one a
    // pixel wide are gone. The name joins the class and the title with a dash, written here as its
    // UTF-8 bytes.
    EXPECT_EQ(windows, (std::vector<std::string>{"Tool \xE2\x80\x94 Notes"}));
    EXPECT_TRUE(std::any_of(list->begin(), list->end(), [&](const auto& s) { return s.number == editor; }));
}

TEST(X11Sources, AnUnreachableDisplayIsAnError) {
    // A display number with no server behind it, so the connection fails.
    const auto list = voice::screen::x11::list_sources(":987");
    ASSERT_FALSE(list);
    EXPECT_EQ(list.error(), voice::screen::x11::kListFailed);
}
