#pragma once
// The shared handle of the REST client. Every call to the service goes
// through Http: it forms the address on the server base, waits out rate
// limits, signs the request like the service's web client, retries where
// safe, logs each attempt and turns refusals into readable errors.
//
// Copies are cheap and share everything: the two HTTP clients, the token,
// the login state and the cached Spotify token.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <variant>

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "discord/http/clock.hpp"
#include "discord/http/errors.hpp"
#include "discord/http/reqlog.hpp"
#include "discord/http/transport.hpp"
#include "util/locked_value.hpp"
#include "util/once_value.hpp"

namespace discord::model {
struct CaptchaAnswer;
struct Id;
struct Message;
struct MessageSend;
struct Upload;
struct UserProfile;
}  // namespace discord::model

namespace discord::commerce {
struct QuestList;
}  // namespace discord::commerce

namespace discord::settings_proto {
struct UserSettings;
}  // namespace discord::settings_proto

namespace discord::spotify {

// The cached Spotify access token of a handle.
struct SpotifyToken {
    std::string id;
    std::string token;
    http::Instant fetched_at;
};

}  // namespace discord::spotify

namespace discord::http {


inline constexpr std::string_view kApiPrefix = "/api/v9";
inline constexpr std::string_view kProgramUserAgent = "Kestrava/0.4.47";
inline constexpr std::chrono::milliseconds kApiTimeout{30000};
inline constexpr std::chrono::milliseconds kWebTimeout{60000};
inline constexpr int kAttemptLimit = 5;
// A multipart upload: fewer attempts on 429, more time for the body.
inline constexpr int kFormAttemptLimit = 3;
inline constexpr std::chrono::milliseconds kFormTimeout{120000};

// Count of 429 answers received in this run; compared by parts that back off.
inline std::atomic<uint64_t> RATE_LIMITED{0};
inline std::atomic<bool> VERSION_LOGGED{false};
inline std::atomic<uint32_t> UNAUTHORIZED_NOTES{0};

// Whether the service still takes the handle's login. Refused is final.
struct LoginState {
    util::OnceValue<std::function<void()>> on_refused;
    std::atomic<bool> armed{false};
    std::atomic<bool> refused{false};
};

// A request started on one of the handle's clients.
struct Prepared {
    std::shared_ptr<const ClientConfig> client;
    Outgoing outgoing;
};

// One answer of the single-attempt step: its body, or the note that it was a 429.
struct Answer {
    struct Body {
        uint16_t status;
        std::string text;
    };
    struct RateLimited {};
    std::variant<Body, RateLimited> value;
};

class Http {
public:
    // Builds both clients and fresh cells; `token` may be none (logged out).
    static Http create(std::optional<std::string> token);

    // The request core: method, path after "/api/v9" (query included), JSON
    // body, extra headers applied after the core's own, time the caller has
    // already held the request back. Null for 204 and empty 2xx answers.
    boost::asio::awaitable<Result<boost::json::value>> request(std::string method, std::string path,
                                                               std::optional<boost::json::value> body,
                                                               Headers headers, Duration held_back) const;
    boost::asio::awaitable<Result<boost::json::value>> call(std::string method, std::string path,
                                                            std::optional<boost::json::value> body,
                                                            Headers headers) const;
    boost::asio::awaitable<Result<boost::json::value>> send(std::string method, std::string path,
                                                            std::optional<boost::json::value> body) const;

    // The request core with a multipart form as the body of a POST to `path`:
    // at most 3 attempts, 120 s each. A part whose content type is not a
    // MIME type fails the call before anything is sent.
    boost::asio::awaitable<Result<boost::json::value>> post_form(std::string path, Form form) const;

    // Ends the login at the service; sends nothing without a token or once refused.
    boost::asio::awaitable<Result<void>> logout() const;

    // --- API calls (calls.cpp, upload.cpp, commerce.cpp) ---

