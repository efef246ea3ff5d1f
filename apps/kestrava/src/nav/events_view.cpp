// The events pop-up: the list of a server's scheduled events and the
// three-step wizard that creates one.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "i18n/sentence_pieces.hpp"
#include "style/controls.hpp"
#include "ui/framed_field.hpp"
#include "ui/date_picker.hpp"
#include "nav/paint.hpp"
#include "nav/panels.hpp"
#include "style/theme.hpp"
#include "ui/context.hpp"
#include "ui/dropdown.hpp"
#include "ui/image_paint.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/modal.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "util/utf8.hpp"

namespace kestrava::nav {

namespace {

constexpr std::string_view kPopupId = "events_popup";
constexpr Color32 kLiveGreen{76, 181, 155, 255};
constexpr Color32 kAccentHover{172, 71, 27, 255};
constexpr Color32 kStepGrey{32, 30, 29, 51};
constexpr Color32 kWarmGreyFaint{9, 9, 8, 15};
constexpr Color32 kWhite{255, 255, 255, 255};

Color32 scaled(Color32 c, float f) {
    const auto s = [&](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(255.0f, std::round(v * f))); };
    return {s(c.r), s(c.g), s(c.b), s(c.a)};
}

// The width of a footer button: the given one, or more when its translated
// label (bold 14) and a margin of 12 on each side would not fit in it.
float fill_button_width(std::string_view label, float least) {
    return std::max(least, ui::measure(label, ui::family_font("bold", 14)).x + 24);
}

// A filled button of a fixed size; true when clicked while enabled.
bool fill_button(std::string_view label, Color32 fill, Color32 text, ImVec2 size, bool enabled) {
    // A disabled button still takes its place in the layout but asks for hover alone, and the
    // result is also gated on enabled.
    const ui::Response r = ui::allocate(size, enabled ? ui::Sense::click : ui::Sense::hover);
    const bool hovered = enabled && r.hovered;
    if (hovered) ui::pointing_hand_on_hover(r);
    // Hovering lays black at 12 percent over the fill: each colour channel is multiplied by 0.88,
    // and alpha gets 0.12 × 255 = 30.6 added back. An opaque fill therefore stays opaque, 224.4 +
    // 30.6 = 255, and just gets darker.
    Color32 shown = !enabled ? scaled(fill, 0.5f) : fill;
    if (hovered)
        shown = {static_cast<std::uint8_t>(std::round(fill.r * 0.88f)), static_cast<std::uint8_t>(std::round(fill.g * 0.88f)),
                 static_cast<std::uint8_t>(std::round(fill.b * 0.88f)),
                 static_cast<std::uint8_t>(std::min(255.0f, std::round(fill.a * 0.88f + 30.6f)))};
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, col(shown), 8);
    text_at(list, r.center(), ui::Align2::center_center(), label, "bold", 14, enabled ? text : scaled(text, 0.6f));
    return enabled && r.clicked;
}

