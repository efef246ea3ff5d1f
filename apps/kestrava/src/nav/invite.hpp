#pragma once
// The invite dialog of a channel: its state between frames, the people it
// suggests (direct-message partners, then friends, ranked by how likely the
// user talks to them) and the choices of its link settings.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/model/user.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

using discord::model::Id;

inline constexpr std::uint32_t kInviteMaxAge = 2592000;  // 30 days
inline constexpr std::string_view kAffinitiesKey = "invite_affinities";
inline constexpr std::string_view kAffinitiesPath = "/users/@me/affinities/v2/users";

struct InviteSettings {
    std::uint32_t max_age = kInviteMaxAge;  // seconds; 0: never
    std::uint32_t max_uses = 0;             // 0: no limit
    bool temporary = false;
    bool operator==(const InviteSettings&) const = default;
};

struct InviteDialog {
    enum class Link : std::uint8_t { pending, ready, failed };
    enum class Send : std::uint8_t { failed, sent, sending };
    Id channel;
    Link link = Link::pending;
    std::string link_text;  // ready: the link
    std::string search;
    std::unordered_map<std::uint64_t, Send> invite_status;  // by user id
    InviteSettings applied;
    // The settings panel's working copy while it is open, and its open drop-down (0 expiry, 1 uses).
    std::optional<InviteSettings> panel;
    std::optional<std::uint8_t> dropdown;
    bool list_expanded = true;
    std::uint64_t opened_pass = 0;
    std::optional<double> copied_at;  // GUI time of the last copy
};

struct InviteCandidate {
    std::optional<Id> dm_channel;  // the user's existing one-to-one conversation
    discord::model::User user;
};

// One person the link is to be sent to: into the existing one-to-one
// conversation (kind 1) or to the user, who has none yet (kind 0).
struct InviteAction {
    Id user{};
    std::uint8_t kind = 0;
    Id dm_channel{};  // kind 1 only
};

// What the dialog asked for in a frame.
struct InviteAsks {
    std::vector<InviteAction> queued;        // send the link to these
    std::optional<InviteSettings> generate;  // make a new link with these settings
    bool close = false;
};

// The user's communication probabilities from the affinities answer (user id → score).
std::unordered_map<std::uint64_t, double> read_affinities(const boost::json::value* answer);

// The scores of one stored affinities answer, read once: the answer stays the
// same while the count of the stored answers' changes does.
class AffinityScores {
public:
    const std::unordered_map<std::uint64_t, double>& scores(std::uint64_t changes, const boost::json::value* answer);

private:
    std::optional<std::uint64_t> changes_;
    std::unordered_map<std::uint64_t, double> scores_;
};

// The invite list's ranking: a before b when its affinity score (−1 without
// one) is greater in the IEEE 754 total order.
bool affinity_before(const InviteCandidate& a, const InviteCandidate& b,
                     const std::unordered_map<std::uint64_t, double>& scores);

// The people to suggest for an invite into `channel`: one-to-one conversation
// partners in the conversations' order, then friends by lower-cased display
// name, without bots, system users, me and members of the channel's server;
// stably ranked by affinity (no score counts as −1); filtered by the search.
std::vector<InviteCandidate> invite_candidates(const Store& store, Id channel,
                                               const std::unordered_map<std::uint64_t, double>& scores,
                                               std::string_view search);

// The name in the title: the channel's server, else the channel's title.
std::string invite_place(const Store& store, Id channel);

// The height of the suggestion list and of the whole dialog on a screen this high.
float invite_list_height(std::size_t candidates, bool expanded, float screen_height);
inline float invite_dialog_height(float list_height) { return list_height + 283; }
// The link settings' dialog is as high whatever the list.
inline constexpr float kInviteSettingsHeight = 398;

// The link-setting choices (value, label) in their order, and the label of a value;
// a label is a catalogue key, shown through i18n::tr_contextual.
std::span<const std::pair<std::uint32_t, std::string_view>> expiry_choices();
std::span<const std::pair<std::uint32_t, std::string_view>> max_use_choices();
std::string_view expiry_label(std::uint32_t max_age);
std::string_view max_uses_label(std::uint32_t max_uses);

// The line under the link saying when it runs out.
std::string invite_expiry_note(std::uint32_t max_age);

// A new link was asked for: the settings apply, the link waits for its answer
// and nobody counts as invited any more.
void regenerate(InviteDialog& dialog, const InviteSettings& settings);

}  // namespace kestrava::nav
