#pragma once
// The external link guard: every link the window opens passes here. Links that
// are not web addresses are refused; links to the service, to domains the user
// trusts, or every link while "AlwaysTrust" is on, open at once; any other
// waits for the user's decision in the warning dialog.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrava::shell {

// The service's own domains; each covers its subdomains.
inline constexpr std::string_view kServiceDomains[] = {
    "discord.com",    "discord.gg",     "discord.gift",  "discord.new",       "discordapp.net",
    "discord.co",     "discordapp.com", "discord.media", "discordstatus.com", "dis.gd",
};

// True for a link that parses as a URL with the scheme http or https (any
// letter case) and a host.
bool is_web_url(std::string_view url);

// The host of a web address, trailing dots removed and ASCII letters lowered;
// none for anything else.
std::optional<std::string> link_host(std::string_view url);

// `host` is `domain` or one of its subdomains (byte-wise).
bool host_matches(std::string_view host, std::string_view domain);

// What the guard knows of the user's choices.
struct LinkPolicy {
    std::span<const std::string> trusted_domains;
    bool always_trust = false;  // the plugin "AlwaysTrust" is enabled
};

// A link waiting for the user's decision.
struct PendingLink {
    std::string url;
    std::string host;
    bool trust = false;  // "Trust {host} links from now on"
};

// Opens a web address in the system browser; false when it could not start.
using BrowserLauncher = std::function<bool(const std::string& url)>;

class LinkGuard {
public:
    // The launcher defaults to open_in_browser (browser.hpp); tests pass their own.
    explicit LinkGuard(BrowserLauncher launcher = {});

    // A link the window asks to open: refused, opened, or held for the dialog
    // (replacing a link held before). True when a dialog is now waiting.
    bool request_open(const std::string& url, const LinkPolicy& policy);

    // The link the dialog shows; its trust box is edited in place.
    PendingLink* pending() { return pending_ ? &*pending_ : nullptr; }

    // The user opens the held link: its host joins `trusted_domains` when the
    // box is ticked and it is not listed yet. True when the list changed (the
    // caller saves the preferences).
    bool proceed(std::vector<std::string>& trusted_domains);

    // The user cancels: the held link is dropped.
    void cancel() { pending_.reset(); }

private:
    BrowserLauncher launcher_;
    std::optional<PendingLink> pending_;
};

}  // namespace kestrava::shell
