/*
 * Shows a server's custom invite code and lets it be changed. custom_invite_link copies a good
 * stored answer into the server's VanityEdit, then draws either the read's status or the editor
 * with the usage line. The read and the change are queued as calls and share one key, so the
 * answer to either lands in the same place; change_sent tells a refused change from a failed read.
 */
#include "server_settings/vanity_link.hpp"

#include <algorithm>

#include <boost/json/object.hpp>
#include <imgui/imgui.h>

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/state.hpp"
#include "ui/buttons.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::server_settings {

namespace {

constexpr std::string_view kInviteDomain = "discord.gg";

std::string vanity_key(discord::model::Id guild) { return "ss:vanity:" + guild.to_string(); }
std::string vanity_path(discord::model::Id guild) { return "/guilds/" + guild.to_string() + "/vanity-url"; }

}  // namespace

act::Call fetch_vanity(discord::model::Id guild) {
    return {[guild](Host& host) { host.request_once(vanity_key(guild), vanity_path(guild)); }};
}

act::Call save_vanity(discord::model::Id guild, std::string_view typed) {
    // The call runs later, so it owns its trimmed copy of the code instead of a view into the
    // field's text.
    return {[guild, code = trimmed(typed)](Host& host) {
        host.start_request(vanity_key(guild), backend::HttpMethod::patch, vanity_path(guild),
                           boost::json::value(boost::json::object{{"code", code}}));
    }};
}

bool vanity_editor(const PageView& view, std::string& typed, std::string_view code) {
    // The domain sits on the line of the field's text, inside the card's inset.
    const float top = ImGui::GetCursorPosY();
    ImGui::SetCursorPosY(top + 8);
    ui::label(std::string(kInviteDomain) + "/", ui::default_font(15), view.theme.text_muted);
    ImGui::SameLine(0, 4);
    // Back to the row's top, or the field would inherit the label's 8 points.
    ImGui::SetCursorPosY(top);
    card_field(view.palette, "ss_vanity", typed, field_options(0, 25, i18n::marked("your-server")), 220 + 20);
    ImGui::SameLine(0, 8);
    if (!ui::button(view.palette, ui::ButtonKind::primary, i18n::marked("Save"), vanity_savable(typed, code)).clicked)
        return false;
    view.actions.push_back(save_vanity(view.draft.target_id, typed));
    return true;
}

void vanity_usage(const PageView& view, const std::string& code, std::int64_t uses) {
    if (code.empty()) return;
    // A negative count is shown as 0; cast straight to unsigned, -1 would read as
    // 18446744073709551615.
    ui::label(i18n::tr_count("discord.gg/{code} has been used {n} times.", "n", static_cast<std::uint64_t>(std::max<std::int64_t>(uses, 0)),
                             {{"code", code}}),
              ui::default_font(14), view.theme.text_muted);
}

void custom_invite_link(const PageView& view, ServerSettingsState& state) {
    const discord::model::Id guild = view.draft.target_id;
    const std::string key = vanity_key(guild);
    const Answer* stored = view.host.result(key);
    VanityEdit& edit = state.vanity_edits[guild.get()];
    if (stored && *stored) {
        const std::string code = fields::get_text(**stored, "code");
        // edit.code is empty until the first good answer, so only that one fills the field. Later
        // draws pass here with an answer still stored and must not overwrite what is being typed.
        if (!edit.code) edit.typed = code;
        edit.code = code;
        edit.uses = fields::get_i64(**stored, "uses");
        edit.change_sent = false;
    }
    // A refused change keeps the link as last read, the typed code and Save, which sends it again.
    const bool change_refused = stored && !*stored && edit.change_sent && edit.code;
    if (!(stored && *stored) && !change_refused) {
        // A stored failure of a read shows with Try Again; only a missing answer starts the read.
        loaded_or_status(view, key, vanity_path(guild));
        // Queued on each draw that finds no answer; request_once keeps these from becoming a
        // request apiece.
        if (!stored) view.actions.push_back(fetch_vanity(guild));
        return;
    }
    if (vanity_editor(view, edit.typed, *edit.code)) edit.change_sent = true;
    if (change_refused)
        ui::wrapped(i18n::tr_args("Couldn't save the invite link: {e}", {{"e", stored->error().text}}), ui::default_font(14),
                    view.theme.danger_text);
    vanity_usage(view, *edit.code, edit.uses);
}

}  // namespace kestrava::server_settings
