/*
 * Draws the set-up wizard, the disable dialog and the pickers of the Community page, and queues
 * what they send. In the wizard the rows and pickers write straight into CommunitySetup; nothing
 * goes to the server until Finish, when finish_community_setup queues the server patch and, if
 * wanted, a separate change of the @everyone role. The answer to that second request comes back
 * under everyone_permissions_key and is handled by on_everyone_permissions_result. Footer clicks
 * are collected while a dialog is drawn and acted on afterwards. The language list differs in that
 * a click there queues its patch at once.
 */
#include "server_settings/community_wizard.hpp"

#include <algorithm>
#include <string>

#include <boost/json.hpp>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/dialogs.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/window_loop.hpp"
#include "store/store.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/dropdown.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

namespace {

constexpr std::string_view kGuidelinesAddress = "https://discord.com/guidelines";

void wizard_heading(const style::Theme& theme, std::string_view english) {
    ui::label(std::string(i18n::tr_runtime(english)), ui::family_font("bold", 20), theme.header_primary);
}

void wizard_note(const style::Theme& theme, std::string_view english) {
    ui::wrapped(std::string(i18n::tr_runtime(english)), ui::default_font(14), theme.text_muted);
}

void wizard_field_label(const style::Theme& theme, std::string_view english) {
    ui::label(std::string(i18n::tr_runtime(english)), ui::family_font("bold", 12), theme.header_secondary);
}

void safety_step(const PageView& view, CommunitySetup& setup, const json::value& server) {
    wizard_heading(view.theme, i18n::marked("Safety checks"));
    space(6);
    wizard_note(view.theme, i18n::marked("Community servers need these settings to help keep members safe."));
    space(16);
    // A setting the server already meets is shown ticked and locked, since setup_from_server
    // ticked it from the same field. Only a missing one can be clicked, and Next waits until both
    // are ticked.
    check_row(view.theme, i18n::marked("Verified email required"),
              i18n::marked("Members of the server must have a verified email on their Discord account before they can "
                           "send messages or direct message anyone in this server."),
              setup.verified_email, fields::get_i64(server, "verification_level") == 0);
    check_row(view.theme, i18n::marked("Scan media content from all members"),
              i18n::marked("Discord will automatically scan and delete media sent in this server that contains "
                           "explicit content."),
              setup.scan_media, fields::get_i64(server, "explicit_content_filter") < 2);
}

void wizard_channel(const PageView& view, std::string_view label, std::string_view explained, std::string_view id,
                    std::optional<std::uint64_t>& value, const std::vector<ui::ChannelChoice>& options) {
    wizard_field_label(view.theme, label);
    space(8);
    wizard_note(view.theme, explained);
    space(8);
    // The result isn't needed: the choice is written into the setup through `value`, and nothing
    // is sent before Finish.
    channel_picker(view, id, value, options, i18n::marked("Create one for me"));
}

void basics_step(const PageView& view, CommunitySetup& setup, const std::vector<ui::ChannelChoice>& options) {
    wizard_heading(view.theme, i18n::marked("Set up basics"));
    space(16);
    wizard_channel(view, i18n::marked("RULES OR GUIDELINES CHANNEL"),
                   i18n::marked("Post the rules or guidelines of your server here."), "ss_setup_rules",
                   setup.rules_channel, options);
    space(16);
    wizard_channel(view, i18n::marked("COMMUNITY UPDATES CHANNEL"),
                   i18n::marked("Discord sends updates for moderators of Community servers here."), "ss_setup_updates",
                   setup.updates_channel, options);
}

void finishing_step(const PageView& view, CommunitySetup& setup) {
    wizard_heading(view.theme, i18n::marked("Finishing touches"));
    space(16);
    check_row(view.theme, i18n::marked("Default notifications to only @mentions"),
              i18n::marked("Members who haven't set their own notification settings are only notified when they're "
                           "@mentioned."),
              setup.only_mentions, true);
    check_row(view.theme, i18n::marked("Remove moderation permissions from @everyone"),
              i18n::marked("Permissions like Administrator, Manage Server, Kick and Ban Members are taken away from "
                           "@everyone."),
              setup.strip_everyone_moderation, true);
    // Not part of any request; it only lets setup_can_continue enable Finish Setup.
    check_row(view.theme, i18n::marked("I agree and understand"),
              i18n::marked("Community servers must follow Discord's Community Guidelines."), setup.agreed, true);
    if (ui::bold_label(i18n::marked("Community Guidelines"), view.theme.text_link).clicked) view.actions.push_back(act::OpenUrl{std::string(kGuidelinesAddress)});
}

// The open step's body under "STEP {n} OF 3".
void setup_step(const PageView& view, CommunitySetup& setup, const json::value& server,
                const std::vector<ui::ChannelChoice>& options) {
    // The step counts from 0, so step 0 reads "STEP 1 OF 3".
    ui::label(i18n::tr_args("STEP {n} OF 3", {{"n", std::to_string(setup.step + 1)}}), ui::family_font("bold", 12),
              view.theme.text_muted);
    space(6);
    if (setup.step == 0) safety_step(view, setup, server);
    else if (setup.step == 1) basics_step(view, setup, options);
    else finishing_step(view, setup);
}

void disable_body(const style::Theme& theme) {
    wizard_heading(theme, i18n::marked("Disable Community?"));
    space(14);
    ui::wrapped(std::string(i18n::tr("Server Insights, Server Discovery and the other Community features "
                                     "will be turned off. You can enable Community again at any time.")),
                ui::default_font(15), theme.text_normal);
}

// The rows of the channel drop-down: the optional first row for the id 1,
// then the channels; a click changes only `value`. True when it changed.
bool channel_picker_list(const PageView& view, std::optional<std::string_view> create_label,
                         std::optional<std::uint64_t>& value, const std::vector<ui::ChannelChoice>& options) {
    bool picked = false;
    // Without spacing the rows touch and leave no dead strips between them. The pop below has to
    // match this push.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    if (create_label && ui::option_row(view.palette, value == kCreateChannel, *create_label).clicked) {
        // Compared before `value` is overwritten; the other way round it would never count as a
        // change. A click on the row already chosen gives false.
        picked = value != kCreateChannel;
        value = kCreateChannel;
    }
    for (const auto& channel : options)
        if (ui::option_row(view.palette, value == channel.id, ui::icon_text_job(view.palette, channel, false)).clicked) {
            picked = value != channel.id;
            value = channel.id;
        }
    ImGui::PopStyleVar();
    return picked;
}

