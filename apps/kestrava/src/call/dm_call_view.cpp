/*
 * Draws a private call every frame, as a strip above the conversation and as a window for an
 * incoming call. dm_call_view gathers who is in the call and who is being rung, shows a stream,
 * the video grid or the avatar row, and fills the bottom 76 points with the control bar or the
 * join buttons. incoming_call_step asks incoming_call what rings and draws incoming_call_popup for
 * it. Sizes and wording come from functions that work on plain values, apart from the drawing.
 * Clicks are gathered while painting and acted on afterwards, and a redraw flag travels up so that
 * the outermost function can request the next frame.
 */
#include "call/dm_call_view.hpp"

#include <imgui/imgui.h>

#include <algorithm>

#include "call/host.hpp"
#include "call/call_menu.hpp"
#include "call/call_paint.hpp"
#include "call/control_bar.hpp"
#include "call/stream_header.hpp"
#include "call/stream_viewer.hpp"
#include "call/voice_call.hpp"
#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "style/theme.hpp"
#include "ui/animate.hpp"
#include "ui/animation_switches.hpp"
#include "ui/avatar.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "solvane/src/plugins/ui_plugins.hpp"

namespace kestrava::call_ui {
namespace {

constexpr ui::Color32 kSeparator{19, 18, 17, 31};
constexpr ui::Color32 kJoinFill{76, 181, 155, 255}, kJoinHover{67, 159, 136, 255};
constexpr ui::Color32 kDeclineFill{210, 45, 57, 255}, kDeclineHover{179, 38, 48, 255};

enum class Presence { in_call, ringing, absent };

struct Person {
    Id id{};
    std::optional<discord::model::User> user{};
    Presence presence = Presence::absent;
};

// An empty global name counts as none, so the username stands in for it.
std::string person_name(const std::optional<discord::model::User>& user) {
    if (!user) return "?";
    if (user->global_name && !user->global_name->empty()) return *user->global_name;
    return user->username;
}

// Builds the row in a fixed order: the own user, then the channel's recipients, then participants
// who are neither. The listed check keeps a person from appearing twice when the sources overlap.
std::vector<Person> people_of(call::Host& host, Id channel, const std::vector<Id>& participants, const std::vector<Id>& ringing,
                              bool in_call) {
    const Store& store = host.store();
    std::vector<Person> people;
    const auto listed = [&](Id id) { return std::ranges::any_of(people, [&](const Person& p) { return p.id == id; }); };
    const auto add = [&](Id id, std::optional<discord::model::User> user) {
        // The own user counts as joined as soon as in_call is set, even if the participant list
        // does not hold them yet. Joined is tested before rung, so an id in both lists shows as in
        // the call.
        const bool joined = (in_call && store.my_id() == id) || std::ranges::find(participants, id) != participants.end();
        const bool rung = std::ranges::find(ringing, id) != ringing.end();
        people.push_back({id, std::move(user), joined ? Presence::in_call : rung ? Presence::ringing : Presence::absent});
    };
    if (store.me) add(store.me->id, *store.me);
    if (const auto found = store.channels.find(channel); found != store.channels.end())
        for (const auto& recipient : found->second.recipients)
            if (!listed(recipient.id)) add(recipient.id, recipient);
    // A participant without a user record still gets a place; the name becomes "?" and a plain
    // click on the avatar does nothing.
    for (const Id id : participants)
        if (!listed(id)) {
            const auto user = store.users.find(id);
            add(id, user == store.users.end() ? std::nullopt : std::optional(user->second));
        }
    return people;
}

// A click on an avatar, kept until the row is painted. For the menu, at is the pointer; for the
// popout it is a point beside the avatar.
struct Request {
    Id user{};
    ImVec2 at{};
    bool menu = false;
};

// The black disc shows 2 points past the grey one and so forms a rim that sets the badge off from
// the avatar.
void paint_badge(ImDrawList& list, ImVec2 at, bool deafened) {
    list.AddCircleFilled(at, 12, ui::imgui({0, 0, 0, 255}), 24);
    list.AddCircleFilled(at, 10, ui::imgui({43, 45, 49, 255}), 24);
    ui::paint_icon_glyph(list, at, deafened ? "\U000F100F" : "\uF781", 11, {242, 63, 67, 255});
}

// The avatars, their rings, veils and badges; the last click of the frame.
std::optional<Request> avatar_row_view(call::Host& host, Box strip, Id channel, const std::vector<Person>& people,
                                       bool& redraw) {
    auto& list = *ImGui::GetWindowDrawList();
    const AvatarRow row = avatar_row(strip, people.size());
    const float r = row.size / 2;
    const auto& current = host.voice_call().current;
    std::optional<Request> request;
    float x = row.left;
    for (const Person& person : people) {
        const ImVec2 min{x, row.top}, max{x + row.size, row.top + row.size};
        const ImVec2 c{x + r, row.top + r};
        // The ripple is painted before the avatar so that it lies beneath it.
        if (person.presence == Presence::ringing) redraw |= paint_ringing_ripple(list, c, r);
        const std::string name = person_name(person.user);
        ui::avatar(list, min, max, person.user ? std::optional(person.user->avatar_or_default(256)) : std::nullopt, name);
        bool speaking = false;
        // Speaking is read from the call the own user is in, so without a current call no ring
        // lights up. People not in the call get a dark veil instead, lighter while they ring (110)
        // than when absent (170).
        if (person.presence == Presence::in_call) speaking = current && current->speaking.contains(person.id.get());
        else list.AddCircleFilled(c, r + 0.5f, ui::imgui({0, 0, 0, static_cast<std::uint8_t>(person.presence == Presence::ringing ? 110 : 170)}), 48);
        const std::string key = std::to_string(person.id.get());
        // The animation is stepped for silent people too, so that the ring fades out after speech
        // instead of vanishing. Its key holds the user id, which keeps each fade with its person
        // when the row's order changes.
        const float level = ui::animation::reduced_motion()
                                ? (speaking ? 1.0f : 0.0f)
                                : ui::animate_bool(ImGui::GetID(("dm_call_speaking" + key).c_str()), speaking, 0.12f);
        if (level > 0) list.AddCircle(c, r + 3, ui::imgui(ui::dimmed(kSpeakingGreen, level)), 48, 2);
        if (person.presence == Presence::in_call) {
            bool muted = false, deafened = false;
            // The own flags come from the preferences and other people's from the store. Deafened
            // counts as muted here, but the badge shows the deafened glyph when both hold.
            if (host.store().my_id() == person.id) {
                muted = host.prefs().self_mute || host.prefs().self_deaf;
                deafened = host.prefs().self_deaf;
            } else {
                const auto flags = host.store().voice_flags(channel, person.id);
                muted = flags.muted, deafened = flags.deafened;
            }
            if (muted || deafened) paint_badge(list, {x + row.size - 8, row.top + row.size - 8}, deafened);
        }
        const auto hit = ui::interact(min, max, ImGui::GetID(("dm_call_person" + key).c_str()), ui::Sense::click);
        ui::pointing_hand_on_hover(hit);
        const std::string tip = person.presence == Presence::in_call ? name
                                : person.presence == Presence::ringing ? i18n::tr_args("{name} (ringing…)", {{"name", name}})
                                                                       : i18n::tr_args("{name} (not in the call)", {{"name", name}});
        ui::tooltip_text_on_hover(hit, tip);
        // The popout needs a user record, while the menu needs the person to be in the call. A
        // later hit in the loop replaces an earlier one, so at most one request leaves the row.
        if (hit.clicked && person.user) request = Request{person.id, {x + row.size + 12, row.top}, false};
        if (hit.secondary_clicked && person.presence == Presence::in_call) {
            ImVec2 at = ImGui::GetIO().MousePos;
            // ImGui reports an invalid position when there is no mouse, so the menu falls back to
            // the avatar's centre.
            if (!ImGui::IsMousePosValid(&at)) at = c;
            request = Request{person.id, at, true};
        }
        x += row.size + row.gap;
    }
    return request;
}

// Takes the untranslated label and translates it here. The id is hashed in the current window's
// scope, so two buttons drawn there need different ids.
bool strip_button(const char* id, Box box, ui::Color32 fill, ui::Color32 hover, std::string_view label) {
    const auto r = ui::interact({box.x0, box.y0}, {box.x1, box.y1}, ImGui::GetID(id), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled({box.x0, box.y0}, {box.x1, box.y1}, ui::imgui(r.hovered ? hover : fill), 8);
    ui::paint_box_label(list, {box.x0, box.y0}, {box.x1, box.y1}, std::string(i18n::tr(label)), ui::family_font("bold", 14),
                        ui::Color32::white(), 8);
    return r.clicked;
}

}  // namespace

// With a strip 600 wide and 300 high and 3 people, avail is 576, the size is capped at 80 and the
// gap at 32, so the row is 304 wide and starts at 148, with its top at 72. The 76 taken off the
// height is the band of controls below.
AvatarRow avatar_row(Box strip, std::size_t people) {
    // An empty list is laid out as one person, which keeps the divisions by n valid.
    const auto n = static_cast<float>(std::max<std::size_t>(1, people));
    const float avail = std::max(strip.x1 - strip.x0 - 24, 32.0f);
    // The height suggests 48 to 80 points and the width may force less, down to 24. Ten people in
    // 576 points get (576 - 72) / 10 = 50.4, which leaves exactly the smallest gap of 8 between
    // them.
    const float size = std::min(std::clamp((strip.y1 - 76 - strip.y0) / 2, 48.0f, 80.0f),
                                std::max(24.0f, (avail - 8 * (n - 1)) / n));
    const float gap = n == 1 ? 32 : std::clamp((avail - n * size) / (n - 1), 8.0f, 32.0f);
    const float cx = (strip.x0 + strip.x1) / 2;
    return {size, gap, cx - (n * size + (n - 1) * gap) / 2, (strip.y0 + strip.y1 - 76) / 2 - size / 2};
}

// The order of the tests is the priority. Calling gives way to the timer once one other person has
// joined, even if more are still being rung. Negative seconds are raised to 0 first, as the cast
// to unsigned would turn them into a huge number.
std::string dm_status(const StatusInputs& in) {
    if (!in.in_call) return in.own_rung ? std::string(i18n::tr("Incoming Call…")) : std::string();
    if (!in.connected) return std::string(i18n::tr("Connecting…"));
    if (in.others_rung && !in.others_joined) return std::string(i18n::tr("Calling…"));
    if (!in.seconds_connected) return {};
    return solvane::plugins::ui_plugins::call_time(static_cast<std::uint64_t>(std::max(0LL, *in.seconds_connected)), false);
}

// Each button is 112 by 38, centred in the bottom 76 points. In a strip 600 wide, Join spans 182
// to 294 and Decline 306 to 418; Join alone spans 244 to 356.
JoinButtons join_buttons(Box strip, bool offer_decline) {
    const float cx = (strip.x0 + strip.x1) / 2, cy = strip.y1 - 38;
    JoinButtons out;
    out.join = offer_decline ? Box{cx - 118, cy - 19, cx - 6, cy + 19} : Box{cx - 56, cy - 19, cx + 56, cy + 19};
    if (offer_decline) out.decline = Box{cx + 6, cy - 19, cx + 118, cy + 19};
    return out;
}

// Clearing the declined mark lets the strip offer Decline again if this channel rings later. The
// current call is read after join_voice, and the view stays where it is if there is none.
void join_from_prompt(call::Host& host, Id channel) {
    host.voice_call().declined_calls.erase(channel);
    call::join_voice(host, channel);
    if (const auto& current = host.voice_call().current) host.select_channel(current->guild, current->channel);
}

void dm_call_view(call::Host& host, const style::Theme& theme, Box strip, Id channel) {
    auto& list = *ImGui::GetWindowDrawList();
    const Store& store = host.store();
    const auto& state = host.voice_call();
    // True for this channel alone: during a call elsewhere the strip shows its join buttons. The
    // later reads through state.current rely on this test.
    const bool in_call = state.current && state.current->channel == channel;
    const bool video = call::channel_has_video(host, channel);
    std::vector<Id> participants;
    if (const auto found = store.voice_channel_users.find(channel); found != store.voice_channel_users.end())
        participants = found->second;
    std::vector<Id> ringing;
    if (const auto found = state.dm_calls.find(channel); found != state.dm_calls.end()) ringing = found->second;
    const auto me = store.my_id();
    bool redraw = false;

    // The first watched stream is the default and the focused one replaces it. The channel is
    // checked after that choice, so a chosen stream from another channel leaves no stream here and
    // the grid is used.
    const auto& watched = host.call().hosts.watched_streams;
    const hosts::WatchedStream* shown_stream = nullptr;
    if (in_call && !watched.empty()) {
        shown_stream = &watched.front();
        for (const auto& s : watched)
            if (state.focus.stream == s.streamer) shown_stream = &s;
        if (shown_stream->channel_id != channel.get()) shown_stream = nullptr;
    }
    if (video && shown_stream) {
        // Stream mode: the stream's header line over a separator, the viewer, and the grid in what it leaves.
        stream_header(host, theme, std::nullopt, channel, strip.x0 + 12, strip.x1 - 12, strip.y0 + 16,
                      {.streamer = shown_stream->streamer, .viewers = shown_stream->viewer_ids});
        list.AddLine({strip.x0, strip.y0 + 31.5f}, {strip.x1, strip.y0 + 31.5f}, ui::imgui(kSeparator), 1);
        const Box rest = stream_viewer(host, theme.text_normal, {strip.x0 + 12, strip.y0 + 36, strip.x1 - 12, strip.y1 - 80});
        video_grid(host, theme, rest, channel, std::nullopt, false);
    } else if (video) {
        // The 84 at the bottom is the 76 of the controls plus the same 8 points of margin as at
        // the top.
        video_grid(host, theme, {strip.x0 + 12, strip.y0 + 8, strip.x1 - 12, strip.y1 - 84}, channel, std::nullopt, false);
    } else {
        // The row reports a click rather than acting on it, so menus and popouts open after all
        // the avatars are painted.
        const auto people = people_of(host, channel, participants, ringing, in_call);
        if (const auto request = avatar_row_view(host, strip, channel, people, redraw)) {
            if (request->menu) {
                call::toggle_call_menu(host, hosts::VoiceMenuKind::participant, request->user.get(), channel.get(),
                                       {request->at.x, request->at.y, request->at.x + 1, request->at.y + 1});
            } else {
                for (const auto& person : people)
                    if (person.id == request->user && person.user)
                        host.open_user_popout(*person.user, std::nullopt, request->at);
            }
        }
        const AvatarRow row = avatar_row(strip, people.size());
        // If the own id is unknown, everyone rung or joined counts as someone else and own_rung
        // stays false.
        StatusInputs status{.in_call = in_call,
                            .connected = in_call && state.current->connected,
                            .others_rung = std::ranges::any_of(ringing, [&](Id id) { return !me || id != *me; }),
                            .others_joined = std::ranges::any_of(participants, [&](Id id) { return id != me; }),
                            .own_rung = me && std::ranges::find(ringing, *me) != ringing.end()};
        // Whole seconds, rounded down: 59.9 seconds count as 59.
        if (in_call && state.current->first_connected_at)
            status.seconds_connected =
                std::chrono::duration_cast<std::chrono::seconds>(host.now() - *state.current->first_connected_at).count();
        const std::string line = dm_status(status);
        if (!line.empty())
            ui::paint_text(list, {(strip.x0 + strip.x1) / 2, (strip.y0 + strip.y1 - 76) / 2 + row.size / 2 + 22},
                           ui::Align2::center_center(), line, ui::default_font(13), {170, 170, 170, 170});
        // Asks for a frame a second from now, so that the timer moves on without any input.
        if (status.seconds_connected) host.request_frame_after(std::chrono::milliseconds(1000));
    }
    if (in_call) {
        control_bar(host, theme, {strip.x0, strip.y1 - 76, strip.x1, strip.y1}, false);
    } else {
        // The own user may still be in the ringing list after declining, so the declined set is
        // checked as well; then Join stands alone.
        const bool offer_decline = me && std::ranges::find(ringing, *me) != ringing.end() &&
                                   !state.declined_calls.contains(channel);
        const JoinButtons buttons = join_buttons(strip, offer_decline);
        // Both buttons are painted before either click is acted on, because joining and declining
        // change the call state that this function reads.
        const bool join = strip_button("dm_call_join", buttons.join, kJoinFill, kJoinHover, i18n::marked("Join Call"));
        const bool decline =
            buttons.decline && strip_button("dm_call_decline", *buttons.decline, kDeclineFill, kDeclineHover, "Decline");
        if (join) join_from_prompt(host, channel);
        else if (decline) call::stop_ringing(host, channel);
    }
    list.AddLine({strip.x0, strip.y1 - 0.5f}, {strip.x1, strip.y1 - 0.5f}, ui::imgui(kSeparator), 1);
    // About 30 frames a second while a ripple runs; the flag stays false when nobody shown is
    // ringing.
    if (redraw) host.request_frame_after(std::chrono::milliseconds(33));
}

// Paints at fixed offsets from at and returns the clicks without acting on them. A title up to 208
// wide is centred; a longer one starts at the left edge of the clip box and is cut at its right.
// With at.x 0 the box runs from 12 to 220, so a title 150 wide starts at 41 and one 300 wide at
// 12.
IncomingChoice incoming_call_popup(ImVec2 at, const std::optional<discord::model::User>& caller, const std::string& title,
                                   ui::Color32 text_muted, ui::Color32 header_primary, bool& redraw) {
    IncomingChoice choice;
    auto& list = *ImGui::GetWindowDrawList();
    const float x0 = at.x, y0 = at.y, x1 = at.x + 232, y1 = at.y + 286;
    const float cx = (x0 + x1) / 2;
    const ImVec2 c{cx, y0 + 80};
    redraw |= paint_ringing_ripple(list, c, 40);
    ui::avatar(list, {c.x - 40, c.y - 40}, {c.x + 40, c.y + 40},
               caller ? std::optional(caller->avatar_or_default(256)) : std::nullopt, title);
    const auto title_font = ui::family_font("bold", 20);
    const float width = ui::measure(title, title_font).x;
    list.PushClipRect({cx - 104, y0 + 130}, {cx + 104, y0 + 178}, true);
    ui::paint_text_with_emoji(list, title, title_font, header_primary, width <= 208 ? cx - width / 2 : cx - 104, y0 + 154);
    list.PopClipRect();
    ui::paint_text(list, {cx, y0 + 180}, ui::Align2::center_center(), std::string(i18n::tr("Incoming Call…")),
                   ui::default_font(14), text_muted);
    // The clickable area is the 56 by 56 square around the circle, so its corners respond too.
    const auto round_button = [&](const char* id, ImVec2 centre, ui::Color32 fill, ui::Color32 hover,
                                  std::string_view glyph, float size, std::string_view tooltip) {
        const auto r = ui::interact({centre.x - 28, centre.y - 28}, {centre.x + 28, centre.y + 28}, ImGui::GetID(id),
                                    ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        list.AddCircleFilled(centre, 28, ui::imgui(r.hovered ? hover : fill), 48);
        ui::paint_icon_glyph(list, centre, glyph, size, ui::Color32::white());
        ui::tooltip_text_on_hover(r, std::string(i18n::tr(tooltip)));
        return r.clicked;
    };
    choice.decline = round_button("incoming_decline", {cx - 40, y1 - 48}, kDeclineFill, kDeclineHover, "\uE711", 20, "Decline");
    choice.join = round_button("incoming_join", {cx + 40, y1 - 48}, kJoinFill, kJoinHover, "\U000F1015", 24, i18n::marked("Join Call"));
    return choice;
}

std::optional<IncomingCall> incoming_call(call::Host& host) {
    const auto channel = call::incoming_call_channel(host);
    if (!channel) return std::nullopt;
    const auto& place = host.place();
    // With this conversation open, the strip already offers the join buttons, so the window would
    // repeat them.
    if (!place.guild && place.channel == *channel && !place.page) return std::nullopt;
    // A channel not in the store still yields a call, titled Unknown and without a caller, so that
    // it can be answered or declined.
    IncomingCall call{*channel, std::nullopt, std::string(i18n::tr("Unknown"))};
    const Store& store = host.store();
    const auto found = store.channels.find(*channel);
    if (found == store.channels.end()) return call;
    const auto& recipients = found->second.recipients;
    std::vector<Id> in_voice;
    if (const auto users = store.voice_channel_users.find(*channel); users != store.voice_channel_users.end())
        in_voice = users->second;
    // The caller is taken to be the first recipient already in the voice channel, which matters in
    // a group. If none is there the first recipient stands in, and with no recipients the caller
    // stays empty.
    const auto caller = std::ranges::find_if(recipients, [&](const auto& user) {
        return std::ranges::find(in_voice, user.id) != in_voice.end();
    });
    if (caller != recipients.end()) call.caller = *caller;
    else if (!recipients.empty()) call.caller = recipients.front();
    call.title = store.channel_title(found->second);
    return call;
}

// The choice is filled in by the window's callback and carried out after framed_window returns, so
// the view does not change while the window is being drawn.
void incoming_call_step(call::Host& host, const style::Theme& theme) {
    const auto call = incoming_call(host);
    if (!call) return;
    IncomingChoice choice;
    bool redraw = false;
    auto look = overlays::floating_look(theme);
    look.border = ui::imgui(kSeparator);
    look.shadow_blur = 28;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    overlays::framed_window("##incoming_call", {.pos = {screen.x / 2, screen.y / 2}, .pivot = {0.5f, 0.5f}, .width = 232,
                                                .height = 286, .padding = {0, 0}},
                            look, [&] {
                                const ImVec2 at = ImGui::GetCursorScreenPos();
                                choice = incoming_call_popup(at, call->caller, call->title, theme.text_muted,
                                                             theme.header_primary, redraw);
                                // Painting through the draw list does not move ImGui's layout
                                // cursor, so this item claims the 232 by 286 points the content
                                // covers.
                                ImGui::Dummy({232, 286});
                            });
    if (choice.join) join_from_prompt(host, call->channel);
    else if (choice.decline) call::stop_ringing(host, call->channel);
    if (redraw) host.request_frame_after(std::chrono::milliseconds(33));
}

}  // namespace kestrava::call_ui
