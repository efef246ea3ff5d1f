#include "backend/theme_fetch.hpp"

#include <deque>

#include <fmt/format.h>

#include "discord/http/http.hpp"
#include "util/utf8.hpp"

namespace kestrava::backend {
namespace {

using boost::asio::awaitable;

constexpr std::string_view kGitHubPages = "https://github.com/";
constexpr std::string_view kGitHubRaw = "https://raw.githubusercontent.com/";
constexpr std::string_view kGoogleFonts = "fonts.googleapis.com";

std::string without_comments(std::string_view css) {
    std::string text;
    for (std::size_t at = 0; at < css.size();) {
        if (css.compare(at, 2, "/*") == 0) {
            const auto end = css.find("*/", at + 2);
            if (end == std::string_view::npos) break;
            at = end + 2;
        } else {
            text += css[at++];
        }
    }
    return text;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The quoted or bare address at `at`, up to `stop` when bare.
std::string address_at(std::string_view text, std::size_t at, std::string_view stop) {
    while (at < text.size() && is_space(text[at])) ++at;
    if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
        const auto end = text.find(text[at], at + 1);
        return end == std::string_view::npos ? std::string() : std::string(text.substr(at + 1, end - at - 1));
    }
    const auto end = text.find_first_of(stop, at);
    auto bare = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    while (!bare.empty() && is_space(bare.back())) bare.remove_suffix(1);
    return std::string(bare);
}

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

std::vector<std::string> css_imports(std::string_view css) {
    const std::string text = without_comments(css);
    std::vector<std::string> imports;
    for (std::size_t at = text.find("@import"); at != std::string::npos; at = text.find("@import", at + 1)) {
        std::size_t start = at + 7;
        while (start < text.size() && is_space(text[start])) ++start;
        std::string address = text.compare(start, 4, "url(") == 0 ? address_at(text, start + 4, ")")
                                                                    : address_at(text, start, "; \t\n");
        if (!address.empty()) imports.push_back(std::move(address));
    }
    return imports;
}

awaitable<Outcome<std::string>> fetch_theme_file(std::shared_ptr<const discord::http::ClientConfig> client,
                                                 std::string url) {
    if (!url.starts_with("https://")) co_return std::unexpected(Error::local(std::string(kHttpsOnlyText)));
    discord::http::Outgoing request;
    request.url = std::move(url);
    request.max_body_bytes = kThemeFileLimit;
    auto exchange = co_await discord::http::perform(*client, std::move(request));
    if (!exchange && exchange.error().too_large)
        co_return std::unexpected(
            Error::local(fmt::format("the file is over {} MB, too big for a theme", kThemeFileLimit >> 20)));
    if (!exchange) co_return std::unexpected(Error{ErrorKind::network, exchange.error().text, {}, {}, {}, {}});
    if (exchange->status >= 400 && exchange->status <= 599)
        co_return std::unexpected(
            Error{ErrorKind::service, fmt::format("the theme's address answered {}", exchange->status),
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
    for (auto& address : css_imports(*main_file)) queue.emplace_back(std::move(address), 1);
    std::vector<std::string> fetched;
    while (!queue.empty()) {
        auto [address, depth] = std::move(queue.front());
        queue.pop_front();
        if (fetched.size() >= kThemeImportLimit) continue;
        if (address.find(kGoogleFonts) != std::string::npos) continue;
        auto imported = co_await fetch_theme_file(client, address);
        if (!imported) continue;
        if (depth < kThemeImportDepth)
            for (auto& nested : css_imports(*imported)) queue.emplace_back(std::move(nested), depth + 1);
        fetched.push_back(std::move(*imported));
    }
    std::string joined;
    for (auto text = fetched.rbegin(); text != fetched.rend(); ++text) joined += *text + "\n";
    joined += *main_file;
    sink.send({Event::ThemeLoaded{std::move(command.url), std::move(joined)}});
}

}  // namespace kestrava::backend
