/*
 * Draws the sentence that replaces a service message's text, the notes under a message and the
 * icon in the gutter. system_notice picks a drawing function by message type; the sentences are
 * built with Sentence, which places pieces from left to right, wraps them and ends with the
 * timestamp. Clicks are not carried out here: they are queued on body.actions as ChatAction
 * values. The sentence and the icon come from separate calls, and for a call message both ask
 * call_line_text with the same viewer id, so the wording and the missed-call colour follow one
 * rule.
 */
#include "chat/system_notices.hpp"

#include <algorithm>
#include <functional>

#include <imgui/imgui.h>

#include "chat/automod_cards.hpp"
#include "chat/card_frame.hpp"
#include "chat/header_line.hpp"
#include "chat/message_names.hpp"
#include "chat/system_lines.hpp"
#include "chat/thread_preview.hpp"
#include "discord/model/user_name.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "i18n/sentence_pieces.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/emoji_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "util/utf8.hpp"

namespace kestrava::chat {
namespace {

using content::ChatAction;
using discord::model::Message;
namespace type = message_type;

// Also colours the call glyph and the accepted-friend mark, so a change here shows in all three
// icons.
constexpr Color32 kJoinGreen = Color32::from_rgb(76, 181, 155);

// One sentence of pieces drawn side by side, wrapping before a piece that
// does not fit.
class Sentence {
public:
    // The left edge is taken from the cursor at construction, so create a Sentence exactly where
    // its first piece should start. It keeps a reference to the body and must not outlive it.
    Sentence(const BodyContext& body, float size) : body_(body), size_(size) {
        left_ = ImGui::GetCursorScreenPos().x;
    }
    void plain(std::string text) { piece(std::move(text), ui::default_font(size_), body_.palette.text_muted); }
    void emphasis(std::string text) {
        piece(std::move(text), ui::family_font("medium", size_), body_.palette.header_primary);
    }
    // The author's name in their name format and colour.
    void name(const Message& message) { piece(author_name(body_.store, message), name_font(message), name_color(message)); }
    // The author's name as a link; its response.
    ui::Response name_link(const Message& message, ui::Id id) {
        const auto font = name_font(message);
        std::string text = author_name(body_.store, message);
        // The width is measured and the cursor moved before the link is drawn, because place
        // decides whether this piece starts a new line. The text is moved away only in the next
        // call.
        place(ui::measure(text, font).x);
        return link_response(std::move(text), font, name_color(message), id);
    }
    // A piece that acts as a link, in the emphasis style.
    ui::Response link(std::string text, ui::Id id, bool pointing_hand = true) {
        const auto font = ui::family_font("medium", size_);
        place(ui::measure(text, font).x);
        return link_response(std::move(text), font, body_.palette.header_primary, id, pointing_hand);
    }
    // A translated sentence: the text between its placeholders plain, each
    // placeholder drawn by its part (a name, a link), in the language's order.
    using Part = std::pair<std::string_view, std::function<void()>>;
    // The parts run inside this call, in the order the translation names them, so lambdas that
    // capture locals by reference are fine. A part the sentence does not mention is never run.
    void fill(std::string_view sentence, std::initializer_list<Part> parts) {
        for (auto& slot : i18n::sentence_slots(sentence)) {
            const auto part = std::ranges::find(parts, std::string_view(slot.text), &Part::first);
            // A placeholder without a matching part is printed with its braces, such as {name}, so
            // a mismatch in a translation stays visible instead of dropping words.
            if (slot.placeholder && part != parts.end()) part->second();
            else plain(slot.placeholder ? "{" + slot.text + "}" : std::move(slot.text));
        }
    }
    void time(const Message& message) {
        // The timestamp skips place: it follows the last piece after a gap of 4 with no width
        // check, and so must come after all the pieces.
        ImGui::SameLine(0, 4);
        ui::label(i18n::message_timestamp(message.timestamp), ui::family_font("medium", 12.0f), body_.palette.text_muted);
    }

private:
    ui::FontId name_font(const Message& message) const {
        return author_name_format(body_.store, message, ui::family_font("medium", size_));
    }
    Color32 name_color(const Message& message) const {
        const auto color = author_color(body_.store, message, prefs::ROLE_COLORS.load());
        // The colour is packed as 0xRRGGBB and split by shifts: 0x4CB59B gives 76, 181, 155. An
        // author without a colour gets the header colour.
        return color ? Color32::from_rgb((*color >> 16) & 0xFF, (*color >> 8) & 0xFF, *color & 0xFF)
                     : body_.palette.header_primary;
    }
    // Moves the cursor to where a piece of this width goes. Call it once before each piece, since
    // it also uses up the first-piece flag.
    void place(float width) {
        // The first piece stays at the cursor. SameLine here would pull it up beside whatever was
        // drawn before the sentence.
        if (first_) {
            first_ = false;
            return;
        }
        ImGui::SameLine(0, 0);
        // With a left edge of 100 and a body width of 400 the limit is 500: a piece of width 50 at
        // 450 just fits, one of width 60 starts a new line. Pieces move whole and are not split,
        // and NewLine cancels the SameLine above.
        if (ImGui::GetCursorScreenPos().x + width > left_ + body_.width) ImGui::NewLine();
    }
    // Emoji in names and channel titles are drawn as images.
    void piece(std::string text, const ui::FontId& font, Color32 color) {
        // The width must count emoji as images, as the painter does, or the next piece would
        // overlap this one or leave a gap.
        const float width = ui::text_with_emoji_width(ui::context().fonts(), text, font);
        place(width);
        // The space is reserved even when the piece is out of view, so the layout stays the same
        // while scrolling; just the painting is skipped.
        const ui::Response r = ui::allocate({width, ui::measure(text, font).y}, ui::Sense::hover);
        if (r.visible) ui::paint_text_with_emoji(*ImGui::GetWindowDrawList(), text, font, color, r.min.x, r.center().y);
    }

