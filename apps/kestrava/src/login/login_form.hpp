#pragma once
// The custom-server sign-in form: what the user typed, the checks on submit,
// and one worker thread per sign-in that talks to the server and hands the
// result back through a queue the interface polls each frame.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "discord/server/sign_in.hpp"

#include "i18n/i18n.hpp"

namespace kestrava::login {

// A finished sign-in: the token and the normalised base that issued it.
struct SignedIn {
    std::string token;
    std::string base;
};

// The messages of the form's own checks.
inline constexpr const char* kNoServer = "Informe o endereço do servidor";
inline constexpr const char* kNoEmail = "Informe seu e-mail";
inline constexpr const char* kNoLogin = "Informe seu e-mail ou usuário";
inline constexpr const char* kNoUsername = "Escolha um nome de usuário";
inline constexpr const char* kNoPassword = "Informe sua senha";
inline constexpr const char* kConnectionFailed = i18n::marked("The connection failed");
inline constexpr const char* kPlainHttpRefused =
    "Use https: endereços http só são aceitos para este computador (localhost)";

// Whether `base` (normalised) may carry a password or a token: https, or
// plain http to a loopback host.
bool may_carry_secrets(std::string_view base);

struct SignInJob {
    std::string server;  // trimmed
    discord::server::Credentials credentials;
    // Where "server" is written after a success; none: not written.
    std::optional<std::filesystem::path> data_dir;
    std::function<void()> repaint;
};

class LoginForm {
public:
    LoginForm();
    ~LoginForm();
    LoginForm(LoginForm&&) noexcept;
    LoginForm& operator=(LoginForm&&) noexcept;

    std::string server;
    std::string login;
    std::string username;
    std::string password;
    std::optional<std::string> error;
    bool register_mode = false;
    // The mode of the last successful sign-in, for the shell to read once.
    bool registered = false;

    bool busy() const;
    // Checks the fields and starts the worker; nothing while busy.
    void submit(const std::optional<std::filesystem::path>& data_dir, std::function<void()> repaint);
    // The worker's result, once; a token waits here until taken.
    std::optional<SignedIn> poll();

    // How the worker is started; tests replace it (for a worker that dies).
    using Starter = std::function<void(std::function<void()> body)>;
    void set_starter(Starter starter) { starter_ = std::move(starter); }

    // The queue between the worker and the form.
    struct Channel;

private:
    std::shared_ptr<Channel> receiver_;
    std::optional<SignedIn> token_;
    Starter starter_;
};

}  // namespace kestrava::login
