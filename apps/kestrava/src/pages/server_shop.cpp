/*
 * Paints the shop page and the header band above it straight into the current ImGui window, afresh
 * on each call. The page is a stack of blocks: shop_row reserves a block's height in the scroll
 * area and gives back its top, and the block is then painted at fixed offsets from that top,
 * inside the centred column held in ShopFrame. The listings pointer and the manager flag choose
 * what stands under the info card. A click travels back as a bool, through the product grid or the
 * set-up section, to the caller, which has to do the opening.
 */
#include "pages/server_shop.hpp"

#include <algorithm>
#include <cmath>

#include "i18n/i18n.hpp"
#include "ui/context.hpp"
#include "ui/fitted_text.hpp"
#include "ui/paint_shapes.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "util/utf8.hpp"

namespace kestrava::pages {

namespace {

using ui::Align2;
using ui::Color32;

constexpr Color32 kShopWhite = Color32::from_rgb(255, 255, 255);
constexpr Color32 kShopOrange = Color32::from_rgb(0xC4, 0x51, 0x1F);
// Has to equal kShopCardGap in shop_listings.cpp: the card widths are worked out there with that
// gap, so another value here would leave a row short of the column's right edge or push it past.
constexpr float kShopGap = 14;

ImDrawList& shop_painter() { return *ImGui::GetWindowDrawList(); }

// Adds exactly `height` because server_shop has set the vertical item spacing to 0; with the
// style's usual spacing each gap and row would come out taller.
void shop_gap(float height) { ImGui::Dummy({1, height}); }

// Two nested spans in screen coordinates: rows reserve the whole area, while cards and banner are
// painted in the narrower column.
struct ShopFrame {
    float left = 0, width = 0;  // the content column
    float area_left = 0, area_width = 0;
};

// The column leaves 24 on each side and stops growing at 920. With 1000 available it is 920 wide
// and starts 40 in; with 600 it is 552 wide and starts 24 in.
ShopFrame shop_frame() {
    const float area_left = ImGui::GetCursorScreenPos().x;
    const float available = ui::available_width();
    const float width = std::min(available - 48, 920.0f);
    return {area_left + (available - width) / 2, width, area_left, available};
}

// A row over the whole width, `height` high; its top.
float shop_row(const ShopFrame& f, float height) {
    // Read before the Dummy, which moves the cursor below the row.
    const float top = ImGui::GetCursorScreenPos().y;
    ImGui::Dummy({f.area_width, height});
    return top;
}

void shop_banner(const ShopFrame& f) {
    const float top = shop_row(f, 150);
    const ImVec2 min{f.left, top}, max{f.left + f.width, top + 150};
    auto& list = shop_painter();
    ui::paint_gradient_rect(list, min, max, Color32::from_rgb(0xC4, 0x51, 0x1F), Color32::from_rgb(0xB3, 0x6C, 0xF0), 14);
    struct Sparkle {
        float x, y, r;
    };
    // Places are fractions of the banner's width and of its 150 height, so the sparkles spread
    // with the column; the radii are fixed. At a width of 920 the first sits 92 from the left and
    // 45 from the top.
    static constexpr Sparkle kSparkles[] = {{0.10f, 0.30f, 6}, {0.18f, 0.72f, 4}, {0.82f, 0.25f, 7},
                                            {0.90f, 0.68f, 4}, {0.72f, 0.80f, 3}, {0.28f, 0.20f, 3}};
    for (const auto& s : kSparkles)
        ui::paint_sparkle(list, Color32{0xCC, 0xCC, 0xCC, 0xCC}, min.x + s.x * f.width, min.y + s.y * 150, s.r);
    const ImVec2 centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
    ui::paint_text(list, {centre.x, centre.y - 20}, Align2::center_center(), "\uE7BF", ui::family_font("icons", 34), kShopWhite);
    ui::paint_text(list, {centre.x, centre.y + 22}, Align2::center_center(), std::string(i18n::tr("Server Shop")),
                   ui::family_font("bold", 28), kShopWhite);
}

// The heading depends on who looks: a shop with products is introduced by the server's name,
// otherwise a manager is invited to set it up and a member is told to come back. The card is 92
// high in each case, so the blocks below don't move when the wording changes.
void shop_info_card(const ShopFrame& f, const ServerShopInputs& in) {
    const float top = shop_row(f, 92);
    const ImVec2 min{f.left, top}, max{f.left + f.width, top + 92};
    auto& list = shop_painter();
    list.AddRectFilled(min, max, ui::imgui(in.theme.bg_secondary), 12);
    list.AddRect(min, max, ui::imgui(in.theme.border), 12);
    const ImVec2 badge{f.left + 46, top + 46};
    list.AddCircleFilled(badge, 26, ui::imgui(Color32::from_rgb(0x8A, 0x6C, 0xF6)));
    ui::paint_text(list, badge, Align2::center_center(), "\uE7BF", ui::family_font("icons", 22), kShopWhite);
    std::string title, second, third;
    if (in.listings && !in.listings->empty()) {
        title = i18n::tr_args("{name}'s Shop", {{"name", in.server_name}});
        second = std::string(i18n::tr("Roles and downloads from this server."));
        third = std::string(i18n::tr("Buying happens on discord.com, where your payment details are."));
    } else if (in.can_manage) {
        title = std::string(i18n::tr("Shop access unlocked!"));
        second = i18n::tr_args("Hey {me}! This is where your server can offer members roles and downloads.",
                               {{"me", in.me}});
        third = std::string(i18n::tr("Members won't see it until you publish your first product."));
    } else {
        title = std::string(i18n::tr("Nothing for sale yet"));
        second = i18n::tr_args("{name} hasn't published anything in its shop.", {{"name", in.server_name}});
        third = std::string(i18n::tr("Check back later!"));
    }
    // The three lines are painted without wrapping, so a long server name or translation is cut 8
    // inside the card instead of running over its border. The last argument intersects with the
    // clip already in force, which keeps the text inside the scroll area too.
    list.PushClipRect({min.x + 8, min.y + 8}, {max.x - 8, max.y - 8}, true);
    // The badge ends at 46 + 26 = 72, which leaves 16 before the text.
    const float x = f.left + 88;
    ui::paint_text(list, {x, top + 26}, Align2::left_center(), title, ui::family_font("bold", 20), in.theme.header_primary);
    ui::paint_text(list, {x, top + 52}, Align2::left_center(), second, ui::default_font(14), in.theme.text_normal);
    ui::paint_text(list, {x, top + 72}, Align2::left_center(), third, ui::default_font(13), in.theme.text_muted);
    list.PopClipRect();
}

// The whole card is the click target; the View button is only painted and takes its darker colour
// from the card's hover. The caller must already have reserved the row, since nothing here moves
// the cursor.
bool shop_product_card(const ServerShopInputs& in, const GuildShopListing& listing, ImVec2 at, float w, int column) {
    const ImVec2 max{at.x + w, at.y + 250};
    // Keeps the ids of the cards apart although all use one name: rows start 264 apart (250 and
    // the gap of 14), so their products differ by far more than the column added on. The factor 8
    // leaves room for columns 0 to 7; the widest page has three.
    ImGui::PushID(static_cast<int>(at.y) * 8 + column);
    const ui::Response r = ui::interact(at, max, ImGui::GetID("gp_shop_card"), ui::Sense::click);
    ImGui::PopID();
    ui::pointing_hand_on_hover(r);
    // Skips the painting of a card that is out of view. Its row is already reserved, so the scroll
    // height stays the same.
    if (!r.visible) return r.clicked;
    auto& list = shop_painter();
    list.AddRectFilled(at, max, ui::imgui(r.hovered ? in.theme.bg_secondary_alt : in.theme.bg_secondary), 12);
    list.AddRect(at, max, ui::imgui(in.theme.border), 12);
    const ImVec2 art_min{at.x + 10, at.y + 10}, art_max{max.x - 10, at.y + 130};
    ui::paint_gradient_rect(list, art_min, art_max, Color32::from_rgb(0x4E, 0x5D, 0xE8), Color32::from_rgb(0xA8, 0x5C, 0xE6), 8);
    ui::paint_text(list, {(art_min.x + art_max.x) / 2, (art_min.y + art_max.y) / 2}, Align2::center_center(),
                   listing.grants_role ? "\uE77B" : "\uE896", ui::family_font("icons", 34), kShopWhite);
    const std::string kind(listing.grants_role ? i18n::tr("ROLE") : i18n::tr("DOWNLOAD"));
    const auto badge_font = ui::family_font("bold", 10.5f);
    // The badge's box follows the translated word: the text starts 6 right of and 3 below the
    // box's corner, and the box adds 12 and 6 to the measured size for both sides.
    const ImVec2 badge = ui::measure(kind, badge_font);
    list.AddRectFilled({at.x + 18, at.y + 18}, {at.x + 18 + badge.x + 12, at.y + 18 + badge.y + 6},
                       ui::imgui(Color32{0, 0, 0, 110}), 4);
    ui::paint_text(list, {at.x + 24, at.y + 21}, Align2::left_top(), kind, badge_font, kShopWhite);
    // The name and the price are single lines and may be wider than the card; this cuts them 12
    // inside its edge.
    list.PushClipRect({at.x + 12, at.y + 12}, {max.x - 12, max.y - 12}, true);
    ui::paint_text(list, {at.x + 14, at.y + 150}, Align2::left_center(), listing.name, ui::family_font("bold", 16),
                   in.theme.header_primary);
    // The text wraps at the card's width less 14 on each side. The prefix bounds how much is laid
    // out, and the clip cuts off what still reaches below the card.
    ui::paint_galley(list, {at.x + 14, at.y + 164},
                     ui::layout(std::string(util::utf8_prefix(listing.description, 140)), ui::default_font(13), in.theme.text_muted,
                                w - 28));
    if (listing.price_text)
        ui::paint_text(list, {at.x + 14, at.y + 228}, Align2::left_center(), *listing.price_text,
                       ui::family_font("bold", 15), in.theme.header_primary);
    list.PopClipRect();
    // 72 wide, or as wide as the language's word needs.
    const std::string view_label(i18n::tr("View"));
    const ui::FontId view_font = ui::family_font("bold", 13);
    const float view_width = std::max(72.0f, ui::measure(view_label, view_font).x + 20);
    // The right edge is fixed 12 inside the card, so a longer word makes the button grow to the
    // left.
    const ImVec2 view_min{max.x - 12 - view_width, at.y + 214}, view_max{max.x - 12, at.y + 242};
    list.AddRectFilled(view_min, view_max, ui::imgui(r.hovered ? Color32::from_rgb(0xAC, 0x47, 0x1B) : kShopOrange), 6);
    ui::paint_box_label(list, view_min, view_max, view_label, view_font, kShopWhite, 6);
    ui::tooltip_text_on_hover(r, std::string(i18n::tr("Opens the shop on discord.com")));
    return r.clicked;
}

// Cuts the listings into rows of grid.columns: five listings in three columns give a row of three
// and a row of two. shop_grid never returns 0 columns, which the outer loop relies on to advance.
bool shop_product_grid(const ShopFrame& f, const ServerShopInputs& in, const std::vector<GuildShopListing>& listings) {
    const ShopGrid grid = shop_grid(f.width);
    bool open = false;
    for (std::size_t first = 0; first < listings.size(); first += grid.columns) {
        const float top = shop_row(f, 250);
        for (std::size_t i = 0; i < grid.columns && first + i < listings.size(); ++i) {
            const float x = f.left + static_cast<float>(i) * (grid.card_width + kShopGap);
            // The card has to stand to the left of the ||. The other way round, a click on one
            // card would stop the evaluation there and the cards after it would not be drawn in
            // that frame.
            open = shop_product_card(in, listings[first + i], {x, top}, grid.card_width, static_cast<int>(i)) || open;
        }
        shop_gap(kShopGap);
    }
    return open;
}

// The text is split into two lines by hand because each is painted on its own without wrapping; a
// translation has to keep to the same split.
struct ShopIdeaCard {
    Color32 art;
    const char* glyph;
    std::string title, line1, line2;
};

void shop_idea_card(const ServerShopInputs& in, const ShopIdeaCard& card, ImVec2 at, float w) {
    auto& list = shop_painter();
    const ImVec2 max{at.x + w, at.y + 210};
    list.AddRectFilled(at, max, ui::imgui(in.theme.bg_secondary), 12);
    list.AddRect(at, max, ui::imgui(in.theme.border), 12);
    const ImVec2 art_max{max.x, at.y + 110};
    // Rounded at the top alone, with the card's own radius of 12, so the picture fills the card's
    // upper corners and ends in a straight edge above the text.
    list.AddRectFilled(at, art_max, ui::imgui(card.art), 12, ImDrawFlags_RoundCornersTop);
    struct Dot {
        float x, y, r;
    };
    // Like the banner's sparkles, placed by fractions, here of the card's width and of the
    // picture's 110 height.
    static constexpr Dot kDots[] = {{0.15f, 0.30f, 14}, {0.80f, 0.25f, 10}, {0.88f, 0.75f, 16}, {0.25f, 0.80f, 9}};
    for (const auto& d : kDots) list.AddCircleFilled({at.x + d.x * w, at.y + d.y * 110}, d.r, ui::imgui(Color32{20, 20, 20, 20}));
    ui::paint_text(list, {(at.x + art_max.x) / 2, at.y + 55}, Align2::center_center(), card.glyph,
                   ui::family_font("icons", 38), kShopWhite);
    list.PushClipRect({at.x + 8, at.y + 8}, {max.x - 8, max.y - 8}, true);
    ui::paint_text(list, {at.x + 16, at.y + 134}, Align2::left_center(), card.title, ui::family_font("bold", 16),
                   in.theme.header_primary);
    ui::paint_text(list, {at.x + 16, at.y + 160}, Align2::left_center(), card.line1, ui::default_font(13), in.theme.text_muted);
    ui::paint_text(list, {at.x + 16, at.y + 178}, Align2::left_center(), card.line2, ui::default_font(13), in.theme.text_muted);
    list.PopClipRect();
}

// The idea cards don't react to the pointer; the button below them is what reports a click. The
// cards go through the same row loop as the products, but with shop_idea_grid, so in a narrow
// column they stand one above the other.
bool shop_set_up_section(const ShopFrame& f, const ServerShopInputs& in) {
    const ShopIdeaCard cards[] = {
        {Color32::from_rgb(0x6A, 0x5C, 0xF0), "\uE896", std::string(i18n::tr("Sell a download or a role")),
         std::string(i18n::tr("Wallpapers, presets, guides, or a role that unlocks")),
         std::string(i18n::tr("members-only channels. You set the price."))},
        {Color32::from_rgb(0x3B, 0x3F, 0x8C), "\uE8A7", std::string(i18n::tr("What will your first product be?")),
         std::string(i18n::tr("Products are created and priced in Discord's")),
         std::string(i18n::tr("Server Shop settings on discord.com."))},
    };
    const ShopGrid grid = shop_idea_grid(f.width);
    for (std::size_t first = 0; first < std::size(cards); first += grid.columns) {
        const float top = shop_row(f, 210);
        for (std::size_t i = 0; i < grid.columns && first + i < std::size(cards); ++i)
            shop_idea_card(in, cards[first + i], {f.left + static_cast<float>(i) * (grid.card_width + kShopGap), top},
                      grid.card_width);
        shop_gap(kShopGap);
    }
    shop_gap(6);
    const float top = shop_row(f, 38);
    // 200 wide, or as wide as the language's words need.
    const std::string label(i18n::tr("Set Up on discord.com"));
    const ui::FontId font = ui::family_font("bold", 14);
    // The label gets 16 on each side, so the button grows once the words are wider than 168.
    const ImVec2 min{f.left, top}, max{f.left + std::max(200.0f, ui::measure(label, font).x + 32), top + 38};
    const ui::Response button = ui::interact(min, max, ImGui::GetID("gp_shop_set_up"), ui::Sense::click);
    ui::pointing_hand_on_hover(button);
    shop_painter().AddRectFilled(min, max, ui::imgui(button.hovered ? Color32::from_rgb(0xAC, 0x47, 0x1B) : kShopOrange), 6);
    ui::paint_box_label(shop_painter(), min, max, label, font, kShopWhite);
    return button.clicked;
}

void shop_centred_spinner(const ShopFrame& f, const style::Theme& theme) {
    const float side = 20;
    const float top = shop_row(f, side);
    const ImVec2 centre{f.area_left + f.area_width / 2, top + side / 2};
    // The angle comes from the clock and not from a counter, so the speed doesn't depend on the
    // frame rate: 6 radians a second is a little under one turn.
    const float t = static_cast<float>(ImGui::GetTime()) * 6.0f;
    // An arc of 4.2 radians is about two thirds of the circle. The radius of 8 with half the 2.5
    // stroke reaches 9.25, inside the 10 that the row leaves on each side of the centre.
    shop_painter().PathArcTo(centre, side / 2 - 2, t, t + 4.2f, 24);
    shop_painter().PathStroke(ui::imgui(theme.text_muted), 0, 2.5f);
}

}  // namespace

void page_header_row(const style::Theme& theme, std::string_view title, std::optional<std::string_view> glyph,
                     const std::optional<PageHeaderHint>& hint) {
    auto& list = shop_painter();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    // Everything is centred on the height still left in the panel, so this must run before other
    // content takes some of it.
    const float height = ImGui::GetContentRegionAvail().y;
    const float cy = min.y + height / 2;
    // The icon cell is 22 wide, and its centre is the same for the glyph and the hexagon, so the
    // title starts at the same place with either.
    const ImVec2 cell{min.x + 11, cy};
    if (glyph)
        ui::paint_text(list, cell, Align2::center_center(), std::string(*glyph), ui::family_font("icons", 19), theme.text_muted);
    else
        ui::paint_hex_glyph(list, theme.text_muted, cell.x, cell.y, 18);
    const ImVec4 drawn = ui::paint_text(list, {min.x + 22 + 8, cy}, Align2::left_center(), std::string(i18n::tr_runtime(title)),
                                        ui::family_font("bold", 16), theme.header_primary);
    if (!hint || !hint->can_manage || !hint->empty) return;
    const std::string text(i18n::tr("Your members can't see this page until a product is published."));
    const auto font = ui::default_font(12.5f);
    const ImVec2 size = ui::measure(text, font);
    // The hint starts 16 past the z of the painted title's rectangle, its right edge, so a longer
    // translated title pushes the hint along.
    const float left = drawn.z + 8 + 8;
    // From left to right: 10 of padding, 12 for the icon, 6 between, the text, 10 of padding. The
    // two paint calls below repeat these numbers and have to change with them.
    const ImVec2 fmin{left, cy - size.y / 2 - 4}, fmax{left + 10 + 12 + 6 + size.x + 10, cy + size.y / 2 + 4};
    list.AddRect(fmin, fmax, ui::imgui(theme.border), 6);
    ui::paint_text(list, {left + 10 + 6, cy}, Align2::center_center(), "\uED1A", ui::family_font("icons", 12), theme.text_muted);
    ui::paint_text(list, {left + 10 + 12 + 6, cy}, Align2::left_center(), text, font, theme.text_muted);
}

bool server_shop(const ServerShopInputs& in) {
    // With no vertical spacing the rows and gaps add up to exactly the heights given. The style is
    // popped at the end, so a return added in between would leave it pushed.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
    const ShopFrame f = shop_frame();
    bool open = false;
    shop_gap(24);
    shop_banner(f);
    shop_gap(16);
    shop_info_card(f, in);
    shop_gap(20);
    // A null pointer means loading and an empty list means no products; the two must stay apart,
    // or the spinner would turn for good on an empty shop.
    if (!in.listings) {
        shop_gap(30);
        shop_centred_spinner(f, in.theme);
        ui::context().request_repaint();  // the spinner turns
    } else if (!in.listings->empty()) {
        open = shop_product_grid(f, in, *in.listings);
    } else if (in.can_manage) {
        open = shop_set_up_section(f, in);
    }
    // Leaves room under the last block when scrolled to the end. A member looking at an empty shop
    // gets nothing between this and the info card.
    shop_gap(40);
    ImGui::PopStyleVar();
    return open;
}

}  // namespace kestrava::pages
