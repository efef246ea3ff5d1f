#include "profile_hosts/game_collection.hpp"

#include <algorithm>
#include <cmath>

#include "i18n/i18n.hpp"
#include "i18n/upper_case.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_paint.hpp"
#include "ui/modal.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "util/utf8.hpp"

namespace kestrava::profile_hosts {

namespace {

constexpr ui::Color32 kCardFill{25, 24, 23, 41}, kCardOutline{6, 6, 6, 10};
constexpr ui::Color32 kUnknownCover{19, 18, 17, 31}, kCoverlessFill{25, 24, 23, 41};
constexpr float kCardMarginX = 16, kCardTop = 12, kCardBottom = 16;

// The text with its first character upper-cased (by Unicode's full mapping).
std::string first_upper(std::string_view text) {
    if (text.empty()) return {};
    const std::size_t first = std::max<std::size_t>(1, util::utf8_sequence_length(text, 0));
    return i18n::upper_case(text.substr(0, first), "en") + std::string(text.substr(first));
}

bool shows_rows(std::string_view type) { return type == "current_games" || type == "favorite_games"; }

// The game's cover, `size` at the cursor, with its soft shadow.
// In the grid, where no name stands beside it, hovering it names the game.
void game_cover(const CollectionGame& game, ImVec2 size, const style::Theme& theme, bool names_on_hover) {
    const ui::Response r = ui::allocate(size, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::paint_panel_shadow(list, r.min, r.max,
                           {.fill = 0, .border = 0, .rounding = 8, .shadow_offset = 3, .shadow_blur = 12, .shadow_alpha = 41});
    if (!game.known) {
        list.AddRectFilled(r.min, r.max, ui::imgui(kUnknownCover), 8);
    } else if (game.cover) {
        ui::paint_image_cover(list, r.min, r.max, *game.cover, 8);
    } else {
        list.AddRectFilled(r.min, r.max, ui::imgui(kCoverlessFill), 8);
        ui::paint_text(list, r.center(), ui::Align2::center_center(), "\uE7FC", ui::family_font("icons", 0.35f * size.x),
                       theme.interactive_normal);
    }
    if (names_on_hover && r.hovered && !game.name.empty()) ui::tooltip_text(game.name);
}

// A row: the cover, and beside it the name, the comment and the tags,
// centred as one block on the cover.
void game_row(const CollectionGame& game, ImVec2 cover, const style::Theme& theme, float width) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    game_cover(game, cover, theme, false);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float left = top.x + cover.x + 16, room = std::max(0.0f, top.x + width - left);
    const bool comment = game.comment.has_value();
    const float block = (comment ? 40.0f : 18.0f) + (game.tags.empty() ? 0.0f : 28.0f);
    const float block_top = top.y + (cover.y - block) / 2;
    const auto name_font = ui::family_font("medium", 14);
    ui::paint_text(list, {left, block_top + 9}, ui::Align2::left_center(), ui::truncate_to_width(game.name, name_font, room),
                   name_font, theme.text_normal);
    if (comment) {
        const auto font = ui::default_font(14);
        ui::paint_text(list, {left, block_top + 31}, ui::Align2::left_center(),
                       ui::truncate_to_width("\u201C " + *game.comment, font, room), font, theme.text_muted);
    }
    const float tags_y = block_top + (comment ? 58.0f : 36.0f);
    float x = left;
    for (const auto& tag : game.tags) {
        if (x >= top.x + width) break;
        const ImVec4 drawn = ui::paint_text(list, {x, tags_y}, ui::Align2::left_center(), tag, ui::default_font(12),
                                            theme.text_normal);
        x = drawn.z + 12;
    }
}

// Covers left to right, 16 apart, as many to a row as fit.
void game_grid(std::span<const CollectionGame> games, ImVec2 cover, const style::Theme& theme, float width) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const auto columns = static_cast<std::size_t>(std::max(1.0f, std::floor((width + 16) / (cover.x + 16) + 0.001f)));
    for (std::size_t i = 0; i < games.size(); ++i) {
        const auto column = static_cast<float>(i % columns), row = static_cast<float>(i / columns);
        ImGui::SetCursorScreenPos({origin.x + column * (cover.x + 16), origin.y + row * (cover.y + 16)});
        ImGui::PushID(static_cast<int>(i));
        game_cover(games[i], {cover.x - 0.01f, cover.y}, theme, true);
        ImGui::PopID();
    }
}

// The card's title and games, `width` wide inside its margins.
void card_contents(const CollectionCard& card, const style::Theme& theme, float width) {
    const ui::Response title = ui::allocate({width, 24}, ui::Sense::hover);
    const auto font = ui::family_font("medium", 14);
    ui::paint_text(*ImGui::GetWindowDrawList(), {title.min.x, title.center().y}, ui::Align2::left_center(),
                   ui::truncate_to_width(card.title, font, width), font, theme.text_normal);
    ImGui::Dummy({0, 8});
    const ImVec2 cover = cover_size(width);
    if (!card.rows) {
        game_grid(card.games, cover, theme, width);
        return;
    }
    for (std::size_t i = 0; i < card.games.size(); ++i) {
        if (i > 0) ImGui::Dummy({0, 12});
        ImGui::PushID(static_cast<int>(i));
        game_row(card.games[i], cover, theme, width);
        ImGui::PopID();
    }
}

}  // namespace

