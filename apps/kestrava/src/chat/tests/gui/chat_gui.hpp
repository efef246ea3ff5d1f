#pragma once
// The hidden window the chat's picture tests share, kept until the process
// ends (closing the GL context unloads the driver, whose remaining allocations
// the leak checker would report as ours), and the PNGs they save beside the
// test binary for looking at.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>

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

}  // namespace kestrava::chat::test
