// What the pickers ask of the shell: the GUI pass, the poster loader, the
// GIF and sticker loads, the release of images, and the composer's opener.

#include "app/expression_host.hpp"

#include <fmt/format.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "app/app.hpp"
#include "diagnostics/memory_trim.hpp"
#include "media/registry.hpp"
#include "picker/posters.hpp"
#include "ui/host_frames.hpp"
#include "ui/modal.hpp"

namespace kestrava::app {

std::uint64_t AppPickerHost::pass() const {
    return ImGui::GetCurrentContext() ? static_cast<std::uint64_t>(ImGui::GetFrameCount()) : app_.frames();
}

void AppPickerHost::install_poster_loader() {
    auto& state = app_.expressions().pickers();
    if (!state.registry) return;
    ui::expression::install_poster_loader(*state.registry, state.waker ? state.waker : [] {});
}

bool AppPickerHost::reaction_picker_open() const { return app_.chat().message_actions.reaction_picker.has_value(); }

void AppPickerHost::close_reaction_picker() {
    app_.chat().message_actions.reaction_picker.reset();
    set_animated_image(app_.expressions().pickers(), "react", std::nullopt);
}

void AppPickerHost::load_trending_gifs(std::uint64_t channel) {
    auto& state = app_.expressions().pickers();
    if (state.gifs && state.gifs->channel == channel) return;
    // A cached list shows at once while the fresh one loads.
    state.gifs.emplace();
    state.gifs->channel = channel;
    if (state.trending) {
        state.gifs->tiles = *state.trending;
        state.gifs->search.loaded(true);
    }
    app_.send(backend::Command{backend::Command::LoadTrendingGifs{std::nullopt}});
}

void AppPickerHost::refresh_frecency() { app::refresh_frecency(app_); }

void AppPickerHost::load_recent_stickers_once() {
    auto& state = app_.expressions().pickers();
    if (!state.recent_stickers) state.recent_stickers = ui::expression::load_recent_stickers(app_.data_dir());
}

void AppPickerHost::forget_images() {
    auto& state = app_.expressions().pickers();
    if (!state.gifs) return;
    const std::set<std::string> uris = std::move(state.gifs->loaded_uris);
    state.gifs.reset();
    if (!state.registry || uris.empty()) return;
    for (const std::string& uri : uris) state.registry->forget_image(uri);
    diagnostics::collect_memory(diagnostics::Collection::full);
}

void AppPickerHost::clear_animated_image() { set_animated_image(app_.expressions().pickers(), "expr", std::nullopt); }

void AppPickerHost::clear_section_memory() {
    // The built section lists go; what was collapsed and where the grids stood stay for the run.
    auto& state = app_.expressions().pickers();
    state.emoji_sections.clear();
    state.sticker_sections.clear();
    state.emoji_memory.animated.reset();
    state.emoji_memory.skin_tone_open = false;
}

void framed_floating_popup(const char* id, ui::expression::Rect rect, const ui::PanelLook& look, float padding,
                           const std::function<void()>& body) {
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollWithMouse |
                                        ImGuiWindowFlags_NoBackground;
    const ImVec2 min{rect.left, rect.top}, max{rect.right, rect.bottom};
    ImGui::SetNextWindowPos(min);
    ImGui::SetNextWindowSize({max.x - min.x, max.y - min.y});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {padding, padding});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin(id, nullptr, kFlags);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    // The frame first, as a window's own background would be: the body paints over it.
    ui::paint_panel(*ImGui::GetWindowDrawList(), min, max, look);
    body();
    ImGui::End();
    ImGui::PopStyleVar(2);
}

void floating_popup(const char* id, ui::expression::Rect rect, const ui::expression::PickerColors& colors, float padding,
                    const std::function<void()>& body, const ui::PanelLook* shadow) {
    ui::PanelLook look = ui::emoji_picker_look(ui::imgui(colors.bg_panel), ui::imgui(colors.border));
    if (shadow) {
        look.shadow_offset = shadow->shadow_offset;
        look.shadow_blur = shadow->shadow_blur;
        look.shadow_alpha = shadow->shadow_alpha;
    }
    framed_floating_popup(id, rect, look, padding, body);
}

void set_animated_image(hosts::ExpressionHostState& state, std::string_view instance, std::optional<std::string> uri) {
    std::optional<std::string>& kept = instance == "react" ? state.animated_react : state.animated_expr;
    if (kept == uri) return;
    if (kept && state.registry) state.registry->forget_image(*kept);
    kept = std::move(uri);
}

void take_gifs(App& app, backend::Event::GifsLoaded& loaded) {
    auto& state = app.expressions().pickers();
    std::vector<ui::expression::GifTile> tiles;
    if (loaded.result)
        for (const auto& gif : *loaded.result) tiles.push_back(ui::expression::poster_for(gif));
    if (loaded.result && !loaded.query) state.trending = tiles;
    auto& gifs = state.gifs;
    // The tab was left meanwhile, or the answer is of an older search.
    if (!gifs || !gifs->search.answers(loaded.query)) return;
    gifs->search.loaded(loaded.result.has_value());
    gifs->tiles = std::move(tiles);
    gifs->failure = loaded.result ? std::nullopt : std::optional<std::string>(loaded.result.error().text);
}

void open_expression_picker(App& app, Id channel, ui::expression::PickerTab tab, float anchor_x, float anchor_y) {
    app::AppPickerHost host(app);
    ui::expression::toggle_picker(app.expressions().pickers().picker, host, channel.get(), tab, anchor_x, anchor_y);
}

}  // namespace kestrava::app