void form_label(const style::Theme& theme, std::string_view text, bool required, float width) {
    const ui::Response row = ui::allocate({width, 16}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    // The painted box is kept for its right edge (z), so the asterisk follows the label at any
    // translated length.
    const ImVec4 covered = ui::paint_text(list, {row.min.x, row.center().y}, ui::Align2::left_center(), std::string(text),
                                          ui::family_font("bold", 13), theme.header_secondary);
    if (required)
        ui::paint_text(list, {covered.z + 2, row.center().y}, ui::Align2::left_center(), "*", ui::family_font("bold", 13),
                       theme.danger);
    ImGui::Dummy({1, 6});
}

// Edits the caller's string in place. The salt names the field, so each field of the form needs
// its own; the limit is handed on as the editor's character limit.
void form_text_field(const style::Theme& theme, std::string& text, std::string_view hint, std::size_t limit,
                     std::string_view salt, bool multiline, float width) {
    ui::TextEditOptions options;
    options.multiline = multiline;
    options.min_rows = multiline ? 4 : 1;
    options.hint = std::string(hint);
    options.char_limit = limit;
    options.font = ui::family_font("proportional", 15);
    options.colors.text = theme.text_normal;
    options.colors.hint = theme.text_muted;
    ui::framed_field(salt, text, options,
                     {.width = width,
                      .padding = {10, 9},
                      .fill = col(theme.input_bg),
                      .border = {.colour = col(style::control_colours(theme).outline)},
                      .focus = {.colour = col(kFixedAccent), .over = false}});
}

void time_picker(const ui::Palette& palette, std::string_view id, float width, std::uint32_t& minute, bool hour24) {
    // The suffix gives the time list a name of its own, since the date picker beside it is called
    // with the same id.
    ui::Dropdown settings = ui::Dropdown::make(std::string(id) + "_time");
    settings.text = time_of_day_text(minute, hour24);
    settings.width = width;
    settings.height = 38;
    settings.max_height = 260;
    ui::dropdown(palette, settings, [&] {
        // The list offers 96 quarter hours, 00:00 to 23:45. A minute between two of them still
        // shows in the closed field but marks no row as chosen.
        for (std::uint32_t m = 0; m < 1440; m += 15) {
            ImGui::PushID(static_cast<int>(m));
            const auto label = ui::LayoutJob::simple(time_of_day_text(m, hour24), ui::default_font(16.0f),
                                                     palette.header_primary, std::numeric_limits<float>::infinity());
            if (ui::option_row(palette, m == minute, label).clicked) minute = m;
            ImGui::PopID();
        }
    });
}

void date_time_row(const NavFrame& frame, std::string_view id, std::string_view date_label, date::year_month_day& day,
                   std::string_view time_label, std::uint32_t& minute, bool hour24, float width) {
    // Two equal columns with a gap of 12: a width of 468 gives columns of 228, the second starting
    // at 240.
    const float column = (width - 12) / 2;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::PushID(id.data(), id.data() + id.size());
    // Each column is a group, so that its rows start at its own left edge.
    ImGui::BeginGroup();
    form_label(frame.theme, date_label, true, column);
    ui::date_picker(frame.palette, id, column, day);
    ImGui::EndGroup();
    // The bottom edge has to be read right after the group ends, because ImGui reports the
    // rectangle of the last item and the second column replaces it.
    const float left_bottom = ImGui::GetItemRectMax().y;
    ImGui::SetCursorScreenPos({top.x + column + 12, top.y});
    ImGui::BeginGroup();
    form_label(frame.theme, time_label, true, column);
    time_picker(frame.palette, id, column - 24, minute, hour24);
    ImGui::EndGroup();
    const float bottom = std::max(left_bottom, ImGui::GetItemRectMax().y);
    // The cursor goes below the taller column. The empty item after it is what makes ImGui count
    // the moved cursor as used space.
    ImGui::SetCursorScreenPos({top.x, bottom});
    ImGui::Dummy({width, 0});
    ImGui::PopID();
}

void channel_picker(const NavFrame& frame, EventForm& form, std::span<const EventChannel> channels, std::uint8_t kind,
                    float width) {
    ui::Dropdown settings = ui::Dropdown::make("event_channel");
    // The lookup ignores the kind, while the rows below are filtered by it. The two agree because
    // switching the kind of place in location_option also replaces the channel.
    const auto chosen = std::ranges::find_if(channels, [&](const auto& c) { return form.channel && c.id == *form.channel; });
    settings.text = chosen != channels.end() ? chosen->name : std::string(i18n::tr("Pick a channel"));
    settings.width = width - 24;
    settings.max_height = 260;
    ui::dropdown(frame.palette, settings, [&] {
        for (const auto& channel : channels) {
            if (channel.kind != kind) continue;
            // PushID takes an int, so the 64-bit id is cut to its low 31 bits, which keeps the
            // value non-negative.
            ImGui::PushID(static_cast<int>(channel.id.get() & 0x7fffffff));
            const auto label = ui::LayoutJob::simple(channel.name, ui::default_font(16.0f), frame.palette.header_primary,
                                                     std::numeric_limits<float>::infinity());
            if (ui::option_row(frame.palette, form.channel == channel.id, label).clicked) form.channel = channel.id;
            ImGui::PopID();
        }
    });
}

// The ellipsis is added when something was cut and comes on top of the limit, so a shortened text
// is longer than the kept part.
std::string shortened(const std::string& text, std::size_t limit) {
    const std::string_view kept = util::utf8_prefix(text, limit);
    return kept.size() == text.size() ? text : std::string(kept) + "…";
}

// The width is that of the surrounding frame. 16 on each side are taken off for its padding, so a
// frame of 568 leaves 536 for the content. Callers pass the same width to framed.
void event_card(const style::Theme& theme, const EventCard& card, float width) {
    auto& list = *ImGui::GetWindowDrawList();
    const float w = width - 32;
    if (card.image_url) {
        const ui::Response cover = ui::allocate({w, 140}, ui::Sense::hover);
        ui::paint_image_cover(list, cover.min, cover.max, *card.image_url, 6);
        ImGui::Dummy({w, 12});
    }
    const ui::Response status = ui::allocate({w, 20}, ui::Sense::hover);
    const float cy = status.center().y;
    // A live event shows its state in place of the start time, so the time text is not drawn for
    // it.
    if (card.live) {
        list.AddCircleFilled({status.min.x + 5, cy}, 4, col(kLiveGreen));
        text_at(list, {status.min.x + 16, cy}, ui::Align2::left_center(), i18n::tr("Happening now"), "bold", 13, kLiveGreen);
    } else {
        text_at(list, {status.min.x + 7, cy}, ui::Align2::center_center(), "\uE787", "icons", 13, theme.text_muted);
        text_at(list, {status.min.x + 20, cy}, ui::Align2::left_center(), card.time_text, "bold", 13, theme.text_muted);
    }
    // The count is painted first, against the right edge, and the icon is then set 10 left of its
    // left edge, so it moves out as the number gets more digits. No count at all draws neither.
    if (card.interested) {
        const ImVec4 count = ui::paint_text(list, {status.max.x, cy}, ui::Align2::right_center(),
                                            std::to_string(*card.interested), ui::family_font("bold", 13), theme.text_muted);
        text_at(list, {count.x - 10, cy}, ui::Align2::center_center(), "\uE716", "icons", 13, theme.text_muted);
    }
    ImGui::Dummy({w, 8});
    // The wrap position is measured in window coordinates, hence the cursor's own x plus the
    // content width. It applies to the name and the description and has to be popped before the
    // function ends.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
    ui::wrapped(card.name, ui::family_font("bold", 18), theme.header_primary);
    // A description of nothing but blanks is treated as absent, so it leaves no gap under the
    // name.
    if (card.description.find_first_not_of(" \t\r\n") != std::string::npos) {
        ImGui::Dummy({w, 6});
        ui::wrapped(shortened(card.description, 320), ui::family_font("proportional", 14), theme.text_normal);
    }
    ImGui::PopTextWrapPos();
    if (!card.location.empty()) {
        ImGui::Dummy({w, 12});
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // Drawing on the list takes no layout space; the empty item after the line provides the
        // distance to the location row.
        list.AddLine(at, {at.x + w, at.y}, col(theme.border), 1);
        ImGui::Dummy({w, 10});
        const ui::Response row = ui::allocate({w, 20}, ui::Sense::hover);
        text_at(list, {row.min.x + 8, row.center().y}, ui::Align2::center_center(), card.icon, "icons", 14,
                theme.interactive_normal);
        // The location stays on one line, and the clip cuts a long one off at the row's edge. The
        // push and pop have to stay paired, or later drawing would be clipped too.
        list.PushClipRect(row.min, row.max, true);
        text_at(list, {row.min.x + 22, row.center().y}, ui::Align2::left_center(), card.location, "proportional", 14,
                theme.interactive_normal);
        list.PopClipRect();
    }
}

void event_card_frame(const style::Theme& theme, const EventCard& card, float width) {
    // The indent of 16 and the width reduced by 32 centre the card in the list; the same amount
    // has to be undone at the end.
    ImGui::Indent(16);
    // The first callback lays out the content and the second paints the background from the bounds
    // it is given, which depend on how tall the wrapped text came out.
    framed({16, 16}, width - 32, [&] { event_card(theme, card, width - 32); },
           [&](ImDrawList& list, ImVec2 min, ImVec2 max) {
               list.AddRectFilled(min, max, col(theme.bg_secondary), 10);
               list.AddRect(min, max, col(theme.border), 10);
           });
    ImGui::Unindent(16);
}

// List mode: the header with "Create Event" when allowed, then the cards.
void event_list(const NavFrame& frame, EventsPopup& popup, NavActions& actions, const EventsPopupInputs& inputs,
                float width) {
    const auto& theme = frame.theme;
    auto& list = *ImGui::GetWindowDrawList();
    const ui::Response header = ui::allocate({width, 60}, ui::Sense::hover);
    const float cy = header.center().y;
    text_at(list, {header.min.x + 28, cy}, ui::Align2::center_center(), "\uE787", "icons", 18, theme.header_primary);
    const ImVec4 title = ui::paint_text(list, {header.min.x + 44, cy}, ui::Align2::left_center(),
                                        std::string(i18n::tr("Events")), ui::family_font("bold", 16), theme.header_primary);
    if (inputs.can_create) {
        // The divider and the button are placed from the title's painted right edge, so a longer
        // translation pushes them right instead of running into them.
        const float line_x = title.z + 14;
        list.AddLine({line_x, cy - 10}, {line_x, cy + 10}, col(theme.border), 1);
        const ImVec2 min{line_x + 14, cy - 15}, max{line_x + 14 + 112, cy + 15};
        const ui::Response create = ui::interact(min, max, ImGui::GetID("events_create"), ui::Sense::click);
        ui::pointing_hand_on_hover(create);
        list.AddRectFilled(min, max, col(create.hovered ? kAccentHover : kFixedAccent), 8);
        text_at(list, {(min.x + max.x) / 2, cy}, ui::Align2::center_center(), i18n::tr("Create Event"), "bold", 13.5f,
                kWhite);
        // Filling the form is what switches the pop-up to the wizard. The caller of this function
        // has already chosen the list for this pass, so the wizard shows on the next one. Without
        // a prepared form the click does nothing.
        if (create.clicked && inputs.fresh_form) popup.form = inputs.fresh_form;
    }
    // The clickable square is 28 wide around the same centre as the hover circle of radius 14, so
    // the two have to be changed together.
    const ImVec2 close_centre{header.max.x - 26, cy};
    const ui::Response close = ui::interact({close_centre.x - 14, close_centre.y - 14},
                                            {close_centre.x + 14, close_centre.y + 14}, ImGui::GetID("events_popup"),
                                            ui::Sense::click);
    ui::pointing_hand_on_hover(close);
    if (close.hovered) list.AddCircleFilled(close_centre, 14, col(theme.bg_hover));
    text_at(list, close_centre, ui::Align2::center_center(), "\uE711", "icons", 14, theme.interactive_normal);
    // Closing is only requested through the actions; the pop-up's state is left alone while it is
    // still being drawn.
    if (close.clicked) actions.close_events = true;
    list.AddLine({header.min.x, header.max.y - 0.5f}, {header.max.x, header.max.y - 0.5f}, col(theme.border), 1);

    ui::ScrollAreaOptions scroll;
    scroll.max_height = 480;
    scroll.width = width;
    ui::scroll_area("events_list", scroll, [&] {
        auto& inner = *ImGui::GetWindowDrawList();
        switch (inputs.list) {
        case EventsPopupInputs::List::loading: {
            const ui::Response area = ui::allocate({width, 220}, ui::Sense::hover);
            // The start angle grows by 6 radians a second, about one turn each 1.05 seconds, and
            // the arc covers 4.2 radians, roughly two thirds of the circle.
            const float t = static_cast<float>(ImGui::GetTime());
            inner.PathArcTo(area.center(), 10, t * 6.0f, t * 6.0f + 4.2f, 24);
            inner.PathStroke(col(kFixedAccent), 0, 3);
            // The spinner's angle depends on time alone, so it needs a new frame to move. Asking
            // for one within 16 ms keeps it turning at about 60 frames a second without any input.
            actions.repaint_within(std::chrono::milliseconds(16));
            break;
        }
        case EventsPopupInputs::List::failed: {
            const ui::Response area = ui::allocate({width, 160}, ui::Sense::hover);
            text_at(inner, {area.center().x, area.center().y - 10}, ui::Align2::center_center(),
                    i18n::tr("Couldn't load the events."), "bold", 16, theme.header_primary);
            // The error text comes from outside and may be of any length; clipping it 16 inside
            // the area keeps it off the pop-up's edges. It is centred, so a long one loses both
            // ends.
            inner.PushClipRect({area.min.x + 16, area.min.y + 16}, {area.max.x - 16, area.max.y - 16}, true);
            text_at(inner, {area.center().x, area.center().y + 14}, ui::Align2::center_center(), inputs.error,
                    "proportional", 13, theme.text_muted);
            inner.PopClipRect();
            break;
        }
        case EventsPopupInputs::List::loaded:
            // The empty state ends in its own break, so the spacing and the loop below run for a
            // non-empty list alone.
            if (inputs.cards.empty()) {
                const ui::Response area = ui::allocate({width, 230}, ui::Sense::hover);
                const ImVec2 c = area.center();
                text_at(inner, {c.x, c.y - 26}, ui::Align2::center_center(), i18n::tr("There are no upcoming events."),
                        "bold", 20, theme.header_primary);
                text_at(inner, {c.x, c.y + 6}, ui::Align2::center_center(),
                        i18n::tr("Schedule an event for any planned activity in your server."), "proportional", 14,
                        theme.text_normal);
                if (inputs.can_manage_roles) {
                    // The sentence is split around its placeholder, so a translation can put the
                    // link at the start, middle or end. The piece flagged as bold is the link, and
                    // that flag picks its colour and click area below.
                    const auto pieces = i18n::sentence_pieces(
                        i18n::marked("You can give other people permission to create events in {link}"),
                        {{"link", std::string(i18n::tr("Server Settings > Roles")), true}});
                    const auto font = ui::family_font("proportional", 14);
                    // The pieces are painted one by one, so their total width is needed first to
                    // centre the sentence. Measuring and painting must use the same font or the
                    // line would sit off centre.
                    float width_of_all = 0;
                    for (const auto& piece : pieces) width_of_all += ui::measure(piece.text, font).x;
                    float left = c.x - width_of_all / 2;
                    // Takes the painted box of the link piece, so that just those words react to
                    // the pointer and get the underline, not the whole sentence.
                    ImVec4 covered{};
                    for (const auto& piece : pieces) {
                        const ImVec4 painted = ui::paint_text(inner, {left, c.y + 28}, ui::Align2::left_center(),
                                                              piece.text, font,
                                                              piece.bold ? theme.text_link : theme.text_normal);
                        if (piece.bold) covered = painted;
                        // Each piece starts where the one before it ended.
                        left = painted.z;
                    }
                    const ui::Response roles = ui::interact({covered.x, covered.y}, {covered.z, covered.w},
                                                            ImGui::GetID("events_roles"), ui::Sense::click);
                    ui::pointing_hand_on_hover(roles);
                    if (roles.hovered)
                        inner.AddLine({covered.x, covered.w}, {covered.z, covered.w}, col(theme.text_link), 1);
                    if (roles.clicked) actions.open_roles_settings = true;
                }
                break;
            }
            ImGui::Dummy({width, 16});
            for (std::size_t i = 0; i < inputs.cards.size(); ++i) {
                // The index keeps the ids of items in one card apart from those in the next, since
                // every card runs the same drawing code.
                ImGui::PushID(static_cast<int>(i));
                event_card_frame(theme, inputs.cards[i], width);
                ImGui::PopID();
                ImGui::Dummy({width, 12});
            }
            ImGui::Dummy({width, 4});
            break;
        }
    });
}

// The check's message in the interface language.
std::string_view validation_text(std::string_view english) {
    // The two arrays are matched by index, so their order must stay the same. The translations are
    // looked up on each call, not stored, so the text follows the current language. A message
    // found in neither place is returned as it came, in English.
    const std::string_view translated[] = {
        i18n::tr("Pick a channel for the event."), i18n::tr("Enter where the event is."),
        i18n::tr("Give your event a topic."), i18n::tr("Pick a start time in the future."),
        i18n::tr("The end has to be after the start.")};
    const std::string_view keys[] = {"Pick a channel for the event.", "Enter where the event is.",
                                     "Give your event a topic.", "Pick a start time in the future.",
                                     "The end has to be after the start."};
    for (std::size_t i = 0; i < std::size(keys); ++i)
        if (keys[i] == english) return translated[i];
    return english;
}

void wizard_heading(const style::Theme& theme, std::string_view title, std::string_view subtitle) {
    ui::label(std::string(title), ui::family_font("bold", 20), theme.header_primary);
    ImGui::Dummy({1, 4});
    ui::label(std::string(subtitle), ui::family_font("proportional", 14), theme.text_muted);
    ImGui::Dummy({1, 18});
}

void location_option(const NavFrame& frame, EventForm& form, std::span<const EventChannel> channels, EventEntity entity,
                     std::string_view glyph, std::string_view title, std::string_view description, float width) {
    const auto& theme = frame.theme;
    // For the free-text place the kind comes out as 2 but is not used: that option is enabled
    // without looking at the channels, and no channel is chosen for it further down.
    const std::uint8_t kind = entity == EventEntity::stage ? 13 : 2;
    // A channel option needs at least one channel of its kind. Otherwise it is drawn muted, cannot
    // be clicked, and its description gives the reason.
    const bool enabled = entity == EventEntity::elsewhere ||
                         std::ranges::any_of(channels, [&](const EventChannel& c) { return c.kind == kind; });
    // The id is pushed around the row alone, so the three options, which share this code, do not
    // share one click target.
    ImGui::PushID(static_cast<int>(entity));
    const ui::Response row = ui::allocate({width, 54}, enabled ? ui::Sense::click : ui::Sense::hover);
    ImGui::PopID();
    const bool selected = form.entity == entity;
    auto& list = *ImGui::GetWindowDrawList();
    if (enabled && (selected || row.hovered)) list.AddRectFilled(row.min, row.max, col(selected ? kWarmVeil : kWarmGreyFaint), 8);
    if (enabled) ui::pointing_hand_on_hover(row);
    const ImVec2 radio{row.min.x + 18, row.min.y + 18};
    if (selected) {
        list.AddCircleFilled(radio, 9, col(kFixedAccent));
        list.AddCircleFilled(radio, 3.5f, col(kWhite));
    } else {
        list.AddCircle(radio, 9, col(enabled ? theme.interactive_normal : theme.interactive_muted), 0, 2);
    }
    const Color32 ink = enabled ? theme.header_primary : theme.interactive_muted;
    text_at(list, {row.min.x + 46, row.min.y + 18}, ui::Align2::center_center(), glyph, "icons", 15, ink);
    text_at(list, {row.min.x + 60, row.min.y + 18}, ui::Align2::left_center(), title, "bold", 15, ink);
    list.PushClipRect(row.min, row.max, true);
    text_at(list, {row.min.x + 38, row.min.y + 39}, ui::Align2::left_center(),
            enabled ? description : i18n::tr("There are no available channels."), "proportional", 13, theme.text_muted);
    list.PopClipRect();
    // A click on the option already selected is ignored, since going through here would throw away
    // the channel picked in the list below.
    if (enabled && row.clicked && !selected) {
        form.entity = entity;
        // The old channel belongs to another kind, so it is dropped before the first one of the
        // new kind is taken. For the free-text place the channel stays empty; the typed location
        // is kept either way, so switching back finds it again.
        form.channel.reset();
        if (entity != EventEntity::elsewhere)
            if (const auto first = std::ranges::find_if(channels, [&](const auto& c) { return c.kind == kind; });
                first != channels.end())
                form.channel = first->id;
    }
    ImGui::Dummy({width, 4});
}

// Draws the fields of the current step and writes edits straight into the form. Moving between
// steps is left to the caller, so a field keeps its value when the user goes back and forth.
void wizard_step(const NavFrame& frame, EventForm& form, const EventsPopupInputs& inputs, float width) {
    const auto& theme = frame.theme;
    switch (form.step) {
    case WizardStep::location:
        wizard_heading(theme, i18n::tr("Where is your event?"), i18n::tr("So no one gets lost on where to go."));
        location_option(frame, form, inputs.channels, EventEntity::stage, kStageGlyph, i18n::tr("Stage Channel"),
                        i18n::tr("For bigger audiences: speakers on stage, everyone else listens."), width);
        location_option(frame, form, inputs.channels, EventEntity::voice, kVoiceGlyph, i18n::tr("Voice Channel"),
                        i18n::tr("Hang out with voice, video, screen share and Re Vizo."), width);
        location_option(frame, form, inputs.channels, EventEntity::elsewhere, kPlaceGlyph, i18n::tr("Somewhere Else"),
                        i18n::tr("A text channel, an external link or an in-person place."), width);
        ImGui::Dummy({width, 14});
        if (form.entity == EventEntity::elsewhere) {
            form_label(theme, i18n::tr("Enter a location"), true, width);
            form_text_field(theme, form.location, i18n::tr("Add a location, link or something."), 100, "event_location",
                            false, width);
        } else {
            form_label(theme, i18n::tr("Select a channel"), true, width);
            // The kind passed here has to match the one location_option used when it chose the
            // first channel, 13 for stage and 2 for voice, or the list would not contain the
            // chosen entry.
            channel_picker(frame, form, inputs.channels, form.entity == EventEntity::stage ? 13 : 2, width);
        }
        return;
    case WizardStep::event_info:
        wizard_heading(theme, i18n::tr("What's your event about?"), i18n::tr("Fill in the details of your event."));
        form_label(theme, i18n::tr("Event Topic"), true, width);
        form_text_field(theme, form.topic, i18n::tr("What's your event?"), 100, "event_topic", false, width);
        ImGui::Dummy({width, 16});
        date_time_row(frame, "event_start", i18n::tr("Start Date"), form.start_date, i18n::tr("Start Time"),
                      form.start_minute, inputs.clock.hour24, width);
        // The end is asked for with a free-text place alone, the same case in which the validation
        // checks it and the request body carries it.
        if (form.entity == EventEntity::elsewhere) {
            ImGui::Dummy({width, 14});
            date_time_row(frame, "event_end", i18n::tr("End Date"), form.end_date, i18n::tr("End Time"), form.end_minute,
                          inputs.clock.hour24, width);
        }
        ImGui::Dummy({width, 16});
        form_label(theme, i18n::tr("Description"), false, width);
        form_text_field(theme, form.description,
                        i18n::tr("Tell people a little more about your event. Markdown, new lines and links work."), 1000,
                        "event_description", true, width);
        return;
    case WizardStep::review:
        wizard_heading(theme, i18n::tr("Here's a preview of your event."), i18n::tr("Check it over, then create it."));
        // The preview is rebuilt from the form on each pass and goes through the same card drawing
        // as the list, so both look alike.
        framed({16, 16}, width, [&] { event_card(theme, preview_card(form, inputs.channels, inputs.clock), width); },
               [&](ImDrawList& list, ImVec2 min, ImVec2 max) {
                   list.AddRectFilled(min, max, col(theme.bg_secondary), 10);
                   list.AddRect(min, max, col(theme.border), 10);
               });
        // This is the message of the last create request. It stays until Back or another attempt
        // clears it.
        if (form.error) {
            ImGui::Dummy({width, 12});
            ui::wrapped(*form.error, ui::family_font("proportional", 13), theme.danger);
        }
        return;
    }
}

void wizard(const NavFrame& frame, EventsPopup& popup, NavActions& actions, const EventsPopupInputs& inputs,
            float width) {
    // The form must exist: the wizard is drawn only after the caller has tested it. Nothing in
    // here empties it, so the reference stays valid to the end; cancelling goes through the
    // actions instead.
    EventForm& form = *popup.form;
    const auto& theme = frame.theme;
    auto& list = *ImGui::GetWindowDrawList();
    const ui::Response header = ui::allocate({width, 52}, ui::Sense::hover);
    // The width less a margin of 16 on each side and two gaps of 8, shared by three bars: at 500
    // that is 452 / 3, about 150.7 each.
    const float bar = (width - 32 - 16) / 3;
    const std::string_view labels[] = {i18n::tr("Location"), i18n::tr("Event Info"), i18n::tr("Review")};
    for (int i = 0; i < 3; ++i) {
        const float left = header.min.x + 16 + static_cast<float>(i) * (bar + 8);
        // The bars of finished steps stay filled along with the current one, while the label is
        // highlighted for the current step alone.
        const bool filled = i <= static_cast<int>(form.step);
        list.AddRectFilled({left, header.min.y + 16}, {left + bar, header.min.y + 20}, col(filled ? kFixedAccent : kStepGrey), 2);
        text_at(list, {left, header.min.y + 34}, ui::Align2::left_center(), labels[i], "proportional", 12.5f,
                i == static_cast<int>(form.step) ? theme.header_primary : theme.text_muted);
    }
    const float content = width - 32;
    ImGui::Indent(16);
    ImGui::Dummy({content, 8});
    wizard_step(frame, form, inputs, content);
    ImGui::Dummy({content, 20});
    // The check runs after the fields were drawn, so it sees what was typed in this very pass, and
    // the button below follows at once.
    const auto message = validate_event_form(form, form.step, inputs.clock);
    // On the location step a failing check shows no message; the disabled Next button is the sole
    // sign there.
    if (message && form.step != WizardStep::location) {
        ui::label(std::string(validation_text(*message)), ui::family_font("proportional", 12.5f), theme.text_muted);
        ImGui::Dummy({content, 8});
    }
    // Reserves the whole footer row and notes where the layout goes on. The buttons are then
    // placed into the row by absolute positions, and the cursor is set back to the noted place
    // afterwards.
    const ui::Response row = ui::allocate({content, 38}, ui::Sense::hover);
    const ImVec2 after = ImGui::GetCursorScreenPos();
    if (form.step != WizardStep::location) {
        ImGui::SetCursorScreenPos(row.min);
        const std::string_view back = i18n::tr("Back");
        if (fill_button(back, kWarmVeil, theme.header_primary, {fill_button_width(back, 80), 38}, !inputs.creating)) {
            // The enclosing test rules out the first step, so the number cannot drop below 0. The
            // old request error is cleared, as the form may change before the next attempt.
            form.step = static_cast<WizardStep>(static_cast<int>(form.step) - 1);
            form.error.reset();
        }
    }
    const bool review = form.step == WizardStep::review;
    const std::string_view primary = !review ? i18n::tr("Next") : inputs.creating ? i18n::tr("Creating…")
                                                                                   : i18n::tr("Create Event");
    // While creating, the button keeps the width of "Create Event" so it does not jump.
    const float primary_width =
        review ? std::max(fill_button_width(i18n::tr("Create Event"), 130), fill_button_width(primary, 130))
               : fill_button_width(primary, 96);
    ImGui::SetCursorScreenPos({row.max.x - primary_width, row.min.y});
    // One button serves all steps: it is disabled while the check has a message and while a
    // request is running, which also prevents a second request from a double click.
    if (fill_button(primary, kFixedAccent, kWhite, {primary_width, 38}, !message && !inputs.creating)) {
        if (review) {
            form.error.reset();
            // The request is handed over through the actions, not sent here. When no body can be
            // built, nothing is requested and the wizard stays on the review step.
            if (auto body = event_create_body(form, inputs.clock.zone)) actions.event_create_body = std::move(*body);
        } else {
            // Review was handled in the other branch, so this goes from 0 to 1 or from 1 to 2 and
            // no further.
            form.step = static_cast<WizardStep>(static_cast<int>(form.step) + 1);
        }
    }
    const std::string_view cancel = i18n::tr("Cancel");
    const float cancel_width = fill_button_width(cancel, 90);
    // Laid out from the right: the primary button first, then a gap of 8, then this one, so both
    // translated widths count. It stays enabled while a request is running.
    ImGui::SetCursorScreenPos({row.max.x - primary_width - 8 - cancel_width, row.min.y});
    if (fill_button(cancel, kWarmVeil, theme.header_primary, {cancel_width, 38}, true)) actions.close_events = true;
    ImGui::SetCursorScreenPos(after);
    ImGui::Dummy({content, 16});
    ImGui::Unindent(16);
}

}  // namespace

