#include "server_settings/page_calls.hpp"

#include <boost/json/object.hpp>

#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/state.hpp"
#include "server_settings/window_loop.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

void fetch_widget(Host& host, Actions& actions, Id guild) {
    const std::string id = guild.to_string();
    ensure_fetch(host, actions, "ss:widget:" + id, "/guilds/" + id + "/widget");
}

act::Call patch_widget(Id guild, json::value body) {
    return {[guild, body = std::move(body)](Host& host) {
        const std::string id = guild.to_string();
        host.start_request("ss:widget:" + id, backend::HttpMethod::patch, "/guilds/" + id + "/widget", body);
    }};
}

json::value widget_body(bool enabled, std::optional<Id> channel) {
    json::object body;
    body["enabled"] = enabled;
    body["channel_id"] = channel ? json::value(channel->to_string()) : json::value(nullptr);
    return body;
}

std::string widget_json_address(Id guild) {
    return std::string(discord::model::origins::web) + "/api/guilds/" + guild.to_string() + "/widget.json";
}

act::Call upload_perk_image(std::string field, Id guild, std::shared_ptr<ChosenFiles> chosen) {
    const auto purpose = field == "banner" ? ChosenFiles::Purpose::banner : ChosenFiles::Purpose::splash;
    return {[purpose, guild, chosen = std::move(chosen)](Host& host) {
        host.choose_images({.title = i18n::marked("Choose an image"), .several = false, .filter = {}, .extensions = {}},
                           [chosen, purpose, guild, wake = host.waker()](std::vector<std::filesystem::path> paths) {
                               chosen->add({.purpose = purpose, .target = guild, .paths = std::move(paths)});
                               if (wake) wake();
                           });
    }};
}


}  // namespace kestrava::server_settings
