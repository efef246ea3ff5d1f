// The server window's pages: Server Profile, Engagement, Boost Perks, Roles.

#include <algorithm>
#include <array>

#include <boost/json/object.hpp>
#include <imgui/imgui.h>

#include "discord/model/guild.hpp"
#include "i18n/i18n.hpp"
#include "text_render/text/fonts.hpp"
#include "server_settings/boost_level_table.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/page_calls.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/server_lists.hpp"
#include "server_settings/vanity_link.hpp"
#include "server_settings/window_view.hpp"
#include "store/store.hpp"
#include "ui/buttons.hpp"
#include "ui/channel_picker.hpp"
#include "ui/chips.hpp"
#include "ui/clipboard.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/fitted_text.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/narrowed_layout.hpp"
#include "ui/person.hpp"
#include "ui/dropdown.hpp"
#include "ui/replayed_part.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::server_settings {

namespace {

namespace json = boost::json;

// Null when the store doesn't have the guild. The pointer aims into the store's map, so callers
// look it up again each frame and don't keep it.
const discord::model::Guild* window_guild(const PageView& view) {
    const auto found = view.host.store().guilds.find(view.draft.target_id);
    return found == view.host.store().guilds.end() ? nullptr : &found->second;
}

// Builds the key of a stored answer. "ss:guild:" plus the id is the one server_form_ready shows
// the status of and boost_perks_page reads the perk images from.
std::string guild_key(std::string_view prefix, const PageView& view) {
    return std::string(prefix) + view.draft.target_id.to_string();
}

// Waits for the server form; draws the loading state until it is there.
bool server_form_ready(const PageView& view) {
    if (view.draft.server_form) return true;
    // Only the form decides readiness, so the result of this call is not used; it is made for the
    // status it draws.
    loaded_or_status(view, guild_key("ss:guild:", view), "/guilds/" + view.draft.target_id.to_string());
    return false;
}

const ImVec2 kIconSize{100, 100};

// guild.icon has to be set, as it is dereferenced here; both callers test it first. They share
// this function so that the picture drawn and the one watched for changes have the same address.
std::string saved_icon_url(const discord::model::Guild& guild) {
    return ui::cdn_prefix() + "icons/" + guild.id.to_string() + "/" + *guild.icon + ".png?size=128";
}

// A server without an icon: its initials, as the server rail shows them, on a grey disc.
void paint_acronym(ImDrawList& list, ui::Color32 colour, ImVec2 min, float side, std::string_view name) {
    // The sizes follow the side: at 100 pixels the disc has a radius of 50 and the initials a font
    // size of 30.
    const ImVec2 centre{min.x + side / 2, min.y + side / 2};
    list.AddCircleFilled(centre, side / 2, ui::imgui(style::gray_alpha(41 / 255.0f)), 48);
    ui::paint_shrunk_box_label(list, min, {min.x + side, min.y + side}, ui::acronym(name), ui::family_font("bold", 0.3f * side),
                               colour, 0.16f * side, 0.1f * side);
}

// The chosen icon's picture, else the saved icon, else the initials of the name as typed.
void profile_icon(const PageView& view, const discord::model::Guild& guild, ImagePreview& preview) {
    // The box and its click are reserved first, then painted in layers: the picture, the initials
    // if there was none, and the hover shade with its label on top.
    const ui::Response r = ui::allocate(kIconSize, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 centre = r.center();
    const auto* chosen = std::get_if<IconEdit::Set>(&view.draft.icon_edit.value);
    const bool removed = std::holds_alternative<IconEdit::Remove>(view.draft.icon_edit.value);
    bool pictured = false;
    if (chosen && chosen->bytes) {
        list.AddCircleFilled(centre, 50, ui::imgui(view.theme.bg_tertiary), 48);
        // While the preview can't be painted yet, `pictured` stays false and the initials fill the
        // disc.
        pictured = paint_image_preview(list, preview, chosen->preview_key, *chosen->bytes, r.min, r.max, 50);
    }
    // The saved icon is drawn only with no new one chosen and no removal waiting. It counts as
    // pictured straight away, so the initials don't appear while it is still loading.
    if (!chosen && guild.icon && !removed) {
        list.AddCircleFilled(centre, 50, ui::imgui(view.theme.bg_tertiary), 48);
        ui::paint_image_cover(list, r.min, r.max, saved_icon_url(guild), 50);
        pictured = true;
    }
    if (!pictured) paint_acronym(list, view.theme.header_primary, r.min, kIconSize.x, view.draft.server_form->edit.name);
    if (r.hovered) {
        list.AddCircleFilled(centre, 50, ui::imgui(ui::Color32{0, 0, 0, 150}), 48);
        // One text of two lines, each centred on the icon.
        const std::string_view label = i18n::tr("CHANGE\nICON");
        // A translation without a line break gives npos, which min turns into the label's length:
        // the whole text becomes the first line and the second stays empty. For "CHANGE\nICON" the
        // split is at 6.
        const std::size_t split = std::min(label.find('\n'), label.size());
        const std::string_view lines[] = {label.substr(0, split), split < label.size() ? label.substr(split + 1) : ""};
        for (int line = 0; line < 2; ++line)
            ui::paint_text(list, {centre.x, centre.y + (line == 0 ? -7.0f : 7.0f)}, ui::Align2::center_center(),
                           std::string(lines[line]), ui::family_font("bold", 11), ui::Color32::from_rgb(255, 255, 255));
    }
    if (r.clicked) view.actions.push_back(act::PickIcon{});
}

// The advice, "Upload Image" (as a click on the icon) and, while an icon shows, "Remove".
void profile_icon_actions(const PageView& view, const discord::model::Guild& guild) {
    constexpr float kColumn = 180;
    ImGui::BeginGroup();
    {
        // The narrowing lasts for this inner block, so the advice wraps at 180 pixels while the
        // buttons after it are laid out without that limit.
        const ui::NarrowedLayout column(ImGui::GetCursorScreenPos().x + kColumn);
        ui::wrapped(std::string(i18n::tr("We recommend an image of at least 512x512 for the server.")), ui::default_font(13),
                    view.theme.text_muted);
    }
    space(10);
    if (ui::button(view.palette, ui::ButtonKind::secondary, i18n::marked("Upload Image")).clicked)
        view.actions.push_back(act::PickIcon{});
    // True for a saved icon that isn't already marked for removal. A freshly chosen picture also
    // brings up "Remove", even on a server that has no saved icon.
    const bool has_icon = guild.icon.has_value() && !std::holds_alternative<IconEdit::Remove>(view.draft.icon_edit.value);
    if (has_icon || std::holds_alternative<IconEdit::Set>(view.draft.icon_edit.value)) {
        space(2);
        // Changes the draft only. If the edit then holds Remove, server_save sends a null icon.
        if (ui::bold_label(i18n::tr("Remove"), view.theme.text_muted).clicked) view.draft.icon_edit.remove(guild.icon.has_value());
    }
    // An empty item as wide as the column keeps the group at 180 pixels or more, so the name field
    // beside it doesn't move left when the texts are short.
    ImGui::Dummy({kColumn, 0});
    ImGui::EndGroup();
}

// "SERVER NAME" over its one-line field.
void profile_name_field(const PageView& view, std::string& name, float width) {
    ImGui::BeginGroup();
    section_heading(view.theme, i18n::marked("SERVER NAME"));
    space(8);
    // The field's id has to match the one server_profile_inputs asks about; otherwise the page
    // could be replayed while this field is being typed in.
    framed_edit(view, "ss_server_name", name, "", 1, 100, 16, width);
    ImGui::EndGroup();
}

// The icon, its upload column and, beside them, the name field.
void icon_name_row(const PageView& view, const discord::model::Guild& guild, ImagePreview& preview) {
    auto& edit = view.draft.server_form->edit;
    // Start and full width are taken before anything is placed, so the cursor's distance from the
    // start is the width already used. With 700 pixels, and 100 + 12 + 180 + 20 used by icon,
    // column and gaps, the name field gets 388.
    const float start = ImGui::GetCursorScreenPos().x;
    const float width = ui::available_width();
    ImGui::BeginGroup();
    profile_icon(view, guild, preview);
    ImGui::EndGroup();
    ImGui::SameLine(0, 12);
    profile_icon_actions(view, guild);
    ImGui::SameLine(0, 20);
    profile_name_field(view, edit.name, width - (ImGui::GetCursorScreenPos().x - start));
}

}  // namespace

namespace {

// Draws the rows both live and while server_profile_page records them. Anything new that is shown
// here also has to go into server_profile_inputs, or a replay would keep showing its old value.
void server_profile_rows(const PageView& view, const discord::model::Guild& guild, ImagePreview& preview) {
    page_title(view.theme, i18n::marked("Server Profile"));
    auto& edit = view.draft.server_form->edit;
    const float width = ui::available_width();
    icon_name_row(view, guild, preview);
    divider(view.theme);
    section_heading(view.theme, i18n::marked("SERVER DESCRIPTION"));
    section_note(view.theme, i18n::marked("How did your server get started? Why should people join? Shown in server "
                                          "invites and, for Community servers, in Server Discovery."));
    space(8);
    framed_edit(view, "ss_server_description", edit.description, i18n::marked("Tell people what your server is about"), 3, 120, 15, width);
}

// What the icon block shows: the chosen picture, the saved icon as loaded so far, or the initial.
void icon_inputs(ui::PartInputs& inputs, const PageView& view, const discord::model::Guild& guild,
                 const ImagePreview& preview) {
    const IconEdit& change = view.draft.icon_edit;
    // The index tells the kinds of icon edit apart, so choosing, removing or undoing makes the
    // recording stale even when nothing else differs.
    inputs.add(change.value.index());
    if (const auto* chosen = std::get_if<IconEdit::Set>(&change.value)) {
        // Decoding and texture creation move on without an edit to the draft, so the preview's
        // progress is an input of its own. The texture's presence is added before its kind and
        // number, which exist only when it does.
        inputs.add(chosen->preview_key).add(chosen->bytes != nullptr).add(preview.shown).add(preview.decoded);
        inputs.add(preview.slot.texture.has_value());
        if (preview.slot.texture) inputs.add(preview.slot.texture->kind).add(preview.slot.texture->number);
    }
    inputs.add(guild.icon.has_value());
    // Adds the loader's current result for the saved icon, so a recording made during loading is
    // dropped once the picture arrives. With an icon edit waiting the saved icon isn't drawn, and
    // so isn't asked for.
    if (guild.icon && change.none()) {
        inputs.add(ui::load_image(saved_icon_url(guild), kIconSize));
    }
    inputs.add(guild.name);
}

// What the page's rows draw besides ImGui's state; false while one of its fields holds the keyboard.
bool server_profile_inputs(ui::PartInputs& inputs, const PageView& view, const discord::model::Guild& guild,
                           const ImagePreview& preview) {
    const auto& edit = view.draft.server_form->edit;
    // A field in use draws things that no input covers, such as its caret, so the page then has to
    // be drawn live. The inputs are left incomplete in that case, and the caller must not replay
    // from them.
    if (!ui::add_resting_edit_inputs(inputs, "ss_server_name") ||
        !ui::add_resting_edit_inputs(inputs, "ss_server_description"))
        return false;
    inputs.add(edit.name).add(edit.description);
    icon_inputs(inputs, view, guild, preview);
    // Language, font atlas and colours change the drawing without any edit, so a change in one of
    // them calls for a new recording.
    inputs.add(i18n::current_language()).add(ui::context().fonts().atlas_epoch()).add_colours(view.theme);
    return true;
}

}  // namespace

// The page's rows are replayed while nothing they show has changed, none of
// its fields holds the keyboard and the pointer is elsewhere.
void server_profile_page(const PageView& view, ServerSettingsState& state) {
    const auto* guild = window_guild(view);
    // Without the guild only the title is drawn. With the guild but no form the loading state
    // follows, and its result can be ignored because the form is known to be absent.
    if (!guild || !view.draft.server_form) {
        page_title(view.theme, i18n::marked("Server Profile"));
        if (guild) server_form_ready(view);
        return;
    }
    ui::ReplayedPart& part = ui::replayed_part("server_profile_part");
    // The inputs have to be gathered before replay is asked, since it decides by them. When a
    // field is in use the rows are drawn directly and nothing is recorded.
    if (!server_profile_inputs(part.inputs(), view, *guild, state.icon_preview)) {
        server_profile_rows(view, *guild, state.icon_preview);
        return;
    }
    // A successful replay has already drawn the rows. Otherwise they are drawn once between begin
    // and end, which have to stay paired, so nothing may return between them.
    if (part.replay()) return;
    part.begin_recording();
    server_profile_rows(view, *guild, state.icon_preview);
    part.end_recording();
}

namespace {

void system_switch(const PageView& view, std::string_view title, std::uint64_t bit) {
    auto& flags = view.draft.server_form->edit.system_channel_flags;
    // The stored bits are inverted: a set bit silences the message, so the switch is on while the
    // bit is clear. Flags of 5 show the switches for 1 and 4 as off and those for 2 and 8 as on.
    bool on = (flags & bit) == 0;
    if (ui::setting_row(view.palette, title, std::nullopt, on)) flags = system_flags_after(flags, bit, on);
}

void id_dropdown(const PageView& view, std::string_view id, std::optional<Id>& bound, const std::vector<ui::ChannelChoice>& options,
                 std::string_view none, bool voice) {
    // The drop-down works on a plain number, so the id is unwrapped for it and wrapped again
    // afterwards. An empty value stands for the `none` row, and `bound` is written only on a
    // change.
    std::optional<std::uint64_t> current = bound ? std::optional(bound->get()) : std::nullopt;
    if (ui::dropdown_row(view.palette, id, current, options, none, voice).changed)
        bound = current ? std::optional(Id(*current)) : std::nullopt;
}

// A small text with a "Copy" link that puts `copied` on the clipboard.
void copy_row(const PageView& view, const std::string& shown, const std::string& copied) {
    ui::label(shown, ui::default_font(13), view.theme.text_normal);
    ImGui::SameLine(0, 12);
    const std::string copy(i18n::tr("Copy"));
    const ui::FontId font = ui::family_font("bold", 13);
    const ui::Response r = ui::allocate(ui::measure(copy, font), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    ui::paint_text(*ImGui::GetWindowDrawList(), r.min, ui::Align2::left_top(), copy, font, view.theme.text_link);
    if (r.clicked) ui::clipboard::set_text(copied);
}

// Shows the id inside a translated label but copies the bare id.
void widget_server_id_row(const PageView& view, const std::string& id) {
    copy_row(view, i18n::tr_args("Server ID  {id}", {{"id", id}}), id);
}

void widget_json_api_row(const PageView& view, const std::string& address) {
    copy_row(view, i18n::tr_args("JSON API  {api}", {{"api", address}}), address);
}

void widget_block(const PageView& view) {
    const Id guild = view.draft.target_id;
    const std::string id = guild.to_string();
    const std::string key = "ss:widget:" + id;
    const Answer* stored = view.host.result(key);
    // There are three states: with nothing stored the widget is requested and a spinner shown, a
    // stored error offers another try, and a stored value draws the controls.
    if (!stored) {
        fetch_widget(view.host, view.actions, guild);
        ui::settings::loading_spinner(view.theme, 40, false);
        return;
    }
    if (!*stored) {
        ui::wrapped(i18n::tr_args("Couldn't load the widget settings: {e}", {{"e", stored->error().text}}),
                    ui::default_font(14), view.theme.danger_text);
        // Fetches under the same key that is read above, so the new answer can take the place of
        // the error.
        if (ui::button(view.palette, ui::ButtonKind::secondary, i18n::marked("Try Again")).clicked)
            view.actions.push_back(act::Fetch{.key = key, .path = "/guilds/" + id + "/widget"});
        return;
    }
    // A local copy, read from the stored answer each frame. The widget isn't part of the draft:
    // its changes go out as calls of their own, without waiting for a save of the page.
    bool enabled = fields::get_bool(**stored, "enabled");
    const auto channel = fields::get_id(**stored, "channel_id");
    // The current channel is sent along with the switch, so flipping it doesn't lose the invite
    // channel.
    if (ui::setting_row(view.palette, i18n::marked("Enable Server Widget"), std::nullopt, enabled))
        view.actions.push_back(patch_widget(guild, widget_body(enabled, channel)));
    section_note(view.theme, i18n::marked("By enabling the widget, your server profile will be visible to others "
                                          "outside your server members."));
    // Tests the value after a possible flip, so switching off hides the rest in the same frame.
    if (!enabled) return;
    space(16);
    section_heading(view.theme, i18n::marked("INVITE CHANNEL"));
    std::optional<Id> picked = channel;
    id_dropdown(view, "ss_widget_channel", picked, channel_choices(view.host.store(), guild, 0), i18n::marked("No Invite"),
                false);
    // Can send true as it stands, because this point is reached only with the widget on. Choosing
    // "No Invite" leaves `picked` empty.
    if (picked != channel) view.actions.push_back(patch_widget(guild, widget_body(true, picked)));
    space(8);
    widget_server_id_row(view, id);
    widget_json_api_row(view, widget_json_address(guild));
}

void afk_timeout_dropdown(const PageView& view, std::uint32_t& afk_timeout, float width) {
    ui::Dropdown timeout = ui::Dropdown::make("ss_afk_timeout");
    timeout.width = width;
    timeout.max_height = 320;
    // The closed box shows the text for the current seconds, and the rows write their own seconds
    // straight into the draft.
    timeout.text = afk_timeout_text(afk_timeout);
    ui::dropdown(view.palette, timeout, [&] {
        for (const auto& [seconds, label] : afk_timeouts()) ui::option_row_value(view.palette, afk_timeout, seconds, label);
    });
}

// The inactive channel (left) and its time-out (right), in two equal columns.
void afk_columns(const PageView& view, std::optional<Id>& afk_channel, std::uint32_t& afk_timeout,
                 const std::vector<ui::ChannelChoice>& voice_options) {
    // The 16 is the gap between the columns and has to match the SameLine below: with 616 pixels
    // each column gets (616 - 16) / 2 = 300.
    const float column = (std::min(view.width, ui::available_width()) - 16) / 2;
    ImGui::BeginGroup();
    ImGui::PushItemWidth(column);
    section_heading(view.theme, i18n::marked("INACTIVE CHANNEL"));
    // id_dropdown takes no width, so a child window as wide as the column bounds it. The time-out
    // drop-down gets its width directly and needs none.
    ImGui::BeginChild("##ss_afk_left", {column, 48}, false, ImGuiWindowFlags_NoBackground);
    id_dropdown(view, "ss_afk_channel", afk_channel, voice_options, i18n::marked("No Inactive Channel"), true);
    ImGui::EndChild();
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    ImGui::SameLine(0, 16);
    ImGui::BeginGroup();
    section_heading(view.theme, i18n::marked("INACTIVE TIME-OUT"));
    afk_timeout_dropdown(view, afk_timeout, column);
    ImGui::EndGroup();
}

}  // namespace

void engagement_page(const PageView& view) {
    page_title(view.theme, i18n::marked("Engagement"));
    section_note(view.theme, i18n::marked("Manage settings that help keep your server active."));
    space(20);
    // The heading is drawn before this test, so it stays in place during loading. Everything after
    // it relies on the form being present.
    if (!server_form_ready(view)) return;
    const Store& store = view.host.store();
    auto& edit = view.draft.server_form->edit;
    section_heading(view.theme, i18n::marked("SYSTEM MESSAGES"));
    section_note(view.theme, i18n::marked("Configure system event messages sent to your server."));
    space(8);
    // The last argument is the bit that silences the message. The rows are in reading order, so
    // the bits don't ascend.
    system_switch(view, i18n::marked("Send a random welcome message when someone joins this server."), 1);
    system_switch(view, i18n::marked("Prompt members to reply to welcome messages with a sticker."), 8);
    system_switch(view, i18n::marked("Send a message when someone boosts this server."), 2);
    system_switch(view, i18n::marked("Send helpful tips for server setup."), 4);
    divider(view.theme);
    section_heading(view.theme, i18n::marked("SYSTEM MESSAGES CHANNEL"));
    // Writes into the draft only; server_save sends the channel when it differs from the saved
    // one, and null when "No System Messages" was picked.
    id_dropdown(view, "ss_system_channel", edit.system_channel_id, channel_choices(store, view.draft.target_id, 0),
                i18n::marked("No System Messages"), false);
    space(8);
    section_note(view.theme, i18n::marked("This is the channel that we send system event messages to."));
    divider(view.theme);
    section_heading(view.theme, i18n::marked("DEFAULT NOTIFICATION SETTINGS"));
    section_note(view.theme, i18n::marked("This will determine whether members who have not explicitly set their "
                                          "notification settings receive a notification for every message sent in "
                                          "this server or not."));
    space(8);
    // The two rows form one choice over a single number: each is marked when the number equals its
    // own value, and a click writes that value. Any other number leaves both unmarked.
    if (ui::settings::radio_row(view.theme, i18n::marked("All Messages"), "", edit.default_message_notifications == 0,
                                ui::settings::RadioLook::ring))
        edit.default_message_notifications = 0;
    if (ui::settings::radio_row(view.theme, i18n::marked("Only @mentions"), "", edit.default_message_notifications == 1,
                                ui::settings::RadioLook::ring))
        edit.default_message_notifications = 1;
    section_note(view.theme, i18n::marked("We highly recommend setting this to only @mentions for a Community Server."));
    divider(view.theme);
    // Both settings are passed by reference into the draft, so the columns edit the form directly
    // and have nothing to return.
    afk_columns(view, edit.afk_channel_id, edit.afk_timeout, channel_choices(store, view.draft.target_id, 2));
    space(8);
    section_note(view.theme, i18n::marked("Automatically move members to this channel and mute them when they have "
                                          "been idle for longer than the inactive time-out. This does not affect browsers."));
    divider(view.theme);
    section_heading(view.theme, i18n::marked("SERVER WIDGET"));
    section_note(view.theme, i18n::marked("Embed an HTML widget on your website to display your online members, voice "
                                          "channels and invite link."));
    space(8);
    widget_block(view);
}

namespace {

// `field` is the key in the server answer, the code of the pending call and the name sent with an
// upload or removal, so one spelling has to serve all of them. Reaching `level` or having
// `feature` unlocks the image.
struct PerkImage {
    std::string_view field, title, feature;
    int level;
    std::string_view description;
};
// The texts are only marked for translation here and translated when drawn, so the table can be a
// compile-time constant and still follow a change of language.
constexpr std::array<PerkImage, 2> kPerkImages{{
    {"banner", i18n::marked("Server Banner Background"), "BANNER", 2,
     i18n::marked("This image will display at the top of your channels list. The recommended minimum size is 960x540 "
                  "and recommended aspect ratio is 16:9.")},
    {"splash", i18n::marked("Server Invite Background"), "INVITE_SPLASH", 1,
     i18n::marked("This image will display in server invite embeds, invite in browser and invite confirmation modal. "
                  "The recommended minimum size is 1920x1080 and recommended aspect ratio is 16:9.")},
}};

void perk_title_row(const PageView& view, std::string_view title, int level) {
    ui::label(std::string(i18n::tr_runtime(title)), ui::family_font("bold", 16), view.theme.header_primary);
    ImGui::SameLine(0, 8);
    ui::label(i18n::tr_args("LVL {n}", {{"n", std::to_string(level)}}), ui::family_font("bold", 11), view.theme.accent);
}

// The 3 is only the level shown in the title; whether the link can be edited is decided in
// boost_perks_page by the VANITY_URL feature.
void vanity_title_row(const PageView& view) { perk_title_row(view, i18n::marked("Custom Invite Link"), 3); }

// Leaves for the server's boost page (refused while changes are unsaved).
void unlock_with_boosting(const PageView& view) {
    if (ui::button(view.palette, ui::ButtonKind::primary, i18n::marked("Unlock with Boosting")).clicked)
        view.actions.push_back(act::OpenBoostPage{.badge_packs = false});
}

// Compares the field as well as the kind, so a banner upload in progress leaves the buttons of the
// splash image usable.
bool perk_image_busy(const Draft& draft, std::string_view field) {
    return std::ranges::any_of(draft.pending, [&](const PendingCall& call) {
        return call.kind.tag == PendingKind::PerkImage && call.kind.code == field;
    });
}

// Both wait while an upload or removal of the same image is out.
void perk_image_buttons(const PageView& view, const ServerSettingsState& state, Id guild, std::string_view field,
                        bool image_set) {
    const bool idle = !perk_image_busy(view.draft, field);
    if (ui::button(view.palette, ui::ButtonKind::primary, i18n::marked("Upload Image"), idle).clicked)
        view.actions.push_back(upload_perk_image(std::string(field), guild, state.chosen));
    // With no image set there is nothing to remove, so only the upload button is drawn.
    if (!image_set) return;
    ImGui::SameLine(0, 8);
    if (ui::button(view.palette, ui::ButtonKind::secondary, i18n::marked("Remove"), idle).clicked)
        view.actions.push_back(act::RemovePerkImage{.field = std::string(field)});
}

}  // namespace

void boost_perks_page(const PageView& view, ServerSettingsState& state) {
    page_title(view.theme, i18n::marked("Boost Perks"));
    const auto* guild = window_guild(view);
    // The guild is tested first: without it nothing follows the title, while a missing form draws
    // its loading state.
    if (!guild || !server_form_ready(view)) return;
    const int level = guild_boost_level(*guild);
    // Bound straight to the draft, so a flip sends nothing by itself; server_save adds the field
    // when it differs from the saved one.
    ui::setting_row(view.palette, i18n::marked("Show Boost progress bar"),
                    i18n::marked("Servers with the Boost progress bar enabled get more Boosts. This progress bar will "
                                 "display in your channel list, attached to your server name (or server banner if you "
                                 "have one set)."),
                    view.draft.server_form->edit.premium_progress_bar_enabled);
    // The perk images are read from this stored answer, not from the guild in the store. It can be
    // absent or an error, so it is tested before use, and the "Remove" buttons are then left out.
    const Answer* server = view.host.result(guild_key("ss:guild:", view));
    for (const auto& perk : kPerkImages) {
        divider(view.theme);
        perk_title_row(view, perk.title, perk.level);
        space(4);
        section_note(view.theme, perk.description);
        space(8);
        // Either condition is enough. At level 1 the splash image, which needs 1, is open, while
        // the banner, which needs 2, opens only with the BANNER feature; at level 2 both are open.
        const bool unlocked = level >= perk.level || has_feature(view.host.store(), guild->id, perk.feature);
        if (!unlocked) {
            unlock_with_boosting(view);
            continue;
        }
        const auto* image = server && *server ? fields::find(**server, perk.field) : nullptr;
        // Only a text value counts as a set image; a null in the answer means there is none.
        perk_image_buttons(view, state, guild->id, perk.field, image && image->is_string());
    }
    divider(view.theme);
    vanity_title_row(view);
    space(4);
    section_note(view.theme, i18n::marked("Bring others to your server easily with your own customised invite link. "
                                          "Anyone with the link can join and you'll need at least one text channel that "
                                          "is open to all server members."));
    space(8);
    // The level isn't consulted here: without the feature the boosting button is shown, even at
    // level 3.
    if (has_feature(view.host.store(), guild->id, "VANITY_URL")) custom_invite_link(view, state);
    else unlock_with_boosting(view);
    divider(view.theme);
    boost_level_grid(view.theme);
}

}  // namespace kestrava::server_settings