void draw_events_popup(const NavFrame& frame, NavPanelState& state, NavActions& actions,
                       const EventsPopupInputs& inputs) {
    // Draws nothing without pop-up state. Inside, the presence of a form decides between the list
    // and the wizard. Both report a wish to close through the actions.
    if (!state.events_popup) return;
    EventsPopup& popup = *state.events_popup;
    // Noted before drawing, because the list may create the form during this pass; the width and
    // the backdrop rule below then still go with the mode that was on screen.
    const bool wizard_open = popup.form.has_value();
    const float width = wizard_open ? 500 : 600;
    // This too has to be read before the dialog is drawn, since a click that closes an open
    // dropdown could already have cleared it by the time the backdrop is looked at.
    const bool list_was_open = ui::context().open_popup().has_value();
    const ui::ModalColours colours{.fill = col(frame.theme.token("bg_popup").value_or(frame.theme.bg_floating)),
                                   .border = col(frame.theme.border)};
    const bool backdrop = ui::modal_dialog_frame(kPopupId, colours, width, [&](float) {
        // With no vertical item spacing the empty items in the list and the wizard give the exact
        // gaps; any other value would add to each of them.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
        if (popup.form)
            wizard(frame, popup, actions, inputs, width);
        else
            event_list(frame, popup, actions, inputs, width);
        ImGui::PopStyleVar();
    });
    if (ui::escape_pressed()) actions.close_events = true;
    // A click outside while a dropdown was open is meant for the dropdown, so it does not count
    // for the pop-up.
    const bool backdrop_clicked = backdrop && !list_was_open;
    // The wizard ignores the backdrop, so a stray click does not discard a half-filled form;
    // Escape and Cancel still close it. The pass test skips the click that opened the pop-up:
    // opened in pass 10, it ignores the backdrop in passes 10 and 11 and reacts from 12 on.
    if (backdrop_clicked && !wizard_open && popup.opened_pass + 1 < ui::context().pass()) actions.close_events = true;
}

}  // namespace kestrava::nav
