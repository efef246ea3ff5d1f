#include "app/per_frame_layout.hpp"

#include <chrono>

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/navigation_panels.hpp"
#include "app/panel_slots.hpp"
#include "discord/model/user_name.hpp"
#include "layout/gradient.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/layers.hpp"
#include "ui/motion.hpp"
#include "util/log.hpp"

namespace kestrava::app {

namespace {

using layout::Rect;

constexpr ImGuiWindowFlags kLayerFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;
// Panels stay below everything (ImGui puts such windows at the back);
// layers above them are made without it. A panel is a fixed frame: the lists
// in it scroll themselves, and a wheel over one that cannot scroll leaves the
// panel where it is.
constexpr ImGuiWindowFlags kRegionFlags =
    kLayerFlags | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse;
constexpr ImGuiWindowFlags kLinesFlags =
    kLayerFlags | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoFocusOnAppearing;
constexpr float kEdgeHandleWidth = 6.0f;

spdlog::logger& notice_log() {
    static const auto logger = util::log::logger("kestrava::ui::voice_notice");
    return *logger;
}

// Begins one undecorated window over `rect`, filled with `fill`. Out of
// line: the frame's six regions share one copy of its code.
[[gnu::noinline]] void begin_region(const char* id, const Rect& rect, style::Colour fill, ImGuiWindowFlags flags) {
    ImGui::SetNextWindowPos({rect.x0, rect.y0});
    ImGui::SetNextWindowSize({rect.width(), rect.height()});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(ui::imgui(fill)));
    ImGui::Begin(id, nullptr, flags);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
    // The frame's regions are the window itself: the shell's panels, under
    // everything in front, never opening with motion.
    if (!ui::has_context()) return;
    ui::join_layers(ui::Order::middle);
    ui::motion::spawn_effect({.kind = 3});
}

// One undecorated window over `rect`, filled with `fill`, running `body`.
template <class Body>
void region(const char* id, const Rect& rect, style::Colour fill, ImGuiWindowFlags flags, Body&& body) {
    begin_region(id, rect, fill, flags);
    body();
    ImGui::End();
}

// Times one panel step into the performance report's list.
class StepTimer {
public:
    StepTimer(App& app, const char* name) : app_(app), name_(name), start_(std::chrono::steady_clock::now()) {}
    ~StepTimer() {
        app_.add_timing(name_, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
                                   .count());
    }
    StepTimer(const StepTimer&) = delete;
    StepTimer& operator=(const StepTimer&) = delete;

private:
    App& app_;
    const char* name_;
    std::chrono::steady_clock::time_point start_;
};

void run_slot(const PanelSlot& slot, App& app, const PanelFrame& frame) {
    if (slot) slot(app, frame);
}

bool rejoin_offer_shown(const App& app, const StoreView& view, const ShellLayoutState& state) {
    const auto& call = state.last_call;
    return layout::show_rejoin_offer({
        .last_call_user = call ? std::optional(call->user) : std::nullopt,
        .last_call_channel = call ? std::optional(call->channel) : std::nullopt,
        .me = view->me ? std::optional(view->me->id.get()) : std::nullopt,
        .ready = app.connection() == ConnectionState::connected,
        .in_call = state.call.has_value(),
        .channel_known = call && view->channels.contains(discord::model::Id(call->channel)),
    });
}

void act_on_rejoin(App& app, RejoinChoice choice) {
    auto& state = app.shell_layout();
    if (choice == RejoinChoice::none || !state.last_call) return;
    const discord::model::Id channel(state.last_call->channel);
    if (choice == RejoinChoice::rejoin)
        notice_log().info("voice: reconnecting to last session's channel {}", channel.get());
    app.forget_last_call();
    if (choice == RejoinChoice::rejoin && app.panel_slots().join_voice) app.panel_slots().join_voice(app, channel);
}

// The main area until its pages land: the connection's state, or who is signed in.
void empty_main_area(const App& app, const StoreView& view) {
    ImGui::SetCursorPos({16, 16});
    std::string line;
    switch (app.connection()) {
    case ConnectionState::connecting: line = i18n::tr("Connecting…"); break;
    case ConnectionState::reconnecting: line = i18n::tr("Reconnecting…"); break;
    case ConnectionState::failed: line = i18n::tr("Couldn't connect"); break;
    case ConnectionState::signed_out: line = i18n::tr("Signed out"); break;
    case ConnectionState::connected:
        if (view->me) line = i18n::tr_args("Signed in as {name}", {{"name", view->me->username}});
        break;
    }
    if (line.empty()) return;
    // TextDisabled without its format pass.
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextUnformatted(line.c_str(), line.c_str() + line.size());
    ImGui::PopStyleColor();
}

// The user area until its panels land: a card with the account's name.
void empty_user_area(const StoreView& view, const style::Theme& theme, const Rect& rect) {
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled({rect.x0, rect.y0}, {rect.x1, rect.y1}, ui::imgui(theme.bg_secondary_alt), 8.0f);
    if (!view->me) return;
    const auto& name = discord::model::display_name(*view->me);
    const float text_height = ImGui::GetTextLineHeight();
    list.AddText({rect.x0 + 12, rect.y1 - (58 + text_height) / 2}, ui::imgui(theme.text_normal), name.c_str());
}

void paint_frame_lines(const layout::FrameLines& lines, const Rect& window, style::Colour colour) {
    region("##frame_lines", window, style::Colour::transparent(), kLinesFlags, [&] {
        auto& list = *ImGui::GetWindowDrawList();
        list.PushClipRect({lines.clip.x0, lines.clip.y0}, {lines.clip.x1, lines.clip.y1});
        const ImU32 stroke = ui::imgui(colour);
        if (const auto* outline = std::get_if<layout::FrameLines::Outline>(&lines.shape)) {
            const auto& r = outline->rect;
            list.AddRect({r.x0, r.y0}, {r.x1, r.y1}, stroke, outline->top_left_radius, ImDrawFlags_RoundCornersTopLeft,
                         1.0f);
        } else {
            const auto& [vertical, horizontal] = std::get<0>(lines.shape);
            for (const auto& s : {vertical, horizontal}) list.AddLine({s.x0, s.y0}, {s.x1, s.y1}, stroke, 1.0f);
        }
        list.PopClipRect();
    });
}

// The theme's gradient behind every window, where the transparent panels
// show it: a grid of cells whose corners take the gradient's colours.
void paint_gradient_background(const style::Gradient& gradient, const Rect& window) {
    constexpr int kCells = 16;
    auto& list = *ImGui::GetBackgroundDrawList();
    const float w = window.width() / kCells, h = window.height() / kCells;
    const auto at = [&](float x, float y) { return ui::imgui(layout::gradient_colour_at(gradient, window, x, y)); };
    for (int row = 0; row < kCells; ++row)
        for (int column = 0; column < kCells; ++column) {
            const float x0 = window.x0 + w * column, y0 = window.y0 + h * row;
            list.AddRectFilledMultiColor({x0, y0}, {x0 + w, y0 + h}, at(x0, y0), at(x0 + w, y0), at(x0 + w, y0 + h),
                                         at(x0, y0 + h));
        }
}

// The list's right edge: a handle that reports its drag for the next frame.
layout::EdgeInput list_edge_handle(const Rect& list) {
    ImGui::SetCursorScreenPos({list.x1 - kEdgeHandleWidth, list.y0});
    ImGui::InvisibleButton("##list_edge", {kEdgeHandleWidth, std::max(1.0f, list.height())});
    layout::EdgeInput input{.hovered = ImGui::IsItemHovered(),
                            .dragging = ImGui::IsItemActive(),
                            .released = ImGui::IsItemDeactivated(),
                            .pointer_width = ImGui::GetIO().MousePos.x - list.x0};
    if (input.hovered || input.dragging) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    return input;
}

}  // namespace

