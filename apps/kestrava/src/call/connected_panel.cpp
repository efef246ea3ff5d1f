/*
 * Draws the panel of the current call, its ping statistics pop-up and the strip that offers to
 * rejoin the last one. Drawing and acting are kept apart: the panel is painted from the call first
 * and gathers clicks, and the actions follow once it is done, since one of them ends the call.
 * Whether the pop-up is open is kept in the call itself, so it goes with the call. Layout is by
 * hand in screen coordinates, with ids fixed by name so that hover and click state carry from
 * frame to frame.
 */
#include "call/connected_panel.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "call/host.hpp"
#include "call/share_sources.hpp"
#include "call/streams.hpp"
#include "call/voice_call.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "solvane/src/plugins/ui_plugins.hpp"
#include "voice/audio/settings.hpp"

namespace kestrava::call {
namespace {

// The sizes are in the same units as the dock rectangle. The inset applies on both sides, so the
// panel is 12 narrower than the dock.
constexpr float kInset = 6.0f;
constexpr float kHeader = 44.0f;
constexpr float kTimerLine = 16.0f;
constexpr float kButtonRow = 32.0f;
constexpr ui::Color32 kGreen{76, 181, 155, 255};
constexpr ui::Color32 kYellow{240, 178, 50, 255};
constexpr ui::Color32 kRed{242, 63, 67, 255};
constexpr ui::Color32 kDivider{19, 18, 17, 31};
constexpr ui::Color32 kButtonHover{32, 30, 29, 51};
constexpr ui::Color32 kButtonOutline{6, 6, 6, 10};
constexpr ui::Color32 kStreamingRed{237, 66, 69, 255};
// The chart covers five minutes; older samples may still be in the call's list and count in the
// average.
constexpr std::chrono::seconds kChartWindow{300};
constexpr float kStatsWidth = 276.0f;

// Text wrapped at the pop-up's content width.
void stats_text(std::string_view text, float size, ui::Color32 colour) {
    // The text is a translation key, looked up here, so callers pass the marked source text.
    ui::galley_widget(ui::layout(std::string(i18n::tr(text)), ui::default_font(size), colour, kStatsWidth));
}


ui::Color32 status_colour(StatusColour colour) {
    switch (colour) {
    case StatusColour::green: return kGreen;
    case StatusColour::yellow: return kYellow;
    case StatusColour::red: return kRed;
    }
    // Reached only by a value outside the enumeration; it also keeps a return on every path.
    return kYellow;
}

// The timer line shows once the call has first connected.
bool timer_shown(call::Host& host) {
    const auto& call = host.voice_call().current;
    return call && call->connected && call->first_connected_at;
}

// In a server this reads "title / server name". A private call, or a server the store doesn't
// hold, gives "@title", and an unknown channel has an empty title.
std::string channel_link(call::Host& host, const CallState& call) {
    const auto& store = host.store();
    const auto channel = store.channels.find(call.channel);
    const std::string title = channel == store.channels.end() ? std::string() : store.channel_title(channel->second);
    if (call.guild)
        if (const auto guild = store.guilds.find(*call.guild); guild != store.guilds.end())
            return title + " / " + guild->second.name;
    return "@" + title;
}

// A square icon button centred at `centre`; `crossed` strikes the glyph through.
ui::Response square_button(const char* id, ImVec2 centre, std::string_view glyph, float size, bool crossed,
                           const style::Theme& theme, const std::string& tooltip) {
    // The button reaches 16 to each side of its centre, so it is 32 square.
    const ImVec2 min{centre.x - 16, centre.y - 16}, max{centre.x + 16, centre.y + 16};
    const auto r = ui::interact(min, max, ImGui::GetID(id), ui::Sense::click);
    auto& list = *ImGui::GetWindowDrawList();
    if (r.hovered) {
        ui::pointing_hand_on_hover(r);
        list.AddRectFilled(min, max, ui::imgui(theme.bg_hover), 6.0f);
    }
    const ui::Color32 colour = r.hovered ? theme.header_primary : theme.interactive_normal;
    ui::paint_text(list, centre, ui::Align2::center_center(), std::string(glyph), ui::family_font("icons", size), colour);
    // The stroke is drawn after the glyph, so it lies on top, and takes the same colour to follow
    // the hover state.
    if (crossed) list.AddLine({centre.x - 8, centre.y - 8}, {centre.x + 8, centre.y + 8}, ui::imgui(colour), 2.0f);
    ui::tooltip_text_on_hover(r, tooltip);
    return r;
}

// An icon glyph and its label centred as one group in the rectangle.
void paint_button_content(ImDrawList& list, ImVec2 min, ImVec2 max, std::string_view icon, const std::string& label,
                          ui::Color32 colour) {
    // Without a label the icon is centred alone; the gap kept for a label would push it to the
    // left.
    if (label.empty()) {
        ui::paint_text(list, {(min.x + max.x) / 2, (min.y + max.y) / 2}, ui::Align2::center_center(), std::string(icon),
                       ui::family_font("icons", 16.0f), colour);
        return;
    }
    const auto label_font = ui::default_font(13.5f);
    // The 24 is a 16-wide icon and a gap of 8. In a button from 0 to 120 with a label 50 wide, the
    // group is 74 and starts at 23: the icon is centred at 31 and the label runs from 47 to 97,
    // leaving 23 on the right.
    const float group = ui::measure(label, label_font).x + 24.0f;
    const float left = (min.x + max.x - group) / 2;
    const float cy = (min.y + max.y) / 2;
    ui::paint_text(list, {left + 8, cy}, ui::Align2::center_center(), std::string(icon), ui::family_font("icons", 16.0f),
                   colour);
    ui::paint_text(list, {left + 24, cy}, ui::Align2::left_center(), label, label_font, colour);
}

// How one button of the bottom row looks in this frame. The caller works out the colours and
// tooltip from the call's state; an empty label makes an icon-only button.
struct RowButton {
    ui::Color32 fill;
    ui::Color32 content;
    std::string_view icon;
    std::string label;
    std::string tooltip;
};

// Paints the button and returns whether it was clicked. With hover_fill off, the button keeps its
// own fill under the pointer, so a fill that carries meaning stays visible.
bool row_button(const char* id, ImVec2 min, ImVec2 max, const RowButton& button, bool hover_fill) {
    const auto r = ui::interact(min, max, ImGui::GetID(id), ui::Sense::click);
    auto& list = *ImGui::GetWindowDrawList();
    if (r.hovered) ui::pointing_hand_on_hover(r);
    list.AddRectFilled(min, max, ui::imgui(r.hovered && hover_fill ? kButtonHover : button.fill), 8.0f);
    list.AddRect(min, max, ui::imgui(kButtonOutline), 8.0f);
    paint_button_content(list, min, max, button.icon, button.label, button.content);
    ui::tooltip_text_on_hover(r, button.tooltip);
    return r.clicked;
}

// Draws lines at zero, half and full scale, with the numbers in the margin right of the plot. The
// scale is a divisor here, so it must not be zero.
void chart_grid(ImDrawList& list, const PlotRect& plot, float chart_right, std::uint32_t scale,
                const style::Theme& theme) {
    const auto font = ui::default_font(10.5f);
    const std::uint32_t values[] = {0, scale / 2, scale};
    for (const auto value : values) {
        // Screen y grows downwards, so values are taken off the bottom edge: with the plot from 10
        // to 82 and a scale of 100, the value 50 lies at 82 - 36 = 46.
        const float y = plot.bottom - static_cast<float>(value) / static_cast<float>(scale) * (plot.bottom - plot.top);
        list.AddLine({plot.left, y}, {plot.right, y}, ui::imgui(kDivider), 1.0f);
        ui::paint_text(list, {chart_right - 8, y}, ui::Align2::right_center(), std::to_string(value), font,
                       theme.text_muted);
    }
}

// The even local minutes of the last five minutes under the plot.
void paint_time_marks(ImDrawList& list, const PlotRect& plot, const style::Theme& theme) {
    // The marks name minutes on the clock, so they come from the local wall time and not from the
    // call's own clock.
    const auto local_now = i18n::local_wall_time(i18n::system_clock());
    for (const auto& mark : call::chart_time_marks(local_now, plot, i18n::uses_24_hour()))
        ui::paint_text(list, {mark.x, plot.bottom + 11}, ui::Align2::center_center(), mark.label,
                       ui::default_font(10.5f), theme.text_muted);
}

// Shades the area under the curve first and draws the line over it in a second pass, so no shade
// covers a piece of line. Both loops join neighbouring points and so do nothing with fewer than
// two.
void chart_line(ImDrawList& list, const std::vector<ChartPoint>& points, float bottom) {
    constexpr ImU32 kTransparent = 0;
    const ImU32 shade = ui::imgui({10, 45, 25, 70});
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto a = points[i - 1], b = points[i];
        // The reserve must match what is written: four corners and six indices for each segment.
        list.PrimReserve(6, 4);
        // Shapes share the font's texture, and its white pixel leaves the vertex colours as they
        // are.
        const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
        // Read after the reserve, which can start the numbering anew, and before the writes, which
        // advance it.
        const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
        list.PrimWriteVtx({a.x, a.y}, uv, shade);
        list.PrimWriteVtx({b.x, b.y}, uv, shade);
        // The lower corners are transparent, so the shade fades out from the curve to the bottom
        // of the plot.
        list.PrimWriteVtx({b.x, bottom}, uv, kTransparent);
        list.PrimWriteVtx({a.x, bottom}, uv, kTransparent);
        // Two triangles, 0-1-2 and 0-2-3, make up the segment's four-cornered area.
        for (const int k : {0, 1, 2, 0, 2, 3}) list.PrimWriteIdx(static_cast<ImDrawIdx>(base + k));
    }
    for (std::size_t i = 1; i < points.size(); ++i)
        list.AddLine({points[i - 1].x, points[i - 1].y}, {points[i].x, points[i].y}, ui::imgui(kGreen), 2.0f);
}

// Paints the chart from the call's samples. Grid and curve get the same scale and plot rectangle;
// otherwise the numbers at the edge would not fit the line.
void ping_chart(const CallState& call, Instant now, const style::Theme& theme) {
    const auto r = ui::allocate({kStatsWidth, 104.0f}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(theme.bg_tertiary), 8.0f);
    // The plot leaves room on the right for the grid's numbers and below for the time marks: of
    // 276 × 104, it keeps 236 × 72.
    const PlotRect plot{r.min.x + 10, r.min.y + 10, r.max.x - 30, r.max.y - 22};
    const auto scale = chart_scale(call.pings);
    chart_grid(list, plot, r.max.x, scale, theme);
    paint_time_marks(list, plot, theme);
    const auto points = ping_chart_points(call.pings, now, kChartWindow, plot, scale);
    // With no points to show, the grid stays and a text takes the place of the curve.
    if (points.empty()) {
        ui::paint_box_label(list, {plot.left, plot.top}, {plot.right, plot.bottom}, std::string(i18n::tr("Measuring…")),
                            ui::default_font(12.0f), theme.text_muted, 4);
        return;
    }
    // A single sample has no line yet and shows as the dot alone.
    if (points.size() > 1) chart_line(list, points, plot.bottom);
    list.AddCircleFilled({points.back().x, points.back().y}, 3.0f, ui::imgui(kGreen));
}

// Writes a translated name and its value on one line. A missing value shows as a dash, which keeps
// it apart from a measured 0 ms.
void stat_row(const char* name, std::optional<std::uint64_t> value, const style::Theme& theme) {
    ui::label(i18n::tr_args("{name}:", {{"name", std::string(i18n::tr(std::string_view(name)))}}),
              ui::default_font(14.0f), theme.text_muted);
    ImGui::SameLine(0, 4);
    ui::label(value ? i18n::tr_args("{ms} ms", {{"ms", *value}}) : std::string("–"), ui::default_font(14.0f),
              theme.text_normal);
}

void stats_content(call::Host& host, const CallState& call, const style::Theme& theme) {
    // Popped at the end of the function; a return in between would leave the style stack
    // unbalanced.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {4, 2});
    ping_chart(call, host.now(), theme);
    ImGui::Dummy({0, 10});
    std::string title = call.server ? server_label(call.server->endpoint) : std::string();
    // Covers both a call without a server yet and an endpoint that yields no label.
    if (title.empty()) title = i18n::tr("Voice server");
    ui::label(title, ui::family_font("bold", 15.0f), theme.header_primary);
    ImGui::Dummy({0, 2});
    std::optional<std::uint64_t> average;
    // The check avoids a division by zero and leaves the value empty. The division drops the
    // fraction: 40, 45, 50 and 52 add up to 187 and give 46.
    if (!call.pings.empty())
        average = std::accumulate(call.pings.begin(), call.pings.end(), std::uint64_t{0},
                                  [](std::uint64_t sum, const PingSample& s) { return sum + s.ms; }) /
                  call.pings.size();
    stat_row(i18n::marked("Average ping"), average, theme);
    stat_row(i18n::marked("Last ping"), call.last_ping, theme);
    ImGui::Dummy({0, 6});
    stats_text(i18n::marked("You may notice delayed audio at 250 ms or higher. If it doesn't settle, disconnect and join again."),
               12.0f, theme.text_muted);
    ImGui::Dummy({0, 8});
    // The line goes into the draw list and takes no space in the layout; the filler after it moves
    // the next text down.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(at, {at.x + kStatsWidth, at.y}, ui::imgui(kDivider), 1.0f);
    ImGui::Dummy({kStatsWidth, 9});
    // End-to-end encryption is claimed only while the engine reports DAVE media.
    const bool secure = call.connected && host.voice_call().encrypted();
    const ui::Color32 colour = secure ? kGreen : theme.text_muted;
    ui::label("\uE72E", ui::family_font("icons", 13.0f), colour);
    ImGui::SameLine(0, 6);
    // Three states share these texts: encrypted, connected without encryption, and not connected
    // yet. The paragraph below uses the same order, so heading and body must change together.
    const char* heading = secure ? i18n::marked("Secure Connection")
                          : call.connected ? i18n::marked("Not end-to-end encrypted")
                                           : i18n::marked("Securing connection…");
    ui::label(std::string(i18n::tr(std::string_view(heading))), ui::default_font(13.0f), colour);
    const char* body = secure ? i18n::marked("End-to-end encrypted (DAVE): only people in the call can hear it.")
                       : call.connected
                           ? i18n::marked("This call isn't end-to-end encrypted: the voice server could hear it.")
                           : i18n::marked("Setting up end-to-end encryption (DAVE).");
    stats_text(body, 12.0f, theme.text_muted);
    ImGui::PopStyleVar();
}

// The pop-up above the panel, in the foreground; whether the pointer is over it.
bool stats_popup(call::Host& host, const CallState& call, const style::Theme& theme, ImVec2 anchor) {
    constexpr float kPadding = 12.0f;
    ui::AreaOptions options;
    // The pop-up keeps its place at the anchor instead of being pushed back into the window.
    options.constrain_to_screen = false;
    // The anchor is the lower left corner, so the pop-up grows upwards as its content gets taller.
    options.pivot = {0, 1};
    const auto area = ui::area("##call_stats", anchor, options, [&] {
        auto& list = *ImGui::GetWindowDrawList();
        // The background needs the content's size, known only after drawing it. So the content
        // goes into channel 1 first, the background into channel 0, and the merge puts channel 0
        // underneath.
        list.ChannelsSplit(2);
        list.ChannelsSetCurrent(1);
        const ImVec2 start = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos({start.x + kPadding, start.y + kPadding});
        ImGui::BeginGroup();
        stats_content(host, call, theme);
        ImGui::EndGroup();
        const ImVec2 end{ImGui::GetItemRectMax().x + kPadding, ImGui::GetItemRectMax().y + kPadding};
        // The group covers only the content. This filler ends exactly at the outer corner, so the
        // right and bottom padding belong to the area too.
        ImGui::SetCursorScreenPos({end.x - kPadding, end.y - kPadding});
        ImGui::Dummy({kPadding, kPadding});
        list.ChannelsSetCurrent(0);
        // A shadow, the same shape moved down by 6; the background painted next covers all but its
        // lower edge.
        list.AddRectFilled({start.x, start.y + 6}, {end.x, end.y + 6}, ui::imgui({0, 0, 0, 120}), 10.0f);
        list.AddRectFilled(start, end, ui::imgui(theme.bg_floating), 10.0f);
        list.AddRect(start, end, ui::imgui(kDivider), 10.0f);
        list.ChannelsMerge();
    });
    // The caller uses this to tell a press inside the pop-up from one that should close it.
    return area.contains(ImGui::GetIO().MousePos);
}

// What was clicked in one frame. It is filled while drawing and acted on afterwards, so the call
// isn't changed or ended while the panel still reads it.
struct PanelClicks {
    bool state_line = false;
    bool channel = false;
    bool camera = false;
    bool stream = false;
    std::optional<ImVec4> soundboard;  // the button's rectangle when clicked
    bool isolation = false;
    bool disconnect = false;
    // Kept whole, not just as a click, because its rectangle is needed later to decide whether a
    // press closes the pop-up.
    ui::Response state_hit{};
};

// Paints the panel from the top down: state line, channel link with the two square buttons, timer
// line if shown, then the button row. It changes nothing in the call and returns the clicks.
PanelClicks draw_panel(call::Host& host, const CallState& call, const style::Theme& theme, ImVec2 origin, float width) {
    PanelClicks clicks;
    auto& list = *ImGui::GetWindowDrawList();
    const float x0 = origin.x, y0 = origin.y, x1 = origin.x + width, y1 = y0 + kHeader;
    // Connected, but no sound can go either way until an audio device opens.
    const bool no_device = call.connected && voice::audio::NO_AUDIO_DEVICE.load(std::memory_order_relaxed);
    // A missing sound device replaces the connection's own status, but only once connected; before
    // that the connection's progress is shown.
    const auto status = no_device ? StatusLine{i18n::marked("No Sound Device"), StatusColour::red} : status_line(call);
    const std::string state_text(i18n::tr(std::string_view(status.text)));
    const auto bold = ui::family_font("bold", 14.0f);
    const float w = ui::measure(state_text, bold).x;
    // The hit area follows the text: it starts 24 in and the area ends 6 after it, so a text 100
    // wide gives an area 130 wide.
    clicks.state_hit = ui::interact({x0, y0 + 1}, {x0 + w + 30, y0 + 23}, ImGui::GetID("##call_state"), ui::Sense::click);
    if (clicks.state_hit.hovered) ui::pointing_hand_on_hover(clicks.state_hit);
    if (clicks.state_hit.hovered || call.stats_open)
        list.AddRectFilled(clicks.state_hit.min, clicks.state_hit.max, ui::imgui(theme.bg_hover), 4.0f);
    const auto colour = status_colour(status.colour);
    ui::paint_text(list, {x0 + 12, y0 + 12}, ui::Align2::center_center(), "\uEC3B", ui::family_font("icons", 13.0f),
                   colour);
    ui::paint_text(list, {x0 + 24, y0 + 12}, ui::Align2::left_center(), state_text, bold, colour);
    // While the pop-up is open no tooltip is shown, since it would lie over the figures.
    if (no_device && !call.stats_open)
        ui::tooltip_text_on_hover(
            clicks.state_hit,
            std::string(i18n::tr("No microphone or speaker could be opened. Is a sound server running? The call opens one as soon as it appears.")));
    else if (!call.stats_open)
        ui::tooltip_text_on_hover(clicks.state_hit, call.last_ping ? i18n::tr_args("{ms} ms", {{"ms", *call.last_ping}})
                                                                   : std::string(i18n::tr("Measuring ping…")));
    clicks.state_line = clicks.state_hit.clicked;

    // The link ends 76 before the right edge. The isolation button starts at 68 before it, which
    // leaves a gap of 8.
    const ImVec2 link_min{x0, y0 + 24}, link_max{x1 - 76, y1};
    const auto link = ui::interact(link_min, link_max, ImGui::GetID("##call_channel"), ui::Sense::click);
    if (link.hovered) ui::pointing_hand_on_hover(link);
    const auto link_colour = link.hovered ? theme.interactive_hover : theme.text_muted;
    // A long title is cut off at the link's edge instead of running under the buttons.
    list.PushClipRect(link_min, link_max, true);
    const auto drawn = ui::paint_text(list, {x0 + 6, (link_min.y + link_max.y) / 2}, ui::Align2::left_center(),
                                      channel_link(host, call), ui::default_font(12.5f), link_colour);
    // The underline uses the rectangle of the text as drawn, so it is as long as the text and not
    // as the clickable area.
    if (link.hovered) list.AddLine({drawn.x, drawn.w - 1}, {drawn.z, drawn.w - 1}, ui::imgui(link_colour), 1.0f);
    list.PopClipRect();
    ui::tooltip_text_on_hover(link, std::string(i18n::tr("Open the call")));
    clicks.channel = link.clicked;

    // The glyph is struck through while isolation is off, and the tooltip names both the present
    // state and what a click does.
    const bool isolation = host.voice_prefs().voice_isolation;
    clicks.isolation = square_button("##call_isolation", {x1 - 52, y0 + 22}, "\uF61F", 16.0f, !isolation, theme,
                                     std::string(isolation ? i18n::tr("Voice Isolation: on (click for Studio, no processing)")
                                                           : i18n::tr("Voice Isolation: off (click to cut background noise)")))
                           .clicked;
    clicks.disconnect =
        square_button("##call_disconnect", {x1 - 18, y0 + 22}, "\uE778", 17.0f, false, theme,
                      std::string(i18n::tr("Disconnect")))
            .clicked;
    // The call is about to end, so the rest of the panel is left out and no other click from this
    // frame is reported.
    if (clicks.disconnect) return clicks;

    float y = y1;
    if (host.call_timer_plugin() && timer_shown(host)) {
        // A start later than the frame's time counts as zero; a negative number would turn into a
        // huge one in the unsigned cast below.
        const auto elapsed = host.now() > *call.first_connected_at
                                 ? std::chrono::duration_cast<std::chrono::seconds>(host.now() - *call.first_connected_at)
                                       .count()
                                 : 0;
        ui::paint_text(list, {x0 + 6, y + kTimerLine / 2}, ui::Align2::left_center(),
                       i18n::tr_args("Connected for {time}", {{"time", solvane::plugins::ui_plugins::call_time(static_cast<std::uint64_t>(elapsed), host.call_timer_words())}}),
                       {12.0f, ui::FontFamily::monospace()}, theme.text_muted);
        // The rows below move down by the timer's height only when it is shown.
        y += kTimerLine;
        host.request_frame_after(std::chrono::milliseconds(1000));  // the time advances while nothing else happens
    }
    y += 7;
    const bool ready = call.connected;
    // Camera and Stream share the row left of the square soundboard button.
    const float sound_x0 = x1 - kButtonRow;
    // With x0 = 0 and x1 = 300 the soundboard starts at 268 and half is 126: Camera takes 0 to
    // 126, Stream 134 to 260, with gaps of 8.
    const float half = (sound_x0 - 8 - x0 - 8) / 2;
    const auto rest = ui::dimmed(theme.bg_tertiary, 0.6f);
    const bool camera_on = host.call().video.own_camera != nullptr;
    const bool pending = host.voice_call().camera_pending;
    // White marks a button that is on; otherwise the text is muted until the call has connected.
    const auto content = [&](bool on) { return on ? ui::Color32::white() : ready ? theme.header_primary : theme.text_muted; };
    RowButton camera{.fill = camera_on ? kGreen : pending ? kButtonHover : rest,
                     .content = content(camera_on),
                     .icon = "\uE714",
                     .label = std::string(i18n::tr("Camera")),
                     .tooltip = std::string(i18n::tr(camera_on ? i18n::marked("Turn Off Camera")
                                                     : pending ? i18n::marked("Starting your camera…")
                                                     : ready   ? i18n::marked("Turn On Camera")
                                                               : i18n::marked("Turn On Camera (once you're connected)")))};
    // The button is painted and shows its tooltip before the connection is up, but its click
    // counts only once connected.
    clicks.camera = row_button("##call_camera", {x0, y}, {x0 + half, y + kButtonRow}, camera, true) && ready;
    const bool streaming = host.call().hosts.own_stream.has_value();
    RowButton stream{.fill = streaming ? kStreamingRed : rest,
                     .content = content(streaming),
                     .icon = "\uE7F4",
                     .label = std::string(i18n::tr("Stream")),
                     .tooltip = std::string(i18n::tr(streaming ? i18n::marked("Stop Streaming")
                                                     : ready   ? i18n::marked("Share Your Screen")
                                                               : i18n::marked("Share Your Screen (once you're connected)")))};
    // Hover colouring is off while streaming, so the red stays under the pointer.
    clicks.stream = row_button("##call_stream", {x0 + half + 8, y}, {sound_x0 - 8, y + kButtonRow}, stream, !streaming);
    RowButton sound{.fill = rest,
                    .content = content(false),
                    .icon = "\uE8D6",
                    .label = {},
                    .tooltip = std::string(i18n::tr("Soundboard"))};
    if (row_button("##call_soundboard", {sound_x0, y}, {x1, y + kButtonRow}, sound, true))
        clicks.soundboard = ImVec4{sound_x0, y, x1, y + kButtonRow};
    return clicks;
}


}  // namespace