    const BodyContext& body_;
    float size_;
    float left_ = 0;
    // True until place has handled one piece.
    bool first_ = true;
};

float chat_size() { return prefs::CHAT_FONT_SIZE.load(); }

// Where a click on a name opens the pop-out: beside the pointer, or without
// one beside the name's lower-left corner.
content::Point popout_at(const ui::Response& name) {
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    // ImGui marks a missing pointer with a huge negative position, which would send the pop-out
    // far off the screen, hence the check.
    return popout_position(ImGui::IsMousePosValid(&pointer) ? pointer : ImVec2{name.min.x, name.max.y});
}

// Queues the pop-out for a clicked author name, except on AutoMod messages, where the click is
// ignored. The action gets its own copy of the author, so it does not depend on the message
// staying alive until it is handled.
void popout_author(const BodyContext& body, const Message& message, const ui::Response& name) {
    if (!name.clicked || message.type == type::kAutoMod) return;
    body.actions.push_back({ChatAction::ToggleUserPopout{std::make_shared<discord::model::User>(message.author),
                                                         message_guild(body.store, message), popout_at(name)}});
}

// Turns a finished line of text into a sentence with a clickable name. With the name "bob", "bob
// left" becomes the link "bob" and the plain piece " left"; the space stays with the second piece
// because pieces are joined without a gap.
void system_line(const BodyContext& body, const Message& message, const std::string& text) {
    Sentence line(body, chat_size());
    const std::string name = author_name(body.store, message);
    // Every string starts with an empty one, so without the first test a nameless author would get
    // an empty link. A line that does not begin with the name is drawn plain.
    if (!name.empty() && text.starts_with(name)) {
        popout_author(body, message, line.name_link(message, widget_id("sys_name", message.id.value)));
        line.plain(text.substr(name.size()));
    } else {
        line.plain(text);
    }
    line.time(message);
}

void pin_notice(const BodyContext& body, const Message& message) {
    Sentence line(body, 16.0f);
    const auto reference = message.message_reference;
    const auto pinned = [&] {
        // The jump needs the id of the pinned message. Without it the same words are drawn as
        // emphasis, so the sentence reads the same but offers no click.
        if (reference && reference->message_id) {
            if (line.link(std::string(i18n::tr("a message")), widget_id("pin_notice_msg", message.id.value)).clicked)
                body.actions.push_back({ChatAction::JumpToMessage{message.channel_id, *reference->message_id}});
        } else {
            line.emphasis(std::string(i18n::tr("a message")));
        }
    };
    const auto all_pins = [&] {
        if (line.link(std::string(i18n::tr("pinned messages")), widget_id("pin_notice_all", message.id.value)).clicked)
            body.actions.push_back({ChatAction::OpenPins{message.channel_id}});
    };
    line.fill(i18n::tr("{name} pinned {message} to this channel. See all {pins}."),
              {{"name", [&] { line.name(message); }}, {"message", pinned}, {"pins", all_pins}});
    line.time(message);
}

void thread_created_notice(const BodyContext& body, const Message& message) {
    // The message's content carries the thread's name; an empty one falls back to a general
    // phrase, which the preview below receives too.
    const std::string thread = message.content.empty() ? std::string(i18n::tr("a thread")) : message.content;
    // The thread's id is the channel id of the reference. It is empty if either the reference or
    // its channel id is absent.
    const auto thread_id = message.message_reference ? message.message_reference->channel_id : std::nullopt;
    Sentence line(body, chat_size());
    const auto thread_link = [&] {
        // Without the thread's id the name leads nowhere: no pointing hand.
        if (line.link(thread, widget_id("thread_name", message.id.value), thread_id.has_value()).clicked && thread_id)
            body.actions.push_back({ChatAction::OpenThread{*thread_id}});
    };
    line.fill(i18n::tr("{name} started a thread: {thread}. See all {threads}."),
              {{"name", [&] { line.name(message); }},
               {"thread", thread_link},
               {"threads", [&] { line.emphasis(std::string(i18n::tr("threads"))); }}});
    line.time(message);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() - 1);  // the preview tucks 1 point under the line
    thread_preview(body, thread_id, thread);
}

void poll_closed_notice(const BodyContext& body, const Message& message) {
    Sentence line(body, chat_size());
    line.fill(i18n::tr("{name}’s poll {question} has closed."),
              {{"name", [&] { line.name(message); }},
               {"question", [&] { line.emphasis(poll_result_figures(message).question); }}});
    line.time(message);
    ImGui::Dummy({0, 1});
}

// Works out which side the viewer is on and who the other person is, then picks the sentence. If
// user 1 is signed in and wrote the message in a DM with bob, own is true, person is bob and the
// line begins "You accepted".
void friend_accepted_notice(const BodyContext& body, const Message& message) {
    const bool own = body.store.me && body.store.me->id == message.author.id;
    std::optional<discord::model::User> person;
    std::string name;
    const auto channel = body.store.channels.find(message.channel_id);
    // In a DM the other person is the first recipient, whoever wrote the message. With no
    // recipients the author serves, unless that is the viewer; then person stays empty and the
    // channel title alone names them.
    if (channel != body.store.channels.end() && channel->second.type == discord::model::ChannelType::dm) {
        if (!channel->second.recipients.empty()) person = channel->second.recipients.front();
        else if (!own) person = message.author;
        name = body.store.channel_title(channel->second);
    } else if (!own) {
        person = message.author;
        name = discord::model::display_name(message.author);
    } else {
        // The viewer wrote the message and no DM tells who the other person is, so the name is
        // general and person stays empty.
        name = std::string(i18n::tr("Someone"));
    }
    // A note of nothing but white space counts as no note and selects the shorter sentence.
    const std::string note(util::trim_white_space(message.content));
    Sentence line(body, chat_size());
    const auto name_link = [&] {
        const ui::Response r = line.link(name, widget_id("friend_name", message.id.value));
        // The name has already been drawn as a link by now; without a person, hovering or clicking
        // it queues nothing.
        if (!person) return;
        // The hovered person's profile is fetched ahead of a click.
        if (r.hovered) body.actions.push_back({ChatAction::HoverAuthor{person->id, std::nullopt}});
        if (r.clicked)
            body.actions.push_back({ChatAction::ToggleUserPopout{std::make_shared<discord::model::User>(*person),
                                                                 std::nullopt, popout_at(r)}});
    };
    // Each case has a whole sentence of its own, so a translation is free to place the name and
    // the note where its grammar wants them.
    std::string_view sentence;
    if (own)
        sentence = note.empty() ? i18n::tr("You accepted {name}’s friend request.")
                                : i18n::tr("You accepted {name}’s friend request. They said: {note}");
    else
        sentence = note.empty() ? i18n::tr("{name} accepted your friend request.")
                                : i18n::tr("{name} accepted your friend request. You said: {note}");
    line.fill(sentence, {{"name", name_link}, {"note", [&] { line.emphasis(note); }}});
    line.time(message);
}

}  // namespace

