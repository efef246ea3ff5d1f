// The full profile's Mutual Friends tab with 1,000 friends against the same
// tab with 10, in a content area as tall as the window's. Both are full ImGui
// frames turned into the painter's primitives, timed side by side in each
// iteration.
//
// Budget: long_to_short (1,000 against 10) at most 1.3 (median of the iterations).

#include <benchmark/benchmark.h>

#include <imgui/imgui.h>

#include <string>
#include <vector>

#include "imgui_frame.hpp"
#include "profile_hosts/full_profile.hpp"
#include "style/theme.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/shape_sprites.hpp"

namespace {

using namespace kestrava;

std::vector<profile_hosts::FriendRow> friends(std::size_t count) {
    std::vector<profile_hosts::FriendRow> rows;
    for (std::size_t i = 0; i < count; ++i) {
        discord::model::User user;
        user.id = discord::model::Id(2000 + i);
        user.username = "friend" + std::to_string(i);
        user.global_name = "Friend " + std::to_string(i);
        rows.push_back({.user = user, .status = i % 3 ? "online" : "idle", .ring = style::builtin_themes()[0].bg_primary,
                        .status_emoji = std::nullopt, .status_text = i % 2 ? "out sailing" : ""});
    }
    return rows;
}

class Frame {
public:
    explicit Frame(std::size_t count)
        : rows_(friends(count)), fonts_(1.0f, 8192, ondrel::text::fonts::FontDefinitions::builtin()), context_(fonts_, textures_) {
        imgui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(imgui_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {962, 800};
        io.IniFilename = nullptr;
        ui::add_shape_sprites(*io.Fonts);
        ondrel_gl::imgui_bridge::install_imgui_font_texture(textures_);
    }
    ~Frame() { ImGui::DestroyContext(imgui_); }

    std::size_t run() {
        return kestrava::bench::imgui_frame(context_, imgui_, fonts_, "tabs", [&] {
                   const ui::profile::TabEntry tabs[] = {{ui::profile::ProfileTab::mutual_friends, "Mutual Friends"}};
                   const profile_hosts::TabData data{.tabs = tabs,
                                                     .activities = {},
                                                     .recent = {},
                                                     .friends = rows_,
                                                     .servers = {},
                                                     .collections = {},
                                                     .now_ms = 0,
                                                     .name = "Marlow",
                                                     .own = false,
                                                     .listening_along = false};
                   ImGui::BeginChild("##tab", {500, 700});
                   profile_hosts::FullProfileOutcome out;
                   profile_hosts::tab_content(data, ui::profile::ProfileTab::mutual_friends, nullptr, theme_, 500, out);
                   ImGui::EndChild();
               })
            .size();
    }

private:
    std::vector<profile_hosts::FriendRow> rows_;
    style::Theme theme_ = style::builtin_themes()[0];
    ondrel::text::fonts::Fonts fonts_;
    ondrel::textures::TextureManager textures_;
    ui::Context context_;
    ImGuiContext* imgui_ = nullptr;
};

void BM_MutualFriendsTabOf1000AgainstOf10(benchmark::State& state) {
    Frame many(1000), few(10);
    kestrava::bench::long_against_short(state, many, few, 5, "primitives",
                                        "1,000 mutual friends against 10; budget: long_to_short <= 1.3");
}
BENCHMARK(BM_MutualFriendsTabOf1000AgainstOf10)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
