/*
 * Draws the sticker pop-out's body with ImGui, anew in each frame, and reports the clicks of that
 * frame. The kind of the input's info picks the layout: a spinner, an error line, a standard
 * sticker's section, or a server sticker's section with a card below it. The drawing helpers paint
 * at absolute positions and reserve the same space with Dummy, so the layout cursor moves on for
 * whatever follows. Clicks are written into one choice that is passed down by reference and
 * returned at the end. Nothing is remembered here: the caller acts on the choice and passes
 * changed input, such as `expanded`, in a later frame.
 */
#include "picker/sticker_popout_view.hpp"

#include <algorithm>
#include <functional>
#include <optional>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "picker/sticker_paint.hpp"
#include "ui/card.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_paint.hpp"
#include "ui/paint_shapes.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::ui::expression {
namespace {

constexpr float kWidth = 256.0f;  // a section's content
// Two margins and the content make up the pop-out's width: 16 + 256 + 16 = 288, which is
// `kPopoutWidth`. Change the three together.
constexpr float kMargin = 16.0f;
constexpr float kHeaderPicture = 48.0f;
constexpr float kHeaderGap = 10.0f;

// The body sets ImGui's item spacing to zero, so the vertical space between its items comes from
// explicit calls like this one.
void gap(float points) { ImGui::Dummy({kWidth, points}); }

// Text wrapped at `width`.
void text_line(std::string text, const FontId& font, Color32 colour, float width = kWidth) {
    // Painting on the draw list does not move the layout cursor. The Dummy below does, by the
    // height of the wrapped text, so a translation that needs more lines pushes the following
    // items down.
    const GalleyPtr galley = layout(std::move(text), font, colour, width);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    paint_galley(*ImGui::GetWindowDrawList(), at, galley);
    ImGui::Dummy({width, galley_size(*galley).y});
}

// A section in margins of 16, the frame `kPopoutWidth` wide; a card's
// fill has square top and round bottom corners.
ImVec4 framed_section(std::optional<Color32> fill, const std::function<void()>& draw) {
    // Without a fill the colour has alpha 0, so the section keeps its margins but shows no
    // background.
    const CardStyle style{.fill = fill.value_or(Color32{0, 0, 0, 0}),
                          .outline = Color32{0, 0, 0, 0},
                          .margin_x = kMargin,
                          .margin_y = kMargin,
                          .rounding = 8,
                          .corners = ImDrawFlags_RoundCornersBottom};
    // The returned rectangle holds left, top, right and bottom in x, y, z and w; the server card
    // uses it as its click area.
    return framed_card(style, kPopoutWidth, [&](float) { draw(); });
}

void sticker_picture(std::uint64_t id, std::uint8_t format, bool animate, ImVec2 min, float side, float ppp) {
    // The picture's name stays empty, so a sticker that fails to load shows the mark alone. The
    // callers here give the name elsewhere, as a tooltip or beside the picture.
    paint_sticker(*ImGui::GetWindowDrawList(), min, {min.x + side, min.y + side}, {id, format, animate}, std::nullopt, ppp,
                  sticker_frame);
}

// Stickers of 80 points spread over the strip, their names as tooltips.
void sticker_strip(const std::vector<PackSticker>& stickers, bool animate, float ppp) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // Reserves the strip's height once; the stickers are then placed from the saved origin and do
    // not touch the cursor.
    ImGui::Dummy({kWidth, 80});
    for (std::size_t i = 0; i < stickers.size(); ++i) {
        const ImVec2 min{origin.x + strip_left(i, stickers.size()), origin.y};
        // The cells share one text id, so the index has to be on the id stack for each to have its
        // own hover state.
        ImGui::PushID(static_cast<int>(i));
        const Response r = interact(min, {min.x + 80, min.y + 80}, ImGui::GetID("strip"), Sense::hover);
        ImGui::PopID();
        // The hover test has to come before the painting, because a sticker here moves only while
        // the pointer is over it and `animate` allows it.
        sticker_picture(stickers[i].id, stickers[i].format_type, animate && r.hovered, min, 80, ppp);
        tooltip_text_on_hover(r, stickers[i].name);
    }
}

