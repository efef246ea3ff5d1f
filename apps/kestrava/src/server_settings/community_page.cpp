/*
 * Draws the Community page anew each frame from the fetched server JSON and queues changes instead
 * of making them. community_page resets the state when the page is newly shown, makes sure the
 * server is fetched, and picks one of two faces by whether the server has the COMMUNITY feature.
 * Edits are sent as server patches through view.actions, and controls are held back while such a
 * patch is pending. CommunityState carries the open wizard, the description edit and the disable
 * dialog from frame to frame, and each face clears what belongs to the other.
 */
#include "server_settings/community_page.hpp"

#include <utility>

#include <boost/json.hpp>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/community_wizard.hpp"
#include "server_settings/dialogs.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/safety_sections.hpp"
#include "server_settings/server_lists.hpp"
#include "server_settings/window_loop.hpp"
#include "ui/buttons.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

namespace {

void community_heading(const style::Theme& theme, std::string_view english) {
    ui::label(std::string(i18n::tr_runtime(english)), ui::family_font("bold", 16), theme.header_primary);
}

void community_text(const style::Theme& theme, std::string_view english) {
    ui::wrapped(std::string(i18n::tr_runtime(english)), ui::default_font(14), theme.text_muted);
}

// The views don't own their text, so a field is built from literals. `key` names the JSON field
// both for reading the stored id and for the patch.
struct ChannelField {
    std::string_view label, explained;  // English
    std::string_view id, key;           // the picker's id, the server's field
};

// A channel field of the server, patched at once when another channel is picked.
void channel_field(const PageView& view, const ChannelField& field, const json::value& server,
                   const std::vector<ui::ChannelChoice>& options, bool pending) {
    ui::label(std::string(i18n::tr_runtime(field.label)), ui::family_font("bold", 12), view.theme.header_secondary);
    space(8);
    community_text(view.theme, field.explained);
    space(8);
    const auto stored = fields::get_id(server, field.key);
    const std::optional<std::uint64_t> before = stored ? std::optional(stored->get()) : std::nullopt;
    // The picker works on a copy. After a pick the box goes back to the stored channel until the
    // server JSON itself changes.
    std::optional<std::uint64_t> value = before;
    // While a patch is pending the picker is disabled, so a second change can't be queued on top
    // of it.
    ImGui::BeginDisabled(pending);
    // Without a create label the list has no row for making a new channel; that choice belongs to
    // the wizard.
    const bool picked = channel_picker(view, field.id, value, options, std::nullopt);
    ImGui::EndDisabled();
    if (picked && value != before)
        queue_guild_patch(view.actions, view.draft.target_id,
                          json::object{{field.key, value ? json::value(std::to_string(*value)) : json::value(nullptr)}});
    space(20);
}

void description_section(const PageView& view, CommunityState& state, const json::value& server, bool pending) {
    community_heading(view.theme, i18n::marked("Server Description"));
    space(6);
    community_text(view.theme, i18n::marked("How did your server get started? Why should people join? Shown in Server "
                                         "Discovery and invites."));
    space(8);
    // Filled from the server once and then kept, so later frames don't overwrite what is being
    // typed. It is filled again after the page is newly shown.
    if (!state.description_edit) state.description_edit = fields::get_text(server, "description");
    // The server's id is part of the widget id, which keeps ImGui's editing state of one server
    // apart from another's.
    framed_edit(view, "ss_community_description" + view.draft.target_id.to_string(), *state.description_edit,
                i18n::tr("Tell people what your server is about"), 3, 120, 16, ui::available_width());
    // An unsaved description keeps the page open behind the window's unsaved-changes bar.
    const bool save_clicked = std::exchange(view.draft.page_save_clicked, false);
    // Both clicks are taken before the early return below. Left set, a click made with nothing to
    // save would act on a later edit.
    const bool reset_clicked = std::exchange(view.draft.page_reset_clicked, false);
    const auto change = description_change(*state.description_edit, server);
    if (!change) return;
    // community_page clears this flag at the start of each frame, so it has to be set again for as
    // long as the edit differs from the stored text. After a save it therefore stays set until the
    // server JSON holds the new description.
    view.draft.page_unsaved = true;
    view.draft.page_saving = pending;
    // Reset wins over save, and it works even while a patch is pending. A save click during a
    // pending patch is dropped, not kept for later.
    if (reset_clicked) state.description_edit = fields::get_text(server, "description");
    else if (save_clicked && !pending) queue_guild_patch(view.actions, view.draft.target_id, *change);
}

void community_face(const PageView& view, CommunityState& state, const json::value& server, bool pending) {
    // Once the wizard's patch has made this a community server, the wizard has done its work.
    // Kept, it would reappear if Community were disabled again on the same visit.
    state.setup.reset();
    community_text(view.theme, i18n::marked("Community servers get tools that help moderate the server and keep members "
                                         "informed."));
    space(20);
    // Built once per frame and shared by both channel fields.
    const auto options = community_channel_options(view.host.store(), view.draft.target_id);
    channel_field(view, {i18n::marked("RULES OR GUIDELINES CHANNEL"), i18n::marked("Members see this channel's rules or guidelines."),
                         "ss_community_rules", "rules_channel_id"},
                  server, options, pending);
    channel_field(view, {i18n::marked("COMMUNITY UPDATES CHANNEL"),
                         i18n::marked("Discord sends updates for moderators of Community servers here."),
                         "ss_community_updates", "public_updates_channel_id"},
                  server, options, pending);
    divider(view.theme);
    safety_alerts_section(view, server, pending);
    divider(view.theme);
    community_heading(view.theme, i18n::marked("Primary Language"));
    space(6);
    community_text(view.theme, i18n::marked("Server Discovery and Discord's messages to this server use this language."));
    space(8);
    language_dropdown(view, fields::get_text(server, "preferred_locale"), !pending);
    divider(view.theme);
    description_section(view, state, server, pending);
    divider(view.theme);
    community_heading(view.theme, i18n::marked("Disable Community"));
    space(6);
    community_text(view.theme, i18n::marked("Turns off Community features like Server Insights and Server Discovery. Your "
                                         "channels and settings stay."));
    space(12);
    if (ui::button(view.palette, ui::ButtonKind::danger, i18n::marked("Disable Community"), !pending).clicked)
        state.disable_dialog_open = true;
    // Checked after the button, so the dialog is drawn in the same frame as the click. It returns
    // true once it is to be closed.
    if (state.disable_dialog_open && disable_dialog(view, server, pending)) state.disable_dialog_open = false;
}

void perk_row(const PageView& view, std::string_view glyph, std::string_view title, std::string_view text) {
    const float width = ui::available_width();
    // The text wraps at the width left after 16 of padding on each side (32) and the 40 wide
    // circle with its gap of 8 (48).
    const ui::GalleyPtr body = ui::layout(std::string(i18n::tr_runtime(text)), ui::default_font(14),
                                          view.theme.text_muted, width - 32 - 48);
    const ui::GalleyPtr heading_text = ui::layout(std::string(i18n::tr_runtime(title)), ui::family_font("bold", 16),
                                                  view.theme.header_primary);
    // At least the circle's height of 40, so a short text can't make the row too low for it. Both
    // texts are laid out before the row is allocated because its height depends on them.
    const float inner = std::max(40.0f, ui::galley_size(*heading_text).y + 4 + ui::galley_size(*body).y);
    const ui::Response r = ui::allocate({width, inner + 32}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(view.theme.bg_secondary), 8);
    const ImVec2 centre{r.min.x + 16 + 20, r.center().y};
    list.AddCircleFilled(centre, 20, ui::imgui(view.theme.accent));
    ui::paint_text(list, centre, ui::Align2::center_center(), std::string(glyph), ui::family_font("icons", 18),
                   ui::Color32::white());
    const float left = r.min.x + 16 + 48;
    // Text lower than the circle is centred against it. With a heading of 16 and a body of 14 the
    // block is 34 high, so it starts 3 below the inner top; with 20 and 18 it is 42 high and
    // starts at the top itself.
    const float top = r.center().y - inner / 2 + (inner > 40 ? 0 : (40 - ui::galley_size(*heading_text).y - 4 - ui::galley_size(*body).y) / 2);
    ui::paint_galley(list, {left, top}, heading_text);
    ui::paint_galley(list, {left, top + ui::galley_size(*heading_text).y + 4}, body);
    space(8);
}

void other_face(const PageView& view, CommunityState& state, const json::value& server, bool pending) {
    // The dialog belongs to the community face. Left open, it would show again as soon as the
    // server became a community server.
    state.disable_dialog_open = false;
    space(12);
    const std::string question(i18n::tr("Are you building a Community?"));
    const ui::FontId big = ui::family_font("bold", 24);
    const float width = ui::available_width();
    // Half the spare width goes on the left: 300 of text in 600 moves it by 150. The floor of 0
    // keeps text wider than the page from starting left of it.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (width - ui::measure(question, big).x) / 2));
    ui::label(question, big, view.theme.header_primary);
    space(8);
    ui::wrapped(std::string(i18n::tr("Convert to a Community Server to access additional administrative tools that "
                                     "help you moderate and grow your server.")),
                ui::default_font(15), view.theme.text_muted);
    space(20);
    const std::string_view enable = i18n::marked("Enable Community");
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (width - ui::button_width(enable)) / 2));
    // The wizard takes its values from the server only when it opens. Starting it again while open
    // would throw away the choices made so far.
    if (ui::button(view.palette, ui::ButtonKind::primary, enable, !state.setup).clicked && !state.setup)
        state.setup = setup_from_server(server);
    divider(view.theme);
    community_text(view.theme, i18n::marked("Community Servers are larger spaces where people with shared interests can "
                                         "come together."));
    space(16);
    perk_row(view, "\uE721", i18n::marked("Grow your community"),
             i18n::marked("Apply to be in Server Discovery so more people can find your server directly on Discord."));
    perk_row(view, "\uE716", i18n::marked("Keep members engaged"),
             i18n::marked("Access tools like Server Insights that can better help you moderate and keep your server "
                          "engaged."));
    perk_row(view, "\uEA8F", i18n::marked("Stay informed"),
             i18n::marked("Get direct updates about new features built for communities from Discord."));
    space(8);
    community_text(view.theme, i18n::marked("Enabling Community does not make your server visible on Server Discovery."));
    if (state.setup) {
        const auto options = community_channel_options(view.host.store(), view.draft.target_id);
        // Closing the wizard drops its choices, so the next opening starts from the server's
        // values again.
        if (setup_wizard(view, *state.setup, server, options, pending)) state.setup.reset();
    }
}

}  // namespace

