#pragma once
// Sign-in to, or account creation on, a server of the user's choosing with a
// user name and a password. The messages for the user are in Portuguese, the
// language of that screen.

#include <chrono>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include <boost/asio/awaitable.hpp>

namespace discord::server {

struct Credentials {
    struct Login {
        std::string login;  // user name or e-mail, as typed
        std::string password;
    };
    struct Register {
        std::string email;
        std::string username;
        std::string password;
    };
    std::variant<Login, Register> value;
};

inline constexpr std::chrono::seconds kSignInTimeout{15};

// Posts the credentials to `address` (normalised) + "/api/v9/auth/login" or
// ".../register". The token the server issued, or the message to show.
// Follows no redirect, keeps no cookies, sends no identity of the program.
boost::asio::awaitable<std::expected<std::string, std::string>> sign_in(std::string address,
                                                                         Credentials credentials);

}  // namespace discord::server
