// A bot message's components drawn: rows of buttons, selects with their
// lists, sections, text, thumbnails, galleries, files, separators and
// containers. Clicks become actions; busy states follow the pending press.

#include <algorithm>
#include <cmath>

#include "content/component_rules.hpp"
#include "content/gallery_layout.hpp"
#include "content/markup_text.hpp"
#include "content/inline_spans.hpp"
#include "content/message_view.hpp"
#include "i18n/i18n.hpp"
#include "ui/animation_switches.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/emoji_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/chips.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/keys.hpp"
#include "ui/modal.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/flow.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::content {
namespace {

using discord::model::Component;
using discord::model::Message;
using ondrel::Color32;

// The same colour as the resting fill of a style 1 button in button_look.
constexpr Color32 kAccent = Color32::from_rgb(196, 81, 31);
constexpr std::string_view kFileGlyph = "\uE8A5";

using ui::space;

// A button's or option's emoji in [min, max], faded by `opacity`: a custom
// emoji's picture, or a Unicode emoji's (its font glyph while that loads).
void paint_component_emoji(ImDrawList& list, const discord::model::ReactionEmoji& emoji, ImVec2 min, ImVec2 max,
                           float opacity) {
    const Color32 tint = ui::dimmed(Color32::white(), opacity);
    // The id decides: with one, the emoji is a custom picture and its name isn't used. Until that
    // picture is ready nothing is painted, but the caller has already reserved the room, so the
    // label doesn't shift when it arrives.
    if (emoji.id) {
        const ui::ImageResult image = ui::load_image(ui::emoji_url(emoji.id->value, emoji.animated, 48),
                                                     {max.x - min.x, max.y - min.y});
        if (image.state == ui::ImageState::ready) ui::paint_texture(list, image, min, max, 0, {0, 0}, {1, 1}, ui::imgui(tint));
        return;
    }
    if (emoji.name && !emoji.name->empty()) ui::paint_emoji(list, *emoji.name, min, max, (max.y - min.y) * 0.85f, tint);
}

// Settles the busy state and the width first, because the space has to be allocated before it is
// known whether the pointer is over it, and the colours depend on that. A click is appended to
// view.actions; nothing else in the view's state is changed here.
void button(MessageView& view, const Message& message, const Component& c) {
    const std::uint8_t style = c.style.value_or(2);
    const std::string custom_id = c.custom_id.value_or("");
    const Busy busy = busy_state(view.state.pending_interaction, message.id, custom_id);
    const bool inactive = button_inactive(c, busy);
    const float opacity = inactive ? kInactiveOpacity : 1.0f;
    const ui::FontId font = ui::family_font("medium", 14);
    const bool has_label = c.label && !c.label->empty();
    const float label_width = has_label ? ui::measure(*c.label, font).x : 0;
    const float width = button_width(label_width, has_label, c.emoji.has_value(), style);
    ImGui::PushID(custom_id.c_str());
    // The address joins the custom_id in the ImGui id because link buttons without a custom_id
    // would otherwise share one id. Both are popped straight after the allocation, so the early
    // returns below leave the id stack balanced.
    ImGui::PushID(c.url ? c.url->c_str() : "");
    // An inactive button still senses the pointer, which is what lets it show the not-allowed
    // cursor, but it can't be clicked.
    const ui::Response r = ui::allocate({width, 32}, inactive ? ui::Sense::hover : ui::Sense::click);
    ImGui::PopID();
    ImGui::PopID();
    // The space is taken by now, so leaving early for a button out of sight doesn't move what
    // follows it.
    if (!r.visible) return;
    const ButtonLook look = button_look(style, r.hovered && !inactive, opacity, view.palette.header_primary);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(look.fill), 8);
    list.AddRect(r.min, r.max, ui::imgui(look.border), 8);
    if (r.hovered) ImGui::SetMouseCursor(inactive ? ImGuiMouseCursor_NotAllowed : ImGuiMouseCursor_Hand);
    // The dots take the place of the label and emoji, while the width was worked out from the
    // label above, so the row keeps its layout during the wait.
    if (busy == Busy::loading && style != kLinkStyle) {
        loading_dots(r.center(), Color32::white());
        return;
    }
    // The same sum as in button_width, without the 24 of padding and the minimum width; if the two
    // drift apart, the content sits off centre. A 50 wide label with an emoji is 73 wide and
    // leaves 12 on either side of a 97 wide button.
    float content_width = label_width + (c.emoji ? (has_label ? 23.0f : 19.0f) : 0.0f) + (style == kLinkStyle ? 20.0f : 0.0f);
    float x = r.center().x - content_width / 2;
    if (c.emoji) {
        const ImVec2 centre{x + 9.5f, r.center().y};
        paint_component_emoji(list, *c.emoji, {centre.x - 9.5f, centre.y - 9.5f}, {centre.x + 9.5f, centre.y + 9.5f},
                              opacity);
        x += has_label ? 23 : 19;
    }
    if (has_label) ui::paint_text(list, {x, r.center().y}, ui::Align2::left_center(), *c.label, font, look.text);
    // x has already moved past the emoji, so this is measured from the label's start. At 13 wide
    // and centred 12 past the label, the glyph stays within the 20 that were reserved for it.
    if (style == kLinkStyle) ui::paint_icon_glyph(list, {x + label_width + 12, r.center().y}, kOpenGlyph, 13, look.text);
    if (style == kLinkStyle && r.hovered && c.url) ui::tooltip_text(*c.url);
    if (!r.clicked || inactive) return;
    if (style == kLinkStyle) {
        view.actions.push_back({ChatAction::OpenUrl{c.url.value_or("")}});
    } else {
        // A button sends no values at all, unlike a select, which sends a list with the picked
        // one.
        view.actions.push_back({ChatAction::Interact{custom_id, std::nullopt, message.channel_id, message.id, component_type::button}});
    }
}

