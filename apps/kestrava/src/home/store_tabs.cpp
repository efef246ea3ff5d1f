/*
 * Lays out and paints the Zovar and Shop tab bodies from top to bottom: on each frame the page
 * functions walk their input, allocate rectangles and paint into the current window. Both pages
 * set the item spacing to zero, so gaps come from explicit spacers and from the width given to
 * SameLine. One grid calculation sizes both the perk cards and the product cards. Clicks overwrite
 * the caller's action, so the last one written in a frame stands.
 */
#include "home/store_tabs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <imgui/imgui.h>

#include "discord/model/origins.hpp"
#include "discord/model/user_name.hpp"
#include "home/colours.hpp"
#include "home/shop_cards.hpp"
#include "home/store_pages.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/fitted_text.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/presence_line.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "util/utf8.hpp"

namespace kestrava::home {
namespace {

using ui::Color32;

// Title and description are English keys, translated only when the texts are laid out; the glyph
// is drawn with the icons font.
struct Perk {
    std::string_view glyph, title, description;
};
const std::array<Perk, 8> kPerks = {{
    {"\uE76E", i18n::marked("Custom Emoji Anywhere"), i18n::marked("Use custom and animated emoji in every server and DM.")},
    {"\uE790", i18n::marked("Profile Themes & Banners"),
     i18n::marked("Personalise your profile with colours, a banner and an animated avatar.")},
    {"\uE898", i18n::marked("Bigger Uploads"), i18n::marked("Share files up to 500MB.")},
    {"\uE714", i18n::marked("HD Video & Streaming"), i18n::marked("Stream at up to 4K and 60fps.")},
    {"\uE945", i18n::marked("2 Server Boosts"), i18n::marked("Boost your favourite servers, plus 30% off extra Boosts.")},
    {"\uE734", i18n::marked("Super Reactions"), i18n::marked("Unlimited Super Reactions with burst animations.")},
    {"\uE8BD", i18n::marked("Longer Messages"), i18n::marked("Send messages up to 4,000 characters.")},
    {"\uE7FC", i18n::marked("Shop Discounts & Bonus Orbs"), i18n::marked("Member prices in the Shop and extra Orbs from Quests.")},
}};

void space(float height) { ImGui::Dummy({1, height}); }

// Only the service's own pictures are loaded; an answer may name any address.
std::optional<std::string> service_picture(const std::optional<std::string>& url) {
    if (url && ui::is_service_media_url(*url)) return url;
    return std::nullopt;
}

void zovar_header(const discord::model::User& user, const style::Theme& theme) {
    const std::string& name = discord::model::display_name(user);
    const ui::Response area = ui::allocate({48, 48}, ui::Sense::hover);
    ui::avatar(painter(), area.min, area.max, ui::user_avatar_uri(user, 96, true), name);
    if (const auto decoration = ui::avatar_decoration_url(user, true)) {
        // The decoration reaches 5 beyond the 48-point avatar on each side, which makes the 58
        // square it is loaded for. It is painted over the allocated area without taking layout
        // room, so the name beside it does not shift.
        const ImVec2 min{area.min.x - 5, area.min.y - 5}, max{area.max.x + 5, area.max.y + 5};
        ui::paint_texture(painter(), ui::load_image(*decoration, {58, 58}), min, max);
    }
    ImGui::SameLine(0, 8);
    const float height = ui::measure(name, ui::family_font("bold", 28)).y;
    // Centres the name on the 48-high avatar; a name taller than that stays at the top instead of
    // moving up.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + std::max(0.0f, (48 - height) / 2));
    ui::label(name, ui::family_font("bold", 28), theme.header_primary);
}

// Draws one of three things by load state: the plan card, the error with its retry button, or a
// spinner. A loaded list with no subscription of type 1 still reaches the card, as a null pointer.
void subscription_section(const ZovarPageInput& input, float width, StoreAction& action) {
    const auto& theme = input.theme;
    if (const auto* list = loaded(input.subscriptions)) {
        if (auto url = zovar_card(zovar_subscription(*list), width, input.clock)) action = store_action::OpenUrl{std::move(*url)};
        return;
    }
    if (const auto* failed = std::get_if<Failed>(&input.subscriptions)) {
        ui::label(i18n::tr_args("Couldn't load your subscription: {e}", {{"e", failed->error}}), ui::default_font(14),
                  theme.text_muted);
        try_again_button(theme, kZovarTab, action);
        return;
    }
    ui::settings::loading_spinner(theme, ImGui::GetFrameHeight(), false);
}

// From the card's top: the title's first row is centred 72 down.
float perk_title_top(const ui::Galley& title) {
    // A first row 20 high gives 72 − 10 = 62, and a title without rows starts at 72. Only the
    // first row counts, so a title that wraps grows downwards.
    return std::round(72 - (title.rows.empty() ? 0 : title.rows.front().rect.height()) / 2);
}

// A perk card's texts wrapped in its width, and the height they take it to: 132 at the least.
struct PerkTexts {
    ui::GalleyPtr title, description;
    float height = 132;
};

// The wrap width leaves out 16 on each side, matching where perk_card paints the texts. With a
// one-row title 20 high and a description 34 high the height is 62 + 20 + 5 + 34 + 14 = 135, which
// beats the minimum of 132.
PerkTexts perk_texts(const Perk& perk, const style::Theme& theme, float w) {
    PerkTexts texts{ui::layout(std::string(i18n::tr_runtime(perk.title)), ui::family_font("bold", 15), theme.header_primary,
                               w - 32),
                    ui::layout(std::string(i18n::tr_runtime(perk.description)), ui::default_font(13), theme.text_muted,
                               w - 32)};
    // The description 5 under the title, 14 above the card's end.
    texts.height = std::max(texts.height, perk_title_top(*texts.title) + ui::galley_size(*texts.title).y + 5 +
                                              ui::galley_size(*texts.description).y + 14);
    return texts;
}

// The height is the row's, not the card's own, and the texts arrive already laid out, so the
// height measured and the text painted come from the same layout.
void perk_card(const Perk& perk, const PerkTexts& texts, const style::Theme& theme, float w, float height) {
    const ui::Response card = ui::allocate({w, height}, ui::Sense::hover);
    // Only the painting is skipped: the room is already taken, so a card out of view still holds
    // its place in the row and the page keeps its height.
    if (!card.visible) return;
    const ImVec2 o = card.min;
    painter().AddRectFilled(card.min, card.max, ui::imgui(theme.bg_secondary), 12);
    painter().AddRect(card.min, card.max, ui::imgui(Color32{19, 18, 17, 31}), 12, 0, 1);
    painter().AddCircleFilled({o.x + 34, o.y + 34}, 18, ui::imgui(Color32{46, 21, 45, 46}), 32);
    ui::paint_text(painter(), {o.x + 34, o.y + 34}, ui::Align2::center_center(), std::string(perk.glyph),
                   ui::family_font("icons", 17), Color32{255, 115, 250, 255});
    const float title_top = o.y + perk_title_top(*texts.title);
    ui::paint_galley(painter(), {o.x + 16, title_top}, texts.title);
    ui::paint_galley(painter(), {o.x + 16, title_top + ui::galley_size(*texts.title).y + 5}, texts.description);
}

// The perks in rows of `columns`, each row as high as its tallest card.
void perk_grid(const style::Theme& theme, const CardGrid& grid) {
    const auto columns = static_cast<std::size_t>(grid.columns);
    // The step must not be zero or the loop would never end; card_grid gives at least one column.
    // Eight perks in three columns make rows of 3, 3 and 2.
    for (std::size_t i = 0; i < kPerks.size(); i += columns) {
        const std::size_t end = std::min(kPerks.size(), i + columns);
        std::vector<PerkTexts> texts;
        float height = 0;
        // Two passes, because no card can be painted before the tallest in its row is known.
        for (std::size_t k = i; k < end; ++k) {
            texts.push_back(perk_texts(kPerks[k], theme, grid.card_width));
            height = std::max(height, texts.back().height);
        }
        for (std::size_t k = i; k < end; ++k) {
            if (k > i) ImGui::SameLine(0, 16);
            // The texts cover this row only, hence the index counted from the row's start.
            perk_card(kPerks[k], texts[k - i], theme, grid.card_width, height);
        }
        space(16);
    }
}

// The untranslated key serves as the ImGui ID, so the button keeps its identity whatever the
// language makes of its label. The width is the label plus 16 on either side.
bool orbs_button(const char* key) {
    const std::string label(i18n::tr_runtime(key));
    const ImVec2 size = ui::measure(label, ui::family_font("bold", 14));
    const ui::Response r = ui::allocate({size.x + 32, 38}, ui::Sense::click, ImGui::GetID(key));
    ui::pointing_hand_on_hover(r);
    painter().AddRectFilled(r.min, r.max, ui::imgui(r.hovered ? kAccentOrangeHover : kAccentOrange), 8);
    ui::paint_box_label(painter(), r.min, r.max, label, ui::family_font("bold", 14), kWhite, 8);
    return r.clicked;
}

void category_banner(const discord::commerce::ShopCategory& category, const style::Theme& theme, float width,
                     StoreAction& action) {
    // 27% of the width, held between 150 and 300: a width of 800 gives 216, one below about 556
    // gives 150 and one above about 1111 gives 300.
    const float height = std::min(300.0f, std::max(150.0f, 0.27f * width));
    // The SKU keeps the IDs of the banners on one page apart, so a click is credited to the right
    // category.
    const std::string id = "banner" + category.sku_id.to_string();
    const ui::Response banner =
        ui::allocate({width, height}, ui::Sense::click, ImGui::GetID(id.data(), id.data() + id.size()));
    ui::pointing_hand_on_hover(banner);
    if (banner.visible) {
        painter().AddRectFilled(banner.min, banner.max, ui::imgui(theme.bg_secondary), 12);
        // The hero banner is chosen whenever it is present, and the address check comes after the
        // choice. A picture that is absent or fails the check leaves the plain fill painted above.
        const auto& picture = category.hero_banner_url ? category.hero_banner_url : category.catalog_banner_url;
        if (const auto url = service_picture(picture)) ui::paint_image_cover(painter(), banner.min, banner.max, *url, 12);
        if (const auto logo = service_picture(category.hero_logo_url)) {
            // The logo's box is centred a quarter of the way across and is 36% of the width, so it
            // spans from 7% to 43% of the banner.
            const ImVec2 box{0.36f * width, 0.6f * height}, centre{banner.min.x + width / 4, banner.center().y};
            const ui::ImageResult image = ui::load_image(*logo, box);
            // Until the picture is ready the banner shows without its logo; the size test also
            // keeps the scale below from dividing by zero.
            if (image.state == ui::ImageState::ready && image.size.x > 0 && image.size.y > 0) {
                // The smaller ratio fits the whole logo in the box with its proportions kept. On a
                // banner 800 × 216 the box is 288 × 129.6, so a 400 × 100 logo scales by min(0.72,
                // 1.296) = 0.72 to 288 × 72.
                const float scale = std::min(box.x / image.size.x, box.y / image.size.y);
                const ImVec2 half{image.size.x * scale / 2, image.size.y * scale / 2};
                ui::paint_texture(painter(), image, {centre.x - half.x, centre.y - half.y},
                                  {centre.x + half.x, centre.y + half.y});
            }
        }
    }
    ui::tooltip_text_on_hover(banner, std::string(i18n::tr("Open this collection on discord.com")));
    if (banner.clicked)
        action = store_action::OpenUrl{std::string(discord::model::origins::web) + "/shop#itemSkuId=" +
                                       category.sku_id.to_string()};
}

}  // namespace

std::string_view greeting_key(std::int64_t utc_seconds, std::int64_t utc_offset_seconds) {
    constexpr std::int64_t kDay = 86'400;
    // Gives the second of the local day, 0 to 86,399. A C++ remainder keeps the sign of its
    // dividend, so a zone behind UTC can make the sum negative, and the added day lifts it back:
    // 01:00 UTC at −5 hours is 3,600 − 18,000 = −14,400, which becomes 72,000, or 20:00.
    const std::int64_t s = (((utc_seconds % kDay) + utc_offset_seconds) % kDay + kDay) % kDay;
    if (s >= 5 * 3600 && s < 12 * 3600) return i18n::marked("GOOD MORNING,");
    if (s >= 12 * 3600 && s < 18 * 3600) return i18n::marked("GOOD AFTERNOON,");
    return i18n::marked("GOOD EVENING,");
}

CardGrid card_grid(float width, float cell) {
    // Cards have one gap fewer than their number, so adding a gap to the width lets each count as
    // a full cell. A width of 760 with cells of 256 gives floor(776 / 256) = 3 columns of
    // floor((760 − 32) / 3) = 242. A width under one cell still gets one column, and its card is
    // then narrower than the usual minimum.
    const int columns = std::max(1, static_cast<int>(std::floor((width + 16) / cell)));
    return {columns, std::floor((width - 16.0f * static_cast<float>(columns - 1)) / static_cast<float>(columns))};
}

// The result points into the caller's vector, so it is valid only while that list is alive and
// unchanged; null when no entry has type 1. The status is not looked at, so this can return a
// subscription that has_zovar does not count.
const discord::commerce::Subscription* zovar_subscription(const std::vector<discord::commerce::Subscription>& list) {
    const auto found = std::ranges::find_if(list, [](const auto& s) { return s.type == 1; });
    return found == list.end() ? nullptr : &*found;
}

void zovar_page(const ZovarPageInput& input, StoreAction& action) {
    const auto& theme = input.theme;
    // With no spacing of ImGui's own, the heights given to space() are the exact gaps. The pop at
    // the end must be reached on every path, or the style stack is left unbalanced.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    space(28);
    // Supplies the zone's offset at this very moment, which the greeting needs to turn UTC into
    // local time.
    const auto moment = i18n::zoned_moment(input.clock, input.clock.now);
    ui::label(std::string(i18n::tr_runtime(greeting_key(input.clock.now.time_since_epoch().count(), moment.offset.count()))),
              ui::family_font("bold", 34), theme.header_primary);
    space(10);
    zovar_header(input.user, theme);
    space(24);
    // The cap keeps the card and the perks from stretching in a wide window, and it limits the
    // perk grid to three columns.
    const float width = std::min(ui::available_width(), 760.0f);
    subscription_section(input, width, action);
    space(32);
    ui::label(std::string(i18n::tr("YOUR ZOVAR PERKS")), ui::family_font("bold", 22), theme.header_primary);
    space(14);
    perk_grid(theme, card_grid(width, 256));
    space(12);
    if (orbs_button(i18n::marked("Spend Orbs in the Shop"))) action = store_action::OpenStoreTab{kShopTab};
    ImGui::SameLine(0, 8);
    if (orbs_button(i18n::marked("Earn Orbs with Quests"))) action = store_action::OpenStoreTab{kQuestsTab};
    space(28);
    ImGui::PopStyleVar();
}

void shop_page(const ShopPageInput& input, StoreAction& action) {
    const auto& theme = input.theme;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    space(20);
    const auto& categories = input.shop.categories;
    for (std::size_t c = 0; c < categories.size(); ++c) {
        const auto& category = categories[c];
        const float width = ui::available_width();
        category_banner(category, theme, width, action);
        space(16);
        ui::label(category.name, ui::family_font("bold", 20), theme.header_primary);
        // A summary of nothing but white space takes neither a line nor the gap above it.
        if (const auto summary = util::trim_white_space(category.summary); !summary.empty()) {
            space(2);
            ui::label(std::string(summary), ui::default_font(14), theme.text_muted);
        }
        space(12);
        // A width of 900 gives floor(916 / 216) = 4 columns of floor((900 − 48) / 4) = 213.
        const CardGrid grid = card_grid(width, 216);
        const auto columns = static_cast<std::size_t>(grid.columns);
        const auto& products = category.products;
        for (std::size_t i = 0; i < products.size(); i += columns) {
            // The bound is cut to the product count, since the last row may be short: ten products
            // in four columns make rows of 4, 4 and 2.
            for (std::size_t k = i; k < std::min(products.size(), i + columns); ++k) {
                if (k > i) ImGui::SameLine(0, 16);
                if (auto url = product_card(theme, products[k], input.user, input.has_zovar, grid.card_width))
                    action = store_action::OpenUrl{std::move(*url)};
            }
            space(16);
        }
        if (c + 1 < categories.size()) space(20);
    }
    space(8);
    // This button reports a link instead of an action, so its click is turned into one here.
    std::optional<std::string> link;
    browse_shop_button(theme.header_primary, link);
    if (link) action = store_action::OpenUrl{std::move(*link)};
    space(24);
    ImGui::PopStyleVar();
}

}  // namespace kestrava::home