std::vector<ui::ChannelChoice> community_channel_options(const Store& store, Id guild) {
    return channel_choices(store, guild, 0);
}

std::optional<json::object> description_change(const std::string& edit, const json::value& server) {
    // Compared after trimming, so spaces around the stored text don't count as a change. With "Hi"
    // stored, " Hi " gives no body, "Hello " gives "Hello", and spaces alone give null.
    const std::string text = trimmed(edit);
    if (text == fields::get_text(server, "description")) return std::nullopt;
    return json::object{{"description", text.empty() ? json::value(nullptr) : json::value(text)}};
}

void community_page(const PageView& view, CommunityState& state, std::uint64_t pass, bool patch_pending) {
    // Cleared before anything can return early, so the unsaved-changes bar doesn't outlive the
    // edit. description_section sets both again when they still hold.
    view.draft.page_unsaved = view.draft.page_saving = false;
    if (newly_shown(state.drawn_in_pass, pass)) {
        state = CommunityState{};
        // The fresh state has zeroed this field, so the pass is written back; without it the next
        // frame would be compared with 0 and not with this pass.
        state.drawn_in_pass = pass;
    }
    const Id guild = view.draft.target_id;
    // The answer is only looked at while drawing. Taking it changes the host, so that is left to a
    // queued call, which does nothing if the answer is already gone.
    if (view.host.result(everyone_permissions_key(guild)))
        view.actions.push_back(act::Call{[guild](Host& host) { on_everyone_permissions_result(host, guild); }});
    const std::string id = guild.to_string();
    ensure_fetch(view.host, view.actions, "ss:guild:" + id, "/guilds/" + id);
    const Answer* stored = view.host.result("ss:guild:" + id);
    // A null pointer means no answer yet and a false answer means a failed one. Both count as not
    // a community here, so the title reads "Enable Community" until the server has loaded.
    const bool community = stored && *stored && community_enabled(**stored);
    page_title(view.theme, community ? i18n::marked("Community Overview") : i18n::marked("Enable Community"));
    const json::value* server = loaded_or_status(view, "ss:guild:" + id, "/guilds/" + id);
    // With no server JSON there is nothing to choose a face from, so the page ends below its
    // title.
    if (!server) return;
    if (community) community_face(view, state, *server, patch_pending);
    else other_face(view, state, *server, patch_pending);
}

}  // namespace kestrava::server_settings