// The server's other stickers: 36 × 32 cells, 4 apart in a row and rows 8
// apart, each sticker in the 32-point square at its cell's middle.
void sticker_rows(const std::vector<PackSticker>& stickers, bool animate, float ppp) {
    constexpr float kCell = 36, kCellHeight = 32, kAcross = 4, kDown = 8;
    // The last cell in a row needs no gap after it, hence the added `kAcross`: (256 + 4) / (36 +
    // 4) = 6.5, so 6 cells. The lower bound of 1 keeps the divisions below from dividing by zero.
    const int per_row = std::max(1, static_cast<int>((kWidth + kAcross) / (kCell + kAcross)));
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // Rounds up, so a partly filled row counts: 7 stickers give (7 + 5) / 6 = 2 rows.
    const auto rows = (stickers.size() + static_cast<std::size_t>(per_row) - 1) / static_cast<std::size_t>(per_row);
    for (std::size_t i = 0; i < stickers.size(); ++i) {
        const auto column = static_cast<float>(i % static_cast<std::size_t>(per_row));
        const auto row = static_cast<float>(i / static_cast<std::size_t>(per_row));
        const ImVec2 cell{origin.x + column * (kCell + kAcross), origin.y + row * (kCellHeight + kDown)};
        ImGui::PushID(static_cast<int>(i));
        const Response r = interact(cell, {cell.x + kCell, cell.y + kCellHeight}, ImGui::GetID("sticker_cell"), Sense::hover);
        ImGui::PopID();
        // The 2-point inset centres the 32-point picture in its 36-point cell; the whole cell
        // still reacts to hovering.
        sticker_picture(stickers[i].id, stickers[i].format_type, animate && r.hovered, {cell.x + 2, cell.y}, 32, ppp);
        tooltip_text_on_hover(r, stickers[i].name);
    }
    // The last row has no gap below it: two rows take 2 × 40 - 8 = 72 points. With no rows the
    // height would be -8, so nothing is reserved.
    if (rows > 0) ImGui::Dummy({kWidth, static_cast<float>(rows) * (kCellHeight + kDown) - kDown});
}

// "{n} Online", a dot and "Discoverable Server" for a server that tells its
// count; "Invite-Only Server" for any other.
void server_status_row(ImDrawList& list, ImVec2 left_centre, std::optional<std::uint64_t> online,
                       const PickerColors& colors) {
    const FontId font = default_font(12.0f);
    // Only a missing count means invite-only; a count of 0 still shows as online and discoverable.
    if (!online) {
        paint_text(list, left_centre, Align2::left_center(), std::string(i18n::tr("Invite-Only Server")), font,
                   colors.text_muted);
        return;
    }
    // The right edge of the painted count places the dot 10 points and the next words 20 points
    // after it, so the row adapts to the number's length and the language.
    const ImVec4 count = paint_text(list, left_centre, Align2::left_center(),
                                    i18n::tr_args("{n} Online", {{"n", *online}}), font, colors.text_muted);
    list.AddCircleFilled({count.z + 10, left_centre.y}, 2.0f, imgui(dimmed(colors.text_muted, 0.5f)));
    paint_text(list, {count.z + 20, left_centre.y}, Align2::left_center(), std::string(i18n::tr("Discoverable Server")),
               font, colors.text_muted);
}

void standard_body(const PickerColors& colors, const StickerPopoutInput& in, float ppp, StickerPopoutChoice& out) {
    text_line(in.name, family_font("bold", 16.0f), colors.header_primary);
    gap(2);
    text_line(pack_sentence(in.info.pack), default_font(14.0f), colors.text_normal);
    // Without a pack there is nothing to list, and the button to view more is left out as well.
    if (!in.info.pack) return;
    // Four elements are scanned for three places, so the strip can stay full when the shown
    // sticker is one of them. Three is also the most that fits: a fourth would make the 80-point
    // stickers overlap in 256 points.
    const auto others = other_stickers(boost::json::value(*in.info.pack), in.sticker, 4, 3);
    if (!others.empty()) {
        gap(8);
        sticker_strip(others, in.animate, ppp);
        gap(8);
    }
    gap(8);
    out.open_picker = popout_button(i18n::tr("View More Stickers"));
}

// The sticker, 48 × 48, then its name on one line and `second` wrapped below.
void sticker_header_row(const PickerColors& colors, const StickerPopoutInput& in, std::string second, float ppp) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    sticker_picture(in.sticker, in.format_type, in.animate, at, kHeaderPicture, ppp);
    const float text_left = at.x + kHeaderPicture + kHeaderGap;
    // Leaves 256 - 48 - 10 = 198 points for the name and the sentence.
    const float text_width = kWidth - kHeaderPicture - kHeaderGap;
    ImGui::SetCursorScreenPos({text_left, at.y});
    // Inside the group, new lines start at the group's left edge. Without it the sentence below
    // the name would go back to the section's left edge, under the picture.
    ImGui::BeginGroup();
    const GalleyPtr name = layout_one_row(in.name, family_font("bold", 16.0f), colors.header_primary, text_width);
    paint_galley(*ImGui::GetWindowDrawList(), ImGui::GetCursorScreenPos(), name);
    ImGui::Dummy({text_width, galley_size(*name).y});
    text_line(std::move(second), default_font(14.0f), colors.text_normal, text_width);
    ImGui::EndGroup();
    // The item rectangle is the whole group's just after EndGroup. The row is as tall as the
    // taller of picture and text, so a short sentence does not let the next item run into the
    // picture.
    const float bottom = std::max(at.y + kHeaderPicture, ImGui::GetItemRectMax().y);
    // Goes back to the row's start so that a single Dummy of the full width covers picture and
    // text, and the next item begins below both.
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy({kWidth, bottom - at.y});
}

