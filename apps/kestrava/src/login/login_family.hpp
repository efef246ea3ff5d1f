#pragma once
// The login family: the saved accounts, the sign-in form and the login
// screen's state, and the captcha a request waits for.

#include "login/captcha_host.hpp"
#include "login/login_state.hpp"

namespace kestrava::login {

struct LoginFamily {
    LoginState state;
    CaptchaHost captcha;
};

}  // namespace kestrava::login