// Types with a notice of their own return from the switch. Other types go on to the general line
// below, and if there is no text for them either, the message's own text is shown.
AfterNotice system_notice(const BodyContext& body, const Message& message) {
    switch (message.type) {
    case type::kDefault:
    case type::kReply:
    case type::kCommand:
    case type::kContextCommand: return AfterNotice::text;
    case type::kPinned: pin_notice(body, message); return AfterNotice::rest;
    case type::kThreadCreated: thread_created_notice(body, message); return AfterNotice::rest;
    case type::kPollResult:
        poll_closed_notice(body, message);
        poll_result_card(body, message);
        return AfterNotice::rest;
    case type::kFriendAccepted: friend_accepted_notice(body, message); return AfterNotice::rest;
    case type::kAutoMod:
        // Without a card the message is not lost: the break leads to the general line below.
        if (automod_card(body, message)) return AfterNotice::nothing;
        break;
    default: break;
    }
    const std::string who = author_name(body.store, message);
    auto text = system_line_text(message, who);
    if (!text) return AfterNotice::text;
    // A call's wording also depends on who is looking, so the general text is replaced by one made
    // with the viewer's id, or with none when nobody is signed in.
    if (message.type == type::kCall) {
        text = call_line_text(message, who, body.store.me ? std::optional(body.store.me->id) : std::nullopt).text;
    }
    system_line(body, message, *text);
    return AfterNotice::rest;
}

