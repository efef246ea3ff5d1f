/*
 * Turns a captcha challenge into a script that rebuilds the service's own page around the
 * provider's widget, and brings the widget's answer back. The script posts strings that start with
 * the capability; on_ipc drops those without it, strips it from the rest and queues them until
 * poll takes them out as a token or a failure. So start_script and the AnswerChannel must be given
 * the same capability and host. on_navigation is the separate rule for which addresses the view
 * may load.
 */
#include "login/captcha_page.hpp"

#include <algorithm>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <fmt/format.h>

#include "i18n/i18n.hpp"
#include "login/login_page_messages.hpp"
#include "login/webview_rules.hpp"
#include "util/json_text.hpp"
#include "util/log.hpp"

namespace kestrava::captcha_view {
namespace {

std::string json_string(std::string_view text) {
    std::string out;
    util::json::write_string(out, text);
    return out;
}

}  // namespace

// Whatever stands before the first brace is skipped, so `400: {...}` is parsed from the brace on.
// The rest must be one JSON value: text after its closing brace is a parse error and gives none.
std::optional<discord::http::CaptchaChallenge> challenge_from_text(std::string_view text) {
    const auto brace = text.find('{');
    if (brace == std::string_view::npos) return std::nullopt;
    boost::system::error_code error;
    const auto body = boost::json::parse(text.substr(brace), error);
    if (error) return std::nullopt;
    return discord::http::CaptchaChallenge::from_body(body);
}

std::string widget_script(const discord::http::CaptchaChallenge& challenge, std::string_view capability) {
    // The sitekey is only letters, digits, "-" and "_" (from_body checks it).
    const std::string post = fmt::format("function(t){{window.ipc.postMessage({}+t)}}", json_string(capability));
    // `retry:"never"` leaves retrying to the error callback: the first three errors each bring a
    // reset after 3 seconds, a fourth brings none.
    if (challenge.service == "turnstile")
        return fmt::format(
            "var resets=0;turnstile.render(\"#c\",{{sitekey:\"{}\",theme:\"dark\",size:\"normal\",retry:\"never\","
            "callback:{},\"error-callback\":function(){{if(resets<3){{resets++;setTimeout(function(){{turnstile.reset()}},3000)}}"
            "return true}}}});",
            challenge.sitekey, post);
    // Without rqdata the script gets the literal null and skips setData.
    return fmt::format("var id=hcaptcha.render(\"c\",{{sitekey:\"{}\",theme:\"dark\",callback:{}}});var rq={};"
                       "if(rq!==null)hcaptcha.setData(id,{{rqdata:rq}});",
                       challenge.sitekey, post, challenge.rqdata ? json_string(*challenge.rqdata) : "null");
}

std::string provider_script_url(const discord::http::CaptchaChallenge& challenge) {
    if (challenge.service == "turnstile")
        return fmt::format("https://{}/turnstile/v0/api.js?onload=__kestravaCaptcha&render=explicit", kTurnstileHost);
    return "https://js.hcaptcha.com/1/api.js?render=explicit&onload=__kestravaCaptcha";
}

// Frames inside the page and pages on other hosts return at once. The `__kestravaCaptcha` function
// is defined before the script element is added, because the provider's address names it as the
// onload callback. Doubled braces are fmt's escape for a single one.
std::string start_script(const discord::http::CaptchaChallenge& challenge, std::string_view capability,
                         std::string_view web_host) {
    return fmt::format(
        "(function(){{if(window.top!==window||location.hostname!=={host})return;"
        "function build(){{document.documentElement.innerHTML='<head><meta name=\"viewport\" content=\"width=device-width\">"
        "</head><body style=\"margin:0;background:#2b2d31;display:flex;align-items:center;justify-content:center;"
        "min-height:100vh\"><div id=\"c\"></div></body>';"
        "window.__kestravaCaptcha=function(){{{widget}}};"
        "var s=document.createElement('script');s.src={src};s.async=true;"
        "s.onerror=function(){{try{{window.ipc.postMessage({cap}+'!blocked')}}catch(e){{}}}};"
        "document.head.appendChild(s);}}"
        "if(document.readyState==='loading')document.addEventListener('DOMContentLoaded',build);else build();}})();",
        fmt::arg("host", json_string(web_host)), fmt::arg("widget", widget_script(challenge, capability)),
        fmt::arg("src", json_string(provider_script_url(challenge))), fmt::arg("cap", json_string(capability)));
}

std::optional<std::string> page_host(std::string_view url) {
    const auto parsed = webview::parse_url(url);
    if (!parsed || parsed->scheme() != "https") return std::nullopt;
    return webview::ascii_lower(parsed->encoded_host());
}

AnswerChannel::AnswerChannel(std::string capability, std::string web_host)
    : capability_(std::move(capability)), web_host_(std::move(web_host)) {}

void AnswerChannel::on_ipc(std::string_view text, std::string_view page_url) {
    // page_host returns lower case, so web_host_ has to be lower case to match; an address with no
    // https host never equals it. The size limit counts the capability too.
    if (page_host(page_url) != web_host_ || text.size() > kMaxAnswerBytes || !text.starts_with(capability_)) return;
    answers_.push(std::string(text.substr(capability_.size())));
}

AnswerChannel::Answer AnswerChannel::poll(std::string_view service_name) {
    auto item = answers_.try_pop();
    if (!item) return Pending{};
    // The capability is already stripped, so what the page posted as capability + "!blocked" is
    // compared without it.
    if (*item == "!blocked") return Failed{i18n::tr_args("{service}'s script could not be loaded", {{"service", service_name}})};
    return Solved{std::move(*item)};
}

// about:blank has no https host, hence its own branch; an http address is refused even when its
// host is an allowed one.
bool on_navigation(std::string_view url, std::string_view web_host) {
    if (const auto host = page_host(url)) {
        if (*host == web_host || webview::host_within(*host, login_view::kCaptchaDomain) || *host == kTurnstileHost)
            return true;
    } else if (url == "about:blank") {
        return true;
    }
    util::log::logger("kestrava::captcha_view")->warn("captcha page: blocked navigation to {}", webview::log_url(url));
    return false;
}

}  // namespace kestrava::captcha_view
