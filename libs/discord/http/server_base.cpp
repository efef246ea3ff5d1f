#include "discord/http/server_base.hpp"

#include "discord/model/origins.hpp"
#include "util/locked_value.hpp"
#include "util/utf8.hpp"

namespace discord::server {
namespace {

util::LockedValue<std::string>& stored() {
    static util::LockedValue<std::string> base;
    return base;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

std::string_view without_trailing_slashes(std::string_view text) {
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    return text;
}

}  // namespace

std::string normalize(std::string_view typed) {
    std::string_view text = util::trim_white_space(typed);
    // A typed scheme counts in any letter case and with any number of slashes
    // ("HTTPS://host", "https:/host"); it is written back as "http://" or "https://".
    for (std::string_view scheme : {std::string_view("https"), std::string_view("http")}) {
        if (starts_with_ignoring_case(text, scheme) && text.size() > scheme.size() + 1 &&
            text[scheme.size()] == ':' && text[scheme.size() + 1] == '/') {
            std::string_view rest = text.substr(scheme.size() + 1);
            while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
            return std::string(scheme) + "://" + std::string(without_trailing_slashes(rest));
        }
    }
    return "https://" + std::string(without_trailing_slashes(text));
}

void set(std::string_view typed) {
    stored().set(normalize(typed));
}

std::string base() {
    std::string text = stored().get();
    if (text.empty()) return std::string(kDefaultBase);
    return text;
}

std::string resolve(std::string_view url) {
    // Links on the service's CDN and media-proxy origins.
    for (std::string_view origin : {model::origins::cdn, model::origins::media_proxy}) {
        if (url.starts_with(origin)) return base() + "/cdn" + std::string(url.substr(origin.size()));
    }
    return std::string(url);
}

std::string gateway_url() {
    std::string current = base();
    std::string_view text = current;
    if (text.starts_with("https://")) return "wss://" + std::string(text.substr(8)) + "/gateway";
    while (text.starts_with("http://")) text.remove_prefix(7);
    return "ws://" + std::string(text) + "/gateway";
}

}  // namespace discord::server
