#pragma once
// The login family: the login in use, the saved accounts, the sign-in form
// and the login screen's state, and the captcha a request waits for.

#include <cstdint>
#include <optional>
#include <string>

#include "login/captcha_host.hpp"
#include "login/login_state.hpp"
#include "discord/model/id.hpp"

namespace kestrava {

// The gateway connection as the interface shows it.
enum class ConnectionState { signed_out, connecting, connected, reconnecting, failed };

}  // namespace kestrava

namespace kestrava::login {

// The login in use: the backend session that carries it (its events are
// taken, an earlier session's dropped), its user and token, the connection,
// and whether the signed-in window shows rather than the login screen.
struct Session {
    std::uint64_t backend_session = 0;
    std::optional<discord::model::Id> user_id;
    std::string token;
    ConnectionState connection = ConnectionState::signed_out;
    bool signed_in_view = false;
};

struct LoginFamily {
    LoginState state;
    CaptchaHost captcha;
    Session session;
};

}  // namespace kestrava::login