void message_notes(const BodyContext& body, const Message& message) {
    if (body.state.failed_interaction == message.id) {
        // The cell reserves room in the layout, and the circle and the exclamation mark are then
        // painted over it around its centre.
        const ui::Response cell = ui::allocate({16, 16}, ui::Sense::hover);
        ImDrawList& list = *ImGui::GetWindowDrawList();
        list.AddCircleFilled(cell.center(), 7, ui::imgui(body.palette.danger));
        ui::paint_text(list, cell.center(), ui::Align2::center_center(), "!", ui::family_font("bold", 11.0f),
                       Color32::white());
        ImGui::SameLine(0, 4);
        ui::label(std::string(i18n::tr("This interaction failed")), ui::default_font(12.0f), body.palette.danger);
    }
    constexpr std::uint64_t kEphemeral = 64;
    // The flags are a bit set, so this tests one bit: 68, which is 64 + 4, passes, while 4 does
    // not.
    if (message.flags & kEphemeral) {
        ImGui::Dummy({0, 1});
        const ui::Response cell = ui::allocate({20, 16}, ui::Sense::hover);
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImVec2 c = cell.center();
        const ImU32 muted = ui::imgui(body.palette.text_muted);
        // These two arcs outline an eye about 13 wide and 8 high. The first runs left to right
        // over the top, the second right to left under the bottom; with that order the closed path
        // does not cross itself.
        list.PathArcTo({c.x, c.y + 5}, 9, -2.4f, -0.74f, 10);
        list.PathArcTo({c.x, c.y - 5}, 9, 0.74f, 2.4f, 10);
        list.PathStroke(muted, ImDrawFlags_Closed, 1.3f);
        list.AddCircleFilled(c, 2.2f, muted);
        ImGui::SameLine(0, 0);
        ui::label(std::string(i18n::tr("Only you can see this • ")), ui::default_font(12.0f), body.palette.text_muted);
        ImGui::SameLine(0, 0);
        if (link_text(std::string(i18n::tr("Dismiss message")), ui::default_font(12.0f), body.palette.text_link,
                      widget_id("dismiss", message.id.value)))
            body.actions.push_back({ChatAction::RemoveMessage{message.channel_id, message.id}});
    }
}

