/*
 * Draws the profile card of a server and makes the per-frame decisions for it and for the tag
 * prompt. server_profile_popup frames the card, which shows a spinner, an error or the painted
 * banner, icon and body, depending on the profile it is given. A click on the body's button
 * travels back up through GuildCardReport, along with presses outside the card, for the caller to
 * act on. The tag prompt functions draw nothing: they work out its contents, whether it stays and
 * what a choice means.
 */
#include "overlays/server_popups.hpp"

#include <algorithm>
#include <array>
#include <chrono>

#include <fmt/format.h>
#include <cmath>

#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "nav/hover_card_model.hpp"
#include "ui/fitted_text.hpp"
#include "ui/server_tag_chip.hpp"
#include "nav/rail_model.hpp"
#include "overlays/dialog_frame.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/narrowed_layout.hpp"
#include "ui/person.hpp"
#include "ui/text.hpp"
#include "ui/trait_chips.hpp"
#include "i18n/digit_groups.hpp"

namespace kestrava::overlays {

namespace {

constexpr float kCardWidth = 300.0f;
constexpr float kBanner = 96.0f;
constexpr float kIcon = 64.0f;
constexpr float kInset = 16.0f;
// The icon's top is at 96 - 36 = 60, so 28 of its 64 points hang below the banner.
constexpr float kIconOverlap = 36.0f;  // of the icon over the banner

std::string tag_badge_url(discord::model::Id guild, std::string_view hash) {
    return ui::cdn_prefix() + "guild-tag-badges/" + guild.to_string() + "/" + std::string(hash) + ".png?size=32";
}

// Unpacks a 0xRRGGBB number, each cast keeping the low byte: 0x5865F2 gives 0x58, 0x65 and 0xF2. A
// server without a brand colour gets the theme's accent.
style::Colour banner_colour(const discord::model::GuildProfile& profile, const style::Theme& theme) {
    const auto rgb = profile.brand_color();
    if (!rgb) return theme.accent;
    return style::Colour::from_rgb(static_cast<std::uint8_t>(*rgb >> 16), static_cast<std::uint8_t>(*rgb >> 8),
                                   static_cast<std::uint8_t>(*rgb));
}

void paint_banner(ImDrawList& list, ImVec2 top, const discord::model::GuildProfile& profile, const style::Theme& theme) {
    const ImVec2 max{top.x + kCardWidth, top.y + kBanner};
    const style::Colour c = banner_colour(profile, theme);
    const style::Colour tint = banner_tint(c);
    list.AddRectFilled(top, max, ui::imgui(c), 12.0f, ImDrawFlags_RoundCornersTop);
    // AddRectFilledMultiColor cannot round corners, so the gradient starts 12 lower, where the
    // rounding of the plain fill ends. Started at the top, it would square the card's upper
    // corners.
    list.AddRectFilledMultiColor({top.x, top.y + 12}, max, ui::imgui(c), ui::imgui(c), ui::imgui(tint), ui::imgui(tint));
    if (profile.custom_banner_hash)
        ui::paint_image_cover(list, top, max, guild_splash_url(profile.id, *profile.custom_banner_hash), 12.0f);
}

void paint_icon(ImDrawList& list, ImVec2 min, const discord::model::GuildProfile& profile, const style::Theme& theme) {
    const ImVec2 max{min.x + kIcon, min.y + kIcon};
    // A rim 4 wide in the pop-up's own colour, painted first so that it cuts the icon out of the
    // banner. Its rounding of 20 is the icon's 16 plus the rim.
    list.AddRectFilled({min.x - 4, min.y - 4}, {max.x + 4, max.y + 4}, ui::imgui(theme.bg_floating), 20.0f);
    if (profile.icon_hash) {
        list.AddRectFilled(min, max, ui::imgui(theme.bg_secondary), 16.0f);
        ui::paint_image_cover(list, min, max, ui::still_image_url(guild_profile_icon_url(profile.id, *profile.icon_hash)),
                              16.0f);
        return;
    }
    list.AddRectFilled(min, max, ui::imgui(theme.accent), 16.0f);
    ui::paint_shrunk_box_label(list, min, max, ui::acronym(profile.name), ui::default_font(20.0f),
                               style::Colour::from_rgb(255, 255, 255), 12, 6);
}

void profile_body(const discord::model::GuildProfile& profile, const GuildCardInput& in, GuildCardReport& out) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    paint_banner(list, top, profile, in.theme);
    paint_icon(list, {top.x + kInset, top.y + kBanner - kIconOverlap}, profile, in.theme);
    // The icon ends at 96 - 36 + 64 = 124 and the text starts at 132, 8 below it.
    ImGui::SetCursorScreenPos({top.x + kInset, top.y + kBanner + 36});
    ImGui::BeginGroup();
    const ServerCardColours colours{.title = in.theme.header_primary,
                                    .description = in.theme.text_normal,
                                    .detail = in.theme.text_muted};
    out.open_server = server_card_body(profile, colours, in.theme, in.member);
    ImGui::EndGroup();
    // The pop-up has no padding of its own, so this adds the bottom margin and holds the card at
    // its full width of 300.
    ImGui::Dummy({kCardWidth, kInset});
}

// A failed load: the error in a frame of 16 on every side.
void server_profile_error(const std::string& error, const style::Theme& theme) {
    ImGui::Dummy({kCardWidth, kInset});
    ImGui::SetCursorPosX(kInset);
    ImGui::PushTextWrapPos(ImGui::GetCursorScreenPos().x + kCardWidth - 2 * kInset);
    ui::wrapped(i18n::tr_args("Couldn't load this server: {error}", {{"error", error}}), ui::default_font(14.0f),
                theme.text_muted);
    ImGui::PopTextWrapPos();
    ImGui::Dummy({kCardWidth, kInset});
}

void server_profile_card(const GuildCardInput& in, GuildCardReport& out) {
    // Two levels to tell apart: a null pointer means loading, while an entry without a value holds
    // the error text.
    if (in.profile && in.profile->has_value()) {
        profile_body(**in.profile, in, out);
        return;
    }
    if (!in.profile) {
        // Loading: a spinner between two gaps of 40.
        ImGui::Dummy({kCardWidth, 40});
        // Read before the 20 high row is reserved, since the arc is painted into that row around
        // its middle.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::Dummy({kCardWidth, 20});
        // Six radians a second is a little under one turn, and the arc spans 4.2 radians, about
        // two thirds of the circle.
        const float t = static_cast<float>(ImGui::GetTime()) * 6.0f;
        auto& list = *ImGui::GetWindowDrawList();
        list.PathArcTo({at.x + kCardWidth / 2, at.y + 10}, 8, t, t + 4.2f, 24);
        list.PathStroke(ui::imgui(in.theme.text_muted), 0, 2.5f);
        ImGui::Dummy({kCardWidth, 40});
        return;
    }
    server_profile_error(in.profile->error(), in.theme);
}

}  // namespace

