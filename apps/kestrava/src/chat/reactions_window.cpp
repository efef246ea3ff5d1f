/*
 * Draws a modal pop-up afresh each frame. reactions_window checks that the message still has
 * reactions, asks the services for the users of the selected one, then paints the backdrop, the
 * header and popup_body with its two panes. The left pane writes the selection through a reference
 * into the open state, and the next frame builds its request key from it. The right pane shows
 * whatever the services hold under the current key: a list, a failure or nothing yet. All the ways
 * to close set one flag, which is acted on after everything is drawn.
 */
#include "chat/reactions_window.hpp"

#include <imgui/imgui.h>

#include "chat/card_frame.hpp"
#include "chat/message_names.hpp"
#include "chat/reaction_rules.hpp"
#include "discord/model/user.hpp"
#include "discord/model/user_name.hpp"
#include "i18n/i18n.hpp"
#include "ui/avatar.hpp"
#include "ui/colors.hpp"
#include "ui/host_frames.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_paint.hpp"
#include "ui/emoji_text.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"

namespace kestrava::chat {
namespace {

using content::ChatAction;
using discord::model::User;

// In points: the header's height, and the width of the left pane up to the divider.
constexpr float kHeader = 56;
constexpr float kLeftPane = 104;

void emoji_pane(std::size_t& selected, const std::vector<Reaction>& reactions, const BodyContext& body) {
    ImGui::Dummy({0, 8});
    for (std::size_t i = 0; i < reactions.size(); ++i) {
        // The index keeps the row ids apart, so two reactions with equal counts still get separate
        // clicks.
        const ui::Response row = ui::allocate({kLeftPane, 36}, ui::Sense::click, widget_id("rxw_row", i));
        ui::pointing_hand_on_hover(row);
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImVec2 min{row.min.x + 8, row.min.y + 2}, max{row.max.x - 8, row.max.y - 2};
        // The selected fill is tested first, so hovering the selected row does not change it.
        if (i == selected) list.AddRectFilled(min, max, ui::imgui(Color32{38, 36, 34, 61}), 8);
        else if (row.hovered) list.AddRectFilled(min, max, ui::imgui(Color32{19, 18, 17, 31}), 8);
        const float cy = row.center().y;
        // Without an image URL the 20-point square stays empty, and the count keeps its place
        // beside it.
        if (const auto url = emoji_image_url(reactions[i].emoji, 48))
            ui::paint_image_cover(list, {min.x + 10, cy - 10}, {min.x + 30, cy + 10}, *url, 0);
        ui::paint_text(list, {min.x + 38, cy}, ui::Align2::left_center(), std::to_string(reactions[i].count),
                       ui::family_font("bold", 14.0f),
                       i == selected ? body.palette.header_primary : body.palette.interactive_normal);
        // This row is already painted, so its highlight appears on the next frame.
        if (row.clicked) selected = i;
    }
    ImGui::Dummy({0, 8});
}

// The users of the answer; true when one was clicked (the window closes).
bool reactors_pane(const boost::json::array& users, const BodyContext& body, float width, std::optional<Id> guild,
                   Id channel) {
    ImGui::Dummy({0, 4});
    bool first = true;
    for (const auto& element : users) {
        // The answer is parsed again on every frame, from a copy of the element, so the stored
        // answer stays as it is. An element that is not a valid user is skipped.
        auto user = User::deserialize_value(boost::json::value(element));
        if (!user) continue;
        const ui::Response row = ui::allocate({width, 44}, ui::Sense::click, widget_id("rxw_user", user->id.value));
        ui::pointing_hand_on_hover(row);
        ImDrawList& list = *ImGui::GetWindowDrawList();
        // The divider belongs to the top of a row. `first` is cleared only by a row that is really
        // drawn, so skipped elements at the start leave no stray line above the first user.
        if (!first) list.AddLine({row.min.x + 16, row.min.y}, {row.max.x - 16, row.min.y}, ui::imgui(kCardOutline));
        first = false;
        if (row.hovered) list.AddRectFilled({row.min.x + 8, row.min.y + 1}, {row.max.x - 8, row.max.y - 1},
                                            ui::imgui(Color32{12, 12, 11, 20}), 4);
        const float cy = row.center().y;
        ui::avatar(list, {row.min.x + 18, cy - 12}, {row.min.x + 42, cy + 12}, user->avatar_or_default(64),
                   discord::model::display_name(*user));
        const std::string name = reactor_display_name(body.store, guild, channel, *user);
        // Long names stop 12 inside the row's edges.
        list.PushClipRect({row.min.x + 12, row.min.y}, {row.max.x - 12, row.max.y}, true);
        // The returned z is the right edge of the painted name; the username starts 6 points after
        // it.
        const ImVec4 shown = ui::paint_text_with_emoji(list, name, ui::family_font("medium", 16.0f),
                                                       body.palette.header_primary, row.min.x + 50, cy);
        ui::paint_text(list, {shown.z + 6, cy}, ui::Align2::left_center(), user->username, ui::default_font(14.0f),
                       body.palette.text_muted);
        list.PopClipRect();
        if (row.clicked) {
            const content::Point at{row.max.x + 8, row.min.y};
            // `user` lives for one pass of the loop, so it is moved into a shared object that the
            // action keeps alive. The id and names were read before this point and must not be
            // read after it.
            body.actions.push_back(
                {ChatAction::ToggleUserPopout{std::make_shared<const User>(std::move(*user)), guild, at}});
            // Leaves at once: the rows below are not drawn in this frame, and the window closes at
            // its end.
            return true;
        }
    }
    ImGui::Dummy({0, 8});
    return false;
}

struct PopupColumns {
    float width = 0;
    float height = 0;
    std::optional<Id> guild;
    Id channel;
};

// The reactions' column, the divider, then who reacted with the selected one (a
// scroll area of its own per reaction, so each keeps its place); true when a
// person was clicked.
bool popup_body(std::size_t& selected, const std::vector<Reaction>& reactions, const BodyContext& body,
                const std::string& reactors_key, const PopupColumns& columns) {
    // Kept because the left child moves the layout cursor; the right pane needs the same top to
    // stand beside it.
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine({top.x + kLeftPane, top.y}, {top.x + kLeftPane, top.y + columns.height},
                                        ui::imgui(kCardOutline));
    ImGui::BeginChild("rxw_left", {kLeftPane, columns.height}, false, ImGuiWindowFlags_NoBackground);
    emoji_pane(selected, reactions, body);
    ImGui::EndChild();
    ImGui::SetCursorScreenPos({top.x + kLeftPane + 1, top.y});
    // What is left after the left pane and the 1-point divider: a width of 480 gives 480 - 104 - 1
    // = 375.
    const float right = columns.width - kLeftPane - 1;
    bool clicked = false;
    ImGui::PushID(static_cast<int>(selected));
    ImGui::BeginChild("reactions_right", {right, columns.height}, false, ImGuiWindowFlags_NoBackground);
    // Both callbacks are optional, and a missing one counts as having nothing to say. An array
    // wins even if a failure is also held, and an empty array gives an empty pane. A failure, or
    // an answer of another type, gives the error text. With neither, the request is taken to be
    // still running and the spinner turns.
    const boost::json::value* users = body.services.answer ? body.services.answer(reactors_key) : nullptr;
    const std::string* failure = body.services.failure ? body.services.failure(reactors_key) : nullptr;
    if (users && users->is_array()) {
        clicked = reactors_pane(users->as_array(), body, right, columns.guild, columns.channel);
    } else if (failure || users) {
        ImGui::Dummy({0, 16});
        // Set after the Dummy, which puts the cursor back at the start of a line. The text is laid
        // out 32 narrower than the pane to leave 16 on both sides.
        ImGui::SetCursorPosX(16);
        const std::string error = failure ? *failure : std::string(i18n::tr("The answer was not a list of users."));
        ui::galley_widget(ui::layout(i18n::tr_args("Couldn't load who reacted: {e}", {{"e", error}}),
                                     ui::default_font(14.0f), body.palette.text_muted, right - 32));
    } else {
        ImGui::Dummy({0, 24});
        const ui::Response spin = ui::allocate({right, 24}, ui::Sense::hover);
        paint_spinner(*ImGui::GetWindowDrawList(), spin.center(), 20, body.palette.interactive_normal);
    }
    ImGui::EndChild();
    ImGui::PopID();
    return clicked;
}

}  // namespace

void reactions_window(content::MessageActions& state, const BodyContext& body, ImVec2 screen) {
    if (!state.reactions_window) return;
    auto& open = *state.reactions_window;
    const auto* message = body.store.message(open.channel_id, open.message_id);
    // An empty list must end here, because the clamp below subtracts one from its size.
    if (!message || message->reactions.empty()) {
        state.reactions_window.reset();
        return;
    }
    // A copy, so the rows, the index and the request all refer to the same list for the whole
    // frame.
    const std::vector<Reaction> reactions = message->reactions;
    // Reactions can vanish while the window is open: with index 4 selected and three left, the
    // selection becomes 2.
    open.selected = std::min(open.selected, reactions.size() - 1);
    // Built before the panes are drawn, so a click on another reaction is requested on the next
    // frame. The call is repeated every frame and relies on request_once to send a key once.
    const auto request = window_reactors_request(open.channel_id, open.message_id, reactions[open.selected]);
    if (body.services.request_once) body.services.request_once(request.key, request.path);

    const WindowSize size = reactions_window_size(screen.x, screen.y);
    bool close = ui::escape_pressed();
    const ImVec2 at{(screen.x - size.width) / 2, (screen.y - size.height) / 2};
    // The backdrop is a layer of its own under the window and over
    // everything else: it dims the screen and takes the pointer, so the
    // closing click reaches nothing below.
    ui::area("reactions_backdrop", {0, 0}, {ui::Order::foreground, false, false, std::nullopt, std::nullopt}, [&] {
        ImDrawList& dim = *ImGui::GetWindowDrawList();
        // The area's own clip rectangle could cut the dimming short, so it is lifted while the
        // whole screen is filled.
        dim.PushClipRectFullScreen();
        dim.AddRectFilled({0, 0}, screen, IM_COL32(0, 0, 0, ui::kReactionsBackdropAlpha));
        dim.PopClipRect();
        const ui::Response backdrop = ui::allocate(screen, ui::Sense::click, widget_id("rxw_backdrop", 0));
        close = close || backdrop.clicked;
    });
    ui::area("reactions_window", at, {ui::Order::tooltip, false, true, std::nullopt, std::nullopt}, [&] {
        const ImVec2 top = ImGui::GetCursorScreenPos();
        ImDrawList& list = *ImGui::GetWindowDrawList();
        list.AddRectFilled(top, {top.x + size.width, top.y + size.height}, ui::imgui(body.palette.bg_floating), 12);
        list.AddRect(top, {top.x + size.width, top.y + size.height}, ui::imgui(kCardOutline), 12);
        ui::paint_text(list, {top.x + 16, top.y + kHeader / 2}, ui::Align2::left_center(),
                       std::string(i18n::tr("Reactions")), ui::family_font("bold", 20.0f), body.palette.header_primary);
        // The centre is 28 from the right edge and from the top, and the click area reaches 16
        // each way, which leaves a margin of 12 on both sides.
        const ImVec2 x_centre{top.x + size.width - 28, top.y + kHeader / 2};
        const ui::Response x = ui::interact({x_centre.x - 16, x_centre.y - 16}, {x_centre.x + 16, x_centre.y + 16},
                                            widget_id("rxw_close", 0), ui::Sense::click);
        ui::pointing_hand_on_hover(x);
        ui::paint_icon_glyph(list, x_centre, "\uE711", 14,
                             x.hovered ? body.palette.interactive_hover : body.palette.interactive_normal);
        close = close || x.clicked;
        list.AddLine({top.x, top.y + kHeader}, {top.x + size.width, top.y + kHeader}, ui::imgui(kCardOutline));
        ImGui::SetCursorScreenPos({top.x, top.y + kHeader + 1});
        // The columns get the height below the header and its 1-point line.
        const PopupColumns columns{.width = size.width, .height = size.height - kHeader - 1,
                                   .guild = message_guild(body.store, *message), .channel = open.channel_id};
        // popup_body stands on the left of the `||` so that it runs even when the window is
        // already closing; the other way round the panes would be missing from the last frame.
        close = popup_body(open.selected, reactions, body, request.key, columns) || close;
        // The contents were placed by hand, so the cursor returns to the corner and one item of
        // the full size tells the area how large it is.
        ImGui::SetCursorScreenPos(top);
        ImGui::Dummy({size.width, size.height});
    });
    // Must stay last: `open` refers into this optional, and the drawing above reads and writes it.
    if (close) state.reactions_window.reset();
}

}  // namespace kestrava::chat
