/*
 * Keeps the list of pace warnings on screen and draws them as cards. New warnings enter through
 * take, which filters out muted kinds and keeps one card per kind; expire removes old ones by age.
 * spam_warning_cards reads that list, gathers clicks while it draws and passes them to choose only
 * after the last card. Dismissing and muting both end in the same removal, but muting also adds
 * the kind to a set that take consults for later warnings.
 */
#include "chat/spam_warning.hpp"

#include <algorithm>
#include <optional>

#include <imgui/imgui.h>

#include "chat/card_frame.hpp"
#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::chat {

using discord::guard::Kind;

namespace {

constexpr Color32 kWarningYellow = Color32::from_rgb(240, 178, 50);

// What was clicked during one frame's drawing, held back until the loop over the cards has ended.
// Both stay empty in a frame without a click.
struct Choice {
    std::optional<Kind> dismissed;
    std::optional<Kind> muted;
};

// Draws a card's button and mute link and records a click in `choice` without touching the
// warnings themselves. The index goes into the widget ids because every card has the same two
// labels, and ImGui needs distinct ids to tell their clicks apart.
void choices(const ShownWarning& warning, Color32 label_color, Choice& choice, std::size_t index) {
    const auto font = ui::family_font("medium", 13.0f);
    const std::string got_it(i18n::tr("Got it"));
    const ImVec2 text = ui::measure(got_it, font);
    // The width follows the translated label plus 24, so a label 50 wide gives a button 74 wide.
    const ui::Response button = ui::allocate({text.x + 24, 28}, ui::Sense::click, widget_id("spam_got_it", index));
    ui::pointing_hand_on_hover(button);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(button.min, button.max, ui::imgui(kWarningYellow), 6);
    ui::paint_box_label(list, button.min, button.max, got_it, font, Color32::from_rgb(0, 0, 0), 6);
    if (button.clicked) choice.dismissed = warning.warning.kind;
    ImGui::SameLine(0, 12);
    // Lowers the small link text, which would otherwise line up with the top edge of the 28-high
    // button.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 6);
    if (link_text(std::string(i18n::tr("Don't warn me about this again")), ui::default_font(12.0f), label_color,
                  widget_id("spam_mute", index)))
        choice.muted = warning.warning.kind;
    // Rebuilds a response from ImGui's last-item state, so that the tooltip can attach to the
    // link. No other item may be submitted between link_text and this line, or the tooltip would
    // follow that item instead.
    const ui::Response last{0, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), ImGui::IsItemHovered()};
    ui::tooltip_text_on_hover(
        last, std::string(i18n::tr(
                  "For the rest of this session. Spam Warnings can be switched off in Settings → Experimental.")));
}

}  // namespace

// The switch has no default, which lets compilers warn when a new kind is added without a title
// here. warning_text is built the same way, so a new kind needs a case in both.
std::string warning_title(Kind kind) {
    switch (kind) {
    case Kind::ApiBurst: return std::string(i18n::tr("Kestrava is talking to Discord a lot"));
    case Kind::RateLimited: return std::string(i18n::tr("Discord asked Kestrava to slow down"));
    case Kind::Messages: return std::string(i18n::tr("You're sending messages very fast"));
    case Kind::SameMessage: return std::string(i18n::tr("Same message, over and over"));
    case Kind::Mentions: return std::string(i18n::tr("Mentioning lots of people"));
    case Kind::InviteLinks: return std::string(i18n::tr("Posting invite links around"));
    case Kind::Reactions: return std::string(i18n::tr("Lots of reactions at once"));
    case Kind::Deletes: return std::string(i18n::tr("Deleting messages quickly"));
    case Kind::FriendList: return std::string(i18n::tr("Many friend requests"));
    case Kind::NewDms: return std::string(i18n::tr("Messaging lots of people"));
    case Kind::Joins: return std::string(i18n::tr("Joining many servers"));
    case Kind::Creates: return std::string(i18n::tr("Creating many servers"));
    }
    // Reached only by a value that matches no case; the title is then empty.
    return {};
}

// The count comes from the warning, but the time spans are fixed words in each sentence. If the
// period over which a kind is counted changes, its sentence must change too. What {n} counts also
// differs by kind: requests, messages, chats, servers and so on.
std::string warning_text(const discord::guard::Warning& warning) {
    const i18n::Arg n{"n", warning.count};
    switch (warning.kind) {
    case Kind::ApiBurst:
        return i18n::tr_args("{n} requests in 10 seconds. If you're clicking through many channels, profiles or "
                             "servers quickly, slow down a little: unusually heavy use is something Discord's "
                             "anti-abuse notices.",
                             {n});
    case Kind::RateLimited:
        return i18n::tr_args("Discord answered \"too many requests\" {n} times in the last minute. Kestrava waits as "
                             "asked, but take a break from whatever you're doing quickly.",
                             {n});
    case Kind::Messages:
        return i18n::tr_args("{n} messages in 10 seconds. Discord's spam filter watches for accounts that post this "
                             "quickly, and can lock or suspend them. Give it a moment.",
                             {n});
    case Kind::SameMessage:
        return i18n::tr_args("You've sent the same text {n} times in a minute. Repeating a message, especially across "
                             "chats, is what spam bots do, and Discord's filter looks for it.",
                             {n});
    case Kind::Mentions:
        // The one sentence with a second figure: `mass_mention` is the number of pinged people
        // from which a message is counted.
        return i18n::tr_args("{n} messages in 10 minutes pinged {people} or more people, or everyone. Mass mentions "
                             "are one of the patterns Discord's spam filter and AutoMod act on.",
                             {n, {"people", warning.mass_mention}});
    case Kind::InviteLinks:
        return i18n::tr_args("You've posted server invites in {n} different chats in 10 minutes. Spreading invite "
                             "links across chats and DMs is the classic spam-bot pattern, and Discord suspends "
                             "accounts for it.",
                             {n});
    case Kind::Reactions:
        return i18n::tr_args("{n} reactions in 30 seconds. Reacting this fast is a common bot pattern.", {n});
    case Kind::Deletes:
        return i18n::tr_args("{n} messages deleted in a minute. Bulk deleting at this pace looks automated to Discord.",
                             {n});
    case Kind::FriendList:
        return i18n::tr_args("{n} friend-list changes (requests sent, accepted or removed) in 10 minutes. Discord has "
                             "locked accounts for this; Kestrava already spaces them out, but slow down.",
                             {n});
    case Kind::NewDms:
        return i18n::tr_args("You've opened {n} DMs in 10 minutes. Messaging many people one after another is one of "
                             "the main things Discord's anti-spam watches for.",
                             {n});
    case Kind::Joins:
        return i18n::tr_args("{n} servers joined in 10 minutes. Joining servers in quick succession is a common sign "
                             "of a bot account.",
                             {n});
    case Kind::Creates:
        return i18n::tr_args("{n} servers created in an hour. Making servers in bulk is something Discord's "
                             "anti-abuse flags.",
                             {n});
    }
    return {};
}

