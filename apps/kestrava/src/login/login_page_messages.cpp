#include "login/login_page_messages.hpp"

#include <array>

#include <openssl/rand.h>

#include "login/webview_rules.hpp"
#include "util/log.hpp"

namespace kestrava::login_view {
namespace {

spdlog::logger& view_log() {
    static const auto logger = util::log::logger("kestrava::login_view");
    return *logger;
}

void send_link(std::string_view url, Queues& queues, const Effects& effects) {
    queues.links.push(std::string(url));
    if (effects.repaint) effects.repaint();
}

// The service's own web host over anything but https.
bool own_host_without_https(std::string_view url, std::string_view web_host) {
    const auto parsed = webview::parse_url(url);
    return parsed && webview::is_web_url(url) && webview::ascii_lower(parsed->encoded_host()) == web_host;
}

}  // namespace

std::string make_capability() {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) throw std::runtime_error("no secure random bytes");
    static constexpr char hex[] = "0123456789abcdef";
    std::string capability;
    for (unsigned char byte : bytes) {
        capability += hex[byte >> 4];
        capability += hex[byte & 0xf];
    }
    return capability + ":";
}

std::string prepare_script(std::string_view script, std::string_view capability) {
    std::string prepared;
    for (std::size_t at = 0;;) {
        const auto found = script.find(kCapabilityPlaceholder, at);
        prepared += script.substr(at, found - at);
        if (found == std::string_view::npos) return prepared;
        prepared += capability;
        at = found + kCapabilityPlaceholder.size();
    }
}

MessageHandler::MessageHandler(std::string capability, std::string web_host, std::shared_ptr<Queues> queues,
                               Effects effects)
    : token_prefix_(capability),
      diagnostic_prefix_("diag:" + capability),
      environment_prefix_("env:" + capability),
      note_prefix_("note:" + capability),
      web_host_(std::move(web_host)),
      queues_(std::move(queues)),
      effects_(std::move(effects)) {}

void MessageHandler::on_ipc(std::string_view text, std::string_view page_url) const {
    if (webview::https_host(page_url) != web_host_) return;
    if (text.size() > kMaxMessageBytes) return;
    if (text.starts_with(diagnostic_prefix_)) {
        view_log().info("login page: {}", text.substr(diagnostic_prefix_.size()));
    } else if (text.starts_with(environment_prefix_)) {
        if (effects_.environment) effects_.environment(text.substr(environment_prefix_.size()));
    } else if (text.starts_with(note_prefix_)) {
        const auto note = text.substr(note_prefix_.size());
        view_log().warn("login page: {}", note);
        queues_->notes.push(std::string(note));
        if (effects_.repaint) effects_.repaint();
    } else if (text.starts_with(token_prefix_)) {
        queues_->tokens.push(std::string(text.substr(token_prefix_.size())));
        if (effects_.repaint) effects_.repaint();
    }
    // Anything else is dropped without a trace: it could hold a token.
}

bool on_navigation(std::string_view url, std::string_view web_host, Queues& queues, const Effects& effects) {
    if (const auto host = webview::https_host(url)) {
        if (*host == web_host || webview::host_within(*host, kCaptchaDomain))
            return true;
    } else if (url == "about:blank") {
        return true;
    }
    if (own_host_without_https(url, web_host)) {
        // The login page itself, not a link of it: the view is closed for it.
        view_log().warn("login page: refused {}: not https", webview::log_url(url));
        if (queues.refused.push(std::string(url)) && effects.repaint) effects.repaint();
    } else if (webview::is_web_url(url)) {
        view_log().info("login page: opening {} in the browser", webview::log_url(url));
        send_link(url, queues, effects);
    } else {
        view_log().warn("login page: blocked navigation to {}", webview::log_url(url));
    }
    return false;
}

void on_new_window(std::string_view url, Queues& queues, const Effects& effects) {
    if (webview::is_web_url(url)) {
        view_log().info("login page: opening {} in the browser", webview::log_url(url));
        send_link(url, queues, effects);
    } else {
        view_log().warn("login page: blocked popup {}", webview::log_url(url));
    }
}

}  // namespace kestrava::login_view