std::string established_text(discord::model::Id guild) {
    // The bits above the lowest 22 of a Discord id count milliseconds from the start of 2015 in
    // UTC, and the constant is that moment in Unix time. An id with those bits at zero gives "Est.
    // Jan 2015".
    const std::chrono::sys_time<std::chrono::milliseconds> created{
        std::chrono::milliseconds((guild.get() >> 22) + 1'420'070'400'000ULL)};
    const auto day = std::chrono::floor<std::chrono::days>(created);
    if (!std::chrono::year_month_day{day}.ok()) return {};
    const std::string date = i18n::format_day("%b %Y", day);
    return i18n::tr_args("Est. {date}", {{"date", date}});
}

bool server_card_body(const discord::model::GuildProfile& server, const ServerCardColours& colours,
                      const style::Theme& theme, bool show_button) {
    constexpr float kBodyWidth = 268;
    // Rows in the body stand 6 apart. The push is undone just before the return, so an early
    // return in between would leave the style stack unbalanced.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 6});
    const ui::NarrowedLayout narrowed(ImGui::GetCursorScreenPos().x + kBodyWidth);
    // The title row: the name and the server tag chip.
    ui::label(server.name, ui::default_font(16), colours.title);
    if (server.tag && !server.tag->empty()) {
        ImGui::SameLine(0, 6);
        std::optional<std::string> badge;
        if (server.badge_hash && !server.badge_hash->empty())
            badge = tag_badge_url(server.id, *server.badge_hash);
        ui::server_tag_chip(*server.tag, badge, ui::imgui(theme.border), theme);
    }
    // The counts row: a green dot and the online count, a muted dot and the member count.
    const auto count_item = [&](ui::Color32 dot, std::string text) {
        // The 8 × 8 cell centred on the text's line.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float line = ui::measure(text, ui::default_font(13)).y;
        ImGui::GetWindowDrawList()->AddCircleFilled({at.x + 4, at.y + line / 2}, 4, ui::imgui(dot), 12);
        ImGui::Dummy({8, line});
        ImGui::SameLine(0, 4);
        ui::label(std::move(text), ui::default_font(13), colours.detail);
    };
    count_item(ui::Color32::from_rgb(35, 165, 89),
               i18n::tr_count("{n} Online", "n", server.online_count));
    ImGui::SameLine(0, 6);
    count_item(colours.detail, i18n::tr_count("{n} Members", "n", server.member_count));
    ui::label(established_text(server.id), ui::default_font(13), colours.detail);
    if (!server.description.empty()) ui::wrapped(server.description, ui::default_font(14), colours.description);
    if (!server.traits.empty()) ui::trait_chips(server.traits, {.label = theme.text_normal, .outline = theme.border});
    bool go = false;
    if (show_button) {
        ImGui::Dummy({0, 4 - 6});
        const ui::Response button = ui::allocate({kBodyWidth, 36}, ui::Sense::click);
        ui::pointing_hand_on_hover(button);
        ImGui::GetWindowDrawList()->AddRectFilled(button.min, button.max, ui::imgui(ui::Color32::from_rgb(0x24, 0x80, 0x46)), 8);
        ui::paint_box_label(*ImGui::GetWindowDrawList(), button.min, button.max, std::string(i18n::tr("Go to Server")),
                            ui::family_font("bold", 14), ui::Color32::white());
        go = button.clicked;
    }
    ImGui::PopStyleVar();
    return go;
}

