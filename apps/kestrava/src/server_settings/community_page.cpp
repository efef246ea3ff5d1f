#include "server_settings/community_page.hpp"

#include <boost/json.hpp>

#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/pages.hpp"
#include "store/store.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

namespace {

std::string channel_name(const Store& store, const json::value& server, std::string_view key) {
    const auto id = fields::get_id(server, key);
    if (!id) return {};
    const auto found = store.channels.find(*id);
    return found == store.channels.end() ? std::string() : "#" + found->second.name.value_or("");
}

void overview_row(const PageView& view, std::string_view english, const std::string& value) {
    section_heading(view.theme, english);
    ui::label(value.empty() ? std::string(i18n::tr("Not set")) : value, ui::default_font(15),
              value.empty() ? view.theme.text_muted : view.theme.text_normal);
    space(16);
}

}  // namespace

CommunityOverview community_overview(const Store& store, const json::value& server) {
    return {.rules_channel = channel_name(store, server, "rules_channel_id"),
            .updates_channel = channel_name(store, server, "public_updates_channel_id"),
            .locale = fields::get_text(server, "preferred_locale")};
}

void community_page(const PageView& view) {
    const Id guild = view.draft.target_id;
    if (!has_feature(view.host.store(), guild, "COMMUNITY")) {
        page_title(view.theme, i18n::marked("Enable Community"));
        section_note(view.theme, i18n::marked("Are you building a community? Switch your server to a Community Server to "
                                              "access additional administrative tools that can help you moderate, run and "
                                              "grow your server."));
        return;
    }
    page_title(view.theme, i18n::marked("Community Overview"));
    section_note(view.theme, i18n::marked("Community servers get the tools to run and grow a larger server."));
    space(20);
    const std::string id = guild.to_string();
    const json::value* server = loaded_or_status(view, "ss:guild:" + id, "/guilds/" + id);
    if (!server) return;
    const CommunityOverview overview = community_overview(view.host.store(), *server);
    overview_row(view, i18n::marked("Rules or Guidelines Channel"), overview.rules_channel);
    overview_row(view, i18n::marked("Community Updates Channel"), overview.updates_channel);
    overview_row(view, i18n::marked("Primary Language"), overview.locale);
}

}  // namespace kestrava::server_settings