// Draws the open list as an ImGui window of its own, placed against the box that select() laid out
// in this same frame. Picking and closing are only appended as actions, so the list is drawn to
// its end even in the frame it is dismissed.
void select_popup(MessageView& view, const Message& message, const Component& c, const ui::Response& box) {
    const float height = select_popup_height(c);
    const float top = select_popup_top({{box.min.x, box.min.y}, {box.max.x, box.max.y}}, height,
                                       ImGui::GetIO().DisplaySize.y);
    // ImGui tells windows apart by name, so the message id and custom_id together keep the lists
    // of different selects from sharing one window and its scroll position.
    const std::string id = "select_list" + std::to_string(message.id.value) + c.custom_id.value_or("");
    ImGui::SetNextWindowPos({box.min.x, top});
    ImGui::SetNextWindowSize({box.width(), height});
    // This padding of 1 is the 2 in select_popup_height and in the rows' width of box.width() - 2.
    // With no item spacing, the row heights add up to exactly the height computed there.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {1, 1});
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    // The frame is painted below the rows, after its shadow, so the window itself stays bare.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8);
    ImGui::Begin(id.c_str(), nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    const ui::Palette& p = view.palette;
    {
        ImDrawList& frame = *ImGui::GetWindowDrawList();
        const ImVec2 min = ImGui::GetWindowPos(), max{min.x + box.width(), min.y + height};
        ui::paint_panel_shadow(frame, min, max, {.rounding = 8, .shadow_offset = 12, .shadow_blur = 24, .shadow_alpha = 61});
        frame.AddRectFilled(min, max, ui::imgui(p.bg_floating), 8);
        frame.AddRect(min, max, ui::imgui(kCardBorder), 8);
    }
    // The hint's row is 40 high, which with the padding makes the 42 that select_popup_height
    // returns for a select without options.
    if (c.options.empty()) {
        const ui::Response row = ui::allocate({box.width() - 2, 40}, ui::Sense::hover);
        ui::paint_text(*ImGui::GetWindowDrawList(), {row.min.x + 12, row.center().y}, ui::Align2::left_center(),
                       std::string(i18n::tr("Pick in Discord (user, role and channel menus aren't supported yet)")),
                       ui::default_font(13), p.text_muted);
    }
    for (const auto& option : c.options) {
        ImGui::PushID(option.value.c_str());
        // Has to match kOptionRow and kOptionRowWithDescription in component_rules.cpp, from which
        // the window's height was computed.
        const float row_height = option.description ? 56.0f : 40.0f;
        const ui::Response row = ui::allocate({box.width() - 2, row_height}, ui::Sense::click);
        ImGui::PopID();
        ImDrawList& list = *ImGui::GetWindowDrawList();
        if (row.hovered || option.default_) list.AddRectFilled(row.min, row.max, ui::imgui(p.bg_hover));
        ui::pointing_hand_on_hover(row);
        // A plain row centres its label in 40. A described one of 56 puts the label's middle at 17
        // and the description's at 39.
        const float label_y = option.description ? row.min.y + 17 : row.center().y;
        float label_x = row.min.x + 8;
        if (option.emoji) {
            paint_component_emoji(list, *option.emoji, {label_x, label_y - 11}, {label_x + 22, label_y + 11}, 1);
            label_x += 30;
        }
        // Cuts a long label off at the right: 36 before the edge where the check mark stands,
        // otherwise 8.
        list.PushClipRect(row.min, {row.max.x - (option.default_ ? 36.0f : 8.0f), row.max.y}, true);
        ui::paint_text(list, {label_x, label_y}, ui::Align2::left_center(), option.label, ui::family_font("bold", 14),
                       p.header_primary);
        list.PopClipRect();
        if (option.description) {
            ui::paint_text(list, {row.min.x + 8, row.min.y + 39}, ui::Align2::left_center(), *option.description,
                           ui::default_font(14), p.text_muted);
        }
        if (option.default_) {
            const ImVec2 centre{row.max.x - 20, row.center().y};
            list.AddCircleFilled(centre, 10, ui::imgui(kAccent));
            ui::paint_icon_glyph(list, centre, ui::kCheckGlyph, 10, Color32::white());
        }
        if (row.clicked) {
            // One click picks one value and sends it at once. No ToggleSelect is added; once the
            // press is pending, select() sees the box as inactive and stops drawing the list.
            view.actions.push_back({ChatAction::Interact{c.custom_id.value_or(""), std::vector<std::string>{option.value},
                                                         message.channel_id, message.id, c.type}});
        }
    }
    // Has to be asked before End, since IsWindowHovered speaks of the current window. A click on
    // the box is left out because select() already appends a ToggleSelect for it, and a second one
    // would cancel the first.
    const bool outside_click = ImGui::IsMouseClicked(0) && !ImGui::IsWindowHovered() && !box.hovered;
    // ImGui wants End for each Begin, whatever Begin returned. The three style variables and two
    // colours stay pushed until here because the rows still rely on the zero item spacing.
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    if (outside_click || ui::escape_pressed()) {
        view.actions.push_back({ChatAction::ToggleSelect{c.custom_id.value_or(""), message.id}});
    }
}

void select(MessageView& view, const Message& message, const Component& c) {
    const std::string custom_id = c.custom_id.value_or("");
    const Busy busy = busy_state(view.state.pending_interaction, message.id, custom_id);
    // Unlike a button, a select has no link style to exempt it, so a pending press on its message
    // always makes it inactive.
    const bool inactive = c.disabled || busy != Busy::free;
    const float opacity = inactive ? kInactiveOpacity : 1.0f;
    // The state names at most one open select, by message and custom_id, so opening another closes
    // this one. Turning inactive hides the list as well, even while the state still names it.
    const bool open = !inactive && view.state.open_select == OpenSelect{message.id, custom_id};
    ImGui::PushID(custom_id.c_str());
    const ui::Response r = ui::allocate({std::min(ui::available_width(), 400.0f), 40},
                                        inactive ? ui::Sense::hover : ui::Sense::click);
    ImGui::PopID();
    const ui::Palette& p = view.palette;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (r.visible) {
        list.AddRectFilled(r.min, r.max, ui::imgui(ui::dimmed(Color32{0, 0, 0, 31}, opacity)), 8);
        list.AddRect(r.min, r.max, ui::imgui(ui::dimmed(open ? kAccent : Color32{32, 30, 29, 51}, opacity)), 8);
        if (busy == Busy::loading) {
            loading_dots(r.center(), p.text_normal);
        } else {
            const SelectText shown = select_text(c);
            // Keeps long text out of the last 34, where the arrow is centred 17 from the edge.
            list.PushClipRect(r.min, {r.max.x - 34, r.max.y}, true);
            float text_x = r.min.x + 12;
            if (shown.option && shown.option->emoji) {
                paint_component_emoji(list, *shown.option->emoji, {text_x, r.center().y - 11},
                                      {text_x + 22, r.center().y + 11}, opacity);
                text_x += 30;
            }
            ui::paint_text(list, {text_x, r.center().y}, ui::Align2::left_center(), shown.text,
                           ui::family_font("medium", 16), ui::dimmed(shown.muted ? p.text_muted : p.text_normal, opacity));
            list.PopClipRect();
            // Screen y grows downwards: with 3 the middle point lies below the outer two and the
            // arrow points down; -3 turns it upwards while the list is open.
            const float d = open ? -3.0f : 3.0f;
            const ImVec2 centre{r.max.x - 17, r.center().y};
            const ImVec2 points[] = {{centre.x - 5, centre.y - d}, {centre.x, centre.y + d}, {centre.x + 5, centre.y - d}};
            list.AddPolyline(points, 3, ui::imgui(ui::dimmed(p.interactive_normal, opacity)), ImDrawFlags_None, 1.8f);
        }
        if (r.hovered) ImGui::SetMouseCursor(inactive ? ImGuiMouseCursor_NotAllowed : ImGuiMouseCursor_Hand);
    }
    if (r.clicked && !inactive) view.actions.push_back({ChatAction::ToggleSelect{custom_id, message.id}});
    // Stands outside the visibility check, so an open list is still drawn, and can still be
    // dismissed, when its box isn't visible. It comes last because it needs the box's final
    // rectangle.
    if (open) select_popup(view, message, c, r);
}

// The proxied address is shown where there is one, and the original is kept beside it. The size
// counts as known only when both dimensions are given; a missing one is passed as 0.
MediaView media_view_of(const discord::model::UnfurledMedia& m) {
    return {m.proxy_url.value_or(m.url), m.url, std::nullopt, m.width && m.height,
            static_cast<float>(m.width.value_or(0)), static_cast<float>(m.height.value_or(0))};
}

// A bot's picture: its address and link kept for the picture menu, the hand
// while pointed at, and a click opens the viewer.
void open_on_click(MessageView& view, const ui::Response& r, const discord::model::UnfurledMedia& m) {
    const MediaView opened = media_view_of(m);
    ui::remember_secondary_click(r.min, r.max, opened.shown_url, m.url);
    ui::pointing_hand_on_hover(r);
    if (r.clicked) view.actions.push_back({ChatAction::OpenMedia{opened}});
}

void thumbnail(MessageView& view, const Component& c) {
    if (!c.media) return;
    const auto& m = *c.media;
    const float w = static_cast<float>(m.width.value_or(85)), h = static_cast<float>(m.height.value_or(85));
    // Fits the picture into 85 × 85 without enlarging it: 340 × 170 scales by min(0.25, 0.5) to 85
    // × 42.5. Raising the divisors to 1 avoids dividing by a zero dimension.
    const float scale = std::min({85.0f / std::max(w, 1.0f), 85.0f / std::max(h, 1.0f), 1.0f});
    const ui::Response r = ui::placeholder_image({ui::still_image_url(m.proxy_url.value_or(m.url)), w, h}, std::nullopt,
                                                 {std::max(w * scale, 1.0f), std::max(h * scale, 1.0f)}, 8);
    open_on_click(view, r, m);
}

void gallery(MessageView& view, const Component& c) {
    if (c.items.empty()) return;
    // A single picture keeps its own proportions and opens through open_on_click; two or more are
    // handed to gallery_grid as tiles.
    if (c.items.size() == 1) {
        const auto& m = c.items[0].media;
        const Size size = single_gallery_size(m, ui::available_width());
        // sized_media_url works on embed media, so the picture's fields are repacked for it. The
        // framebuffer scale goes along because the sizes here are in layout units, not in the
        // screen's pixels.
        EmbedMedia as_embed{m.url, m.proxy_url, m.width, m.height, std::nullopt};
        const std::string request = ui::still_image_url(
            sized_media_url(as_embed, size.width, size.height, ImGui::GetIO().DisplayFramebufferScale.x));
        const ui::Response r = ui::placeholder_image({request, 0, 0},
                                                     std::nullopt, {size.width, size.height}, 8);
        open_on_click(view, r, m);
        return;
    }
    const float width = std::min(ui::available_width(), 520.0f);
    std::vector<MediaTile> tiles;
    for (const auto& item : c.items) {
        tiles.push_back({item.media.url, item.media.proxy_url, std::nullopt, item.media.width, item.media.height});
    }
    // The grid's height is 0.6 of its width, so the full 520 gives 312.
    gallery_grid(view, tiles, width, std::round(width * 0.6f));
}

// The inner margins of a framed group and the width its content is given.
struct FrameMargins {
    float left;
    float others;  // right, top and bottom
    float inner_width;
};

// A framed group: `draw` fills it; the frame is painted behind afterwards.
template <typename Draw>
void framed(const ui::Palette& palette, float width, FrameMargins margins, std::optional<std::uint32_t> accent, Draw draw) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // A splitter of its own: frames nest (a file card inside a container).
    ImDrawListSplitter splitter;
    // The frame's height is known only once the content has been laid out, yet it belongs
    // underneath. The content is therefore drawn into channel 1 and the frame afterwards into
    // channel 0, and Merge puts channel 0 first.
    splitter.Split(&list, 2);
    splitter.SetCurrentChannel(&list, 1);
    ImGui::SetCursorScreenPos({top.x + margins.left, top.y + margins.others});
    ImGui::BeginGroup();
    ImGui::PushItemWidth(margins.inner_width);
    draw(margins.inner_width);
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    // EndGroup makes the whole group the last item, so its rectangle has to be read before
    // anything else is submitted.
    const ImVec2 max{top.x + width, ImGui::GetItemRectMax().y + margins.others};
    splitter.SetCurrentChannel(&list, 0);
    list.AddRectFilled(top, max, ui::imgui(palette.card_fill), 8);
    list.AddRect(top, max, ui::imgui(kCardBorder), 8);
    if (accent) {
        // The casts keep the low eight bits of each shift: 0xC4511F gives 196, 81 and 31.
        const Color32 stripe = Color32::from_rgb(static_cast<std::uint8_t>(*accent >> 16),
                                                 static_cast<std::uint8_t>(*accent >> 8), static_cast<std::uint8_t>(*accent));
        list.AddRectFilled(top, {top.x + 4, max.y}, ui::imgui(stripe), 8, ImDrawFlags_RoundCornersLeft);
    }
    // Comes before the card's own allocation, so that whatever is drawn next goes to the list as
    // usual and not into the frame's channel.
    splitter.Merge(&list);
    // The cursor moved along with the content, so it goes back to the corner and the card is taken
    // as a single item of its full size. What follows then starts below the frame's lower margin
    // and not right under the content.
    ImGui::SetCursorScreenPos(top);
    ui::allocate({width, max.y - top.y}, ui::Sense::hover);
}

}  // namespace