std::uint8_t system_icon_kind(const Store& store, const Message& message) {
    if (message.type != type::kCall) return message.type;
    // Just the missed flag is read from the result, so the name is left empty.
    const auto line = call_line_text(message, "", store.me ? std::optional(store.me->id) : std::nullopt);
    return line.missed ? type::kMissedCallIcon : type::kCall;
}

// The kind should come from system_icon_kind, because a message's plain type cannot tell a missed
// call from another call.
void system_line_icon(ImDrawList& list, const ui::Palette& palette, std::uint8_t kind, ImVec2 c) {
    // The shaft is the same both ways and the direction moves the head: 1 draws it from x + 2 to x
    // + 7, -1 from x - 2 to x - 7.
    const auto arrow = [&](float direction, Color32 color) {
        const ImU32 col = ui::imgui(color);
        list.AddLine({c.x - 7, c.y}, {c.x + 7, c.y}, col, 2);
        list.AddLine({c.x + 2 * direction, c.y - 5}, {c.x + 7 * direction, c.y}, col, 2);
        list.AddLine({c.x + 2 * direction, c.y + 5}, {c.x + 7 * direction, c.y}, col, 2);
    };
    switch (kind) {
    case 1:
    case 7: arrow(1, kJoinGreen); break;
    case 2: arrow(-1, palette.danger); break;
    case type::kCall: ui::paint_icon_glyph(list, c, "\U000F1015", 18, kJoinGreen); break;
    // This kind shares one byte with the message types, so its value must differ from every other
    // case here.
    case type::kMissedCallIcon: ui::paint_icon_glyph(list, c, "\U000F1015", 18, palette.danger); break;
    case 4:
    case 5: ui::paint_icon_glyph(list, c, "\uE70F", 16, palette.text_muted); break;
    case type::kPinned: ui::paint_icon_glyph(list, c, "\uE718", 16, palette.text_muted); break;
    case 8:
    case 9:
    case 10:
    case 11: ui::paint_icon_glyph(list, c, "\uE945", 16, Color32::from_rgb(255, 115, 250)); break;
    case type::kThreadCreated: ui::paint_icon_glyph(list, c, "\U000F1005", 18, palette.text_muted); break;
    case type::kPollResult: {
        const ImU32 col = ui::imgui(palette.text_muted);
        // Three bars from one left edge, 12, 8 and 10 wide and 5 apart, form a small chart around
        // the centre.
        list.AddRectFilled({c.x - 7, c.y - 6}, {c.x + 5, c.y - 4}, col, 1);
        list.AddRectFilled({c.x - 7, c.y - 1}, {c.x + 1, c.y + 1}, col, 1);
        list.AddRectFilled({c.x - 7, c.y + 4}, {c.x + 3, c.y + 6}, col, 1);
        break;
    }
    case type::kFriendAccepted: ui::paint_icon_glyph(list, c, "\uE73E", 16, kJoinGreen); break;
    // A kind without an icon of its own still gets a dot, so the gutter is not left empty.
    default: list.AddCircleFilled(c, 2, ui::imgui(palette.text_muted)); break;
    }
}

}  // namespace kestrava::chat
