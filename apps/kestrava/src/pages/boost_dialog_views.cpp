/*
 * Draws the boost page's dialogs anew each frame and reports what the user did as a DialogOutcome.
 * draw_boost_dialog picks the drawing function by the dialog's type; the level, perk and pack
 * dialogs have their own layouts, and the short text dialogs share boost_modal. Each one works out
 * its height, reserves that space with body() and then paints at absolute positions inside it.
 * Nothing here changes the model: clicks become actions for the caller, and closing in the same
 * frame discards the action.
 */
#include "pages/boost_dialog_views.hpp"

#include <algorithm>
#include <cmath>

#include "i18n/i18n.hpp"
#include "i18n/upper_case.hpp"
#include "pages/boost_paint.hpp"
#include "ui/avatar.hpp"
#include "ui/fitted_text.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/modal.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "util/overloaded.hpp"
#include "util/utf8.hpp"

namespace kestrava::pages::boosts {

namespace {

using ui::Align2;
constexpr Color32 kWhiteText = Color32::from_rgb(255, 255, 255);
constexpr Color32 kGreen = Color32::from_rgb(61, 158, 96);

// Gives the draw list of the window being built, so it has to be called inside the callback of
// modal_dialog_frame, not before it.
ImDrawList& dialog_painter() { return *ImGui::GetWindowDrawList(); }

std::string shown(std::string_view key) { return std::string(i18n::tr_runtime(key)); }

// The dialog's top part: a deep purple with the sheen over it.
void header_background(ImDrawList& list, ImVec2 min, ImVec2 max) {
    list.AddRectFilled(min, max, ui::imgui(Color32::from_rgb(0x2A, 0x12, 0x4D)), 12, ImDrawFlags_RoundCornersTop);
    sheen(list, min, max);
}

// Reserves the body's rectangle at the cursor.
std::pair<ImVec2, ImVec2> body(float width, float height) {
    // The position is read before Dummy, which moves the cursor. Painting through the draw list
    // takes up no layout space, so without the Dummy the window would not know the size of its
    // content.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::Dummy({width, height});
    return {min, {min.x + width, min.y + height}};
}

void picture(ImDrawList& list, const std::optional<std::string>& url, ImVec2 min, ImVec2 max) {
    if (!url || !ui::is_service_media_url(*url)) return;  // pictures only from the service's media hosts
    // The image is asked for at the size it will be shown. Until it is ready its state is painted
    // in the same rectangle, so the layout does not move when it arrives.
    const auto image = ui::load_image(*url, {max.x - min.x, max.y - min.y});
    if (image.state == ui::ImageState::ready) ui::paint_texture(list, image, min, max);
    else ui::paint_image_status(list, min, max, image.state);
}

// The Enable button's content: "Enable", a bullet, the gem and the cost.
void enable_button(ImDrawList& list, ImVec2 min, ImVec2 max, ui::Id id, bool enabled, std::uint32_t cost,
                   const std::optional<std::string>& hover_text, bool& clicked) {
    const ui::Response r = button_frame(list, min, max, id, 0, enabled ? 1.0f : 0.5f, enabled);
    count_label(list, min, max, i18n::marked("Enable"), "gem", cost, enabled ? kWhiteText : Color32{128, 128, 128, 128});
    // A disabled button has its hover sensed separately over the same rectangle, so the tooltip
    // can still tell why it cannot be pressed.
    if (hover_text) ui::tooltip_text_on_hover(enabled ? r : ui::interact(min, max, id, ui::Sense::hover), *hover_text);
    // Written on each call, so the caller's flag is false whenever the button is disabled, even if
    // the mouse was pressed on it.
    clicked = enabled && r.clicked;
}

// The short text dialogs: heading, paragraphs and a row of buttons.
DialogOutcome boost_modal(const style::Theme& t, const TextDialog& d) {
    std::optional<std::size_t> chosen;
    bool close = false;
    const bool backdrop = ui::modal_dialog_frame(d.id, ui::modal_colours(t), 438, [&](float width) {
        auto& list = dialog_painter();
        std::vector<ui::GalleyPtr> paragraphs;
        float text_h = 0;
        for (const auto& p : d.paragraphs) {
            // The paragraphs are laid out before anything is painted because the body's height
            // depends on how they wrap. The 48 is the margin of 24 on both sides.
            paragraphs.push_back(ui::layout(shown(p), ui::default_font(16), t.text_normal, width - 48));
            text_h += ui::galley_size(*paragraphs.back()).y;
        }
        const float gaps = paragraphs.empty() ? 0 : 8.0f * static_cast<float>(paragraphs.size() - 1);
        // The heading takes 60, the button row 40 with 24 above and below it, and paragraphs are 8
        // apart. Two paragraphs of 20 each give 60 + 24 + 40 + 24 + 40 + 8 = 196.
        const auto [min, max] = body(width, 60 + 24 + 40 + 24 + text_h + gaps);
        ui::paint_text(list, {min.x + 24, min.y + 36}, Align2::left_center(), shown(d.heading), ui::family_font("bold", 20),
                       t.header_primary);
        // The untranslated heading scopes the ids, so "x" and "button" differ between text dialogs
        // with different headings and stay the same when the language changes.
        ImGui::PushID(d.heading.c_str());
        close = close_button(list, t, {max.x - 48, min.y + 20}, {max.x - 16, min.y + 52}, ImGui::GetID("x"));
        float y = min.y + 60;
        for (const auto& g : paragraphs) {
            ui::paint_galley(list, {min.x + 24, y}, g);
            y += ui::galley_size(*g).y + 8;
        }
        float right = max.x - 24;
        // Buttons are placed from the right edge leftwards, starting with the last, so they read
        // in list order. With two buttons of width 96 the last ends at max.x - 24 and the first at
        // max.x - 128. The test `i-- > 0` lets the unsigned index reach 0 without wrapping.
        for (std::size_t i = d.buttons.size(); i-- > 0;) {
            const ModalButton& b = d.buttons[i];
            const float w = std::max(96.0f, ui::measure(shown(b.label), ui::family_font("medium", 16)).x + 32);
            // The buttons share one id name, so the index keeps them apart.
            ImGui::PushID(static_cast<int>(i));
            if (labelled_button(list, t, {right - w, max.y - 64}, {right, max.y - 24}, ImGui::GetID("button"), b.style,
                                b.label, b.enabled)
                    .clicked)
                chosen = i;
            ImGui::PopID();
            right -= w + 8;
        }
        ImGui::PopID();
    });
    return text_dialog_outcome(d, chosen, close || backdrop);
}

DialogOutcome level_dialog(const DialogInputs& in, std::size_t index) {
    const style::Theme& t = in.theme;
    const LevelDialogContent c = level_dialog_content(in.model, in.summary, index);
    DialogOutcome out;
    bool closed = false;
    const bool backdrop = ui::modal_dialog_frame("boost_perks", ui::modal_colours(t), 478, [&](float width) {
        auto& list = dialog_painter();
        std::vector<ui::GalleyPtr> texts;
        // A column is 213 wide: 24 for the icon and its gap, 177 for the text and 12 before the
        // next column. Changing the wrap width means changing the step used when painting below.
        for (const auto& line : c.lines) texts.push_back(ui::layout(shown(line.text), ui::default_font(14), t.text_normal, 177));
        std::vector<float> row_h;
        for (std::size_t i = 0; i < texts.size(); i += 2) {
            float h = 20;
            // The two texts of a row share the height of the taller one, and at least the icon's
            // 20. With an odd number of lines the last row holds one: five lines make rows of 2, 2
            // and 1.
            for (std::size_t k = i; k < std::min(i + 2, texts.size()); ++k) h = std::max(h, ui::galley_size(*texts[k]).y);
            row_h.push_back(h);
        }
        float rows = 0;
        for (const float h : row_h) rows += h;
        // Rows start at 326 and have 32 below them, plus 56 when there is an Enable button. Three
        // rows of 20 with the button give 326 + 32 + 60 + 24 + 56 = 498. The empty test keeps the
        // unsigned size() - 1 from wrapping.
        const float h = 326 + 32 + rows + 12.0f * static_cast<float>(row_h.empty() ? 0 : row_h.size() - 1) + (c.enable_sku ? 56 : 0);
        const auto [min, max] = body(width - 2, h);
        const float cx = (min.x + max.x) / 2;
        header_background(list, min, {max.x, min.y + 200});
        level_emblem(list, index, {cx - 64, min.y + 123 - 64}, {cx + 64, min.y + 123 + 64});
        closed = close_button(list, t, {max.x - 9 - 38, min.y + 8}, {max.x - 9, min.y + 46}, ImGui::GetID("boost_perks_x"));
        ui::paint_box_label(list, {min.x, min.y + 236}, {max.x, min.y + 264}, shown(c.title), ui::family_font("bold", 24),
                            t.header_primary, 24);
        const std::string cost = cost_text(c.cost);
        const float cw = ui::measure(cost, ui::default_font(16)).x;
        // The gem and the cost are centred as one unit, 18 for the icon and 4 for the gap. A cost
        // text 60 wide makes the unit 82, so it starts 41 to the left of the middle.
        icon(list, "gem", kPink, cx - (cw + 22) / 2, min.y + 282 - 9, 18);
        ui::paint_text(list, {cx - (cw + 22) / 2 + 22, min.y + 282}, Align2::left_center(), cost, ui::default_font(16),
                       t.interactive_normal);
        float y = min.y + 326;
        for (std::size_t r = 0; r < row_h.size(); ++r) {
            for (std::size_t k = 2 * r; k < std::min(2 * r + 2, texts.size()); ++k) {
                const float x = min.x + 32 + static_cast<float>(k - 2 * r) * 213;
                // Icon and text are each centred in the row's height, so a one-line text lines up
                // with a taller neighbour. texts[k] was made from c.lines[k], which is why one
                // index serves both.
                icon(list, c.lines[k].icon, t.text_normal, x, y + (row_h[r] - 20) / 2, 20);
                ui::paint_galley(list, {x + 24, y + (row_h[r] - ui::galley_size(*texts[k]).y) / 2}, texts[k]);
            }
            y += row_h[r] + 12;
        }
        if (c.enable_sku) {
            bool clicked = false;
            const std::optional<std::string> why =
                c.missing_dependency ? std::optional(i18n::tr_args("You need to activate {title} first.",
                                                                   {{"title", shown(*c.missing_dependency)}}))
                                     : std::nullopt;
            // The price on the button belongs to the SKU it would enable, looked up on its own; a
            // SKU the model does not hold shows 0.
            const auto cost_of = [&] {
                const Perk* p = find_perk(in.model, *c.enable_sku);
                return p ? p->cost : 0u;
            };
            // The button is off while a dependency is missing and also while a toggle is pending,
            // so a second request cannot start from here. Only the missing dependency has a
            // tooltip.
            enable_button(list, {min.x + 32, max.y - 56}, {max.x - 32, max.y - 16}, ImGui::GetID("boost_level_enable"),
                          !c.missing_dependency && !in.toggle_pending, cost_of(), why, clicked);
            if (clicked) out.action = outcome::Enable{*c.enable_sku};
        }
    });
    out.close = closed || backdrop;
    // Closing wins over a click made in the same frame, so the caller does not get both.
    if (out.close) out.action.reset();
    return out;
}

DialogOutcome perk_dialog(const DialogInputs& in, std::string_view sku) {
    const auto c = perk_dialog_content(in.model, in.summary, sku);
    // Without content for this SKU there is nothing to draw, so the dialog asks to be closed at
    // once.
    if (!c) return {.close = true};
    const style::Theme& t = in.theme;
    const Perk& perk = *c->perk;
    const ImVec2 size = perk_dialog_size(in.screen);
    DialogOutcome out;
    bool closed = false;
    ui::ModalLayout layout;
    layout.height = size.y;
    const bool backdrop = ui::modal_dialog_frame("boost_perk", ui::modal_colours(t), size.x, [&](float width) {
        auto& list = dialog_painter();
        const auto [min, max] = body(width, size.y);
        const float column = 350;
        const auto title = ui::layout(shown(perk.title), ui::family_font("bold", 24), t.header_primary, 286);
        const std::string description_text = shown(perk.description);
        // A description that only repeats the title is left out, and it then takes no height in
        // the block below.
        const bool show_description = !perk.description.empty() && perk.description != perk.title;
        const auto description = ui::layout(description_text, ui::default_font(16), t.text_normal, 286);
        const float th = std::max(ui::galley_size(*title).y, 32.0f);
        const float block = th + 32 + (show_description ? ui::galley_size(*description).y + 4 : 0);
        // The left column is measured up from the bottom, and the header picture gets what
        // remains. At height 600 with a title of 32, no description and the controls shown, the
        // block is 64 and its top lies at 600 - 32 - 64 - 64 = 440. A longer text therefore
        // shrinks the header, not the controls.
        const float block_top = max.y - 32 - block - (c->show_controls ? 64 : 0);
        header_background(list, min, {min.x + column, block_top});
        float pw = 350, ph = 175;
        // Packs keep the 170 by 125 shape they have in the pack list, so 240 wide gives about 176
        // high. The other two sizes are twice as wide as high.
        if (c->is_badge_pack) pw = 240, ph = 240.0f * 125 / 170;
        else if (perk.sku_id == sku::kRoleStyles) pw = 318, ph = 159;
        const ImVec2 pc{min.x + column / 2, (min.y + block_top) / 2};
        picture(list, perk.image_url, {pc.x - pw / 2, pc.y - ph / 2}, {pc.x + pw / 2, pc.y + ph / 2});
        ui::paint_galley(list, {min.x + 32, block_top + 32}, title);
        if (show_description) ui::paint_galley(list, {min.x + 32, block_top + 32 + th + 4}, description);
        if (c->show_controls) {
            const ImVec2 rmin{min.x + 32, max.y - 72}, rmax{min.x + 32 + 286, max.y - 32};
            using K = PerkStateKind;
            // A locked perk gets the Enable button; an active or included one gets the refund
            // button and perhaps Configure. Any other state leaves the control row empty, although
            // its space stays reserved.
            if (c->state.kind == K::locked) {
                bool clicked = false;
                const std::optional<std::string> why =
                    c->missing_dependency ? std::optional(i18n::tr_args("You need to activate {title} first.",
                                                                        {{"title", shown(*c->missing_dependency)}}))
                                          : std::nullopt;
                enable_button(list, rmin, rmax, ImGui::GetID("boost_perk_enable"), !c->missing_dependency && !in.toggle_pending,
                              perk.cost, why, clicked);
                if (clicked) out.action = outcome::Enable{perk.sku_id};
            } else if (c->state.kind == K::active || c->state.kind == K::included_in_level) {
                // With Configure beside it the refund button is 65 wide, and after a gap of 8
                // Configure takes the remaining 213 of the 286. Alone it fills the whole width.
                const float narrow = c->configurable ? 65 : 286;
                // A perk that comes with a level cannot be turned off by itself, so its button is
                // drawn disabled and the tooltip gives the reason.
                const bool enabled = c->state.kind == K::active && !in.toggle_pending;
                const ImVec2 nmax{rmin.x + narrow, rmax.y};
                const ui::Id id = ImGui::GetID("boost_perk_disable");
                const ui::Response r = button_frame(list, rmin, nmax, id, 1, enabled ? 1.0f : 0.5f, enabled);
                const Color32 colour = enabled ? t.text_normal : ui::dimmed(t.text_normal, 0.5f);
                const std::string n = std::to_string(perk.cost);
                const float nw = ui::measure(n, ui::family_font("medium", 16)).x;
                const float x0 = (rmin.x + nmax.x) / 2 - (18 + 4 + nw) / 2, cy = (rmin.y + rmax.y) / 2;
                icon(list, "gem-slash", colour, x0, cy - 9, 18);
                ui::paint_text(list, {x0 + 22, cy}, Align2::left_center(), n, ui::family_font("medium", 16), colour);
                const std::string tip = c->state.kind == K::included_in_level
                                            ? std::string(i18n::tr("Can't Disable: Included in Level 3"))
                                            : i18n::tr_args("Disable Perk. Get {cost} back.", {{"cost", cost_text(perk.cost)}});
                ui::tooltip_text_on_hover(enabled ? r : ui::interact(rmin, nmax, id, ui::Sense::hover), tip);
                // A click only asks to disable; nothing is switched off at this point.
                if (enabled && r.clicked) out.action = outcome::AskDisable{perk.sku_id};
                // `configurable` has to be tested first because labelled_button also draws the
                // button.
                if (c->configurable &&
                    labelled_button(list, t, {nmax.x + 8, rmin.y}, rmax, ImGui::GetID("boost_perk_configure"), 0,
                                    i18n::marked("Configure"), true)
                        .clicked)
                    out.action = outcome::Configure{configure_sku(perk)};
            }
        }
        // The preview of a chat line.
        const float area_l = min.x + column, area_w = max.x - area_l;
        // The preview keeps 24 free on each side and grows no wider than 352. In a dialog 850 wide
        // the right area is 500, so the box is 352 with 74 on either side.
        const float bw = std::min(area_w - 48, 352.0f);
        const ImVec2 bmin{area_l + (area_w - bw) / 2, (min.y + max.y) / 2 - 33}, bmax{bmin.x + bw, bmin.y + 66};
        list.AddRectFilled(bmin, bmax, ui::imgui(Color32{12, 12, 11, 20}), 8);
        list.AddRect({bmin.x + 0.5f, bmin.y + 0.5f}, {bmax.x - 0.5f, bmax.y - 0.5f}, ui::modal_colours(t).border, 8, 0, 1);
        float name_x = bmin.x + 13;
        if (in.me) {
            ui::avatar(list, {bmin.x + 13, bmin.y + 13}, {bmin.x + 53, bmin.y + 53}, in.me->avatar_or_default(80), in.my_name);
            // The name starts after the 40 wide avatar and a gap of 12; without a user it stays at
            // the box's inner margin of 13.
            name_x = bmin.x + 65;
        }
        const auto name_font = ui::family_font("bold", 16);
        // Role Styles is previewed by the colour of the name, while the Server Tag and the packs
        // are previewed by the tag drawn after it.
        const Color32 name_colour = perk.sku_id == sku::kRoleStyles ? Color32{158, 107, 255, 255} : t.header_primary;
        ui::paint_text(list, {name_x, bmin.y + 23}, Align2::left_center(), in.my_name, name_font, name_colour);
        if (perk.sku_id == sku::kServerTag || c->is_badge_pack) {
            const std::string tag = i18n::upper_case(util::utf8_prefix(in.server_tag, 4));
            const auto tag_font = ui::family_font("bold", 12);
            // The name is measured with the font it was painted in, so the tag begins 4 after its
            // real end.
            const float tx = name_x + ui::measure(in.my_name, name_font).x + 4, tw = ui::measure(tag, tag_font).x;
            list.AddRectFilled({tx, bmin.y + 15}, {tx + tw + 8, bmin.y + 31}, ui::imgui(Color32{32, 30, 29, 51}), 4);
            ui::paint_text(list, {tx + 4, bmin.y + 23}, Align2::left_center(), tag, tag_font, t.text_normal);
        }
        ui::paint_text(list, {name_x, bmin.y + 45}, Align2::left_center(), std::string(i18n::tr("wow, this looks so cool")),
                       ui::family_font("medium", 16), t.text_normal);
        closed = close_button(list, t, {max.x - 17 - 32, min.y + 17}, {max.x - 17, min.y + 49}, ImGui::GetID("boost_perk_x"));
    }, layout);
    out.close = closed || backdrop;
    if (out.close) out.action.reset();
    return out;
}

DialogOutcome badge_packs_dialog(const DialogInputs& in) {
    const style::Theme& t = in.theme;
    const std::vector<Perk> packs = dialog_packs(in.model);
    // Two packs share a row, rounded up: five packs need three rows. An empty list still keeps the
    // height of one row.
    const std::size_t rows = std::max<std::size_t>((packs.size() + 1) / 2, 1);
    const float extra = in.summary.can_manage ? 72 : 0;
    DialogOutcome out;
    bool closed = false;
    const bool backdrop = ui::modal_dialog_frame("boost_packs", ui::modal_colours(t), 478, [&](float width) {
        auto& list = dialog_painter();
        // A card is 202 high with a gap of 4, so the last row's gap is taken off again before the
        // bottom margin. Four packs give 412 + 100 - 4 + 16 = 524, and 596 with the footer that
        // managers see.
        const auto [min, max] = body(width, static_cast<float>(rows) * 206 + 100 - 4 + 16 + extra);
        ui::paint_text(list, {min.x + 24, min.y + 36}, Align2::left_center(), std::string(i18n::tr("Server Tag Badge Packs")),
                       ui::family_font("bold", 20), t.header_primary);
        ui::paint_text(list, {min.x + 24, min.y + 66}, Align2::left_center(),
                       std::string(i18n::tr("Make your Server Tag stand out with exclusive icons.")), ui::default_font(16),
                       t.interactive_normal);
        closed = close_button(list, t, {max.x - 8 - 40, min.y + 8}, {max.x - 8, min.y + 48}, ImGui::GetID("boost_packs_x"));
        for (std::size_t n = 0; n < packs.size(); ++n) {
            const Perk& pack = packs[n];
            // Cards fill from left to right, then down: n = 3 is column 1 of row 1, at x 240 and y
            // 306 from the body's corner.
            const ImVec2 cmin{min.x + 16 + static_cast<float>(n % 2) * 224, min.y + 100 + static_cast<float>(n / 2) * 206};
            const ImVec2 cmax{cmin.x + 220, cmin.y + 202};
            ImGui::PushID(static_cast<int>(n));
            const ui::Response r = ui::interact(cmin, cmax, ImGui::GetID("boost_pack"), ui::Sense::click);
            ImGui::PopID();
            // The hover fill is painted before the card's content, otherwise it would cover the
            // picture and the text.
            if (r.hovered) list.AddRectFilled(cmin, cmax, ui::imgui(Color32{9, 9, 8, 15}), 12);
            ui::pointing_hand_on_hover(r);
            list.AddRect({cmin.x + 8, cmin.y + 8}, {cmin.x + 212, cmin.y + 148}, ui::modal_colours(t).border, 12, 0, 1);
            picture(list, pack.image_url, {cmin.x + 110 - 85, cmin.y + 78 - 62.5f}, {cmin.x + 110 + 85, cmin.y + 78 + 62.5f});
            // A long title (another language) ends in "…" inside its card.
            ui::paint_galley_at(list, {cmin.x + 8, cmin.y + 165}, Align2::left_center(),
                                ui::layout_one_row(shown(pack.title), ui::family_font("medium", 14), t.interactive_normal,
                                                   cmax.x - 8 - (cmin.x + 8)));
            const PerkState state = perk_state(in.model, pack, in.summary.level, in.summary.has_override);
            // Every state but locked is shown as enabled, which includes packs that come with a
            // level.
            if (state.kind != PerkStateKind::locked) {
                icon(list, "check", kGreen, cmin.x + 8, cmin.y + 177, 16);
                ui::paint_text(list, {cmin.x + 38, cmin.y + 185}, Align2::left_center(), std::string(i18n::tr("Enabled")),
                               ui::family_font("bold", 14), with_tint(t, Color32{94, 180, 121, 255}));
            } else {
                icon(list, "gem", kPink, cmin.x + 8, cmin.y + 176, 18);
                ui::paint_text(list, {cmin.x + 38, cmin.y + 185}, Align2::left_center(), cost_text(pack.cost),
                               ui::family_font("medium", 14), t.interactive_normal);
            }
            if (r.clicked) out.action = outcome::OpenDialog{dialog::PerkDetails{pack.sku_id}};
        }
        if (in.summary.can_manage) {
            const ImVec2 bmin{min.x + 24, max.y - 56}, bmax{max.x - 24, max.y - 16};
            const Perk* tag = find_perk(in.model, sku::kServerTag);
            // A Server Tag the model does not hold counts as not active, and the pointer is tested
            // before it is used. The footer then leads to the tag's details instead of its
            // settings.
            const bool tag_active =
                tag && perk_state(in.model, *tag, in.summary.level, in.summary.has_override).kind != PerkStateKind::locked;
            // Both footer buttons can share this id because only one of them is drawn in a frame.
            const ui::Id id = ImGui::GetID("boost_packs_footer");
            if (tag_active) {
                if (labelled_button(list, t, bmin, bmax, id, 1, i18n::marked("Edit Server Tag"), true).clicked)
                    out.action = outcome::Configure{std::string(sku::kServerTag)};
            } else {
                const ui::Response r = labelled_button(list, t, bmin, bmax, id, 0, i18n::marked("View Server Tag"), true);
                ui::tooltip_text_on_hover(r, std::string(i18n::tr("The Server Tag perk is required to unlock Badge Packs.")));
                if (r.clicked) out.action = outcome::OpenDialog{dialog::PerkDetails{std::string(sku::kServerTag)}};
            }
        }
    });
    out.close = closed || backdrop;
    if (out.close) out.action.reset();
    return out;
}

}  // namespace

ImVec2 perk_dialog_size(ImVec2 screen) {
    // Leaves 24 on each side of the screen within fixed limits, then takes off 2. A screen of 1280
    // by 720 gives 850 by 600, and the result never falls below 558 by 418.
    return {std::clamp(screen.x - 48, 560.0f, 852.0f) - 2, std::clamp(screen.y - 48, 420.0f, 602.0f) - 2};
}

DialogOutcome text_dialog_outcome(const TextDialog& dialog, std::optional<std::size_t> chosen, bool close) {
    // Closing is tested first, so it beats a button pressed in the same frame. With no button
    // chosen, or an index past the end, nothing is reported.
    if (close) return {.close = true};
    if (!chosen || *chosen >= dialog.buttons.size()) return {};
    // `outcomes` runs parallel to `buttons` and must have an entry for each of them, since only
    // the button count was checked. An empty entry marks a button that just closes; otherwise the
    // action is reported without asking to close.
    const auto& result = dialog.outcomes[*chosen];
    if (!result) return {.close = true};
    return {.close = false, .action = *result};
}

DialogOutcome draw_boost_dialog(const BoostDialog& dialog, const DialogInputs& in) {
    // The visit needs a handler for each dialog type, so a new type without one does not compile.
    // The text dialogs are built again from the current inputs on each call, so pending and
    // in-flight states show at once.
    return std::visit(
        util::Overloaded{
            [&](const dialog::LevelPerks& d) { return level_dialog(in, d.index); },
            [&](const dialog::PerkDetails& d) { return perk_dialog(in, d.sku); },
            [&](const dialog::BadgePacks&) { return badge_packs_dialog(in); },
            [&](const dialog::ConfirmDisable& d) {
                return boost_modal(in.theme, confirm_disable_dialog(in.model, d.sku, in.toggle_pending));
            },
            [&](const dialog::PerkEnabled& d) { return boost_modal(in.theme, perk_enabled_dialog(in.model, d.sku)); },
            [&](const dialog::NotEnoughBoosts& d) {
                return boost_modal(in.theme, not_enough_dialog(in.model, in.summary, d.sku));
            },
            [&](const dialog::ApplyBoost&) {
                return boost_modal(in.theme, apply_dialog(in.summary, in.slots, in.apply_in_flight));
            },
        },
        dialog);
}

}  // namespace kestrava::pages::boosts