// The header row with the availability sentence, then "Get Zovar" where it is offered.
void sticker_popout_guild_info(const PickerColors& colors, const StickerPopoutInput& in, float ppp, StickerPopoutChoice& out) {
    // `channel_server` may be empty, and an empty optional equals no id, so `this_server` is then
    // false.
    const StickerAvailability availability{.zovar = in.zovar,
                                           .member = in.info.member,
                                           .this_server = in.channel_server == in.info.server,
                                           .server_info = in.info.preview.has_value()};
    sticker_header_row(colors, in, sticker_availability_text(availability), ppp);
    if (!offers_subscription(availability)) return;
    gap(8);
    out.get_zovar = popout_button(i18n::tr("Get Zovar"), std::pair{Color32{163, 91, 219, 255}, Color32{143, 74, 201, 255}});
}

// Where the sticker comes from: its server's icon, name and status; a click
// anywhere on the row opens a server the account is in.
void server_card(const PickerColors& colors, const StickerPopoutInput& in, float ppp, StickerPopoutChoice& out) {
    // Membership decides both the wording and whether the row reacts; for a non-member no server
    // is ever opened from here.
    const bool actionable = in.info.member;
    text_line(std::string(actionable ? i18n::tr("This sticker is from") : i18n::tr("Get this sticker from")),
              default_font(14.0f), colors.text_muted);
    gap(8);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::Dummy({kWidth, 40});
    const Response r = interact(min, {min.x + kWidth, min.y + 40}, ImGui::GetID("sticker_server"), Sense::click);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (actionable) {
        pointing_hand_on_hover(r);
        if (r.hovered) list.AddRectFilled(min, {min.x + kWidth, min.y + 40}, imgui(colors.bg_hover), 6.0f);
        if (r.clicked) out.open_server = in.info.server;
    }
    // The icon is 32 points with 4 around it in the 40-point row, and the text starts 10 after it,
    // at 4 + 32 + 10 = 46. Without an icon a plain square of the same size keeps the text in
    // place.
    if (in.server_icon) paint_picker_image(list, *in.server_icon, {min.x + 4, min.y + 4}, {min.x + 36, min.y + 36}, 10.0f, colors.bg_hover);
    else list.AddRectFilled({min.x + 4, min.y + 4}, {min.x + 36, min.y + 36}, imgui(colors.bg_hover), 10.0f);
    const ImVec4 name_clip{min.x + 46, min.y, min.x + kWidth - 4, min.y + 40};
    paint_galley(list, {name_clip.x, min.y + 3},
                 layout_one_row(in.server_name, family_font("bold", 16.0f), colors.header_primary, name_clip.z - name_clip.x));
    server_status_row(list, {min.x + 46, min.y + 30}, preview_presence_count(in.info.preview), colors);
    // The list of other stickers comes from the server's public answer and is for non-members
    // only. A member's card therefore ends here and holds no further controls, which lets the body
    // make the whole card clickable.
    if (in.info.member || !in.info.preview) return;
    // Twelve stickers fill two rows of six; the thirteenth element scanned makes up for the shown
    // sticker.
    const auto others = other_stickers(boost::json::value(*in.info.preview), in.sticker, 13, 12);
    if (others.empty()) return;
    gap(8);
    // Only reports the click. The rows below follow `in.expanded` as it was passed in, so they
    // appear or vanish once the caller passes the changed value.
    out.toggle_expanded = show_more_stickers(colors.header_secondary, in.expanded);
    if (!in.expanded) return;
    gap(8);
    sticker_rows(others, in.animate, ppp);
}

}  // namespace