// The 32 server languages; a click on another than the current one saves it at once.
void language_picker_list(const PageView& view, std::string_view current_locale) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    for (const auto& language : kServerLanguages) {
        const bool selected = language.code == current_locale;
        // The tick follows the server JSON, so it moves only once the patch has been answered
        // there. The current language is skipped to avoid a patch that changes nothing.
        if (ui::option_row(view.palette, selected, language.name).clicked && !selected)
            queue_guild_patch(view.actions, view.draft.target_id, json::object{{"preferred_locale", std::string(language.code)}});
    }
    ImGui::PopStyleVar();
}

// Sends `body` as the @everyone role's change.
act::Call patch_everyone_permissions(Id guild, json::object body) {
    // The call runs after drawing, so it owns its body and guild id and refers to nothing from the
    // frame.
    return act::Call{[guild, body = json::value(std::move(body))](Host& host) {
        // The guild id stands twice in the path because the @everyone role has the same id as its
        // server. The key is the one community_page watches for the answer.
        host.start_request(everyone_permissions_key(guild), backend::HttpMethod::patch,
                           "/guilds/" + guild.to_string() + "/roles/" + guild.to_string(), body);
    }};
}

struct FooterClicks {
    bool next = false, back = false;
};

// Right to left: the step's button at the right edge, then "Back".
FooterClicks setup_footer(const PageView& view, std::uint8_t step, bool saving, bool can_continue, float inner) {
    FooterClicks clicks;
    const std::string_view label = step < 2 ? i18n::marked("Next")
                                   : saving ? i18n::marked("Saving…")
                                            : i18n::marked("Finish Setup");
    // Measured first because the row is placed from the right edge, and the label's width changes
    // with the step and the language.
    const float button = ui::button_width(label);
    const ImVec2 start = ImGui::GetCursorPos();
    if (step > 0) {
        const std::string back(i18n::tr("Back"));
        const float back_width = ui::measure(back, ui::family_font("bold", 14)).x + 8;
        // With 432 inside, a button of 120 and a "Back" of 48, "Back" starts at 432 - 120 - 8 - 48
        // = 256 and the button at 312. The extra 4 downwards lines the text up with the taller
        // button.
        ImGui::SetCursorPos({start.x + inner - button - 8 - back_width, start.y + 4});
        const ui::Response r = ui::bold_label(i18n::marked("Back"), view.theme.text_normal);
        // Ignored while saving, so the wizard stays on the step whose values were sent.
        clicks.back = r.clicked && !saving;
    }
    // Drawing "Back" moved the cursor, so the button's place is set from the saved start.
    ImGui::SetCursorPos({start.x + inner - button, start.y});
    clicks.next = ui::button(view.palette, ui::ButtonKind::primary, label, !saving && can_continue).clicked;
    return clicks;
}

}  // namespace

