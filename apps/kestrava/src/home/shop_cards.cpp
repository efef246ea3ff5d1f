#include "home/shop_cards.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include <imgui/imgui.h>

#include "discord/http/commerce.hpp"
#include "discord/model/origins.hpp"
#include "discord/model/user.hpp"
#include "discord/model/user_name.hpp"
#include "home/colours.hpp"
#include "home/store_pages.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/fitted_text.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/paint_shapes.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "util/utf8.hpp"

namespace kestrava::home {
namespace {

using discord::commerce::Money;
using discord::commerce::ShopProduct;
using ui::Color32;

struct Plan {
    std::string_view id;
    std::string_view name;
};
// The first six are the Zovar plans.
constexpr std::array<Plan, 8> kPlans = {{
    {"511651880837840896", "Zovar Monthly"},
    {"511651885459963904", "Zovar Yearly"},
    {"511651871736201216", "Zovar Classic Monthly"},
    {"511651876987469824", "Zovar Classic Yearly"},
    {"978380692553465866", "Zovar Basic Monthly"},
    {"1024422698568122368", "Zovar Basic Yearly"},
    {"590665532894740483", "Server Boost Monthly"},
    {"590665538238152709", "Server Boost Yearly"},
}};

const Money* first_amount(const ShopProduct& product, const char* tier) {
    const auto found = product.prices.find(tier);
    if (found == product.prices.end() || found->second.country_prices.prices.empty()) return nullptr;
    return &found->second.country_prices.prices.front();
}


std::string web(std::string_view path) { return std::string(discord::model::origins::web) + std::string(path); }

// The date of an RFC 3339 time in the clock's zone, or none.
std::optional<std::string> local_date(const std::optional<std::string>& when, std::string_view pattern,
                                      const i18n::Clock& clock) {
    const auto instant = when ? i18n::parse_rfc3339(*when) : std::nullopt;
    if (!instant) return std::nullopt;
    const auto moment = i18n::zoned_moment(clock, *instant);
    return i18n::format_local(pattern, moment.instant.time_since_epoch() + moment.offset);
}

void decorated_avatar(const discord::model::User& viewer, ImVec2 min, ImVec2 max, std::uint32_t pixels) {
    ui::avatar(painter(), min, max, viewer.avatar_or_default(pixels), discord::model::display_name(viewer));
}

void preview_content(const ShopProduct& product, const discord::model::User& viewer, const style::Theme& theme,
                     ImVec2 min, ImVec2 max) {
    const auto preview = product_preview(product);
    const float side = max.x - min.x;
    const ImVec2 centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
    if (!preview) {
        ui::paint_text(painter(), centre, ui::Align2::center_center(), "\uE7BF", ui::family_font("icons", 28),
                       theme.interactive_muted);
        return;
    }
    switch (preview->item_type) {
    case 0: {
        const float d = side / 2, r = d / 2;
        decorated_avatar(viewer, {centre.x - r, centre.y - r}, {centre.x + r, centre.y + r}, 128);
        const float grown = r + 0.1f * d;
        const ImVec2 dmin{centre.x - grown, centre.y - grown}, dmax{centre.x + grown, centre.y + grown};
        ui::paint_texture(painter(), ui::load_image(preview->url, {dmax.x - dmin.x, dmax.y - dmin.y}), dmin, dmax);
        break;
    }
    case 2: {
        const ImVec2 pmin{min.x + 8, centre.y - 22}, pmax{max.x - 8, centre.y + 22};
        ui::paint_image_cover(painter(), pmin, pmax, preview->url, 0);
        const float ax = pmin.x + 24;
        decorated_avatar(viewer, {ax - 14, centre.y - 14}, {ax + 14, centre.y + 14}, 64);
        ui::paint_text(painter(), {ax + 14 + 8, centre.y}, ui::Align2::left_center(),
                       discord::model::display_name(viewer), ui::family_font("bold", 14), kWhite);
        break;
    }
    default: ui::paint_image_cover(painter(), min, max, preview->url, 8);
    }
}

void price_texts(const PriceLine& line, const style::Theme& theme, ImVec2 at) {
    const ImVec4 main = ui::paint_text(painter(), at, ui::Align2::left_center(), line.main, ui::family_font("bold", 14),
                                       theme.header_primary);
    const ImVec2 beside{main.z + 8, at.y};
    if (line.struck) {
        const ImVec4 box = ui::paint_text(painter(), beside, ui::Align2::left_center(), *line.struck,
                                          ui::default_font(12), theme.text_muted);
        const float mid = (box.y + box.w) / 2;
        painter().AddLine({box.x, mid}, {box.z, mid}, ui::imgui(theme.text_muted), 1);
    } else if (line.zovar) {
        ui::paint_text(painter(), beside, ui::Align2::left_center(), *line.zovar, ui::default_font(12),
                       Color32{255, 115, 250, 255});
    }
}

}  // namespace

std::string_view subscription_plan_name(std::string_view plan_id) {
    for (const Plan& plan : kPlans)
        if (plan.id == plan_id) return plan.name;
    return "Subscription";
}

std::string_view zovar_plan_name(const discord::commerce::Subscription& subscription) {
    if (subscription.items.empty()) return "Zovar";
    const std::string id = subscription.items.front().plan_id.to_string();
    for (std::size_t i = 0; i < 6; ++i)
        if (kPlans[i].id == id) return kPlans[i].name;
    return "Zovar";
}

std::string_view product_type_key(std::uint32_t type) {
    switch (type) {
    case 0: return i18n::marked("Avatar Decoration");
    case 1: return i18n::marked("Profile Effect");
    case 2: return i18n::marked("Nameplate");
    case 3: return i18n::marked("Profile Frame");
    case 1000: return i18n::marked("Bundle");
    default: return i18n::marked("Collectible");
    }
}

std::optional<PriceLine> price_line(const ShopProduct& product, bool has_zovar) {
    const Money* regular = first_amount(product, "0");
    if (!regular) return std::nullopt;
    const Money* zovar = first_amount(product, "4");
    const std::string shown = discord::commerce::display(*regular);
    if (has_zovar && zovar) return PriceLine{discord::commerce::display(*zovar), shown, std::nullopt};
    PriceLine line{shown, std::nullopt, std::nullopt};
    if (zovar) line.zovar = i18n::tr_args("{price} with Zovar", {{"price", discord::commerce::display(*zovar)}});
    return line;
}

std::optional<ProductPreview> product_preview(const ShopProduct& product) {
    for (const auto& item : product.items) {
        auto url = discord::commerce::preview(item);
        // An answer may name any address; only the service's own pictures are loaded.
        if (url && ui::is_service_media_url(*url)) return ProductPreview{item.type, std::move(*url)};
    }
    return std::nullopt;
}

PlanLines plan_lines(const discord::commerce::Subscription& subscription, const i18n::Clock& clock) {
    PlanLines lines{zovar_plan_name(subscription), std::string(i18n::tr("Active")), std::nullopt};
    if (const auto end = local_date(subscription.current_period_end, "%-d %B %Y", clock)) {
        const bool ends = subscription.canceled_at.has_value() || subscription.status == 3;
        lines.end = ends ? i18n::tr_args("Ends on {date}", {{"date", *end}})
                         : i18n::tr_args("Renews on {date}", {{"date", *end}});
    }
    if (const auto since = local_date(subscription.created_at, "%B %Y", clock))
        lines.since = i18n::tr_args("Subscriber since {date}", {{"date", *since}});
    return lines;
}

std::optional<std::string> product_card(const style::Theme& theme, const ShopProduct& product,
                                        const discord::model::User& viewer, bool has_zovar, float width) {
    const std::string id = "product" + product.sku_id.to_string();
    const ui::Response card =
        ui::allocate({width, width + 92}, ui::Sense::click, ImGui::GetID(id.data(), id.data() + id.size()));
    ui::pointing_hand_on_hover(card);
    if (!card.visible) return std::nullopt;
    const float left = card.min.x;
    painter().AddRectFilled(card.min, card.max, ui::imgui(card.hovered ? theme.bg_secondary_alt : theme.bg_secondary), 12);
    painter().AddRect(card.min, card.max, ui::imgui(card.hovered ? Color32{38, 36, 34, 61} : Color32{19, 18, 17, 31}),
                      12, 0, 1);
    const ImVec2 pmin{left + 8, card.min.y + 8}, pmax{left + width - 8, card.min.y + width - 8};
    painter().AddRectFilled(pmin, pmax, ui::imgui(theme.bg_tertiary), 8);
    preview_content(product, viewer, theme, pmin, pmax);
    const float below = pmax.y;
    painter().PushClipRect(card.min, {card.max.x - 12, card.max.y}, true);
    ui::paint_text(painter(), {left + 12, below + 18}, ui::Align2::left_center(), product.name,
                   ui::family_font("bold", 15), theme.header_primary);
    painter().PopClipRect();
    ui::paint_text(painter(), {left + 12, below + 38}, ui::Align2::left_center(),
                   std::string(i18n::tr_runtime(product_type_key(product.type))), ui::default_font(12), theme.text_muted);
    if (const auto line = price_line(product, has_zovar)) price_texts(*line, theme, {left + 12, below + 62});
    if (const auto summary = util::trim_white_space(product.summary); !summary.empty())
        ui::tooltip_text_on_hover(card, std::string(summary));
    if (!card.clicked) return std::nullopt;
    return web("/shop#itemSkuId=") + product.sku_id.to_string();
}

namespace {

float zovar_lines_height(const std::vector<ui::GalleyPtr>& lines) {
    float height = 0;
    for (const auto& line : lines) height += ui::galley_size(*line).y;
    return height + 8 * static_cast<float>(lines.size() - 1);
}

// The card's lines stacked 8 apart, their block centred on `middle`.
void paint_card_lines(const std::vector<ui::GalleyPtr>& lines, float left, float middle) {
    float y = std::round(middle - zovar_lines_height(lines) / 2);
    for (const auto& line : lines) {
        ui::paint_galley(painter(), {left, y}, line);
        y += ui::galley_size(*line).y + 8;
    }
}

}  // namespace

std::optional<std::string> zovar_card(const discord::commerce::Subscription* subscription, float width,
                                      const i18n::Clock& clock) {
    // The button is as wide as its label needs, at the least its design's width;
    // the texts wrap in the room left of it, the card growing to hold them.
    const char* const key = subscription ? i18n::marked("Manage Subscription") : i18n::marked("Get Zovar");
    const std::string label(i18n::tr_runtime(key));
    const float button_width =
        std::max(subscription ? 190.0f : 140.0f, std::ceil(ui::measure(label, ui::family_font("bold", 14)).x) + 32);
    const float room = std::max(width - 24 - 24 - button_width - 24, 1.0f);
    std::vector<ui::GalleyPtr> lines;
    const auto add = [&](std::string text, const ui::FontId& font, Color32 colour) {
        lines.push_back(ui::layout(std::move(text), font, colour, room));
    };
    if (subscription) {
        const PlanLines plan = plan_lines(*subscription, clock);
        add(std::string(plan.plan), ui::family_font("bold", 22), kWhite);
        add(plan.end, ui::default_font(15), Color32{230, 230, 230, 230});
        if (plan.since) add(*plan.since, ui::default_font(13), Color32{190, 190, 190, 190});
    } else {
        add(std::string(i18n::tr("Unleash more fun with Zovar")), ui::family_font("bold", 22), kWhite);
        add(std::string(i18n::tr("Bigger uploads, custom emoji everywhere, HD streaming and more.")), ui::default_font(14),
            Color32{230, 230, 230, 230});
    }
    const ui::Response card = ui::allocate({width, std::max(120.0f, zovar_lines_height(lines) + 48)}, ui::Sense::hover);
    const float middle = card.center().y;
    ui::paint_gradient_rect(painter(), card.min, card.max, Color32::from_rgb(83, 58, 181), Color32::from_rgb(180, 58, 168),
                            12);
    paint_card_lines(lines, card.min.x + 24, middle);
    const ButtonLook look{kWhite, Color32{225, 225, 225, 255}, Color32{83, 58, 181, 255}};
    const ImVec2 min{card.max.x - 24 - button_width, middle - 20}, max{card.max.x - 24, middle + 20};
    if (!sized_button(key, min, max, label, look, i18n::tr("Opens on discord.com"))) return std::nullopt;
    return web(subscription ? "/settings/subscriptions" : "/zovar");
}

void browse_shop_button(ui::Color32 label, std::optional<std::string>& pending_link) {
    const std::string text(i18n::tr("Browse the whole Shop on discord.com"));
    const ImVec2 size = ui::measure(text, ui::family_font("bold", 14));
    const ui::Response r = ui::allocate({size.x + 32, 38}, ui::Sense::click, ImGui::GetID("browse_shop"));
    ui::pointing_hand_on_hover(r);
    if (r.visible) {
        painter().AddRectFilled(r.min, r.max, ui::imgui(r.hovered ? Color32{25, 24, 23, 41} : Color32{19, 18, 17, 31}), 8);
        ui::paint_box_label(painter(), r.min, r.max, text, ui::family_font("bold", 14), label, 8);
    }
    if (r.clicked) pending_link = web("/shop");
}

}  // namespace kestrava::home