bool show_more_stickers(Color32 colour, bool expanded) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const std::string label(i18n::tr("Show More Stickers"));
    const FontId font = family_font("bold", 12.0f);
    const ImVec2 min = ImGui::GetCursorScreenPos(), text = measure(label, font);
    // At least 16 points, so the 12-point chevron has room beside a label in a small font.
    const float height = std::max(text.y, 16.0f);
    // Label and chevron are two click areas with their own ids and 4 points between them; either
    // one counts as a click. The rest of the reserved width does not react.
    const Response words = interact(min, {min.x + text.x, min.y + height}, ImGui::GetID("show_more_label"), Sense::click);
    paint_text(list, {min.x, min.y + height / 2}, Align2::left_center(), label, font, colour);
    // The chevron points right while the stickers are hidden, down while they show.
    const ImVec2 glyph_min{min.x + text.x + 4, min.y};
    const Response chevron = interact(glyph_min, {glyph_min.x + 12, min.y + height}, ImGui::GetID("show_more_chevron"), Sense::click);
    paint_icon_glyph(list, {glyph_min.x + 6, min.y + height / 2}, expanded ? kChevronDown : "\uE76C", 12.0f, colour);
    pointing_hand_on_hover(words);
    pointing_hand_on_hover(chevron);
    ImGui::Dummy({kWidth, height});
    return words.clicked || chevron.clicked;
}

bool popout_button(std::string_view label, std::optional<std::pair<Color32, Color32>> fill) {
    const ImVec2 min = ImGui::GetCursorScreenPos(), max{min.x + kWidth, min.y + 32};
    ImGui::Dummy({kWidth, 32});
    ImGui::PushID("sticker_popout_btn");
    // A string_view need not end in a null character, so both ends are given. The label is what
    // tells buttons apart: two with the same label under the same id stack would share one id.
    const Response r = interact(min, max, ImGui::GetID(label.data(), label.data() + label.size()), Sense::click);
    ImGui::PopID();
    pointing_hand_on_hover(r);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (fill) {
        // The subscription's button: a gradient from the first colour to the second.
        paint_gradient_rect(list, min, max, fill->first, fill->second, 8.0f);
    } else {
        // Only this neutral style changes its fill on hover; the gradient stays the same and the
        // pointer's shape is the sign there.
        list.AddRectFilled(min, max, imgui(r.hovered ? Color32{25, 24, 23, 41} : Color32{19, 18, 17, 31}), 8.0f);
        list.AddRect(min, max, imgui(Color32{6, 6, 6, 10}), 8.0f, 0, 1.0f);
    }
    paint_box_label(list, min, max, std::string(label), family_font("medium", 14.0f), Color32::from_rgb(255, 255, 255), 8);
    return r.clicked;
}

StickerPopoutChoice sticker_popout_body(const PickerColors& colors, const StickerPopoutInput& input, float pixels_per_point) {
    StickerPopoutChoice out;
    ImGui::PushID("sticker_popout");
    // Removes ImGui's own spacing so that the gaps and margins add up exactly. This and the id
    // scope above are undone after the switch, so a case has to leave by `break`, not by
    // returning.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    using Kind = StickerPopupInfo::Kind;
    switch (input.info.kind) {
        case Kind::loading: {
            // Only the spinner, between two gaps of 34.
            ImGui::Dummy({kPopoutWidth, 34});
            const float side = ImGui::GetFrameHeight();
            const ImVec2 at = ImGui::GetCursorScreenPos();
            // Centres the spinner across the full pop-out width, as no section margin applies
            // here: a side of 20 starts at (288 - 20) / 2 = 134.
            const ImVec2 spin{at.x + (kPopoutWidth - side) / 2, at.y};
            paint_image_status(*ImGui::GetWindowDrawList(), spin, {spin.x + side, spin.y + side}, ImageState::pending);
            ImGui::Dummy({kPopoutWidth, side + 34});
            break;
        }
        case Kind::failed:
            framed_section(std::nullopt, [&] {
                text_line(std::string(i18n::tr("Couldn't load this sticker.")), default_font(14.0f), colors.text_muted);
            });
            break;
        case Kind::pack: framed_section(std::nullopt, [&] { standard_body(colors, input, pixels_per_point, out); }); break;
        case Kind::server:
            framed_section(std::nullopt, [&] { sticker_popout_guild_info(colors, input, pixels_per_point, out); });
            // A server known neither from the store nor from its public answer gets no card.
            if (input.info.member || input.info.preview) {
                const ImVec4 card =
                    framed_section(panel_dark(colors.bg_panel), [&] { server_card(colors, input, pixels_per_point, out); });
                // A non-member's card has its own controls, the toggle and the sticker cells, and
                // opens no server, so it gets no click area over the whole.
                if (input.info.member) {
                    // A click anywhere on the card opens the server; its row, drawn first, keeps its own hover.
                    const Response whole =
                        interact({card.x, card.y}, {card.z, card.w}, ImGui::GetID("sticker_server_card"), Sense::click);
                    pointing_hand_on_hover(whole);
                    // The row may have set the same id already; both clicks lead to the same
                    // server, so it does not matter which area took it.
                    if (whole.clicked) out.open_server = input.info.server;
                }
            }
            break;
    }
    ImGui::PopStyleVar();
    ImGui::PopID();
    return out;
}

}  // namespace kestrava::ui::expression