void per_frame_layout(App& app, const StoreView& view, const Rect& window, const BackdropFill& backdrop) {
    const style::Theme theme = style::current_theme();
    auto& state = app.shell_layout();
    const auto& slots = app.panel_slots();
    const auto fills = layout::panel_fills(theme);
    // An opaque background the host clears for us is not drawn again.
    const auto region_fill = [&](const Rect& rect, style::Colour fill) {
        const bool cleared = fill.a == 255 && backdrop && backdrop(rect, fill);
        return std::pair{cleared ? style::Colour::transparent() : fill,
                         cleared ? kRegionFlags | ImGuiWindowFlags_NoBackground : kRegionFlags};
    };

    if (theme.gradient && !theme.gradient->stops.empty()) paint_gradient_background(*theme.gradient, window);
    const bool rejoin = rejoin_offer_shown(app, view, state);
    const auto edge = state.list_edge.step(app.prefs().sidebar_width, state.last_edge_input);
    if (edge.sidebar_width) app.prefs().sidebar_width = *edge.sidebar_width;
    if (edge.save) app.save_prefs_now();
    state.search_results = app.guild_pages().message_search.has_value();
    auto right = layout::right_panel(state.search_results,
                                           app.conversation_dialogs().new_thread ? std::optional(app.conversation_dialogs().new_thread->channel.get())
                                                            : std::nullopt,
                                           app.place().channel ? std::optional(app.place().channel->get())
                                                               : std::nullopt);
    const auto rects = layout::regions(window, rejoin, edge.list_width, right);
    const float user_height = layout::user_area_height({
        .in_call = state.call.has_value(),
        .call_timer_shown = state.call_timer_plugin && state.call && state.call->connected && state.call->started,
        .spotify_experiment = state.spotify_experiment,
        .spotify_track_known = state.spotify_track_known,
    });
    const auto frame_for = [&](const Rect& rect) {
        return PanelFrame{.theme = theme, .view = view, .rect = rect, .user_area_height = user_height};
    };
    const auto as_number = [](const std::optional<Id>& id) {
        return id ? std::optional(id->get()) : std::nullopt;
    };
    const auto& page = state.server_page;
    const bool page_applies = layout::server_page_applies({
        .page_guild = page ? std::optional(page->guild.get()) : std::nullopt,
        .page_channel = page ? as_number(page->channel) : std::nullopt,
        .current_guild = as_number(app.place().guild),
        .current_channel = as_number(app.place().channel),
    });
    // A page the selection has moved away from is closed before the column is drawn.
    if (!page_applies) state.server_page.reset();
    // The members page starts afresh each time it is opened.
    if (!state.server_page || state.server_page->kind != 0) app.guild_pages().members.reset();

    {
        StepTimer timer(app, "servers");
        const auto [rail_fill, rail_flags] = region_fill(rects.rail, fills.rail);
        region("##servers", rects.rail, rail_fill, rail_flags,
               [&] { run_slot(slots.server_rail, app, frame_for(rects.rail)); });
    }
    if (rejoin) {
        RejoinChoice choice = RejoinChoice::none;
        region("##rejoin", rects.rejoin, fills.rejoin, kRegionFlags, [&] {
            if (slots.rejoin_notice) choice = slots.rejoin_notice(app, frame_for(rects.rejoin));
        });
        act_on_rejoin(app, choice);
    }
    {
        StepTimer timer(app, "sidebar");
        const auto [list_fill, list_flags] = region_fill(rects.list, fills.list);
        region("##channel_list", rects.list, list_fill, list_flags, [&] {
            run_slot(slots.channel_list, app, frame_for(rects.list));
            state.last_edge_input = list_edge_handle(rects.list);
        });
        if (state.last_edge_input.dragging || state.last_edge_input.released) app.request_frame_soon();
    }
    {
        StepTimer timer(app, "right panel");
        if (right != layout::RightPanel::none)
            region("##right_panel", rects.right, fills.right, kRegionFlags, [&] {
                const auto& slot = right == layout::RightPanel::search_results ? slots.search_results
                                                                               : slots.new_thread;
                run_slot(slot, app, frame_for(rects.right));
                // The panel's separator line along its left edge.
                const float x = rects.right.x0 + 0.5f;
                ImGui::GetWindowDrawList()->AddLine({x, rects.right.y0}, {x, rects.right.y1}, ui::imgui(fills.lines),
                                                    1.0f);
            });
    }
    {
        StepTimer timer(app, "chat");
        const auto [main_fill, main_flags] = region_fill(rects.main, fills.main);
        region("##main_area", rects.main, main_fill, main_flags, [&] {
            if (slots.main_area) {
                PanelFrame main = frame_for(rects.main);
                main.server_page_applies = page_applies;
                slots.main_area(app, main);
            }
            else empty_main_area(app, view);
        });
        // The messages' actions run before the dialogs they open are drawn.
        carry_out_chat_actions(app);
    }
    const Rect user = layout::user_area(window, rects.list.x1, user_height);
    paint_frame_lines(layout::frame_lines(window, rects.list, rejoin, user.y0), window, fills.lines);
    region("##user_area", user, style::Colour::transparent(), kLayerFlags | ImGuiWindowFlags_NoBackground, [&] {
        if (slots.user_area) slots.user_area(app, frame_for(user));
        else empty_user_area(view, theme, user);
    });

    run_frame_steps(app, {.theme = theme, .view = view});
    // Last: the store changes only once nothing of this frame reads it.
    finish_navigation_frame(app);
}

}  // namespace kestrava::app
