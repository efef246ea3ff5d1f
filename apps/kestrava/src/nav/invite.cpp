/*
 * Holds the invite dialog's logic apart from its painting: whom to suggest, what the link settings
 * are called and how tall the list is. An affinities answer goes through read_affinities, is kept
 * by AffinityScores and then ranks the result of invite_candidates. The settings tables serve both
 * the lists of choices and the labels, so the two agree. Apart from that score cache and the
 * dialog passed to regenerate, the functions change no state.
 */
#include "nav/invite.hpp"

#include <algorithm>
#include <array>
#include <compare>
#include <iterator>
#include <unordered_set>

#include "discord/model/user_name.hpp"
#include "i18n/i18n.hpp"
#include "picker/text_rules.hpp"
#include "store/store.hpp"
#include "util/utf8.hpp"

namespace kestrava::nav {

namespace {

using discord::model::ChannelType;
using discord::model::User;

// The order here is the order offered, so 0 comes last although it is the smallest value. The \x04
// parts a translator's context from the text, as in gettext catalogues.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 8> kExpiries{{
    {1800, i18n::marked("30 minutes")}, {3600, i18n::marked("1 hour")}, {21600, i18n::marked("6 hours")}, {43200, i18n::marked("12 hours")},
    {86400, i18n::marked("1 day")}, {604800, i18n::marked("7 days")}, {2592000, i18n::marked("30 days")},
    {0, i18n::marked("how long an invite lasts, chosen when making one: it never expires\x04" "Never")},
}};
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 7> kMaxUses{{
    {0, i18n::marked("No limit")}, {1, i18n::marked("1 use")}, {5, i18n::marked("5 uses")}, {10, i18n::marked("10 uses")}, {25, i18n::marked("25 uses")}, {50, i18n::marked("50 uses")}, {100, i18n::marked("100 uses")},
}};

using discord::model::display_name;

// Boost.JSON parses a whole number as int64 when it fits and as uint64 only above that, so both
// kinds are taken, as well as a decimal string. Negative numbers give no user.
std::optional<std::uint64_t> affinity_user(const boost::json::value* id) {
    if (!id) return std::nullopt;
    if (id->is_uint64()) return id->get_uint64();
    if (id->is_int64()) return id->get_int64() >= 0 ? std::optional<std::uint64_t>(id->get_int64()) : std::nullopt;
    if (id->is_string()) return ui::expression::decimal_id(id->get_string());
    return std::nullopt;
}

// Falls back to the given label for a value not in the table: an expiry of 7200 reads "30 days".
std::string_view label_of(std::span<const std::pair<std::uint32_t, std::string_view>> choices, std::uint32_t value,
                          std::string_view otherwise) {
    for (const auto& [v, label] : choices)
        if (v == value) return label;
    return otherwise;
}

}  // namespace

// Tolerates any shape of answer: a missing or wrong outer part gives an empty map, and an entry
// without a usable user id is skipped. An entry without a numeric probability scores 0, which
// still ranks above a user with no entry at −1. For a repeated user the last entry wins.
std::unordered_map<std::uint64_t, double> read_affinities(const boost::json::value* answer) {
    std::unordered_map<std::uint64_t, double> scores;
    const auto* object = answer ? answer->if_object() : nullptr;
    const auto* list = object ? object->if_contains("user_affinities") : nullptr;
    if (!list || !list->is_array()) return scores;
    for (const auto& element : list->get_array()) {
        const auto* entry = element.if_object();
        if (!entry) continue;
        const auto user = affinity_user(entry->if_contains("other_user_id"));
        if (!user) continue;
        const auto* probability = entry->if_contains("communication_probability");
        double score = 0.0;
        if (probability && probability->is_number()) score = probability->to_number<double>();
        scores[*user] = score;
    }
    return scores;
}

const std::unordered_map<std::uint64_t, double>& AffinityScores::scores(std::uint64_t changes,
                                                                      const boost::json::value* answer) {
    // An empty changes_ differs from any count, so the first call always reads. While the count is
    // unchanged the answer is not looked at, and a null one is remembered as no scores.
    if (changes_ != changes) {
        scores_ = read_affinities(answer);
        changes_ = changes;
    }
    return scores_;
}

bool affinity_before(const InviteCandidate& a, const InviteCandidate& b,
                     const std::unordered_map<std::uint64_t, double>& scores) {
    const auto score = [&](const InviteCandidate& c) {
        const auto found = scores.find(c.user.id.get());
        return found == scores.end() ? -1.0 : found->second;
    };
    // A plain comparison of doubles would not be a valid sort order if a score were NaN; the total
    // order is one for every value.
    return std::strong_order(score(a), score(b)) > 0;
}