// A warning of a kind already on screen replaces the old card, moves to the end of the list and
// starts a new lifetime. A card shown at second 0 and renewed at second 50 therefore stays until
// second 110. If one batch holds two of a kind, the later one remains. With `enabled` false
// nothing is added, but cards already shown are left to expire.
void SpamWarnings::take(std::vector<discord::guard::Warning> warnings, bool enabled,
                        std::chrono::steady_clock::time_point now) {
    if (!enabled) return;
    for (auto& warning : warnings) {
        if (muted_.contains(warning.kind)) continue;
        remove(warning.kind);
        shown_.push_back({warning, now});
    }
}

// The limit is inclusive: a card is dropped once it is exactly 60 seconds old. Ages come from the
// steady clock, so changing the system time neither prolongs nor shortens a card.
bool SpamWarnings::expire(std::chrono::steady_clock::time_point now) {
    std::erase_if(shown_, [&](const ShownWarning& warning) { return now - warning.shown >= kWarningLifetime; });
    return !shown_.empty();
}

void SpamWarnings::dismiss(Kind kind) { choose(kind, std::nullopt); }

void SpamWarnings::mute(Kind kind) { choose(std::nullopt, kind); }

void SpamWarnings::choose(std::optional<Kind> dismissed, std::optional<Kind> muted) {
    // A plain mute arrives with no dismissed kind, so its own card is the one removed. With
    // neither given, nothing happens, which lets the drawing code call this every frame.
    if (const auto gone = dismissed ? dismissed : muted) remove(*gone);
    if (muted) muted_.insert(*muted);
}

// Does nothing when no card of the kind is shown, so take can call it before each insertion.
void SpamWarnings::remove(Kind kind) {
    std::erase_if(shown_, [&](const ShownWarning& warning) { return warning.warning.kind == kind; });
}

void spam_warning_cards(SpamWarnings& warnings, const ui::Palette& palette) {
    Choice choice;
    // A reference to the live list, not a copy. Removing a card inside the loop would shift the
    // elements being drawn, which is why clicks are only collected in `choice` until the loop is
    // done.
    const auto& shown = warnings.shown();
    // The warning's frame: the sign stands in its wide left margin.
    const ui::CardStyle frame{.fill = palette.bg_floating,
                              .outline = Color32{0x90, 0x6B, 0x1E, 0x99},
                              .margin_x = kCardSignMargin,
                              .margin_y = 12,
                              .rounding = 8,
                              .margin_right = 16,
                              .shadow_offset = 6,
                              .shadow_blur = 18,
                              .shadow_alpha = 120};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // The gap goes between cards only, so the first one starts right at the cursor.
        if (i > 0) ImGui::Dummy({0, 8});
        framed_card(frame, kSpamWarningCardWidth, [&](float inner) {
            ImDrawList& list = *ImGui::GetWindowDrawList();
            const ImVec2 o = ImGui::GetCursorScreenPos();
            // The negative offsets reach left of the content into the 48-wide margin. With the
            // content starting at x = 148, the tip is at 126 and the base runs from 116 to 136, a
            // sign 20 wide and 18 high.
            list.AddTriangleFilled({o.x - 22, o.y + 2}, {o.x - 12, o.y + 20}, {o.x - 32, o.y + 20},
                                   ui::imgui(kWarningYellow));
            // Centred at 13, below the triangle's half height of 11, because the shape is wider
            // towards its base.
            ui::paint_text(list, {o.x - 22, o.y + 13}, ui::Align2::center_center(), "!", ui::family_font("bold", 12.0f),
                           Color32::from_rgb(0, 0, 0));
            ui::label(warning_title(shown[i].warning.kind), ui::family_font("bold", 15.0f), palette.header_primary);
            ImGui::Dummy({0, 2});
            ui::galley_widget(ui::layout(warning_text(shown[i].warning), ui::default_font(13.0f), palette.text_normal, inner));
            ImGui::Dummy({0, 4});
            choices(shown[i], palette.text_muted, choice, i);
        });
    }
    // Applied once all cards are drawn. This may change the list that `shown` refers to, so
    // nothing after it should use that reference.
    warnings.choose(choice.dismissed, choice.muted);
}

}  // namespace kestrava::chat
