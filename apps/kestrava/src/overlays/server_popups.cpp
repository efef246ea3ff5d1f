#include "overlays/server_popups.hpp"

#include <algorithm>

#include "i18n/i18n.hpp"
#include "nav/rail_model.hpp"
#include "overlays/dialog_frame.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/text.hpp"
#include "ui/trait_chips.hpp"

namespace kestrava::overlays {

namespace {

constexpr float kCardWidth = 300.0f;
constexpr float kBanner = 56.0f;
constexpr float kIcon = 64.0f;
constexpr float kInset = 16.0f;

style::Colour banner_colour(const discord::model::GuildProfile& profile, const style::Theme& theme) {
    const auto rgb = profile.brand_color();
    if (!rgb) return theme.accent;
    return style::Colour::from_rgb(static_cast<std::uint8_t>(*rgb >> 16), static_cast<std::uint8_t>(*rgb >> 8),
                                   static_cast<std::uint8_t>(*rgb));
}

void paint_icon(ImDrawList& list, ImVec2 min, const discord::model::GuildProfile& profile, const style::Theme& theme) {
    const ImVec2 max{min.x + kIcon, min.y + kIcon};
    list.AddRectFilled({min.x - 4, min.y - 4}, {max.x + 4, max.y + 4}, ui::imgui(theme.bg_floating), 20.0f);
    list.AddRectFilled(min, max, ui::imgui(theme.bg_secondary), 16.0f);
    if (profile.icon_hash) ui::paint_image_cover(list, min, max, nav::guild_icon_url(profile.id, *profile.icon_hash, 128), 16.0f);
}

void profile_body(const discord::model::GuildProfile& profile, const GuildCardInput& in, GuildCardReport& out) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    list.AddRectFilled(top, {top.x + kCardWidth, top.y + kBanner}, ui::imgui(banner_colour(profile, in.theme)), 8.0f,
                       ImDrawFlags_RoundCornersTop);
    paint_icon(list, {top.x + kInset, top.y + kBanner - kIcon / 2}, profile, in.theme);
    ImGui::SetCursorScreenPos({top.x + kInset, top.y + kBanner + kIcon / 2 + 10});
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(top.x + kCardWidth - kInset);
    ui::label(profile.name, ui::family_font("bold", 20.0f), in.theme.header_primary);
    if (profile.tag && !profile.tag->empty())
        ui::label(*profile.tag, ui::family_font("bold", 13.0f), in.theme.header_secondary);
    if (!profile.description.empty()) {
        ImGui::Dummy({0, 4});
        ui::wrapped(profile.description, ui::default_font(14.0f), in.theme.text_normal);
    }
    ImGui::Dummy({0, 4});
    ui::label(std::to_string(profile.online_count) + " " + std::string(i18n::tr("Online")) + "  ·  " +
                  std::to_string(profile.member_count) + " " + std::string(i18n::tr("Members")),
              ui::default_font(13.0f), in.theme.text_muted);
    if (!profile.traits.empty()) {
        ImGui::Dummy({0, 4});
        ui::trait_chips(profile.traits, {.label = in.theme.text_normal, .outline = in.theme.border});
    }
    if (in.member) {
        ImGui::Dummy({0, 8});
        if (ui::button(in.palette, ui::ButtonKind::primary, i18n::tr("Go to Server")).clicked) out.open_server = true;
    }
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    ImGui::Dummy({kCardWidth, kInset});
}

void card_body(const GuildCardInput& in, GuildCardReport& out) {
    if (in.profile && in.profile->has_value()) {
        profile_body(**in.profile, in, out);
        return;
    }
    ImGui::Dummy({kCardWidth, kInset});
    ImGui::SetCursorPosX(kInset);
    ImGui::PushTextWrapPos(ImGui::GetCursorScreenPos().x + kCardWidth - 2 * kInset);
    if (in.profile)
        ui::wrapped(i18n::tr_args("Couldn't load this server: {error}", {{"error", in.profile->error()}}),
                    ui::default_font(14.0f), in.theme.danger);
    else
        ui::label(std::string(i18n::tr("Loading…")), ui::default_font(14.0f), in.theme.text_muted);
    ImGui::PopTextWrapPos();
    ImGui::Dummy({kCardWidth, kInset});
}

}  // namespace

GuildCardReport run_guild_profile_popup(const GuildProfilePopup& popup, const GuildCardInput& input) {
    GuildCardReport out;
    const auto card = framed_window(
        "##guild_profile_popup",
        {.pos = {popup.anchor.x + 8.0f, popup.anchor.y - 60.0f}, .pivot = {0, 0}, .width = kCardWidth,
         .height = std::nullopt, .padding = {0, 0}},
        {.fill = ui::imgui(input.theme.bg_floating), .border = ui::imgui(input.theme.border), .rounding = 8.0f}, [&] { card_body(input, out); });
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    out.pressed_outside = pressed && !card.contains(ImGui::GetIO().MousePos);
    return out;
}

