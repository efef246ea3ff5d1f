#include "i18n/client_locale.hpp"

#include <boost/json.hpp>
#include <date/tz.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <fstream>
#include <sstream>

#include "discord/fingerprint/fingerprint.hpp"
#include "discord/http/http.hpp"
#include "persistence/app_dirs.hpp"
#include "util/file_io.hpp"
#include "util/log.hpp"
#include "util/utf8.hpp"

namespace kestrava::i18n {
namespace {

bool known_zone(const std::string& name) {
    if (name.empty()) return false;
    try {
        date::locate_zone(name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::optional<std::string> process_env(const char* name) { return app::process_env(name); }

std::vector<std::string> system_languages(const Env& env) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const auto value = env(name);
        if (!value || value->empty()) continue;
        std::vector<std::string> out;
        std::stringstream pieces(*value);
        for (std::string piece; std::getline(pieces, piece, ':');) {
            piece = piece.substr(0, piece.find_first_of(".@"));
            std::replace(piece.begin(), piece.end(), '_', '-');
            if (piece.empty() || piece == "C" || piece == "POSIX") continue;
            out.push_back(piece);
        }
        return out;
    }
    return {};
}

std::optional<std::string> local_zone_name(const ZoneSources& sources) {
    if (auto tz = sources.env("TZ")) {
        std::string name = *tz;
        if (name.starts_with(':')) name.erase(0, 1);
        if (known_zone(name)) return name;
    }
    std::error_code error;
    const auto target = std::filesystem::read_symlink(sources.localtime, error);
    if (!error) {
        const std::string link = target.string();
        const auto at = link.find("zoneinfo/");
        if (at != std::string::npos && known_zone(link.substr(at + 9))) return link.substr(at + 9);
    }
    std::ifstream in(sources.timezone);
    std::stringstream text;
    text << in.rdbuf();
    if (const std::string name(util::trim_white_space(text.str())); known_zone(name)) return name;
    return std::nullopt;
}

}  // namespace kestrava::i18n

namespace kestrava::browser_locale {
namespace {

auto& log() { return *util::log::logger("kestrava::browser_locale"); }

std::vector<std::string> strings_of(const boost::json::value* value) {
    std::vector<std::string> out;
    if (!value || !value->is_array()) return out;
    for (const auto& item : value->as_array())
        if (item.is_string()) out.emplace_back(item.as_string());
    return out;
}

std::optional<boost::json::object> read_object(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    boost::system::error_code error;
    auto value = boost::json::parse(text.str(), error);
    if (error || !value.is_object()) return std::nullopt;
    return std::move(value.as_object());
}

constexpr const char* kFileName = "browser-languages.json";

}  // namespace

void init_identity(const std::optional<std::filesystem::path>& data_dir, const i18n::ZoneSources& sources) {
    const auto zone = i18n::local_zone_name(sources);
    if (!zone || !discord::fingerprint::set_timezone(*zone))
        log().info("identity: couldn't read the PC's time zone; sending none");
    const auto system = i18n::system_languages(sources.env);
    std::string_view source = "from the PC's";
    bool set = false;
    if (data_dir) {
        if (const auto file = read_object(*data_dir / kFileName);
            file && strings_of(file->if_contains("pc")) == system) {
            if (discord::fingerprint::set_languages(strings_of(file->if_contains("languages")))) {
                source = "as the login page reported them";
                set = true;
            }
        }
    }
    if (!set) discord::fingerprint::set_languages(system.empty() ? std::vector<std::string>{"en-US"} : system);
    log().info("identity: languages {} ({})", fmt::join(discord::fingerprint::languages(), ", "), source);
}

void init_identity() { init_identity(app::data_dir()); }

void apply_login_page_env(std::string_view json, const std::optional<std::filesystem::path>& data_dir,
                          const i18n::Env& env) {
    boost::system::error_code error;
    const auto value = boost::json::parse(json, error);
    if (error || !value.is_object()) return;
    const auto& page = value.as_object();

    const auto languages = strings_of(page.if_contains("languages"));
    if (languages != discord::fingerprint::languages() && discord::fingerprint::set_languages(languages)) {
        log().info("identity: languages {} (as the login page reports them)", fmt::join(languages, ", "));
        if (data_dir) {
            boost::json::object file;
            file["pc"] = boost::json::value_from(i18n::system_languages(env));
            file["languages"] = boost::json::value_from(languages);
            std::ofstream(*data_dir / kFileName, std::ios::binary | std::ios::trunc) << boost::json::serialize(file);
        }
    }
    if (const auto* zone = page.if_contains("zone"); zone && zone->is_string()) {
        const std::string name(zone->as_string());
        const auto current = discord::fingerprint::timezone();
        if (current != name && discord::fingerprint::set_timezone(name))
            log().info("identity: the login page's time zone {}; using the page's",
                       current ? "isn't the one the system named" : "is the only one known");
    }
    if (const auto* locale = page.if_contains("locale"); locale && locale->is_string())
        discord::http::set_account_locale(std::string_view(locale->as_string()));
}

void apply_login_page_env(std::string_view json) { apply_login_page_env(json, app::data_dir()); }

}  // namespace kestrava::browser_locale