GuildCardReport server_profile_popup(const GuildProfilePopup& popup, const GuildCardInput& input) {
    GuildCardReport out;
    const auto card = framed_window(
        "##guild_profile_popup",
        {.pos = {popup.anchor.x + 8.0f, popup.anchor.y - 60.0f}, .pivot = {0, 0}, .width = kCardWidth,
         .height = std::nullopt, .padding = {0, 0}},
        {.fill = ui::imgui(input.theme.bg_floating),
         .border = ui::imgui(input.theme.border),
         .rounding = 12.0f,
         .shadow_offset = 4.0f,
         .shadow_blur = 16.0f,
         .shadow_alpha = 110},
        [&] { server_profile_card(input, out); });
    // The click that opened the pop-up may be reported here too; guild_popup_closes filters it out
    // by frame number.
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    out.pressed_outside = pressed && !card.contains(ImGui::GetIO().MousePos);
    return out;
}

style::Colour banner_tint(style::Colour c) {
    const auto lighter = [](std::uint8_t x) {
        // The same as mixing 65% of the colour with 35% white, as 0.35 × 255 = 89.25: 0 becomes
        // 89, 100 becomes 154 and 255 stays 255. Alpha goes through it too, so an opaque colour
        // stays opaque.
        return static_cast<std::uint8_t>(std::clamp(std::lround(x * 0.65 + 89.25), 0L, 255L));
    };
    return {lighter(c.r), lighter(c.g), lighter(c.b), lighter(c.a)};
}

std::string guild_profile_icon_url(discord::model::Id guild, std::string_view hash) {
    const std::string_view ext = hash.size() >= 2 && hash.starts_with("a_") ? "gif" : "png";
    return ui::cdn_prefix() + "icons/" + guild.to_string() + "/" + std::string(hash) + "." + std::string(ext) +
           "?size=128";
}

std::string guild_splash_url(discord::model::Id guild, std::string_view hash) {
    return ui::cdn_prefix() + "discovery-splashes/" + guild.to_string() + "/" + std::string(hash) + ".png?size=600";
}

bool guild_popup_closes(bool escape, bool pressed_outside, std::uint64_t frame, std::uint64_t opened_frame) {
    // With the pop-up opened in frame 10, presses in frames 10 and 11 are ignored and one in frame
    // 12 closes it.
    return escape || (pressed_outside && frame > opened_frame + 1);
}

std::optional<TagPromptView> tag_prompt_view(const discord::model::Guild& guild, const discord::model::User* me) {
    const bool tags = guild.features && std::ranges::find(*guild.features, "GUILD_TAGS") != guild.features->end();
    // The feature is required besides a non-empty tag, so a tag left in the profile of a server
    // without GUILD_TAGS gives no prompt.
    if (!tags || !guild.profile || !guild.profile->tag || guild.profile->tag->empty()) return std::nullopt;
    TagPromptView view{.tag = *guild.profile->tag,
                       .badge_url = std::nullopt,
                       .guild_name = guild.name,
                       .icon_url = std::nullopt,
                       .adopted = false};
    if (const auto& badge = guild.profile->badge; badge && !badge->empty())
        view.badge_url = tag_badge_url(guild.id, *badge);
    if (guild.icon && !guild.icon->empty()) view.icon_url = nav::guild_icon_url(guild.id, *guild.icon, 64);
    if (me) {
        // primary_guild wins whenever it is present, even if it names another server; clan is read
        // only in its absence. With neither, or without a user, adopted stays false.
        const auto* shown = me->primary_guild ? &*me->primary_guild : me->clan ? &*me->clan : nullptr;
        view.adopted = shown && shown->identity_guild_id == guild.id && shown->identity_enabled == true;
    }
    return view;
}

bool tag_prompt_stays(bool guild_known, bool adopting, bool save_in_flight) {
    // Once adopting is set, the prompt goes away in the first frame in which no save is in flight,
    // whether the save worked or not. The save must therefore be in flight by the time adopting is
    // checked.
    return guild_known && (!adopting || save_in_flight);
}

TagPromptOutcome settle_tag_prompt(const TagPromptChoice& choice, bool backdrop_dismissed, bool escape) {
    // The order settles frames with several inputs: an adopt click together with Escape still
    // adopts.
    if (choice.adopt) return TagPromptOutcome::adopt;
    if (choice.open_settings) return TagPromptOutcome::open_settings;
    if (backdrop_dismissed || choice.dismiss || escape) return TagPromptOutcome::close;
    return TagPromptOutcome::keep;
}

}  // namespace kestrava::overlays
