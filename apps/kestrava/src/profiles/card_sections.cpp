/*
 * Turns profile and activity data into the texts, widths, counts and URLs the card's sections
 * need, keeping no state of its own between calls. For activities, card_activities filters the
 * list, activity_form chooses line or card, and activity_header words its heading by that form.
 * progress_span checks the timestamps, and progress_elapsed relies on that check. Returned vectors
 * and strings are copies, while picture_tooltip gives a view into the assets it was passed.
 */
#include "profiles/card_sections.hpp"

#include <algorithm>
#include <ranges>

#include "discord/model/origins.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "i18n/upper_case.hpp"
#include "ui/image_url.hpp"
#include "util/utf8.hpp"

namespace kestrava::ui::profile {

using discord::model::Activity;
using discord::model::ActivityType;

std::vector<discord::model::ProfileBadge> profile_badges(const discord::model::UserProfile* profile) {
    std::vector<discord::model::ProfileBadge> badges;
    if (!profile) return badges;
    badges = profile->badges;
    badges.insert(badges.end(), profile->guild_badges.begin(), profile->guild_badges.end());
    return badges;
}

std::string badge_icon_url(std::string_view icon) { return cdn_prefix() + "badge-icons/" + std::string(icon) + ".png"; }

float badge_row_width(std::size_t badge_count, bool program_user_badge, bool bot) {
    const std::size_t icons = std::min(badge_count, kBadgesShown) + (program_user_badge ? 1 : 0);
    // Each icon takes 22 including a gap of 2, and the last gap is dropped; max keeps an empty row
    // from becoming -2. Eight badges plus the program badge of a non-bot give 7 * 22 - 2 = 152,
    // then 22 and 10, so 184.
    float width = std::max(0.0f, 22.0f * static_cast<float>(icons) - 2.0f);
    if (badge_count > kBadgesShown) width += 22.0f;
    if (!bot) width += 10.0f;
    return width;
}

std::string mutual_friends_text(std::uint64_t count) {
    if (count == 0) return {};
    return i18n::tr_count("{n} Mutual Friends", "n", count);
}

std::string mutual_servers_text(std::uint64_t count) {
    if (count == 0) return {};
    return i18n::tr_count("{n} Mutual Servers", "n", count);
}

float faces_width(std::size_t faces) {
    // Without this return the unsigned subtraction below would wrap around for zero faces. Five
    // faces count as three: 2 * 13 + 16 + 4 = 46.
    if (faces == 0) return 0.0f;
    return static_cast<float>(std::min<std::size_t>(faces, 3) - 1) * 13.0f + 16.0f + 4.0f;
}

std::pair<std::uint64_t, std::uint64_t> mutual_counts(const discord::model::UserProfile& profile) {
    // A count of 0 from the service is taken as it is; the list's size serves only when no count
    // was given.
    const std::uint64_t friends = profile.mutual_friends_count.value_or(profile.mutual_friends.size());
    return {friends, profile.mutual_guilds.size()};
}

ActivityForm activity_form(const Activity& activity) {
    // A large image counts only if asset_url can make an address of it. Otherwise the details, the
    // state or a start time can still make a card.
    if (activity.assets && activity.assets->large_image && activity.asset_url(*activity.assets->large_image))
        return ActivityForm::card;
    const bool started = activity.timestamps && activity.timestamps->start;
    return activity.details || activity.state || started ? ActivityForm::card : ActivityForm::line;
}

bool is_spotify(const Activity& activity) {
    return activity.type == ActivityType::listening && activity.party && activity.party->id &&
           activity.party->id->size() >= 8 && activity.party->id->starts_with("spotify:");
}

std::string activity_header(const Activity& activity, ActivityForm form) {
    const std::initializer_list<i18n::Arg> name{{"name", activity.name}};
    switch (activity.type) {
        case ActivityType::streaming: return i18n::tr_args("Streaming {name}", name);
        case ActivityType::listening: return i18n::tr_args("Listening to {name}", name);
        case ActivityType::watching: return i18n::tr_args("Watching {name}", name);
        case ActivityType::competing: return i18n::tr_args("Competing in {name}", name);
        // Also takes any type not named above. A line has to carry the name itself, while a card
        // can show it through activity_title.
        default: return form == ActivityForm::line ? i18n::tr_args("Playing {name}", name) : std::string(i18n::tr("Playing"));
    }
}

std::string activity_title(const Activity& activity) {
    if (activity.type == ActivityType::playing) return activity.name;
    return activity.details.value_or(activity.name);
}

std::string activity_state(std::string_view state, bool spotify) {
    std::string shown(state);
    // Swaps single characters, so the spacing stays: "A; B" becomes "A, B".
    if (spotify) std::ranges::replace(shown, ';', ',');
    return shown;
}

std::optional<std::string_view> picture_tooltip(const discord::model::ActivityAssets& assets, bool on_small) {
    const auto said = [](const std::optional<std::string>& text) { return text && !text->empty(); };
    // A small picture without text of its own falls through to the large picture's text.
    if (on_small && said(assets.small_text)) return *assets.small_text;
    if (said(assets.large_text)) return *assets.large_text;
    return std::nullopt;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> progress_span(const Activity& activity) {
    if (!activity.timestamps || !activity.timestamps->start || !activity.timestamps->end) return std::nullopt;
    const auto start = *activity.timestamps->start, end = *activity.timestamps->end;
    // Equal times are refused too, so a returned span is longer than zero and its end minus its
    // start cannot wrap.
    if (start >= end) return std::nullopt;
    return std::pair{start, end};
}

std::uint64_t progress_elapsed(std::pair<std::uint64_t, std::uint64_t> span, std::uint64_t now) {
    // The times are unsigned, so a `now` before the start must be caught before subtracting. For
    // the span 1000 to 5000, a `now` of 500 gives 0 and 7000 gives 4000.
    const std::uint64_t elapsed = now > span.first ? now - span.first : 0;
    return std::min(elapsed, span.second - span.first);
}

std::uint64_t next_second_in(std::uint64_t start, std::uint64_t now) {
    // With start 500 and now 2750, 2250 ms have passed, 250 of them into the current second, so
    // 750 remain. The result lies between 1 and 1000 and is never 0, so a timer set from it does
    // not fire at once again and again.
    const std::uint64_t into = (now > start ? now - start : 0) % 1000;
    return into == 0 ? 1000 : 1000 - into;
}

std::vector<Activity> card_activities(std::span<const Activity> activities) {
    std::vector<Activity> shown;
    for (const auto& activity : activities)
        if (activity.type != ActivityType::custom_status) shown.push_back(activity);
    return shown;
}

GameTiles game_tiles(std::size_t games) {
    constexpr std::size_t kTiles = 4;
    // Six games give four tiles and "+2"; exactly four give no cover. The comparison guards the
    // unsigned subtraction.
    return {std::min(games, kTiles), games > kTiles ? games - kTiles : 0};
}

IconStack icon_stack(std::size_t ids, std::size_t shown) {
    IconStack stack;
    const std::size_t drawn = std::min(ids, shown);
    stack.hidden = ids - drawn;
    // The index is unsigned, so the loop counts down to 1 and stores i - 1. Five ids with three
    // shown give hidden 2 and the order 2, 1, 0, which draws the first id last and so on top.
    for (std::size_t i = drawn; i > 0; --i) stack.order.push_back(i - 1);
    return stack;
}

std::string app_icon_url(discord::model::Id app, std::string_view icon_hash) {
    return cdn_prefix() + "app-icons/" + app.to_string() + "/" + std::string(icon_hash) + ".png?size=64";
}

std::string add_app_url(discord::model::Id bot) {
    return std::string(discord::model::origins::web) + "/oauth2/authorize?client_id=" + bot.to_string();
}

std::int64_t account_created_ms(discord::model::Id user) {
    constexpr std::uint64_t kServiceEpochMs = 1420070400000;
    // An id's bits above the lowest 22 hold the milliseconds since the service's epoch, the start
    // of 2015 in UTC. The id 4194304 (1 << 22) is therefore one millisecond after it.
    return static_cast<std::int64_t>((user.get() >> 22) + kServiceEpochMs);
}

std::string add_note_hint() { return std::string(i18n::tr("Add Note (only visible to you)")); }

float role_chip_width(float name_width, bool icon, bool removable, float available) {
    // A name 50 wide with an icon and a remove button needs 50 + 23 + 16 + 24 = 113. When
    // `available` is less, the name has to be shortened to fit.
    const float width = name_width + 23.0f + (icon ? 16.0f : 0.0f) + (removable ? 24.0f : 9.0f);
    return std::min(width, available);
}

std::size_t roles_shown(std::size_t roles, bool open) { return open ? roles : std::min(roles, kRolesFolded); }

namespace {

// The first character in upper case ("ß" gives "SS").
std::string capitalised(std::string text) {
    if (text.empty()) return text;
    const util::Utf8Char first = util::utf8_decode(text, 0);
    // Text that does not start with valid UTF-8 is returned unchanged, as there is no whole
    // character to convert.
    if (!first.valid) return text;
    return i18n::upper_case(std::string_view(text).substr(0, first.length)) + text.substr(first.length);
}

}  // namespace

std::vector<std::string> humanize_tags(std::span<const std::string> tags) {
    std::vector<std::string> labels;
    labels.reserve(tags.size());
    // Taken by value, since the label is edited in place and the caller's tags must stay as they
    // are. "role_playing" becomes "Role playing": only the first word gets a capital.
    for (std::string tag : tags) {
        std::ranges::replace(tag, '_', ' ');
        labels.push_back(capitalised(std::move(tag)));
    }
    return labels;
}

}  // namespace kestrava::ui::profile
