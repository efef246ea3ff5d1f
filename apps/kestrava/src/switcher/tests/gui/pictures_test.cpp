// The quick switcher and the account menu over the demo world, under a
// virtual X server; pictures land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image_write.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kestrava::App;
using kestrava::window::Window;

const fs::path& data_home() {
    static const fs::path home = [] {
        auto dir = fs::temp_directory_path() / ("kestrava-hosts-gui-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
        ::unsetenv("KESTRAVA_KEEP_OTHERS");
        return dir;
    }();
    return home;
}

void write_png(const Window& window, const std::string& name) {
    const auto image = window.read_pixels();
    ASSERT_GT(image.width(), 0u);
    ASSERT_EQ(stbi_write_png(name.c_str(), static_cast<int>(image.width()), static_cast<int>(image.height()), 4,
                             image.rgba.data(), static_cast<int>(image.width() * 4)),
              1);
}

const bool kDriverKeptLoaded = [] {
    return ::dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL) != nullptr;
}();

class SdlEnvironment final : public ::testing::Environment {
public:
    void TearDown() override { SDL_Quit(); }
};
const auto* const kSdlEnvironment = ::testing::AddGlobalTestEnvironment(new SdlEnvironment);

void push(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

// Runs the demo window; once signed in, `open` puts the host up, and once its
// opening animation has run (a few frames and 300 ms later) the picture is
// taken and `check` looks at the App.
void picture_over_demo(const std::string& name, const std::function<void(App&)>& open,
                       const std::function<void(App&)>& check) {
    (void)kDriverKeptLoaded;
    int frames_since_open = -1;
    std::chrono::steady_clock::time_point opened;
    bool taken = false;
    const auto bound = std::chrono::steady_clock::now() + 20s;
    kestrava::window::RunHooks hooks;
    hooks.after_frame = [&](Window& window, App& app) {
        if (frames_since_open < 0 && app.store().me && app.connection() == kestrava::ConnectionState::connected &&
            !app.store().guild_ids.empty()) {
            open(app);
            frames_since_open = 0;
            opened = std::chrono::steady_clock::now();
        } else if (frames_since_open >= 0 && ++frames_since_open >= 4 &&
                   std::chrono::steady_clock::now() - opened >= 300ms) {
            taken = true;
            write_png(window, name);
            check(app);
            push(SDL_QUIT);
            return true;
        }
        push(SDL_MOUSEMOTION);  // input: one more frame
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_home() / "kestrava", .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    EXPECT_TRUE(taken) << "the demo world never signed in";
}

TEST(ShellHostPictures, QuickSwitcherOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-quick-switcher.png", [](App& app) { app.quick_switcher() = ""; },
        [](App& app) { EXPECT_TRUE(app.quick_switcher()) << "the switcher stays open"; });
}

TEST(ShellHostPictures, AccountMenuOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-account-menu.png",
        [](App& app) {
            kestrava::account_menu::MenuState state;
            state.anchor = {80.0f, 740.0f};
            state.opened_frame = app.frames();
            state.flags.switch_open = true;
            app.account_menu() = state;
        },
        [](App& app) { EXPECT_TRUE(app.account_menu()) << "the menu stays open"; });
}

}  // namespace

namespace {

TEST(ShellHostPictures, CustomStatusEditorOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-custom-status-editor.png", [](App& app) { app.begin_custom_status_edit(); },
        [](App& app) {
            ASSERT_TRUE(app.custom_status_editor()) << "the editor stays open";
            EXPECT_EQ(*app.custom_status_editor(), app.store().custom_status ? app.store().custom_status->text : "");
        });
}

TEST(ShellHostPictures, AccountMenuStatusPickerOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-account-menu-status.png",
        [](App& app) {
            kestrava::account_menu::MenuState state;
            state.anchor = {80.0f, 740.0f};
            state.opened_frame = app.frames();
            state.flags.status_open = true;
            app.account_menu() = state;
        },
        [](App& app) { EXPECT_TRUE(app.account_menu()) << "the menu stays open"; });
}

}  // namespace

namespace {

TEST(ShellHostPictures, ProfilePopoutWithItsMoreMenuOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-profile-popout.png",
        [](App& app) {
            const auto& users = app.store().users;
            ASSERT_FALSE(users.empty());
            const auto& someone = users.begin()->second;
            app.open_user_popout(someone, std::nullopt, {400.0f, 120.0f});
            app.toggle_profile_menu(someone, std::nullopt, {710.0f, 158.0f});
            app.profile_menu()->sub = kestrava::profile_hosts::SubMenu::copy;
            app.profile_menu()->sub_y = 200.0f;
        },
        [](App& app) {
            EXPECT_TRUE(app.user_popout()) << "the pop-out stays open";
            EXPECT_TRUE(app.profile_menu()) << "the menu stays open";
        });
}

TEST(ShellHostPictures, ShareDialogOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-share-dialog.png",
        [](App& app) {
            app.open_share_dialog("https://discord.com/users/1002");
            app.forward()->comment = "an old friend";
        },
        [](App& app) { EXPECT_TRUE(app.forward()) << "the dialog stays open"; });
}

TEST(ShellHostPictures, ImageViewerOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-image-viewer.png",
        [](App& app) {
            app.message_actions().media_viewer = kestrava::content::MediaView{
                .shown_url = "https://media.example/none.png", .url = "https://media.example/none.png",
                .caption_url = std::nullopt, .size_known = true, .width = 1600, .height = 900};
        },
        [](App& app) { EXPECT_TRUE(app.message_actions().media_viewer) << "the viewer stays open"; });
}

}  // namespace

namespace {

TEST(ShellHostPictures, DropHintOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-drop-hint.png",
        [](App& app) {
            const auto guild = app.store().guild_ids.front();
            for (const auto& [id, channel] : app.store().channels)
                if (channel.guild_id == guild && channel.type == discord::model::ChannelType::guild_text) {
                    app.select_channel(guild, id);
                    break;
                }
            app.file_drop().begin();
        },
        [](App& app) {
            EXPECT_TRUE(app.place().channel);
            EXPECT_TRUE(app.file_drop().hovering());
        });
}

}  // namespace

namespace {

TEST(ShellHostPictures, AddServerDialogOverTheDemoWorld) {
    picture_over_demo(
        "kestrava-add-server.png", [](App& app) { app.open_add_server(); },
        [](App& app) { EXPECT_TRUE(app.add_server()) << "the dialog stays open"; });
}

}  // namespace
