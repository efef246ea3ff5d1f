#include "discord/fingerprint/fingerprint.hpp"

#include <array>

#include <boost/json/parse.hpp>

#include "util/json_text.hpp"

#include "util/base64.hpp"
#include "util/locked_value.hpp"

namespace discord::fingerprint {
namespace {

constexpr std::array<std::string_view, 31> kSupportedLocales = {
    "en-US", "en-GB", "zh-CN", "zh-TW", "cs", "da", "nl",     "fr",     "de", "el", "hu",
    "it",    "ja",    "ko",    "pl",    "pt-BR", "ru", "es-419", "es-ES", "sv-SE", "tr", "bg",
    "uk",    "fi",    "no",    "hr",    "ro", "lt", "th",     "vi",     "hi"};

struct Cells {
    util::LockedValue<std::optional<std::string>> timezone;
    util::LockedValue<std::vector<std::string>> languages;
};

Cells& cells() {
    static Cells instance;
    return instance;
}

bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

bool is_language_tag(std::string_view tag) {
    if (tag.size() < 2 || tag.size() > 35) return false;
    size_t subtag = 0;
    for (char c : tag) {
        if (c == '-') {
            if (subtag == 0) return false;
            subtag = 0;
        } else if (is_ascii_alnum(c) && subtag < 8) {
            ++subtag;
        } else {
            return false;
        }
    }
    return subtag > 0;
}

std::optional<std::string_view> table_entry_ignoring_case(std::string_view code) {
    for (std::string_view entry : kSupportedLocales) {
        if (equals_ignoring_case(entry, code)) return entry;
    }
    return std::nullopt;
}

}  // namespace

std::string browser_user_agent() {
    return "Mozilla/5.0 (" + std::string(kPlatformToken) + ") AppleWebKit/605.1.15 (KHTML, like Gecko) Version/" +
           std::string(kBrowserVersion) + " Safari/605.1.15";
}

uint64_t effective_build_number() {
    return std::max(client_build_number.load(std::memory_order_relaxed), kLowestBuildNumber);
}

std::optional<uint64_t> build_number_from_file(std::string_view text) {
    boost::system::error_code error;
    const boost::json::value document = boost::json::parse(text, error);
    if (error || !document.is_object()) return std::nullopt;
    const boost::json::value* build = document.get_object().if_contains("build");
    if (!build) return std::nullopt;
    uint64_t number = 0;
    if (build->is_uint64()) {
        number = build->get_uint64();
    } else if (build->is_int64() && build->get_int64() >= 0) {
        number = static_cast<uint64_t>(build->get_int64());
    } else {
        return std::nullopt;
    }
    if (number < kLowestBuildNumber || number > kHighestBuildNumber) return std::nullopt;
    return number;
}

boost::json::object properties() {
    const uint64_t build = effective_build_number();
    // boost::json::object keeps insertion order; insert in key order so the text is sorted.
    boost::json::object object;
    object["browser"] = kBrowserName;
    object["browser_user_agent"] = browser_user_agent();
    object["browser_version"] = kBrowserVersion;
    object["client_build_number"] = build;
    object["client_event_source"] = nullptr;
    object["device"] = "";
    object["device_model_name"] = "";
    object["os"] = kOsName;
    object["os_version"] = kOsVersion;
    object["referrer"] = "";
    object["referrer_current"] = "";
    object["referring_domain"] = "";
    object["referring_domain_current"] = "";
    object["release_channel"] = kReleaseChannel;
    object["system_locale"] = system_locale();
    return object;
}

std::string super_properties() {
    return util::base64_encode(util::json::to_text(properties(), {.sort_keys = true}));
}

std::vector<std::pair<std::string_view, std::string>> websocket_headers() {
    return {{"user-agent", browser_user_agent()},
            {"origin", std::string(kWebOrigin)},
            {"accept-language", accept_language()},
            {"cache-control", "no-cache"},
            {"pragma", "no-cache"}};
}

bool set_timezone(std::string_view zone) {
    if (zone.empty() || zone.size() > 64) return false;
    for (char c : zone) {
        if (!is_ascii_alnum(c) && c != '+' && c != '-' && c != '/' && c != '_') return false;
    }
    cells().timezone.set(std::string(zone));
    return true;
}

std::optional<std::string> timezone() {
    return cells().timezone.get();
}

bool set_languages(const std::vector<std::string>& languages) {
    if (languages.empty() || languages.size() > 16) return false;
    for (const auto& tag : languages) {
        if (!is_language_tag(tag)) return false;
    }
    cells().languages.set(languages);
    return true;
}

std::vector<std::string> languages() {
    auto stored = cells().languages.get();
    if (stored.empty()) return {"en-US", "en"};
    return stored;
}

std::string system_locale() { return languages().front(); }

std::string_view discord_locale() {
    std::string locale = system_locale();
    std::string_view s = locale;
    std::string_view language = s.substr(0, s.find('-'));
    if (auto entry = table_entry_ignoring_case(s)) return *entry;
    if (auto entry = table_entry_ignoring_case(language)) return *entry;
    if (s == "es") return *table_entry_ignoring_case("es-ES");
    if (s == "nb" || s == "nn") return *table_entry_ignoring_case("no");
    if (language == "zh" && s.size() > 3) {
        std::string_view second = s.substr(3);
        second = second.substr(0, second.find('-'));
        if (second == "Hant") return "zh-TW";
    }
    for (std::string_view entry : kSupportedLocales) {
        if (entry.substr(0, entry.find('-')) == language) return entry;
    }
    return "en-US";
}

std::string accept_language() {
    std::string value;
    auto list = languages();
    for (size_t j = 0; j < list.size(); ++j) {
        if (j > 0) {
            value += ',';
            value += list[j];
            value += ";q=0.";
            value += static_cast<char>('0' + std::max<int>(10 - static_cast<int>(j), 1));
        } else {
            value += list[j];
        }
    }
    return value;
}

}  // namespace discord::fingerprint
