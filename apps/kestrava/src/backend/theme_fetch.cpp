#include "backend/theme_fetch.hpp"

#include "i18n/i18n.hpp"

#include <deque>

#include <fmt/format.h>

#include "discord/http/http.hpp"
#include "solvane/src/theme/css_parse.hpp"
#include "util/ascii.hpp"
#include "util/utf8.hpp"

namespace kestrava::backend {
namespace {

using boost::asio::awaitable;

constexpr std::string_view kGitHubPages = "https://github.com/";
constexpr std::string_view kGitHubRaw = "https://raw.githubusercontent.com/";
constexpr std::string_view kGoogleFonts = "fonts.googleapis.com";

}  // namespace

std::shared_ptr<const discord::http::ClientConfig> theme_client() {
    static const auto client = [] {
        auto config = std::make_shared<discord::http::ClientConfig>();
        config->user_agent = std::string(discord::http::kProgramUserAgent);
        config->timeout = discord::http::kWebTimeout;
        config->follow_redirects = true;
        return std::shared_ptr<const discord::http::ClientConfig>(std::move(config));
    }();
    return client;
}

std::string normalize_theme_link(std::string_view link) {
    link = util::trim_white_space(link);
    if (!link.starts_with(kGitHubPages)) return std::string(link);
    std::string_view rest = link.substr(kGitHubPages.size());
    std::vector<std::string_view> parts;
    while (parts.size() < 3) {
        const auto slash = rest.find('/');
        if (slash == std::string_view::npos) break;
        parts.push_back(rest.substr(0, slash));
        rest.remove_prefix(slash + 1);
    }
    if (parts.size() != 3 || parts[2] != "blob") return std::string(link);
    return fmt::format("{}{}/{}/{}", kGitHubRaw, parts[0], parts[1], rest);
}

awaitable<Outcome<std::string>> fetch_theme_file(std::shared_ptr<const discord::http::ClientConfig> client,
                                                 std::string url) {
    // Schemes compare without case (RFC 3986 section 3.1).
    if (!util::ascii_starts_with_ignoring_case(url, "https://"))
        co_return std::unexpected(Error::local(std::string(i18n::tr(kHttpsOnlyText))));
    discord::http::Outgoing request;
    request.url = std::move(url);
    request.max_body_bytes = kThemeFileLimit;
    auto exchange = co_await discord::http::perform(*client, std::move(request));
    if (!exchange && exchange.error().too_large)
        co_return std::unexpected(
            Error::local(i18n::tr_args("the file is over {mb} MB, too big for a theme", {{"mb", kThemeFileLimit >> 20}})));
    if (!exchange) co_return std::unexpected(Error{ErrorKind::network, exchange.error().text, {}, {}, {}, {}});
    if (exchange->status >= 400 && exchange->status <= 599)
        co_return std::unexpected(
            Error{ErrorKind::service, i18n::tr_args("the theme's address answered {status}", {{"status", exchange->status}}),
                  exchange->status, {}, {}, {}});
    co_return util::utf8_lossy(std::move(exchange->body), util::Utf8Replacement::per_subpart);
}

awaitable<void> fetch_theme_task(std::shared_ptr<const discord::http::ClientConfig> client, EventSink sink,
                                 Command::FetchTheme command) {
    auto main_file = co_await fetch_theme_file(client, normalize_theme_link(command.url));
    if (!main_file) {
        sink.send({Event::ThemeLoaded{std::move(command.url), std::unexpected(std::move(main_file.error()))}});
        co_return;
    }
    std::deque<std::pair<std::string, unsigned>> queue;
    for (auto& address : solvane::theme::extract_imports(*main_file)) queue.emplace_back(std::move(address), 1);
    std::vector<std::string> fetched;
    while (!queue.empty()) {
        auto [address, depth] = std::move(queue.front());
        queue.pop_front();
        if (fetched.size() >= kThemeImportLimit) continue;
        if (address.find(kGoogleFonts) != std::string::npos) continue;
        auto imported = co_await fetch_theme_file(client, address);
        if (!imported) continue;
        if (depth < kThemeImportDepth)
            for (auto& nested : solvane::theme::extract_imports(*imported)) queue.emplace_back(std::move(nested), depth + 1);
        fetched.push_back(std::move(*imported));
    }
    std::string joined;
    for (auto text = fetched.rbegin(); text != fetched.rend(); ++text) joined += *text + "\n";
    joined += *main_file;
    sink.send({Event::ThemeLoaded{std::move(command.url), std::move(joined)}});
}

}  // namespace kestrava::backend
