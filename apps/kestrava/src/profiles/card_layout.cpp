/*
 * Computes the profile card's bubble measures and picks which bio, pronouns and banner colour it
 * shows, from its arguments alone. bubble_wrap_width gives the width to lay the status text out
 * in, and bubble_size then takes the resulting rows and text width. Both use emoji_slot_of and the
 * same 26 of side room, so a change to either number must reach both.
 */
#include "profiles/card_layout.hpp"

#include <algorithm>

#include "util/utf8.hpp"

namespace kestrava::ui::profile {

namespace {

float emoji_slot_of(bool has_emoji, bool has_text) {
    if (!has_emoji) return 0.0f;
    return has_text ? 20.0f : 32.0f;
}

}  // namespace

float bubble_wrap_width(float widest, bool has_emoji, bool has_text) {
    // At most 200 wide with emoji and text, the text gets 200 - 26 - 20 = 154. The floor of 40
    // keeps a narrow card from giving a zero or negative width.
    return std::max(40.0f, widest - 26.0f - emoji_slot_of(has_emoji, has_text));
}

BubbleSize bubble_size(int rows, float text_width, bool has_emoji, bool has_text, float widest) {
    BubbleSize size;
    size.emoji_slot = emoji_slot_of(has_emoji, has_text);
    // A slot of 32 occurs only for an emoji without text, which then sets the height. Otherwise
    // even zero rows count as one.
    size.text_height = size.emoji_slot == 32.0f ? 32.0f : static_cast<float>(std::max(rows, 1)) * 18.0f;
    const float wanted = std::max(kBubbleMinWidth, text_width + size.emoji_slot + 26.0f);
    // The minimum is applied last so that it beats `widest`. Two rows 100 wide with an emoji, at
    // most 120, want 146 and get 120 by 54.
    size.width = std::max(kBubbleMinWidth, std::min(widest, wanted));
    size.height = size.text_height + 18.0f;
    return size;
}

std::optional<std::string_view> profile_bio(const discord::model::UserProfile& profile) {
    const std::optional<std::string>* choices[] = {
        profile.guild_member_profile ? &profile.guild_member_profile->bio : nullptr,
        profile.user_profile ? &profile.user_profile->bio : nullptr, &profile.user.bio};
    for (const auto* bio : choices)
        if (bio && *bio && !util::trim_white_space(**bio).empty()) return std::string_view(**bio);
    return std::nullopt;
}

std::optional<std::string_view> profile_pronouns(const discord::model::UserProfile& profile) {
    // Unlike the bio, there is no fallback to the user record here.
    const std::optional<std::string>* choices[] = {
        profile.guild_member_profile ? &profile.guild_member_profile->pronouns : nullptr,
        profile.user_profile ? &profile.user_profile->pronouns : nullptr};
    for (const auto* pronouns : choices)
        if (pronouns && *pronouns && !util::trim_white_space(**pronouns).empty()) return std::string_view(**pronouns);
    return std::nullopt;
}

BioClip bio_clip(float content_height) {
    constexpr float kShownBio = 54.0f;
    // The extra 1 spares a bio that barely overflows: 54.6 is cut to 54 without the button, 56
    // gets it.
    return {.shown = std::min(content_height, kShownBio), .view_full = content_height > kShownBio + 1.0f};
}

std::uint32_t banner_colour(const discord::model::UserProfile* profile, bool themed,
                            std::optional<std::uint32_t> avatar_colour) {
    // Presence decides, not value, so an accent colour of 0 (black) is still used. Without a
    // profile only the avatar's colour and the default remain.
    if (profile) {
        if (profile->guild_member_profile && profile->guild_member_profile->accent_color)
            return *profile->guild_member_profile->accent_color;
        if (profile->user_profile && profile->user_profile->accent_color) return *profile->user_profile->accent_color;
        if (themed)
            if (const auto colours = profile->theme_colors()) return colours->first;
    }
    return avatar_colour.value_or(0x1E1F22);
}

}  // namespace kestrava::ui::profile