// Draws the panel, then carries out the clicks. Returns false when there is no call, and true
// whenever the panel was drawn, even if the call was left in the same frame.
bool connected_panel(call::Host& host, const style::Theme& theme, const layout::Rect& dock) {
    if (!host.voice_call().current) return false;
    const ImVec2 origin{dock.x0 + kInset, dock.y0 + kInset};
    const auto clicks = draw_panel(host, *host.voice_call().current, theme, origin, dock.width() - 2 * kInset);
    if (clicks.isolation) {
        host.voice_prefs().voice_isolation = !host.voice_prefs().voice_isolation;
        // The switch takes effect in the preferences at once; saving goes through an optional hook
        // and is skipped when none is set.
        if (const auto& save = host.call().interface.save_voice_prefs) save(host.voice_prefs());
    }
    // Handled before the other actions and left at once, because the code below reads the current
    // call, which is gone after leaving.
    if (clicks.disconnect) {
        leave_voice(host);
        return true;
    }
    if (clicks.stream) {
        // The same button stops a running stream or opens the picker; what it does depends on the
        // stream's state now, not on the colour painted.
        if (host.call().hosts.own_stream) stop_streaming(host);
        else open_share_picker(host);
    }
    if (clicks.camera) toggle_camera(host);
    if (clicks.soundboard)
        if (const auto& open = host.call().interface.open_soundboard)
            open(clicks.soundboard->x, clicks.soundboard->y, clicks.soundboard->z, clicks.soundboard->w);
    auto& call = *host.voice_call().current;
    if (clicks.channel) {
        host.select_guild(call.guild);
        host.select_channel(call.channel);
    }
    // Toggled before the pop-up is drawn, so it appears or disappears in the frame of the click.
    if (clicks.state_line) call.stats_open = !call.stats_open;
    if (!call.stats_open) return true;
    // Taking off 6 undoes the inset on the left; taking off 14 puts the pop-up's lower edge 8
    // above the dock.
    const bool inside = stats_popup(host, call, theme, {origin.x - 6, origin.y - 14});
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    // A press on the state line is left to its own toggle. If it closed the pop-up here, the click
    // that follows would open it again.
    const bool on_state_line = clicks.state_hit.contains(ImGui::GetIO().MousePos);
    // The pop-up has been drawn by now, so closing it shows from the next frame on.
    if (ui::escape_pressed() || (pressed && !inside && !on_state_line)) call.stats_open = false;
    return true;
}

