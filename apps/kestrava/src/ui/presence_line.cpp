#include "ui/presence_line.hpp"

#include <algorithm>

#include "ui/emoji_text.hpp"
#include "ui/image_url.hpp"
#include "util/utf8.hpp"

namespace kestrava::ui {
namespace {

using discord::model::Activity;
using discord::model::ActivityType;

constexpr std::uint32_t kEmbeddedFlag = 256;

std::uint8_t type_number(const Activity& activity) { return static_cast<std::uint8_t>(activity.type); }

std::string commas_for_semicolons(std::string text) {
    for (std::size_t at = text.find("; "); at != std::string::npos; at = text.find("; ", at + 2)) text[at] = ',';
    return text;
}

bool duplicates(const Activity& activity, const Activity& taken) {
    if (activity.name.empty()) return activity.application_id && activity.application_id == taken.application_id;
    if (activity.application_id && taken.application_id && *activity.application_id == *taken.application_id)
        return true;
    return activity.name == taken.name;
}

std::string line_text(const Activity& activity) {
    if (activity.type == ActivityType::streaming && activity.details && !activity.details->empty())
        return *activity.details;
    if (activity.type == ActivityType::listening && activity.name == "Spotify" && activity.state &&
        !activity.state->empty())
        return commas_for_semicolons(*activity.state);
    return activity.name;
}

std::string line_icon(const Activity& activity) {
    if (activity.flags & kEmbeddedFlag) return "\U000F1027";
    switch (type_number(activity)) {
        case 0: return activity.name == "Conjuring" && !activity.application_id ? "\U000F1027" : "\U000F1021";
        case 1: return "\U000F1026";
        case 2: return "\U000F1025";
        case 3: return "\U000F1026";
        case 5: return "\U000F1021";
        default: return {};
    }
}

bool animated_hash(const discord::model::User& user) {
    return user.avatar && user.avatar->size() >= 2 && user.avatar->starts_with("a_");
}

}  // namespace

std::vector<const Activity*> distinct_activities(std::span<const Activity> activities) {
    std::vector<const Activity*> taken;
    for (const auto& activity : activities) {
        if ((type_number(activity) & ~2u) == 4) continue;
        const bool seen = std::ranges::any_of(taken, [&](const Activity* other) { return duplicates(activity, *other); });
        if (!seen) taken.push_back(&activity);
    }
    return taken;
}

std::optional<PresenceLine> presence_line(std::span<const Activity> activities) {
    PresenceLine line;
    const auto taken = distinct_activities(activities);
    if (!taken.empty()) {
        line.activity_text = line_text(*taken.front());
        line.icon = line_icon(*taken.front());
        line.more = taken.size() - 1;
    }
    const auto custom = std::ranges::find(activities, ActivityType::custom_status, &Activity::type);
    if (custom != activities.end()) {
        if (custom->state) line.custom_text = std::string(util::trim_white_space(*custom->state));
        if (const auto& emoji = custom->emoji) {
            if (emoji->id) line.emoji_image = emoji_url(emoji->id->get(), emoji->animated, 32);
            else if (emoji->name && !emoji->name->empty()) line.emoji_image = emoji_image_uri(*emoji->name);
            if (line.emoji_image && !line.custom_text) line.custom_text = std::string();
        }
    }
    if (!line.activity_text && !line.custom_text) return std::nullopt;
    return line;
}

std::string activity_subtitle(const Activity& activity) {
    std::string text = activity.state ? *activity.state : activity.details ? *activity.details : activity.name;
    return activity.name == "Spotify" ? commas_for_semicolons(std::move(text)) : text;
}

std::string animated_avatar_address(const discord::model::User& user, std::uint32_t size) {
    if (!animated_hash(user)) return user.avatar_or_default(size);
    return cdn_prefix() + "avatars/" + user.id.to_string() + "/" + *user.avatar + ".gif?size=" + std::to_string(size);
}

std::string user_avatar_uri(const discord::model::User& user, std::uint32_t size, bool animate) {
    if (!animate || !animated_hash(user)) return user.avatar_or_default(size);
    return still_image_url(animated_avatar_address(user, size));
}

}  // namespace kestrava::ui