void loading_dots(ImVec2 centre, Color32 color) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // Dots drawn in the same frame share ImGui's clock, so several busy components pulse in step.
    const double t = ImGui::GetTime();
    for (int i = 0; i < 3; ++i) {
        const Dot dot = loading_dot(t, i);
        // i - 1 puts the dots at -9, 0 and 9, which keeps the middle one on `centre`.
        list.AddCircleFilled({centre.x + 9.0f * static_cast<float>(i - 1), centre.y}, dot.radius,
                             ui::imgui(ui::dimmed(color, dot.fade)));
    }
    // The dots move: the next frame in 33 ms, unless nobody looks or motion is reduced.
    if (ui::has_context() && ui::context().window_focused() && !ui::animation::reduced_motion())
        ui::context().request_repaint_after(kLoadingDotsFrame);
}

namespace {

// The section's children in a column that leaves room for its accessory, which
// stands 16 to the right of them.
void section_component(MessageView& view, const Message& message, const Component& c) {
    space(4);
    const float width = std::min(ui::available_width(), 560.0f);
    // With 600 available and a button as accessory, the column is 560 - 140 = 420 and the
    // accessory starts at 436.
    const float column = section_text_width(ui::available_width(), c.accessory ? &*c.accessory : nullptr);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    ImGui::PushItemWidth(column);
    for (const auto& child : c.components) {
        // Text is given the column's width directly, whereas show_component would wrap it at
        // whatever ui::available_width returns.
        if (child.type == component_type::text_display && child.content) {
            InlineContext spans = view_inline_context(view, message, 16);
            view_markup_text(view, *child.content, view_text_style(view, message, 16), column, spans);
        } else {
            show_component(view, message, child);
        }
    }
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    // Read now because GetItemRectMax speaks of the last item, which becomes the accessory's group
    // below.
    const float bottom = ImGui::GetItemRectMax().y;
    if (c.accessory) {
        ImGui::SetCursorScreenPos({top.x + column + 16, top.y});
        ImGui::BeginGroup();
        show_component(view, message, *c.accessory);
        ImGui::EndGroup();
    }
    // Continues below whichever of the two reaches further down. Without an accessory the last
    // item is still the column's group, so both values are the same.
    ImGui::SetCursorScreenPos({top.x, std::max(bottom, ImGui::GetItemRectMax().y)});
    // Moving the cursor alone doesn't make an enclosing ImGui group grow; an item of no height
    // does, and it also claims the section's full width.
    ui::allocate({width, 0}, ui::Sense::hover);
}

}  // namespace

