#include "discord/http/captcha.hpp"

#include <boost/json/value.hpp>

namespace discord::http {
namespace {

std::optional<std::string> text_member(const boost::json::object& object, std::string_view key) {
    const auto* found = object.if_contains(key);
    if (!found || !found->is_string()) return std::nullopt;
    return std::string(found->get_string());
}

constexpr std::size_t kMaxSitekeyChars = 64;

// The site key is written into the captcha page's script as it stands, so it
// may hold only letters, digits, "-" and "_".
bool is_usable_sitekey(std::string_view key) {
    if (key.empty() || key.size() > kMaxSitekeyChars) return false;
    for (const char c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_';
        if (!plain) return false;
    }
    return true;
}

// "captcha_service": hCaptcha unless it names another service; an unknown
// service gives none.
std::optional<std::string> service_of(const boost::json::object& object) {
    const auto* found = object.if_contains("captcha_service");
    if (!found || !found->is_string()) return "hcaptcha";
    const std::string_view name = found->get_string();
    if (name == "hcaptcha" || name == "turnstile") return std::string(name);
    return std::nullopt;
}

}  // namespace

std::optional<CaptchaChallenge> CaptchaChallenge::from_body(const boost::json::value& body) {
    const auto* object = body.if_object();
    if (!object) return std::nullopt;
    auto sitekey = text_member(*object, "captcha_sitekey");
    if (!sitekey || !is_usable_sitekey(*sitekey)) return std::nullopt;
    auto service = service_of(*object);
    if (!service) return std::nullopt;
    CaptchaChallenge challenge;
    challenge.service = std::move(*service);
    challenge.sitekey = std::move(*sitekey);
    challenge.rqdata = text_member(*object, "captcha_rqdata");
    challenge.rqtoken = text_member(*object, "captcha_rqtoken");
    challenge.session_id = text_member(*object, "captcha_session_id");
    return challenge;
}

}  // namespace discord::http
