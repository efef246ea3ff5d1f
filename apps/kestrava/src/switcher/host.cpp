/*
 * Runs one frame of the switcher over an optional query string, where a present value means open
 * and an absent one closed. run_quick_switcher moves the query into a BoxOutcome, builds the rows
 * from its trimmed, lowered form and lets the box write its edits, choice and close flag into that
 * outcome. settle then either puts the query back or clears it and hands out the chosen entry.
 * jump_for is a separate step that turns such an entry into a place.
 */
#include "switcher/host.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "overlays/dialog_frame.hpp"
#include "switcher/quick_switcher.hpp"

namespace kestrava::switcher {

// A server's jump carries its own id as the guild too, so server 200 gives {guild, 200, 200}. Only
// the channel case asks the store.
Jump jump_for(const StoreView& view, const SwitcherEntry& entry) {
    switch (entry.kind) {
        case EntryKind::server: return {Jump::Kind::guild, entry.id, entry.id};
        case EntryKind::user: return {Jump::Kind::dm_with_user, entry.id, std::nullopt};
        case EntryKind::channel: break;
    }
    auto channel = view.channel(entry.id);
    return {Jump::Kind::channel, entry.id, channel ? channel->guild_id : std::nullopt};
}

std::optional<SwitcherEntry> settle(std::optional<std::string>& state, std::vector<SwitcherEntry> entries,
                                    BoxOutcome outcome) {
    // A valid choice wins over a close in the same frame. An index past the list, such as 5 with
    // two rows, falls through to the close test.
    if (outcome.chosen && *outcome.chosen < entries.size()) {
        state.reset();
        return std::move(entries[*outcome.chosen]);
    }
    if (outcome.close) state.reset();
    else state = std::move(outcome.query);
    return std::nullopt;
}

std::optional<SwitcherEntry> run_quick_switcher(std::optional<std::string>& state, const StoreView& view,
                                                const style::Theme& theme, bool escape) {
    if (!state) return std::nullopt;
    // The move leaves `state` present but with unspecified text, so each path from here must end
    // in settle, which overwrites or clears it.
    BoxOutcome outcome{.query = std::move(*state), .chosen = std::nullopt, .close = escape};
    const std::string query_lower = lower_trimmed(outcome.query);
    // Built before the box edits the query, so typed text changes the rows one frame later. The
    // chosen index refers to this same vector.
    std::vector<SwitcherEntry> entries = switcher_entries(view, query_lower);

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The fill is the channel list's colour: the outline and shadow set the box apart where it overlaps it.
    overlays::framed_window("switcher",
                            {.pos = {display.x * 0.5f, 90.0f}, .pivot = {0.5f, 0.0f}, .width = 560.0f,
                             .height = std::nullopt, .padding = {16.0f, 16.0f}},
                            {.fill = ui::imgui(theme.bg_secondary), .border = ui::imgui(theme.border), .rounding = 8.0f,
                             .shadow_offset = 8.0f, .shadow_blur = 24.0f, .shadow_alpha = 140},
                            [&] {
                                ui::quick_switcher({.entries = entries,
                                                    .query = outcome.query,
                                                    .query_lower = query_lower,
                                                    .chosen = outcome.chosen,
                                                    .close = outcome.close,
                                                    .colors = {.heading = theme.header_secondary,
                                                               .highlight = theme.bg_hover,
                                                               .title = theme.header_primary,
                                                               .muted = theme.text_muted,
                                                               .field = theme.input_bg}});
                            });
    return settle(state, std::move(entries), std::move(outcome));
}

}  // namespace kestrava::switcher