// The request, the page's check and the result handler must use the same key. The guild id in it
// keeps the answers of different servers apart.
std::string everyone_permissions_key(Id guild) { return "ss:community-perms:" + guild.to_string(); }

void finish_community_setup(Actions& actions, const Store& store, Id guild, const CommunitySetup& setup,
                            const json::value& server) {
    // This patch goes out whatever happens below; the @everyone change is a request of its own and
    // can fail without undoing it.
    queue_guild_patch(actions, guild, finish_body(setup, server));
    if (!setup.strip_everyone_moderation) return;
    const auto current = everyone_permissions(store, guild);
    // Without the role in the store its present bits are unknown, and a guess would overwrite the
    // other permissions, so no change is sent.
    if (!current) return;
    const auto stripped = everyone_without_moderation(*current);
    if (!stripped) return;
    // Sent as a decimal string, as Discord does with permissions, because the bits can go beyond
    // what a JSON number holds exactly in many readers.
    actions.push_back(patch_everyone_permissions(guild, json::object{{"permissions", std::to_string(*stripped)}}));
}

void check_row(const style::Theme& theme, std::string_view title, std::string_view description, bool& value,
               bool enabled) {
    const float width = ui::available_width();
    // Laid out before the row, whose height is the text's plus 26 for the title line: a
    // description of 34 makes a row of 60. The floor of 80 keeps a narrow page from wrapping at
    // next to nothing.
    const ui::GalleyPtr text = ui::layout(std::string(i18n::tr_runtime(description)), ui::default_font(13),
                                          theme.text_muted, std::max(width - 36, 80.0f));
    const ui::Response row = ui::allocate({width, ui::galley_size(*text).y + 26}, enabled ? ui::Sense::click : ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 box_min{row.min.x, row.min.y + 1};
    const ImVec2 box_max{box_min.x + 22, box_min.y + 22};
    if (value) {
        // A locked box keeps its tick but in a fainter accent, which tells it from one that can be
        // changed.
        list.AddRectFilled(box_min, box_max, ui::imgui(enabled ? theme.accent : ui::faded(theme.accent, 0.5f)), 4);
        ui::paint_text(list, {(box_min.x + box_max.x) / 2, (box_min.y + box_max.y) / 2}, ui::Align2::center_center(),
                       "\uE73E", ui::family_font("icons", 13), ui::Color32::white());
    } else {
        const auto outline = enabled && row.hovered ? theme.interactive_hover : theme.interactive_normal;
        list.AddRect(box_min, box_max, ui::imgui(outline), 4, 0, 2);
    }
    ui::paint_text(list, {row.min.x + 34, row.min.y + 12}, ui::Align2::left_center(),
                   std::string(i18n::tr_runtime(title)), ui::family_font("bold", 15), theme.header_primary);
    ui::paint_galley(list, {row.min.x + 34, row.min.y + 26}, text);
    if (enabled) {
        ui::pointing_hand_on_hover(row);
        // The whole row is the target, not just the box. The box was painted above, so the new
        // state shows from the next frame.
        if (row.clicked) value = !value;
    }
    space(14);
}

namespace {

// A drop-down's shown text in the muted colour: no choice made yet.
ui::LayoutJob muted_choice(const style::Theme& theme, std::string_view text) {
    ui::LayoutJob job;
    job.append(text, 0.0f, ondrel::text::text_layout_types::TextFormat::simple(ui::default_font(16.0f), theme.text_muted));
    return job;
}

}  // namespace

bool channel_picker(const PageView& view, std::string_view id, std::optional<std::uint64_t>& value,
                    const std::vector<ui::ChannelChoice>& options, std::optional<std::string_view> create_label) {
    ui::Dropdown settings = ui::Dropdown::make(id);
    settings.max_height = 320;
    // An id missing from `options` leaves this at the end, for example a channel deleted since it
    // was stored; the box then says "Unknown channel".
    const auto found = value ? std::ranges::find(options, *value, &ui::ChannelChoice::id) : options.end();
    if (!value) settings.job = muted_choice(view.theme, i18n::tr("Select a channel"));
    else if (*value == kCreateChannel && create_label) settings.text = i18n::tr_runtime(*create_label);
    else if (found != options.end()) settings.job = ui::icon_text_job(view.palette, *found, false);
    else settings.text = i18n::tr("Unknown channel");
    bool picked = false;
    // The closed box's text is settled before the list runs, so a pick made now shows in it from
    // the next frame. `picked` stays false if the list isn't drawn.
    ui::dropdown(view.palette, settings, [&] { picked = channel_picker_list(view, create_label, value, options); });
    return picked;
}

void language_dropdown(const PageView& view, std::string_view current_locale, bool enabled) {
    ui::Dropdown settings = ui::Dropdown::make("ss_community_locale");
    settings.width = 320;
    settings.max_height = 320;
    // A locale that isn't in the table shows as its bare code.
    settings.text = i18n::tr_runtime(server_language_name(current_locale));
    ImGui::BeginDisabled(!enabled);
    ui::dropdown(view.palette, settings, [&] { language_picker_list(view, current_locale); });
    ImGui::EndDisabled();
}

bool setup_wizard(const PageView& view, CommunitySetup& setup, const json::value& server,
                  const std::vector<ui::ChannelChoice>& options, bool saving) {
    // Taken before the rows are drawn, so a box ticked in this frame enables the button in the
    // next one.
    const bool can_continue = setup_can_continue(setup);
    // Filled by the footer and handled after the dialog. Changing the step while drawing could put
    // one step's body and another's footer in the same frame.
    FooterClicks clicks;
    const bool close = modal_dialog(view.theme, "community_setup", 480, [&](float width, bool&) {
        dialog_content(
            view.theme, width,
            [&](float) { setup_step(view, setup, server, options); },
            [&](float inner) { clicks = setup_footer(view, setup.step, saving, can_continue, inner); });
    });
    if (clicks.back && setup.step > 0) {
        // The check for a step above 0 matters: the step is an unsigned byte, and going below 0
        // would wrap to 255.
        --setup.step;
    } else if (clicks.next && setup.step < 2) {
        ++setup.step;
    } else if (clicks.next && setup.rules_channel && setup.updates_channel) {
        // The last step's check covers only the agreement, so both channels are tested again
        // before anything is sent. The wizard stays open meanwhile with its values; community_face
        // drops it once the server has the feature.
        finish_community_setup(view.actions, view.host.store(), view.draft.target_id, setup, server);
    }
    // A close during saving is ignored, as the caller would throw the setup away while its patch
    // is still out.
    return close && !saving;
}

bool disable_dialog(const PageView& view, const json::value& server, bool saving) {
    bool confirmed = false, cancelled = false;
    const bool close = modal_dialog(view.theme, "community_disable", 440, [&](float width, bool& close_now) {
        dialog_content(
            view.theme, width,
            [&](float) { disable_body(view.theme); },
            [&](float inner) {
                const std::string_view label = i18n::marked("Disable Community");
                const float button = ui::button_width(label);
                const ImVec2 start = ImGui::GetCursorPos();
                const std::string cancel(i18n::tr("Cancel"));
                ImGui::SetCursorPos(
                    {start.x + inner - button - 16 - ui::measure(cancel, ui::family_font("bold", 14)).x, start.y + 4});
                const ui::Response r = ui::bold_label(i18n::marked("Cancel"), view.theme.text_normal);
                cancelled = r.clicked;
                ImGui::SetCursorPos({start.x + inner - button, start.y});
                // A pending patch blocks confirming but not cancelling, since cancelling sends
                // nothing.
                confirmed = ui::button(view.palette, ui::ButtonKind::danger, label, !saving).clicked;
                // Tells the modal itself to close in the same frame, while the two flags carry the
                // choice out of the nested callbacks.
                close_now = confirmed || cancelled;
            });
    });
    if (confirmed)
        queue_guild_patch(view.actions, view.draft.target_id, json::object{{"features", features_without_community(server)}});
    // The flags are included so that the caller clears its open flag in the frame of the click,
    // whatever the modal returns.
    return close || confirmed || cancelled;
}

void on_everyone_permissions_result(Host& host, Id guild) {
    // Taking removes the answer, so it is handled once. If the call was queued twice, the second
    // finds nothing and returns.
    auto taken = host.take_result(everyone_permissions_key(guild));
    if (!taken) return;
    if (!*taken) {
        // Only the role change is reported here; the Community patch is separate and keeps its own
        // outcome.
        host.push_toast(i18n::tr_args("Couldn't change @everyone's permissions: {e}", {{"e", taken->error().text}}), true);
        return;
    }
    // The changed role is kept in two places, the fetched role list and the store. Both are
    // updated, or the roles shown and the bits read by everyone_permissions would drift apart.
    upsert_result_item(host, "ss:roles:" + guild.to_string(), **taken);
    // The answer is the bare role, so it is wrapped with its guild id in the form of Discord's
    // role events.
    host.store().apply_role_upsert(json::value(json::object{{"guild_id", guild.to_string()}, {"role", **taken}}));
}

}  // namespace kestrava::server_settings
