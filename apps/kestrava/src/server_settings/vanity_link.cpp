#include "server_settings/vanity_link.hpp"

#include <boost/json/object.hpp>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/state.hpp"
#include "ui/buttons.hpp"
#include "ui/chips.hpp"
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

act::Call patch_vanity(discord::model::Id guild, std::string_view typed) {
    return {[guild, code = trimmed(typed)](Host& host) {
        host.start_request(vanity_key(guild), backend::HttpMethod::patch, vanity_path(guild),
                           boost::json::value(boost::json::object{{"code", code}}));
    }};
}

void vanity_editor(const PageView& view, std::string& typed, std::string_view code) {
    // The domain sits on the line of the field's text, inside the card's inset.
    const float top = ImGui::GetCursorPosY();
    ImGui::SetCursorPosY(top + 8);
    ui::label(std::string(kInviteDomain) + "/", ui::default_font(15), view.theme.text_muted);
    ImGui::SameLine(0, 4);
    ImGui::SetCursorPosY(top);
    ui::hover_card(view.palette, [&] { ui::text_edit("ss_vanity", typed, field_options(220, 25, i18n::marked("your-server"))); });
    ImGui::SameLine(0, 8);
    if (ui::button(view.palette, ui::ButtonKind::primary, i18n::marked("Save"), vanity_savable(typed, code)).clicked)
        view.actions.push_back(patch_vanity(view.draft.target_id, typed));
}

void custom_invite_link(const PageView& view, ServerSettingsState& state) {
    const discord::model::Id guild = view.draft.target_id;
    const std::string key = vanity_key(guild);
    // A stored failure shows with Try Again; only a missing answer starts the read.
    const boost::json::value* link = loaded_or_status(view, key, vanity_path(guild));
    if (!link) {
        if (!view.host.result(key)) view.actions.push_back(fetch_vanity(guild));
        return;
    }
    const std::string code = fields::get_text(*link, "code");
    std::string& typed = state.vanity_texts.try_emplace(guild.get(), code).first->second;
    vanity_editor(view, typed, code);
    if (code.empty()) return;
    ui::label(i18n::tr_args("discord.gg/{code} has been used {uses} times.",
                            {{"code", code}, {"uses", std::to_string(fields::get_i64(*link, "uses"))}}),
              ui::default_font(14), view.theme.text_muted);
}

}  // namespace kestrava::server_settings
