/*
 * Draws what stands at the top of a conversation's history, and the box shown when loading
 * messages fails. channel_beginning picks the direct-message or the channel layout, sets its inset
 * and returns the height used. In a direct message the relationship row turns the stored
 * relationship into buttons through friend_button, while BlockConfirmation remembers first clicks
 * between frames so that blocking takes two. Clicks are queued as ChatActions and nothing in the
 * store is changed here.
 */
#include "chat/channel_beginning.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "i18n/sentence_pieces.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/avatar.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_url.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/flow.hpp"

namespace kestrava::chat {

using content::ChatAction;
using discord::model::ChannelType;
using discord::model::RelationshipType;

namespace {

constexpr ondrel::Color32 kAccentFill{196, 81, 31, 255};
constexpr ondrel::Color32 kQuietFill{19, 18, 17, 31};
constexpr ondrel::Color32 kSeparatorDot{69, 66, 63, 112};
constexpr std::string_view kChannelGlyph = "\U000F1001";

// A filled button with the translated label; true when clicked.
bool action_button(std::string_view label, ondrel::Color32 fill, ondrel::Color32 text, bool enabled = true) {
    // The label is translated here, so callers pass the untranslated text, wrapped in
    // i18n::marked. The width is measured from the translation and so follows the language.
    const std::string shown(i18n::tr(label));
    const auto font = ui::family_font("medium", 14.0f);
    const ImVec2 size = ui::measure(shown, font);
    const ui::Response r = ui::allocate({size.x + 24, std::max(32.0f, size.y + 8)}, enabled ? ui::Sense::click : ui::Sense::hover);
    auto& draw = *ImGui::GetWindowDrawList();
    draw.AddRectFilled(r.min, r.max, ui::imgui(fill), 8.0f);
    ui::paint_box_label(draw, r.min, r.max, shown, font, enabled ? text : ui::with_alpha(text, 128), 8);
    if (enabled) ui::pointing_hand_on_hover(r);
    return enabled && r.clicked;
}

using ui::space;

void channel_welcome(const BeginningFrame& frame, const std::string& name) {
    const bool group = frame.channel.type == ChannelType::group_dm;
    auto& draw = *ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Draw-list painting doesn't move the layout cursor, so each branch then adds the height of
    // its picture: 80 for the avatar, 68 for a circle of radius 34.
    if (group) {
        ui::avatar(draw, at, {at.x + 80, at.y + 80}, std::nullopt, name);
        space(80);
    } else {
        draw.AddCircleFilled({at.x + 34, at.y + 34}, 34, ui::imgui(frame.palette.input_bg));
        ui::paint_icon_glyph(draw, {at.x + 34, at.y + 34}, kChannelGlyph, 42, frame.palette.header_primary);
        space(68);
    }
    space(6);
    // Wrapped at the column: a narrow chat (the voice view's) keeps them inside it.
    ui::wrapped(group ? name : i18n::tr_args("Welcome to #{name}!", {{"name", name}}), ui::family_font("bold", 32.0f),
                frame.palette.header_primary);
    space(6);
    ui::wrapped(group ? i18n::tr_args("Welcome to the beginning of the {name} group.", {{"name", name}})
                      : i18n::tr_args("This is the start of the #{name} channel.", {{"name", name}}),
                ui::default_font(prefs::CHAT_FONT_SIZE.load()), frame.palette.header_secondary);
}

void mutual_servers(const BeginningFrame& frame, const discord::model::User& recipient) {
    // Without a list nothing is drawn, not even the separator dot, and the row starts with the
    // friend button. An empty list is different: it says that there are no common servers.
    if (!frame.mutual_guilds) return;
    const auto& palette = frame.palette;
    if (frame.mutual_guilds->empty()) {
        ui::label(std::string(i18n::tr("No servers in common")), ui::default_font(14.0f), palette.text_normal);
    } else {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        int shown = 0;
        for (const Id guild_id : *frame.mutual_guilds) {
            const auto guild = frame.store.guilds.find(guild_id);
            // A server missing from the store gets no icon but still counts in the text, which
            // uses the size of the whole list. With five common servers and one of them in the
            // store, the row shows one icon and the number 5.
            if (guild == frame.store.guilds.end()) continue;
            // Icons are 24 wide but only 18 apart, so each covers 6 points of the one before it.
            const ImVec2 min{at.x + 18.0f * shown, at.y + 4};
            std::optional<std::string> icon;
            if (guild->second.icon)
                icon = ui::cdn_prefix() + "icons/" + guild_id.to_string() + "/" + *guild->second.icon + ".png?size=64";
            ui::avatar(*ImGui::GetWindowDrawList(), min, {min.x + 24, min.y + 24}, icon, guild->second.name);
            if (++shown == 3) break;
        }
        const std::string text = mutual_servers_text(frame.mutual_guilds->size());
        const auto font = ui::default_font(14.0f);
        // Three icons end at 18 × 2 + 24 = 60, and a gap of 6 puts the text at 66; one icon puts
        // it at 30. With none, the text starts at the left edge.
        const float text_left = shown > 0 ? 18.0f * (shown - 1) + 24 + 6 : 0;
        const ImVec2 text_size = ui::measure(text, font);
        // The icons above didn't move the cursor, so this box starts where they do and makes icons
        // and text one click target. It must come before the text, which is placed from its
        // rectangle.
        const ui::Response row = ui::allocate({text_left + text_size.x, 32}, ui::Sense::click);
        auto& draw = *ImGui::GetWindowDrawList();
        const ImVec2 text_at{row.min.x + text_left, row.min.y + 16};
        ui::paint_text(draw, text_at, ui::Align2::left_center(), text, font, palette.header_secondary);
        if (row.hovered)
            draw.AddLine({text_at.x, text_at.y + text_size.y / 2}, {text_at.x + text_size.x, text_at.y + text_size.y / 2},
                         ui::imgui(palette.header_secondary));
        ui::pointing_hand_on_hover(row);
        // The action gets its own copy of the user, so it stays valid after the frame's recipient
        // is gone.
        if (row.clicked)
            frame.actions.push_back(ChatAction{ChatAction::ToggleUserPopout{
                std::make_shared<const discord::model::User>(recipient), std::nullopt, {row.min.x, row.min.y}}});
    }
    // The dot follows on the same line, and the last SameLine leaves the line open for the friend
    // button that relationship_row draws next.
    ImGui::SameLine(0, 0);
    const ui::Response gap = ui::allocate({12, 32}, ui::Sense::hover);
    ImGui::GetWindowDrawList()->AddCircleFilled(gap.center(), 2, ui::imgui(kSeparatorDot));
    ImGui::SameLine(0, 8);
}

void relationship_row(const BeginningFrame& frame, const discord::model::User& recipient) {
    const auto found = frame.store.relationships.find(recipient.id);
    // Someone with no entry in the store is treated as having no relationship and is offered Add
    // Friend.
    const RelationshipType type = found == frame.store.relationships.end() ? RelationshipType::none : found->second.type;
    mutual_servers(frame, recipient);
    const FriendButton button = friend_button(type);
    // White reads on the accent and danger fills; on the quiet fill, which a
    // light theme shows light, the theme's own text colour does.
    const ondrel::Color32 quiet_text = frame.palette.header_primary;
    // button.add is an optional bool, and the test asks whether it holds a value, not whether that
    // value is true. Remove Friend and Unblock hold false and still queue an action, which carries
    // that false.
    if (action_button(button.label, button.accent ? kAccentFill : kQuietFill,
                      button.accent ? ondrel::Color32::white() : quiet_text, button.enabled) &&
        button.add)
        frame.actions.push_back(ChatAction{ChatAction::SendFriendRequest{recipient.id, *button.add}});
    // A blocked person gets no block button, as the first button already offers Unblock.
    if (type == RelationshipType::blocked) return;
    ImGui::SameLine(0, 8);
    // Read before the button is drawn, so the label fits the state at the start of the frame. The
    // first click arms the confirmation and returns false, and the new label appears in the next
    // frame. Both calls use frame.now, so they agree on whether the time has run out.
    const bool armed = frame.block.armed(recipient.id, frame.now);
    if (action_button(armed ? i18n::marked("Click again to block") : i18n::marked("Block"), armed ? frame.palette.danger : kQuietFill,
                      armed ? ondrel::Color32::white() : quiet_text) &&
        frame.block.click(recipient.id, frame.now))
        frame.actions.push_back(ChatAction{ChatAction::BlockUser{recipient.id}});
}

void dm_beginning(const BeginningFrame& frame, const std::string& name) {
    const auto& recipients = frame.channel.recipients;
    // With no recipients the page still shows the name and the history sentence, but no picture,
    // username or relationship row.
    const discord::model::User* recipient = recipients.empty() ? nullptr : &recipients.front();
    auto& draw = *ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::avatar(draw, at, {at.x + 80, at.y + 80}, recipient ? std::optional(recipient->avatar_or_default(160)) : std::nullopt,
               name);
    space(80 + 8);
    // Wrapped at the column, as the channel beginning's: a narrow preview keeps them inside it.
    ui::wrapped(name, ui::family_font("bold", 32.0f), frame.palette.header_primary);
    if (recipient) {
        space(4);
        ui::wrapped(recipient->username, ui::family_font("medium", 24.0f), frame.palette.header_primary);
    }
    space(14);
    const float size = prefs::CHAT_FONT_SIZE.load();
    const ui::Color32 colour = frame.palette.header_primary;
    // The sentence is one layout job with mixed fonts, so the bold name wraps together with the
    // words around it, which separate labels would not do.
    ui::LayoutJob history;
    for (const auto& piece :
         i18n::sentence_pieces(i18n::marked("This is the beginning of your direct message history with {name}."), {{"name", name, true}}))
        history.append(piece.text, 0,
                       ondrel::text::text_layout_types::TextFormat::simple(
                           piece.bold ? ui::family_font("bold", size) : ui::default_font(size), colour));
    // A very narrow window can leave no room at all, so the wrap width is kept at 1 or more.
    history.wrap.max_width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    ui::galley_widget(ui::layout_job(std::move(history)));
    // System accounts get no friend or block buttons.
    if (recipient && !recipient->system) {
        space(10);
        relationship_row(frame, *recipient);
    }
}

}  // namespace

// Maps a relationship to label, accent fill, enabled state and the value for the request. A sent
// request is the one disabled case and the one without a value. Types not named here fall to Add
// Friend.
FriendButton friend_button(RelationshipType relationship) {
    switch (relationship) {
    case RelationshipType::friend_: return {i18n::marked("Remove Friend"), false, true, false};
    case RelationshipType::blocked: return {i18n::marked("Unblock"), false, true, false};
    case RelationshipType::incoming_request: return {i18n::marked("Accept"), true, true, true};
    case RelationshipType::outgoing_request: return {i18n::marked("Friend Request Sent"), true, false, std::nullopt};
    default: return {i18n::marked("Add Friend"), true, true, true};
    }
}

bool BlockConfirmation::armed(Id user_id, double now) const {
    const auto found = first_click_.find(user_id.get());
    // The time limit itself is already too late, as the comparison is strict. A first click that
    // lies after now doesn't count, so a clock that went back can't confirm a block.
    return found != first_click_.end() && now >= found->second && now - found->second < kBlockConfirmSeconds;
}

bool BlockConfirmation::click(Id user_id, double now) {
    if (armed(user_id, now)) {
        // The entry is used up by the confirming click, so blocking the same person again takes
        // two new clicks.
        first_click_.erase(user_id.get());
        return true;
    }
    // A second click that comes too late lands here and starts a new wait. Times are kept per
    // user, so a click on one person doesn't arm the button for another.
    first_click_[user_id.get()] = now;
    return false;
}

std::string mutual_servers_text(std::size_t count) {
    return i18n::tr_count("{n} Mutual Servers", "n", count);
}

float channel_beginning(const BeginningFrame& frame, float width) {
    // The height is the distance the cursor travels from here to the return, so it includes the
    // space above and below the content.
    const float top = ImGui::GetCursorPosY();
    const std::string name = frame.store.channel_title(frame.channel);
    const float left = ImGui::GetCursorPosX();
    const bool dm = frame.channel.type == ChannelType::dm;
    space(dm ? 16 : 24);
    ImGui::SetCursorPosX(left + 16);
    // The group keeps later lines at the 16-point inset; without it, ImGui would start each new
    // line at the window's own left edge.
    ImGui::BeginGroup();
    if (dm) dm_beginning(frame, name);
    else channel_welcome(frame, name);
    ImGui::EndGroup();
    ImGui::SetCursorPosX(left);
    if (dm) {
        space(12);
    } else {
        space(16);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // The line is painted without taking layout space, so only the spaces around it add
        // height. This is the one use of width; the text above wraps at the room ImGui reports.
        ImGui::GetWindowDrawList()->AddRectFilled({at.x + 16, at.y}, {at.x + width - 16, at.y + 1},
                                                  ui::imgui(frame.palette.bg_hover));
        space(4);
    }
    return ImGui::GetCursorPosY() - top;
}

void load_error_box(std::string_view error, Id channel_id, const ui::Palette& palette,
                    std::vector<content::ChatAction>& actions) {
    ui::label(i18n::tr_args("Couldn't load messages: {error}", {{"error", std::string(error)}}), ui::default_font(14.0f),
              palette.danger);
    const std::string retry(i18n::tr("Retry"));
    const auto font = ui::default_font(14.0f);
    const ImVec2 size = ui::measure(retry, font);
    const ui::Response r = ui::allocate({size.x + 24, 28}, ui::Sense::click);
    ImGui::GetWindowDrawList()->AddRectFilled(r.min, r.max, ui::imgui(r.hovered ? palette.bg_selected : palette.bg_hover), 4);
    ui::paint_box_label(*ImGui::GetWindowDrawList(), r.min, r.max, retry, font, palette.header_primary, 6);
    ui::pointing_hand_on_hover(r);
    // The click only queues the retry for this channel; the box is drawn again for as long as the
    // caller asks for it.
    if (r.clicked) actions.push_back(ChatAction{ChatAction::RetryChannel{channel_id}});
}

}  // namespace kestrava::chat
