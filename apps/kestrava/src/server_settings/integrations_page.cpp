#include "server_settings/integrations_page.hpp"

#include <boost/json.hpp>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "store/store.hpp"
#include "ui/colors.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

std::vector<IntegrationLine> webhook_lines(const Store& store, const json::value& webhooks) {
    std::vector<IntegrationLine> out;
    const json::array* list = webhooks.if_array();
    if (!list) return out;
    for (const auto& hook : *list) {
        std::string name = fields::get_text(hook, "name");
        if (name.empty()) continue;
        std::string channel;
        if (const auto id = fields::get_id(hook, "channel_id"))
            if (const auto found = store.channels.find(*id); found != store.channels.end())
                channel = "#" + found->second.name.value_or("");
        out.push_back({std::move(name), std::move(channel)});
    }
    return out;
}

std::vector<IntegrationLine> integration_lines(const json::value& integrations) {
    std::vector<IntegrationLine> out;
    const json::array* list = integrations.if_array();
    if (!list) return out;
    for (const auto& integration : *list) {
        std::string name = fields::get_text(integration, "name");
        if (!name.empty()) out.push_back({std::move(name), fields::get_text(integration, "type")});
    }
    return out;
}

namespace {

void lines_block(const PageView& view, const std::vector<IntegrationLine>& lines, std::string_view none) {
    if (lines.empty()) {
        section_note(view.theme, none);
        return;
    }
    const float width = std::min(view.width, ImGui::GetContentRegionAvail().x);
    for (const auto& line : lines) {
        const ui::Response r = ui::allocate({width, 44}, ui::Sense::hover);
        if (!r.visible) continue;
        auto& list = *ImGui::GetWindowDrawList();
        list.AddRectFilled(r.min, {r.max.x, r.max.y - 4}, ui::imgui(view.theme.bg_secondary), 6);
        const float cy = r.min.y + 20;
        ui::paint_text(list, {r.min.x + 12, cy}, ui::Align2::left_center(), line.name, ui::family_font("bold", 15),
                       view.theme.header_primary);
        ui::paint_text(list, {r.max.x - 12, cy}, ui::Align2::right_center(), line.detail, ui::default_font(13),
                       view.theme.text_muted);
    }
}

}  // namespace

void integrations_page(const PageView& view) {
    page_title(view.theme, i18n::marked("Integrations"));
    section_note(view.theme, i18n::marked("Customize your server with integrations. Manage webhooks, followed channels "
                                          "and apps, as well as Twitch and YouTube settings for creators."));
    space(20);
    const std::string id = view.draft.target_id.to_string();
    section_heading(view.theme, i18n::marked("Webhooks"));
    if (const json::value* hooks = loaded_or_status(view, "ss:webhooks:" + id, "/guilds/" + id + "/webhooks"))
        lines_block(view, webhook_lines(view.host.store(), *hooks), i18n::marked("This server has no webhooks."));
    divider(view.theme);
    section_heading(view.theme, i18n::marked("Apps"));
    if (const json::value* apps = loaded_or_status(view, "ss:integrations:" + id, "/guilds/" + id + "/integrations"))
        lines_block(view, integration_lines(*apps), i18n::marked("No apps or bots are installed in this server."));
}

}  // namespace kestrava::server_settings