// Draws one component by its type and calls itself for the children of rows, sections and
// containers, so nesting needs no code of its own. The cases end in break rather than return,
// because the PopID after the switch has to run.
void show_component(MessageView& view, const Message& message, const Component& c) {
    const ui::Palette& p = view.palette;
    // The component's address tells siblings apart even when they share a type and custom_id. The
    // ids last for as long as the component stays at that place in memory.
    ImGui::PushID(&c);
    switch (c.type) {
        case component_type::action_row: {
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, 8});
            // Measured before the first child, while the cursor is still at the row's left edge.
            const float right = ImGui::GetCursorScreenPos().x + ui::available_width();
            bool first = true;
            for (const auto& child : c.components) {
                if (!first) {
                    // SameLine comes first because only its cursor shows where the child would
                    // start; NewLine then moves on to the next row if that spot is too far right.
                    ImGui::SameLine();
                    // Wrap when the next child would pass the right edge.
                    const float need = is_select(child.type) ? std::min(ui::available_width(), 400.0f) : 60.0f;
                    if (ImGui::GetCursorScreenPos().x + need > right) ImGui::NewLine();
                }
                show_component(view, message, child);
                first = false;
            }
            ImGui::PopStyleVar();
            break;
        }
        case component_type::button: button(view, message, c); break;
        case component_type::string_select:
        case component_type::user_select:
        case component_type::role_select:
        case component_type::mentionable_select:
        case component_type::channel_select: select(view, message, c); break;
        case component_type::section: section_component(view, message, c); break;
        case component_type::text_display:
            if (c.content) {
                InlineContext spans = view_inline_context(view, message, 16);
                view_markup_text(view, *c.content, view_text_style(view, message, 16), ui::available_width(), spans);
            }
            break;
        case component_type::thumbnail: thumbnail(view, c); break;
        case component_type::media_gallery: space(4); gallery(view, c); break;
        case component_type::file:
            if (c.file) {
                const float width = std::min(ui::available_width(), 400.0f);
                // The inner width is the card's less 12 on both sides, so a 400 wide card leaves
                // 376 for the glyph and the name.
                framed(p, width, {12, 12, width - 24}, std::nullopt, [&](float) {
                    const ui::Response r = ui::allocate({22, 22}, ui::Sense::hover);
                    ui::paint_icon_glyph(*ImGui::GetWindowDrawList(), r.center(), kFileGlyph, 22, p.interactive_normal);
                    ImGui::SameLine();
                    ui::label(component_file_name(c.file->url), ui::default_font(15), p.text_link);
                });
            }
            break;
        case component_type::separator: {
            const float gap = separator_gap(c.spacing);
            // The gap is applied above and below, so spacing 2 takes up 16 on each side of the
            // line. Without a divider the same space stays, just empty.
            space(gap);
            if (c.divider.value_or(false)) {
                const ImVec2 at = ImGui::GetCursorScreenPos();
                ImGui::GetWindowDrawList()->AddLine(at, {at.x + std::min(ui::available_width(), 560.0f), at.y},
                                                    ui::imgui(kCardBorder));
            }
            space(gap);
            break;
        }
        case component_type::container:
            space(4);
        {
            const float width = std::min(ui::available_width(), 600.0f);
            // An accent widens the left margin to 20 to make room for its stripe of 4. The
            // content's width is the same either way: 600 - 36 = 564.
            framed(p, width, {c.accent_color ? 20.0f : 16.0f, 16, width - 36}, c.accent_color, [&](float) {
                ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, 4});
                for (const auto& child : c.components) show_component(view, message, child);
                ImGui::PopStyleVar();
            });
            break;
        }
        // A type without a case, text_input among them, draws nothing and takes no space.
        default: break;
    }
    ImGui::PopID();
}

}  // namespace kestrava::content
