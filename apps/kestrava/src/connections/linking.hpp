#pragma once
// Linking accounts of other platforms: the providers offered, the requests'
// paths and bodies, the authorize states this program opened (bounded in
// number and age), the provider callback, Bluesky handles and domains.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

namespace kestrava::connections {

enum class LinkMethod : std::uint8_t { OAuth = 0, Handle = 1, Domain = 2, EntryPoint = 3 };

struct LinkableProvider {
    std::string_view type;
    std::string_view name;
    LinkMethod method = LinkMethod::OAuth;
    std::string_view application_id = {};  // EntryPoint only
};

extern const std::array<LinkableProvider, 22> LINKABLE_PROVIDERS;

// Letters, digits and "*-._" kept, a space as "+", every other byte as %XX.
std::string form_urlencode(std::string_view text);

// One character, a dot and at least two characters after the last dot, no "@" after it.
bool looks_like_handle(std::string_view text);

struct KeyedGet {
    std::string key;
    std::string path;
};
// "conn:auth:" + type and GET /connections/{type}/authorize[?handle=…].
KeyedGet authorize_request(std::string_view type, std::optional<std::string_view> handle);

// "/applications/public?application_ids=…&application_ids=…" for the entry-point rows.
std::string app_id_query();

// The value of the first query pair named `name` (form-decoded), if any.
std::optional<std::string> query_value(std::string_view url, std::string_view name);

// The provider tiles' grid for an available width.
struct TileGrid {
    std::size_t columns = 1;
    std::size_t rows = 0;
    float height = 0;
};
TileGrid tile_grid(float available_width);

// The "state" of every authorize address this program opened. The newest 32
// are kept, each for 30 minutes; a state is consumed by its callback.
class PendingStates {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kMax = 32;
    static constexpr std::chrono::minutes kLifetime{30};

    void insert(std::string state, Clock::time_point now);
    // True when the state was pending (it is pending no longer).
    bool consume(std::string_view state, Clock::time_point now);
    std::size_t size() const;

private:
    void expire(Clock::time_point now);
    struct Entry {
        std::string state;
        Clock::time_point added;
    };
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;  // oldest first
};
// The process-wide set.
PendingStates& PENDING_STATES();

// What USER_CONNECTIONS_CALLBACK asks to be sent, once its state is consumed:
// POST /connections/{provider}/callback with the code. None for data that is
// not an object, a state not opened here, or a provider of other characters.
struct CallbackRequest {
    std::string path;
    boost::json::value body;
};
std::optional<CallbackRequest> callback_request(const boost::json::value& data, PendingStates& states,
                                                PendingStates::Clock::time_point now);

// A domain as submitted: trimmed, trailing "/" removed, lower-cased.
std::string normalised_domain(std::string_view typed);

// What an authorize answer's value leads to: the address to open, or none
// (the answer did not say where to sign in).
std::optional<std::string> sign_in_url(const boost::json::value& answer);

// The domain answer ({"status", "body"}) read against the dialog.
struct DomainOutcome {
    enum class Kind : std::uint8_t { verified, proof, error } kind = Kind::error;
    std::string text;  // the proof or the error
};
DomainOutcome domain_outcome(const boost::json::value& answer, bool has_proof,
                             std::string (*general_error)(const boost::json::value& body));

// The cached list changed in place: a card's change, and an unlinked account.
bool same_account(const boost::json::value& element, std::string_view type, std::string_view id);
void apply_change(boost::json::value& list, std::string_view type, std::string_view id, const boost::json::value& body);
void remove_account(boost::json::value& list, std::string_view type, std::string_view id);

// "/users/@me/connections/" + encoded type + "/" + encoded id.
std::string account_path(std::string_view type, std::string_view id);

}  // namespace kestrava::connections
