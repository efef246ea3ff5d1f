/*
 * Decides whether a clicked link opens at once, waits for the user's consent or is refused. A
 * request first reduces the link to a normalized host, which fails for anything but http and
 * https, and then matches it against the built-in and the user's trusted domains. Other links are
 * held as pending until the user proceeds, which launches them and may add the host to the trusted
 * list.
 */
#include "shell/link_guard.hpp"

#include <algorithm>

#include <boost/url/parse.hpp>

#include "shell/browser.hpp"
#include "util/log.hpp"

namespace kestrava::shell {
namespace {

spdlog::logger& guard_log() {
    static const auto logger = util::log::logger("kestrava::app");
    return *logger;
}

// The scheme alone names a refused link in the log: the rest may be private.
std::string_view scheme_of(std::string_view url) {
    // For "mailto:someone" the log gets "mailto"; a missing, leading or far-off colon gives the
    // fixed text instead.
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 32) return "no scheme";
    return url.substr(0, colon);
}

bool allowed_at_once(std::string_view host, const LinkPolicy& policy) {
    if (policy.always_trust) return true;
    const auto matches = [&](std::string_view domain) { return host_matches(host, domain); };
    return std::ranges::any_of(kServiceDomains, matches) || std::ranges::any_of(policy.trusted_domains, matches);
}

}  // namespace

std::optional<std::string> link_host(std::string_view url) {
    // Needs an absolute address: text without a scheme doesn't parse and gives no host.
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return std::nullopt;
    const auto scheme = parsed->scheme_id();
    if (scheme != boost::urls::scheme::http && scheme != boost::urls::scheme::https) return std::nullopt;
    std::string host(parsed->encoded_host());
    while (!host.empty() && host.back() == '.') host.pop_back();
    if (host.empty()) return std::nullopt;
    // Lower-cases ASCII letters only, whatever the locale, because hosts are compared byte by
    // byte.
    std::ranges::transform(host, host.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return host;
}

bool is_web_url(std::string_view url) { return link_host(url).has_value(); }

bool host_matches(std::string_view host, std::string_view domain) {
    if (host == domain) return true;
    // The dot check keeps matches on label borders: for "example.com", "sub.example.com" has a dot
    // at index 3 and matches, while "notexample.com" has a "t" at index 2 and doesn't.
    return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

LinkGuard::LinkGuard(BrowserLauncher launcher) : launcher_(std::move(launcher)) {
    if (!launcher_) launcher_ = [](const std::string& url) { return open_in_browser(url); };
}

bool LinkGuard::request_open(const std::string& url, const LinkPolicy& policy) {
    auto host = link_host(url);
    if (!host) {
        guard_log().warn("refused to open a link that isn't a web address ({})", scheme_of(url));
        return false;
    }
    if (allowed_at_once(*host, policy)) {
        launcher_(url);
        // False covers both a refused and a launched link; true means that a link now waits for an
        // answer.
        return false;
    }
    // Replaces a link that was still waiting, with trust switched off again.
    pending_ = PendingLink{.url = url, .host = std::move(*host), .trust = false};
    return true;
}

bool LinkGuard::proceed(std::vector<std::string>& trusted_domains) {
    if (!pending_) return false;
    auto link = std::move(*pending_);
    // Emptied before the launch, so a second call can't open the same link again.
    pending_.reset();
    const bool add =
        link.trust && !link.host.empty() && std::ranges::find(trusted_domains, link.host) == trusted_domains.end();
    if (add) trusted_domains.push_back(link.host);
    launcher_(link.url);
    // True tells the caller that the list grew; a host already in it is not added twice.
    return add;
}

}  // namespace kestrava::shell
