#include "login/login_page.hpp"

#include <span>

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include "discord/fingerprint/fingerprint.hpp"
#include "discord/http/server_base.hpp"
#include "i18n/i18n.hpp"
#include "login/web_engine.hpp"
#include "util/allocator.hpp"
#include "util/log.hpp"

namespace kestrava::login_view {
namespace embedded {
std::span<const unsigned char> login_js();
}

namespace {

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::login_view");
    return *logger;
}

// The text as the inside of a JavaScript string literal.
std::string js_string_body(std::string_view text) {
    const std::string quoted = boost::json::serialize(boost::json::string(text));
    return quoted.substr(1, quoted.size() - 2);
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string login_script(std::string_view capability, std::string_view web_origin, std::string_view gateway_domain) {
    const auto bytes = embedded::login_js();
    std::string script = prepare_script(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                        capability);
    replace_all(script, "__KESTRAVA_WEB_ORIGIN__", js_string_body(web_origin));
    replace_all(script, "__KESTRAVA_GATEWAY_DOMAIN__", js_string_body(gateway_domain));
    return script;
}

std::optional<std::string> web_origin(std::string_view base) {
    const auto url = webview::parse_url(base);
    if (!url || !webview::is_web_url(base) || url->encoded_host().empty()) return std::nullopt;
    std::string origin = webview::ascii_lower(url->scheme()) + "://" + webview::ascii_lower(url->encoded_host());
    if (url->has_port()) origin += ":" + std::string(url->port());
    return origin;
}

std::string gateway_domain(std::string_view web_host) {
    return web_host == "discord.com" ? std::string("discord.gg") : std::string(web_host);
}

LoginView::LoginView() = default;
LoginView::LoginView(LoginView&&) noexcept = default;
LoginView& LoginView::operator=(LoginView&&) noexcept = default;
LoginView::~LoginView() = default;

std::expected<LoginView, std::string> open(const OpenRequest& request) {
    const auto fail = [](std::string_view why) {
        return std::unexpected("Couldn't open Discord's login page: " + std::string(why));
    };
    const std::string base = discord::server::base();
    const auto origin = web_origin(base);
    if (!origin) return fail("the server's address isn't a web address");
    const auto url = webview::parse_url(*origin);
    const std::string host = webview::ascii_lower(url->encoded_host());

    LoginView view;
    const std::string capability = make_capability();
    auto handler = std::make_shared<MessageHandler>(capability, host, view.queues, request.effects);

    webview::ViewOptions options;
    options.url = *origin + "/login";
    options.parent_window = request.parent_window;
    options.frame = webview::first_frame(request.rect, request.pixels_per_point);
    options.user_agent = discord::fingerprint::browser_user_agent();
    options.background = request.background;
    options.loopback_test_certificate = request.loopback_test_certificate;
    options.start_script = login_script(capability, *origin, gateway_domain(host));
    options.on_message = [handler](std::string text, std::string page) { handler->on_ipc(text, page); };
    options.on_navigation = [host, queues = view.queues, effects = request.effects](const std::string& address) {
        return on_navigation(address, host, *queues, effects);
    };
    options.on_new_window = [queues = view.queues, effects = request.effects](const std::string& address) {
        on_new_window(address, *queues, effects);
    };
    auto created = webview::WebView::create(std::move(options));
    if (!created) return fail(created.error());
    view.view = std::move(*created);
    log().debug("login page: opened at {}", webview::log_url(*origin + "/login"));
    return view;
}

}  // namespace kestrava::login_view

namespace kestrava::login {
namespace {

spdlog::logger& login_log() {
    static const auto logger = util::log::logger("kestrava::ui::login");
    return *logger;
}

}  // namespace

bool LoginPage::park(Instant now) {
    if (!live_) return false;
    if (live_->view) {
        live_->view->set_hidden(true);
        live_->view->load("about:blank");
    }
    parked_.emplace(std::move(*live_), now);
    live_.reset();
    placed_.reset();
    return true;
}

LoginPage::Outcome LoginPage::frame(const FrameInput& input, const Opener& open) {
    Outcome outcome;
    if (parked_ && input.now - parked_->second > kParkedPageLifetime) {
        parked_.reset();
        util::allocator::collect(true);  // the page's memory goes back to the system at once
        login_log().info("login: login page destroyed");
    }
    if (input.signed_in_view) {
        refused_ = false;
        if (park(input.now)) outcome.repaint_after = kParkedPageRepaint;
        return outcome;
    }
    if (!input.demo || !input.rect || refused_) return outcome;
    if (!live_) {
        auto opened = open(*input.rect);
        if (!opened) {
            login_log().warn("login: {}", opened.error());
            return outcome;
        }
        login_log().info("login: login page opened");
        live_ = std::move(*opened);
        placed_ = webview::first_frame(*input.rect, input.pixels_per_point);
        return outcome;
    }
    const auto frame = webview::first_frame(*input.rect, input.pixels_per_point);
    if (live_->view && placed_ != frame) live_->view->set_frame(frame.x, frame.y, frame.width, frame.height);
    placed_ = frame;
    auto& queues = *live_->queues;
    while (auto link = queues.links.try_pop()) outcome.links.push_back(std::move(*link));
    while (auto note = queues.notes.try_pop()) outcome.note = std::move(*note);
    if (auto address = queues.refused.try_pop()) {
        login_log().warn("login: the login page was refused; closed");
        park(input.now);
        refused_ = true;
        outcome.note = i18n::tr_args("Discord's login page can't be shown here: {address} isn't a secure (https) address.",
                                     {{"address", login_view::web_origin(*address).value_or(webview::log_url(*address))}});
        outcome.repaint_after = kParkedPageRepaint;
        return outcome;
    }
    if (auto token = queues.tokens.try_pop()) {
        park(input.now);
        outcome.token = std::move(*token);
        outcome.repaint_after = kParkedPageRepaint;
    }
    return outcome;
}

}  // namespace kestrava::login