    // One attempt without waiting or retrying; every status comes back with
    // its body (a 429 as {"message": "You are being rate limited."}).
    boost::asio::awaitable<Result<std::pair<uint16_t, boost::json::value>>> request_with_headers(
        std::string method, std::string path, std::optional<boost::json::value> body, Headers headers) const;
    // Uploads the files (if any), then posts the message; the posted message,
    // or none when the service took it but its answer could not be read as one.
    boost::asio::awaitable<Result<std::optional<model::Message>>> send_message(model::MessageSend message) const;
    boost::asio::awaitable<Result<model::UserProfile>> user_profile(model::Id user,
                                                                     std::optional<model::Id> guild) const;
    boost::asio::awaitable<Result<settings_proto::UserSettings>> settings_proto() const;
    boost::asio::awaitable<Result<void>> relationship_request(std::string location, model::Id user,
                                                              std::optional<model::CaptchaAnswer> captcha,
                                                              bool confirm_stranger) const;
    boost::asio::awaitable<Result<boost::json::value>> open_dm(model::Id recipient) const;
    // The "attachments" list of a message body: the files uploaded to the
    // addresses the service hands out.
    boost::asio::awaitable<Result<std::vector<boost::json::object>>> upload_attachments(
        model::Id channel, std::vector<model::Upload> files) const;
    boost::asio::awaitable<Result<uint64_t>> virtual_currency_balance() const;
    boost::asio::awaitable<Result<commerce::QuestList>> quests() const;

    // A request on the API client (its default headers, user agent and time-out).
    Prepared builder(std::string method, std::string address) const;
    // A request on the client with the program's own user agent (other hosts).
    Prepared web_builder(std::string method, std::string address) const;

    std::optional<std::string> token() const;
    // Replaces the token of every copy of the handle; the login state stays.
    void set_token(std::optional<std::string> token) const;

    // Registers what runs when the login is found refused; a second
    // registration is dropped without being called.
    void on_refused(std::function<void()> callback) const;
    // Armed while the gateway connection of this login stands.
    void arm(bool armed) const;
    bool armed() const { return login_->armed.load(); }
    bool refused() const { return login_->refused.load(); }
    // Marks the login refused when `token_used` is still current and the
    // state was armed; runs the callback once.
    void refused_with(const std::optional<std::string>& token_used, bool armed) const;

    // The cached Spotify token cell, shared by all copies.
    std::optional<spotify::SpotifyToken> spotify_token_cell() const;
    void store_spotify_token(spotify::SpotifyToken token) const;
    void forget_spotify_token() const;

private:
    std::shared_ptr<const ClientConfig> api_;
    std::shared_ptr<const ClientConfig> web_;
    std::shared_ptr<util::LockedValue<std::optional<std::string>>> token_;
    std::shared_ptr<LoginState> login_;
    std::shared_ptr<util::LockedValue<std::optional<spotify::SpotifyToken>>> spotify_;
};

// Adds the headers every API request carries (origin, Authorization, account
// locale) and the JSON body (an empty one for POST and PUT) to `prepared`.
void sign(Prepared& prepared, const std::optional<std::string>& token, const std::optional<std::string>& body_text,
          const Headers& extra);

// One attempt without waiting or retrying: sends, updates the rate limits,
// records a 429, finishes the log entry and reads the body.
boost::asio::awaitable<Result<Answer>> read_answer(Prepared prepared, std::string route_key, Sent& sent);

// Records the wait of a 429 answer and returns its text for the request log.
std::string retry_after(const Incoming& answer, const std::string& route_key);

// Notes a 401 in the log (the first five of a run).
void note_unauthorized(std::string_view method, std::string_view path, std::string_view message);

// The path up to its first '?'.
std::string_view log_path(std::string_view path);

// The account's locale as the service spells it, once known.
std::optional<std::string> account_locale();
// Stores `code` when it is 2 to 10 ASCII letters and '-'; ignores it otherwise.
void set_account_locale(std::string_view code);

}  // namespace discord::http
