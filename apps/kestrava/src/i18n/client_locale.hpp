#pragma once
// The languages and time zone the client reports: from the system, or as the
// login page reported them (remembered in browser-languages.json).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrava::i18n {

using Env = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> process_env(const char* name);

// The first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set and not empty,
// split on ':', codeset and modifier dropped, '_' made '-', "C" and "POSIX" left out.
std::vector<std::string> system_languages(const Env& env = process_env);

// Where the zone is read from (replaceable for tests).
struct ZoneSources {
    Env env = process_env;
    std::filesystem::path localtime = "/etc/localtime";
    std::filesystem::path timezone = "/etc/timezone";
};
// The IANA name of the local zone: TZ, the /etc/localtime link, then /etc/timezone;
// only names the time zone database knows.
std::optional<std::string> local_zone_name(const ZoneSources& sources = {});

}  // namespace kestrava::i18n

namespace kestrava::browser_locale {

// Once at backend start: the identity's time zone and languages.
void init_identity(const std::optional<std::filesystem::path>& data_dir, const i18n::ZoneSources& sources = {});
void init_identity();
// The login page's environment message: languages, zone and locale.
void apply_login_page_env(std::string_view json, const std::optional<std::filesystem::path>& data_dir,
                          const i18n::Env& env = i18n::process_env);
void apply_login_page_env(std::string_view json);

}  // namespace kestrava::browser_locale