bool guild_popup_closes(bool escape, bool pressed_outside, std::uint64_t frame, std::uint64_t opened_frame) {
    return escape || (pressed_outside && frame > opened_frame + 1);
}

std::optional<TagPromptView> tag_prompt_view(const discord::model::Guild& guild, const discord::model::User* me) {
    const bool tags = guild.features && std::ranges::find(*guild.features, "GUILD_TAGS") != guild.features->end();
    if (!tags || !guild.profile || !guild.profile->tag || guild.profile->tag->empty()) return std::nullopt;
    TagPromptView view{.tag = *guild.profile->tag,
                       .badge_url = std::nullopt,
                       .guild_name = guild.name,
                       .icon_url = std::nullopt,
                       .adopted = false};
    if (const auto& badge = guild.profile->badge; badge && !badge->empty())
        view.badge_url = ui::cdn_prefix() + "guild-tag-badges/" + guild.id.to_string() + "/" + *badge + ".png?size=32";
    if (guild.icon && !guild.icon->empty()) view.icon_url = nav::guild_icon_url(guild.id, *guild.icon, 64);
    if (me) {
        const auto* shown = me->primary_guild ? &*me->primary_guild : me->clan ? &*me->clan : nullptr;
        view.adopted = shown && shown->identity_guild_id == guild.id && shown->identity_enabled == true;
    }
    return view;
}

bool tag_prompt_stays(bool guild_known, bool adopting, bool save_in_flight) {
    return guild_known && (!adopting || save_in_flight);
}

TagPromptOutcome settle_tag_prompt(const TagPromptChoice& choice, bool backdrop_dismissed, bool escape) {
    if (choice.adopt) return TagPromptOutcome::adopt;
    if (choice.open_settings) return TagPromptOutcome::open_settings;
    if (backdrop_dismissed || choice.dismiss || escape) return TagPromptOutcome::close;
    return TagPromptOutcome::keep;
}

TagPromptChoice tag_prompt_content(const TagPromptView& view, bool adopting, const style::Theme& theme,
                                   const ui::Palette& palette) {
    TagPromptChoice choice;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    if (view.icon_url) {
        list.AddRectFilled(top, {top.x + 48, top.y + 48}, ui::imgui(theme.bg_secondary), 14.0f);
        ui::paint_image_cover(list, top, {top.x + 48, top.y + 48}, *view.icon_url, 14.0f);
        ImGui::SetCursorScreenPos({top.x + 60, top.y});
    }
    ImGui::BeginGroup();
    ui::label(i18n::tr_args("Show the {name} tag", {{"name", view.guild_name}}), ui::family_font("bold", 20.0f),
              theme.header_primary);
    const ImVec2 chip = ImGui::GetCursorScreenPos();
    const float x = chip.x + (view.badge_url ? 28.0f : 8.0f);
    const ImVec2 text = ui::measure(view.tag, ui::family_font("bold", 14.0f));
    list.AddRectFilled(chip, {x + text.x + 8, chip.y + 24}, ui::imgui(theme.bg_secondary), 6.0f);
    if (view.badge_url) ui::paint_image_cover(list, {chip.x + 8, chip.y + 4}, {chip.x + 24, chip.y + 20}, *view.badge_url, 0.0f);
    ui::paint_text(list, {x, chip.y + 12}, ui::Align2::left_center(), view.tag, ui::family_font("bold", 14.0f),
                   theme.header_primary);
    ImGui::Dummy({0, 30});
    ui::wrapped(std::string(view.adopted ? i18n::tr("You already show this server's tag next to your name.")
                                         : i18n::tr("Show this server's tag next to your name across Discord.")),
                ui::default_font(14.0f), theme.text_normal);
    ImGui::Dummy({0, 12});
    if (!view.adopted &&
        ui::button(palette, ui::ButtonKind::primary, adopting ? i18n::tr("Saving…") : i18n::tr("Adopt Tag"), !adopting)
            .clicked &&
        !adopting)
        choice.adopt = true;
    if (!view.adopted) ImGui::SameLine(0, 8);
    if (ui::button(palette, ui::ButtonKind::secondary, i18n::tr("Edit Profile")).clicked) choice.open_settings = true;
    ImGui::SameLine(0, 8);
    if (ui::button(palette, ui::ButtonKind::secondary, i18n::tr("Not Now")).clicked) choice.dismiss = true;
    ImGui::EndGroup();
    return choice;
}

}  // namespace kestrava::overlays