// Works in a fixed order: conversation partners, friends, removal of server members, ranking, then
// search. Each later step keeps the order left by the one before, except where scores differ.
std::vector<InviteCandidate> invite_candidates(const Store& store, Id channel,
                                               const std::unordered_map<std::uint64_t, double>& scores,
                                               std::string_view search) {
    std::vector<InviteCandidate> out;
    std::unordered_set<std::uint64_t> seen;
    const auto usable = [&](const User& user) {
        // The seen check keeps the first conversation when one user has several.
        return !user.bot && !user.system && !(store.me && store.me->id == user.id) && !seen.contains(user.id.get());
    };
    for (const Id id : store.private_channels()) {
        const auto found = store.channels.find(id);
        if (found == store.channels.end() || found->second.type != ChannelType::dm || found->second.recipients.empty())
            continue;
        const User& user = found->second.recipients.front();
        if (!usable(user)) continue;
        seen.insert(user.id.get());
        out.push_back({id, user});
    }
    std::vector<InviteCandidate> friends;
    for (const auto& [id, relationship] : store.relationships) {
        if (relationship.type != discord::model::RelationshipType::friend_ || seen.contains(id.get())) continue;
        // The relationship's own user record is preferred, then the store's. With neither there is
        // no name to show or search, so the friend is left out.
        const User* user = relationship.user ? &*relationship.user : nullptr;
        if (!user)
            if (const auto known = store.users.find(id); known != store.users.end()) user = &known->second;
        if (!user) continue;
        friends.push_back({std::nullopt, *user});
    }
    std::ranges::sort(friends, [](const InviteCandidate& a, const InviteCandidate& b) {
        const auto ka = ui::expression::lower_unicode(display_name(a.user));
        const auto kb = ui::expression::lower_unicode(display_name(b.user));
        // The id breaks ties between equal names, so the order does not hang on how the
        // relationships are iterated.
        return ka != kb ? ka < kb : a.user.id < b.user.id;
    });
    std::ranges::move(friends, std::back_inserter(out));

    const auto channel_record = store.channels.find(channel);
    if (channel_record != store.channels.end() && channel_record->second.guild_id) {
        const Id guild = *channel_record->second.guild_id;
        // Only members the store holds can be recognised here. A channel that is unknown or has no
        // server removes nobody.
        std::erase_if(out, [&](const InviteCandidate& c) { return store.members.contains(GuildUser{guild, c.user.id}); });
    }
    // Stability keeps conversation partners ahead of friends at equal scores. A friend at 0.3
    // still passes a partner without a score. With no scores at all everyone would tie, so the
    // sort is skipped.
    if (!scores.empty())
        std::ranges::stable_sort(out, [&](const auto& a, const auto& b) { return affinity_before(a, b, scores); });
    // Trimmed first, so a search of blanks filters nothing. A match may lie anywhere in the
    // display name or the username.
    const std::string query = ui::expression::lower_unicode(util::trim_white_space(search));
    if (!query.empty())
        std::erase_if(out, [&](const InviteCandidate& c) {
            return !ui::expression::lower_unicode(display_name(c.user)).contains(query) &&
                   !ui::expression::lower_unicode(c.user.username).contains(query);
        });
    return out;
}

// An unknown channel gives an empty name; a server id whose server is not in the store falls
// through to the channel's title.
std::string invite_place(const Store& store, Id channel) {
    const auto found = store.channels.find(channel);
    if (found == store.channels.end()) return {};
    if (found->second.guild_id)
        if (const auto guild = store.guilds.find(*found->second.guild_id); guild != store.guilds.end())
            return guild->second.name;
    return store.channel_title(found->second);
}

float invite_list_height(std::size_t candidates, bool expanded, float screen_height) {
    // With nobody to invite, the list's note takes a row's room.
    const float rows = static_cast<float>(std::max<std::size_t>(candidates, 1));
    // Three people give 3 * 48 + 60 = 204; eight would give 444 and are cut to 419. A folded list
    // is 60.
    const float grown = expanded ? std::min(rows * 48 + 60, 419.0f) : 60.0f;
    // The 323 is the 283 that invite_dialog_height adds plus 40 to spare: a screen of 600 allows a
    // list of 277 and a dialog of 560.
    return std::min(grown, std::max(screen_height - 323, 120.0f));
}

std::span<const std::pair<std::uint32_t, std::string_view>> expiry_choices() { return kExpiries; }
std::span<const std::pair<std::uint32_t, std::string_view>> max_use_choices() { return kMaxUses; }
std::string_view expiry_label(std::uint32_t max_age) { return label_of(kExpiries, max_age, "30 days"); }
std::string_view max_uses_label(std::uint32_t max_uses) { return label_of(kMaxUses, max_uses, "No limit"); }

std::string invite_expiry_note(std::uint32_t max_age) {
    // Must come before the lookup, since kWhen has no entry for 0 and would answer "in 30 days".
    if (max_age == 0) return std::string(i18n::tr("Your invite link will never expire."));
    static constexpr std::array<std::pair<std::uint32_t, std::string_view>, 7> kWhen{{
        {1800, i18n::marked("in 30 minutes")}, {3600, i18n::marked("in 1 hour")}, {21600, i18n::marked("in 6 hours")}, {43200, i18n::marked("in 12 hours")},
        {86400, i18n::marked("in 1 day")}, {604800, i18n::marked("in 7 days")}, {2592000, i18n::marked("in 30 days")},
    }};
    const std::string when(i18n::tr_runtime(label_of(kWhen, max_age, "in 30 days")));
    return i18n::tr_args("Your invite link expires {when}.", {{"when", when}});
}

// Only resets the dialog's state and sends nothing itself. The search, the settings panel and the
// list's folding stay as they are.
void regenerate(InviteDialog& dialog, const InviteSettings& settings) {
    dialog.applied = settings;
    dialog.link = InviteDialog::Link::pending;
    dialog.link_text.clear();
    dialog.invite_status.clear();
    dialog.copied_at.reset();
}

}  // namespace kestrava::nav