std::string type_in_words(std::string_view type) {
    std::string words;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = type.find('_', at);
        words += first_upper(type.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) break;
        words += ' ';
        at = end + 1;
    }
    return words;
}

std::string collection_title(std::string_view type, std::optional<std::string_view> account_locale) {
    if (type == "played_games") return std::string(i18n::tr("Games I Like"));
    if (type == "current_games") return std::string(i18n::tr("Games in Rotation"));
    if (type == "favorite_games")
        return std::string(account_locale == "en-GB" ? i18n::tr("Favourite Game") : i18n::tr("Favorite Game"));
    if (type == "want_to_play_games") return std::string(i18n::tr("Want to Play"));
    return type_in_words(type);
}

std::string tag_label(std::string_view tag) {
    std::string label(tag);
    std::ranges::replace(label, '_', ' ');
    return first_upper(label);
}

ImVec2 cover_size(float inner_width) {
    const float w = std::max(40.0f, (inner_width - 48) / 4);
    return {w, w * 4 / 3};
}

std::vector<CollectionCard> collection_cards(const discord::model::UserProfile& profile, const profiles::AppInfos& apps,
                                             std::optional<std::string_view> account_locale) {
    std::vector<CollectionCard> cards;
    for (const auto& widget : profile.widgets) {
        const auto& data = widget.data;
        if (data.games.empty()) continue;
        CollectionCard card{.title = collection_title(data.type, account_locale), .rows = shows_rows(data.type), .games = {}};
        const bool favourites = data.type == "favorite_games";
        for (const auto& game : data.games) {
            const auto* info = apps.find(game.game_id);
            CollectionGame shown{.id = game.game_id, .name = info ? info->name : std::string(), .known = info != nullptr,
                                 .cover = info ? info->cover_url() : std::nullopt, .comment = std::nullopt, .tags = {}};
            if (!info || !info->game_cover) apps.want(game.game_id);
            if (favourites) {
                if (game.comment)
                    if (const auto trimmed = util::trim_white_space(*game.comment); !trimmed.empty())
                        shown.comment = std::string(trimmed);
                for (const auto& tag : game.tags) shown.tags.push_back(tag_label(tag));
            }
            card.games.push_back(std::move(shown));
        }
        cards.push_back(std::move(card));
    }
    return cards;
}

void game_collection(std::span<const CollectionCard> cards, const style::Theme& theme, float width) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
    const float inner = std::max(1.0f, width - 2 * kCardMarginX);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImVec2 top = ImGui::GetCursorScreenPos();
        ImDrawListSplitter layers;
        layers.Split(&list, 2);
        layers.SetCurrentChannel(&list, 1);
        ImGui::SetCursorScreenPos({top.x + kCardMarginX, top.y + kCardTop});
        ImGui::BeginGroup();
        ImGui::PushID(static_cast<int>(i));
        card_contents(cards[i], theme, inner);
        ImGui::PopID();
        ImGui::EndGroup();
        const ImVec2 bottom{top.x + width, ImGui::GetItemRectMax().y + kCardBottom};
        layers.SetCurrentChannel(&list, 0);
        list.AddRectFilled(top, bottom, ui::imgui(kCardFill), 16);
        list.AddRect(top, bottom, ui::imgui(kCardOutline), 16, 0, 1);
        layers.Merge(&list);
        ImGui::SetCursorScreenPos(top);
        ImGui::Dummy({width, bottom.y - top.y});
        ImGui::Dummy({0, 12});
    }
    ImGui::PopStyleVar();
}

}  // namespace kestrava::profile_hosts
