#pragma once
// A captcha challenge the service puts into a refusing answer's body.

#include <optional>
#include <string>

#include <boost/json/fwd.hpp>

namespace discord::http {

struct CaptchaChallenge {
    std::string service;  // "hcaptcha" or "turnstile"
    std::string sitekey;
    std::optional<std::string> rqdata;
    std::optional<std::string> rqtoken;
    std::optional<std::string> session_id;

    // The challenge of an answer body: its "captcha_sitekey" is 1 to 64
    // letters, digits, "-" or "_" and its service is known; none otherwise.
    static std::optional<CaptchaChallenge> from_body(const boost::json::value& body);
    friend bool operator==(const CaptchaChallenge&, const CaptchaChallenge&) = default;
};

}  // namespace discord::http