// Paints the strip and reports which of its two buttons was clicked; the caller does the
// reconnecting or dismissing.
RejoinClicks rejoin_offer(const style::Theme& theme, const layout::Rect& rect) {
    RejoinClicks clicks;
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled({rect.x0, rect.y0}, {rect.x1, rect.y1}, ui::imgui(theme.notice_bg));
    list.AddLine({rect.x0, rect.y0 + 0.5f}, {rect.x1, rect.y0 + 0.5f}, ui::imgui(kDivider), 1.0f);
    list.AddLine({rect.x0 + 0.5f, rect.y0}, {rect.x0 + 0.5f, rect.y1}, ui::imgui(kDivider), 1.0f);
    const auto font = ui::family_font("medium", 14.0f);
    const std::string message(i18n::tr("You were in a voice channel last time you left Kestrava."));
    const std::string label(i18n::tr("Reconnect"));
    const float message_width = ui::measure(message, font).x;
    // The 22 gives 11 on each side of the label; rounding keeps the width whole.
    const float button_width = std::round(ui::measure(label, font).x + 22);
    const float group = message_width + 10 + button_width;
    // Message and button are centred as one group, with 28 kept free on the right. From 0 to 800 a
    // group of 500 starts at 138.5; from 0 to 400 the sum gives -61.5 and the start stays at 5.
    const float left = std::max(rect.x0 + 5, (rect.x0 + 5 + rect.x1 - 28 - group) / 2);
    const float cy = (rect.y0 + rect.y1) / 2;
    ui::paint_text(list, {left, cy}, ui::Align2::left_center(), message, font, theme.notice_text);
    const ImVec2 button_min{left + message_width + 10, cy - 12}, button_max{button_min.x + button_width, cy + 12};
    const auto button = ui::interact(button_min, button_max, ImGui::GetID("##rejoin_reconnect"), ui::Sense::click);
    if (button.hovered) {
        ui::pointing_hand_on_hover(button);
        list.AddRectFilled(button_min, button_max, ui::imgui(theme.bg_hover), 3.0f);
    }
    list.AddRect(button_min, button_max, ui::imgui(theme.notice_text), 3.0f);
    ui::paint_box_label(list, button_min, button_max, label, font, theme.notice_text, 6);
    clicks.reconnect = button.clicked;
    // The clickable square is 36 wide and high, larger than the glyph, and sits in the top right
    // corner whatever the strip's height.
    const auto dismiss = ui::interact({rect.x1 - 36, rect.y0}, {rect.x1, rect.y0 + 36},
                                      ImGui::GetID("##rejoin_dismiss"), ui::Sense::click);
    if (dismiss.hovered) ui::pointing_hand_on_hover(dismiss);
    ui::paint_text(list, dismiss.center(), ui::Align2::center_center(), "\uE711", ui::family_font("icons", 18.0f),
                   theme.notice_text);
    ui::tooltip_text_on_hover(dismiss, std::string(i18n::tr("Dismiss")));
    clicks.dismiss = dismiss.clicked;
    return clicks;
}

}  // namespace kestrava::call
