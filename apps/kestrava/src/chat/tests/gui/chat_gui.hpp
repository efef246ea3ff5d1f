#pragma once
// The hidden window the chat's picture tests share, kept until the process
// ends (closing the GL context unloads the driver, whose remaining allocations
// the leak checker would report as ours), and the PNGs they save beside the
// test binary for looking at.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>

#include "chat/message_row.hpp"
#include "chat/tests/chat_fixture.hpp"
#include "ui/tests/gui/gui_fixture.hpp"

namespace kestrava::chat::test {

inline ui::test::GuiFrame& shared_gui() {
    static auto* gui = new ui::test::GuiFrame(1500, 1400);
    return *gui;
}

inline void save_png(const ondrel::image::ColorImage& image, const char* name) {
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / name;
    ASSERT_TRUE(stbi_write_png(path.c_str(), static_cast<int>(image.width()), static_cast<int>(image.height()), 4,
                               image.rgba.data(), static_cast<int>(image.width()) * 4));
    std::printf("written to %s\n", path.c_str());
}

// What a message body draws from: the demo-like store, the actions it records,
// its services and the dark palette.
struct BodyWorld {
    Store store = testing::world();
    content::MessageActions state;
    std::vector<content::ChatAction> actions;
    BodyServices services;
    ui::Palette palette = ui::Palette::dark();

    BodyContext body(float width) { return {store, palette, state, actions, services, width}; }
};

}  // namespace kestrava::chat::test
