#include "ui/trait_chips.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <optional>
#include <string>

#include "discord/model/guild.hpp"
#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/flow.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_url.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::ui {

namespace {

constexpr float kMarginX = 10.0f, kMarginY = 4.0f, kEmoji = 16.0f, kGap = 5.0f, kRadius = 14.0f;
constexpr float kSpacing = 6.0f;

FontId chip_font() { return default_font(13.0f); }

bool has_emoji(const discord::model::GuildTrait& trait) {
    return trait.emoji_id || (trait.emoji_name && !trait.emoji_name->empty());
}

// A frame of the chip's margins and outline around a label, after an emoji box when `emoji`.
Response chip_frame(const TraitChipColors& colors, const std::string& label, bool emoji, Id id,
                    const discord::model::GuildTrait* trait) {
    const GalleyPtr text = layout(label, chip_font(), colors.label);
    const float inner_h = std::max(emoji ? kEmoji : 0.0f, text->rect.height());
    const float w = kMarginX + (emoji ? kEmoji + kGap : 0.0f) + text->rect.width() + kMarginX;
    const Response r = allocate({w, inner_h + 2 * kMarginY}, Sense::hover, id);
    if (!r.visible) return r;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRect(r.min, r.max, imgui(colors.outline), kRadius, 0, 1.0f);
    float x = r.min.x + kMarginX;
    const float cy = r.center().y;
    if (emoji && trait) {
        const ImVec2 min{x, cy - kEmoji / 2}, max{x + kEmoji, cy + kEmoji / 2};
        if (trait->emoji_id)
            paint_texture(list, load_image(emoji_url(trait->emoji_id->get(), trait->emoji_animated, 32), {kEmoji, kEmoji}),
                          min, max);
        else
            paint_emoji(list, *trait->emoji_name, min, max, 13.0f, colors.label);
        x += kEmoji + kGap;
    }
    paint_galley(list, {x, cy - text->rect.height() / 2}, text);
    return r;
}

}  // namespace

Response trait_chip(const TraitChipColors& colors, const discord::model::GuildTrait& trait) {
    const Id id = ImGui::GetID(("trait:" + trait.label + ":" + trait.emoji_name.value_or("")).c_str());
    return chip_frame(colors, trait.label, has_emoji(trait), id, &trait);
}

std::optional<Response> trait_chips(std::span<const discord::model::GuildTrait> traits, const TraitChipColors& colors) {
    if (traits.empty()) return std::nullopt;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {kSpacing, kSpacing});
    FlowRow row(kSpacing);
    // Each chip's width is estimated from its label before it is drawn.
    const auto label_width = [](std::string_view text) { return measure(text, chip_font()).x; };
    for (const auto& trait : traits.first(std::min<std::size_t>(traits.size(), 3))) {
        row.next(label_width(trait.label) + 43.0f);
        trait_chip(colors, trait);
    }
    std::optional<Response> more;
    if (traits.size() > 3) {
        // Estimated with a fixed sample, whatever the count.
        row.next(label_width(i18n::tr_args("+ {n} more", {{"n", "2"}})) + 22.0f);
        const auto rest = traits.subspan(3);
        const std::string label = i18n::tr_args("+ {n} more", {{"n", std::to_string(rest.size())}});
        more = chip_frame(colors, label, false, ImGui::GetID("trait:more"), nullptr);
        tooltip_on_hover(*more, [&] { trait_chips_more_list(rest, colors); });
    }
    ImGui::PopStyleVar();
    return more;
}

void trait_chips_more_list(std::span<const discord::model::GuildTrait> traits, const TraitChipColors& colors) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {kSpacing, kSpacing});
    for (const auto& trait : traits) trait_chip(colors, trait);
    ImGui::PopStyleVar();
}

}  // namespace kestrava::ui
