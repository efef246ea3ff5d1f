/*
 * Signs in on a worker thread while the form stays usable: submit checks the fields and starts the
 * worker, sign_in_thread sends one result through a Channel and asks for a repaint, and poll
 * collects it without waiting. A set receiver_ marks an attempt as running, from submit until poll
 * takes the result or finds the channel closed. Only https or a loopback host may receive the
 * credentials.
 */
#include "login/login_form.hpp"

#include <algorithm>
#include <charconv>
#include <expected>
#include <system_error>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include "discord/http/server_base.hpp"
#include "login/server_file.hpp"
#include "login/webview_rules.hpp"
#include "util/queue.hpp"
#include "util/utf8.hpp"

namespace kestrava::login {

using Result = std::expected<SignedIn, std::string>;

// Shared by the form and the worker, so either may end first: a result for a form that is gone
// goes into a queue nobody reads.
struct LoginForm::Channel {
    util::Queue<Result> queue;
};

namespace {

// The worker's end: a worker that ends without sending closes the channel.
class Sender {
public:
    explicit Sender(std::shared_ptr<LoginForm::Channel> channel) : channel_(std::move(channel)) {}
    // Moving empties the source's pointer, so a moved-from Sender does not close the channel its
    // successor still uses.
    Sender(Sender&& other) noexcept = default;
    ~Sender() {
        if (channel_) channel_->queue.close();
    }
    void send(Result result) { channel_->queue.push(std::move(result)); }

private:
    std::shared_ptr<LoginForm::Channel> channel_;
};

// 127.0.0.0/8 written as four decimal parts.
bool is_loopback_ipv4(std::string_view host) {
    int parts = 0;
    while (true) {
        const auto dot = host.find('.');
        const auto part = host.substr(0, dot);
        unsigned value = 0;
        const auto [end, failure] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || part.size() > 3 || failure != std::errc{} || end != part.data() + part.size() ||
            value > 255 || (parts == 0 && value != 127))
            return false;
        ++parts;
        if (dot == std::string_view::npos) return parts == 4;
        host.remove_prefix(dot + 1);
    }
}

bool is_loopback_host(std::string_view typed) {
    const std::string host = webview::ascii_lower(typed);
    return host == "localhost" || host == "[::1]" || is_loopback_ipv4(host);
}

void sign_in_thread(Sender sender, SignInJob job) {
    Result result = std::unexpected(std::string(kConnectionFailed));
    try {
        boost::asio::io_context runtime(1);
        auto outcome = boost::asio::co_spawn(runtime, discord::server::sign_in(job.server, std::move(job.credentials)),
                                             boost::asio::use_future);
        // Runs on this thread until the coroutine has finished, so get() below does not block; it
        // rethrows what the coroutine threw, for the catch to turn into a message.
        runtime.run();
        auto token = outcome.get();
        // Only a successful sign-in changes the server in use and the saved address.
        if (token) {
            // The new server is the base of every later request from here on.
            discord::server::set(job.server);
            save_server_address(job.data_dir, job.server);
            result = SignedIn{std::move(*token), discord::server::normalize(job.server)};
        } else {
            result = std::unexpected(std::move(token.error()));
        }
    } catch (const std::exception& failure) {
        result = std::unexpected(std::string(failure.what()));
    }
    // The result is queued before the repaint is asked for, so a poll made by that repaint finds
    // it.
    sender.send(std::move(result));
    if (job.repaint) job.repaint();
}

std::string trimmed(const std::string& text) { return std::string(util::trim_white_space(text)); }


}  // namespace

bool may_carry_secrets(std::string_view base) {
    const auto colon = base.find("://");
    if (colon == std::string_view::npos) return false;
    const auto scheme = webview::ascii_lower(std::string(base.substr(0, colon)));
    if (scheme == "https") return true;
    if (scheme != "http") return false;
    // The authority: after any user information, without the port.
    std::string_view host = base.substr(colon + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    if (const auto at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    // An IPv6 host has colons of its own, so it is kept up to its bracket: "[::1]:8080" gives
    // "[::1]". Without a closing bracket, npos + 1 is 0 and the empty host is refused.
    if (host.starts_with('[')) host = host.substr(0, host.find(']') + 1);
    else host = host.substr(0, host.find(':'));
    return is_loopback_host(std::string(host));
}

// Nobody joins the detached thread; the body therefore owns all it needs and holds no pointer to
// the form.
LoginForm::LoginForm() : starter_([](std::function<void()> body) { std::thread(std::move(body)).detach(); }) {}
LoginForm::~LoginForm() = default;
LoginForm::LoginForm(LoginForm&&) noexcept = default;
LoginForm& LoginForm::operator=(LoginForm&&) noexcept = default;

bool LoginForm::busy() const { return receiver_ != nullptr; }

void LoginForm::submit(const std::optional<std::filesystem::path>& data_dir, std::function<void()> repaint) {
    if (busy()) return;
    // The password is not trimmed: spaces in it are part of what was typed.
    const std::string address = trimmed(server), who = trimmed(login);
    const std::string wanted = webview::ascii_lower(trimmed(username));
    // The first check that fails sets the message, and passing them all clears an earlier one.
    if (address.empty()) error = kNoServer;
    else if (who.empty()) error = register_mode ? kNoEmail : kNoLogin;
    else if (register_mode && wanted.empty()) error = kNoUsername;
    else if (password.empty()) error = kNoPassword;
    else if (!may_carry_secrets(discord::server::normalize(address))) error = kPlainHttpRefused;
    else error.reset();
    if (error) return;

    discord::server::Credentials credentials;
    if (register_mode) credentials.value = discord::server::Credentials::Register{who, wanted, password};
    else credentials.value = discord::server::Credentials::Login{who, password};

    // Set before the worker starts, so the form is already busy when the body runs.
    receiver_ = std::make_shared<Channel>();
    SignInJob job{address, std::move(credentials), data_dir, std::move(repaint)};
    // std::function needs a body that can be copied and Sender can only be moved, hence the shared
    // pointer around it.
    auto body = [sender = std::make_shared<Sender>(receiver_), job = std::move(job)]() mutable {
        sign_in_thread(std::move(*sender), std::move(job));
    };
    try {
        starter_(std::move(body));
    } catch (const std::system_error&) {
        // No thread: the body is gone, the channel closed; the next poll says so.
    }
}

std::optional<SignedIn> LoginForm::poll() {
    if (receiver_) {
        auto taken = receiver_->queue.try_pop();
        // The item is looked at before the closed mark, since a worker that has sent its result
        // closes the channel right after.
        if (taken.item) {
            receiver_.reset();
            if (*taken.item) {
                // Cleared only on success; after a refusal the password stays for another try.
                password.clear();
                registered = register_mode;
                token_ = std::move(**taken.item);
            } else {
                error = std::move(taken.item->error());
            }
        } else if (taken.closed) {
            receiver_.reset();
            error = kConnectionFailed;
        }
    }
    // Hands the sign-in out once: the exchange leaves nothing for the next poll.
    return std::exchange(token_, std::nullopt);
}

}  // namespace kestrava::login
