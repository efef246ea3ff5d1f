/*
 * Draws the moderation dialogs (nickname, timeout, kick, ban, prune) and reports what the user did
 * in them. draw_dialog is called for each frame a dialog is up; it puts the title, the body for
 * the type the Dialog variant holds and a common footer into one modal card. The bodies write
 * edits straight into the dialog, so the caller has to keep that object between frames. Nothing is
 * carried out or closed here: the caller acts on the returned DialogOutcome.
 */
#include "member_menu/dialogs.hpp"

#include <imgui/imgui.h>

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "style/controls.hpp"
#include "style/theme.hpp"
#include "ui/framed_field.hpp"
#include "ui/colors.hpp"
#include "ui/modal.hpp"
#include "ui/glyphs.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/voice_menu_rows.hpp"
#include "member_menu/widgets.hpp"

namespace kestrava::member_menu {
namespace {


constexpr float kDialogWidth = 440.0f;
// The card's padding of 24 on each side is taken off, 440 - 48 = 392, so this has to change
// together with the padding in draw_dialog.
constexpr float kContentWidth = kDialogWidth - 48.0f;
constexpr std::size_t kReasonLimit = 512;
constexpr std::size_t kNicknameLimit = 32;
constexpr const char* kDialogName = "##moderation_dialog";
constexpr const char* kHistoryListName = "##ban_history_choices";

void gap(float height) { ImGui::Dummy({0, height}); }

void heading(const style::Theme& theme, std::string_view key) { field_heading(theme, key); }

void note(const style::Theme& theme, std::string text) { ui::wrapped(std::move(text), ui::default_font(15), theme.text_normal); }

// A framed text box; `rows` above 1 makes it multi-line.
ui::TextEditOutput text_box(const style::Theme& theme, const std::string& id, std::string& text, std::string hint,
                               std::size_t rows, std::size_t limit) {
    ui::TextEditOptions options;
    options.multiline = rows > 1;
    options.min_rows = rows;
    options.char_limit = limit;
    options.hint = std::move(hint);
    options.font = ui::default_font(15);
    options.colors.text = theme.text_normal;
    options.colors.hint = theme.text_muted;
    options.colors.caret = theme.header_primary;
    const auto framed = ui::framed_field(id, text, options,
                                         {.width = kContentWidth,
                                          .padding = {12, 10},
                                          .fill = ui::imgui(theme.input_bg),
                                          .border = {.colour = ui::imgui(style::control_colours(theme).outline)},
                                          .focus = {.colour = ui::imgui(theme.accent), .over = false}});
    // Puts the cursor at the frame's lower edge, so the next row starts there wherever the field
    // left it. The empty item is needed because ImGui does not grow a window for a cursor move
    // alone.
    ImGui::SetCursorScreenPos({framed.min.x, framed.max.y});
    ImGui::Dummy({kContentWidth, 0});
    return framed.edit;
}

void timeout_body(dialog::Timeout& d, const style::Theme& theme) {
    note(theme, std::string(i18n::tr(
                    "Members in timeout can't send messages, react or join voice and Stage channels until it ends.")));
    gap(20);
    heading(theme, i18n::marked("Duration"));
    if (const auto picked = chip_row(theme, kTimeoutChoices, d.seconds, kContentWidth)) d.seconds = *picked;
    gap(20);
    heading(theme, i18n::marked("Reason"));
    // The member's id is part of the box's id, so the boxes of two members are never taken for the
    // same one.
    text_box(theme, "mod_timeout_reason_" + d.user.id.to_string(), d.reason, {}, 3, kReasonLimit);
}

void kick_body(dialog::Kick& d, const style::Theme& theme) {
    note(theme, i18n::tr_args("Are you sure you want to kick {name} from the server? They will be able to re-join "
                              "again with a new invite.",
                              {{"name", display_name(d.user)}}));
    gap(20);
    heading(theme, i18n::marked("Reason for Kick"));
    text_box(theme, "mod_kick_reason_" + d.user.id.to_string(), d.reason, {}, 3, kReasonLimit);
}

// Looks the label up by its value; a value that is not among the choices gives an empty text.
std::string delete_choice_label(std::uint32_t seconds) {
    for (const Choice& choice : kBanDeleteChoices)
        if (choice.value == seconds) return std::string(i18n::tr_runtime(choice.label));
    return {};
}

void history_choices_popup(dialog::Ban& d, const style::Theme& theme, ImVec2 below) {
    // The list is inset by 8 on both sides of the button, hence 392 - 16 = 376 wide, and starts 4
    // below it.
    const overlays::WindowRect rect = overlays::framed_window(
        kHistoryListName, {.pos = {below.x + 8, below.y + 4}, .width = kContentWidth - 16, .height = std::nullopt, .padding = {8, 8}},
        popup_look(theme),
        [&] {
            // Pushed inside the callback so that it applies to the list's rows alone; the pop has
            // to stay in the same callback to keep ImGui's style stack balanced.
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
            for (const Choice& choice : kBanDeleteChoices) {
                // The value serves as the row's id, so the choices need distinct values.
                ImGui::PushID(static_cast<int>(choice.value));
                const bool chosen = choice.value == d.delete_seconds;
                if (ui::voice_menu::item_row(theme, chosen ? std::optional<std::string_view>("\uE73E") : std::nullopt,
                                             i18n::tr_runtime(choice.label))
                        .clicked) {
                    d.delete_seconds = static_cast<std::uint32_t>(choice.value);
                    d.list_open = false;
                }
                ImGui::PopID();
            }
            ImGui::PopStyleVar();
        });
    // A press anywhere outside the list closes it without changing the choice.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !rect.contains(ImGui::GetIO().MousePos)) d.list_open = false;
}

void ban_body(dialog::Ban& d, const style::Theme& theme) {
    heading(theme, i18n::marked("Reason for Ban"));
    for (std::size_t i = 0; i < std::size(kBanReasons); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (radio_row(theme, i18n::tr_runtime(kBanReasons[i]), d.choice == i).clicked) {
            d.choice = i;
            d.reason_missing = false;
        }
        ImGui::PopID();
    }
    // The free text is asked for only with the "other" reason. It stays in d.other_reason when
    // another reason is picked, so going back shows it again.
    if (d.choice == kOtherBanReason) {
        gap(8);
        // Comparing with a copy tells whether this frame's input changed the text; merely focusing
        // the box leaves the warning up.
        const std::string before = d.other_reason;
        text_box(theme, "mod_ban_reason_" + d.user.id.to_string(), d.other_reason, {}, 3, kReasonLimit);
        if (d.other_reason != before) d.reason_missing = false;
    }
    if (d.reason_missing) {
        gap(6);
        ui::label(std::string(i18n::tr("Ban reason must be provided")), ui::default_font(13), theme.danger);
    }
    gap(20);
    heading(theme, i18n::marked("Delete Message History"));
    // Both corners are worked out before allocate moves the cursor on, because the button is
    // painted by hand at these positions afterwards.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 end{at.x + kContentWidth, at.y + 42};
    const ui::Response button = ui::allocate({kContentWidth, 42}, ui::Sense::click);
    ui::pointing_hand_on_hover(button);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(at, end, ui::imgui(theme.input_bg), 8);
    list.AddRect(at, end, d.list_open ? ui::imgui(theme.text_link) : IM_COL32(32, 30, 29, 51), 8, 0, 1);
    ui::paint_text(list, {at.x + 12, at.y + 21}, ui::Align2::left_center(), delete_choice_label(d.delete_seconds),
                   ui::default_font(15), theme.text_normal);
    ui::paint_icon_glyph(list, {end.x - 16, at.y + 21}, d.list_open ? "\uE70E" : "\uE70D", 12, theme.interactive_normal);
    const bool toggled = button.clicked;
    // The list is skipped in the frame of a button click. Otherwise its outside-press check could
    // clear list_open in that frame and the toggle below would set it again.
    if (d.list_open && !toggled) history_choices_popup(d, theme, {at.x, end.y});
    if (toggled) d.list_open = !d.list_open;
}

// Returns the new number of days only in the frame it was picked, which is how the caller learns
// that a fresh count is needed.
std::optional<std::uint32_t> prune_body(dialog::Prune& d, const style::Theme& theme) {
    std::optional<std::uint32_t> recount;
    heading(theme, i18n::marked("Last seen"));
    if (const auto picked = chip_row(theme, kPruneDays, d.days, kContentWidth)) {
        d.days = static_cast<std::uint32_t>(*picked);
        // The old count belongs to the previous days, so it is dropped at once and the text says
        // that counting is under way.
        d.estimate = dialog::Counting{};
        recount = d.days;
    }
    gap(20);
    note(theme, prune_estimate_text(d));
    return recount;
}

bool nickname_body(dialog::Nickname& d, const style::Theme& theme) {
    heading(theme, i18n::marked("Nickname"));
    // The current display name is only the hint, so an empty box shows it without it becoming the
    // text.
    const bool submitted = text_box(theme, "mod_nick_" + d.user.id.to_string(), d.text, display_name(d.user), 1,
                                       kNicknameLimit)
                               .submitted;
    gap(8);
    const std::string reset(i18n::tr("Reset Nickname"));
    const ui::Response link = ui::label(reset, ui::default_font(14), theme.text_link, ui::Sense::click);
    ui::pointing_hand_on_hover(link);
    // Only empties the box; the dialog stays open, and the change still has to be confirmed.
    if (link.clicked) d.text.clear();
    return submitted;
}

struct Confirm {
    const char* label;
    DialogButtonKind kind;
    bool enabled;
};

// Labels stay untranslated keys here, and footer() translates them when it draws. Prune is the one
// kind whose button can be disabled, as prune_confirmable() decides.
Confirm confirm_of(const Dialog& dialog) {
    struct Visitor {
        Confirm operator()(const dialog::Nickname&) const { return {i18n::marked("Save"), DialogButtonKind::primary, true}; }
        Confirm operator()(const dialog::Timeout&) const { return {i18n::marked("Timeout"), DialogButtonKind::danger, true}; }
        Confirm operator()(const dialog::Kick&) const { return {i18n::marked("Kick"), DialogButtonKind::danger, true}; }
        Confirm operator()(const dialog::Ban&) const { return {i18n::marked("Ban"), DialogButtonKind::danger, true}; }
        Confirm operator()(const dialog::Prune& d) const {
            return {i18n::marked("Prune"), DialogButtonKind::danger, prune_confirmable(d)};
        }
    };
    return std::visit(Visitor{}, dialog);
}

// Cancel and the confirm button, from the right.
std::pair<bool, bool> footer(const style::Theme& theme, const Confirm& confirm) {
    gap(24);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const std::string confirm_label(i18n::tr_runtime(confirm.label));
    const std::string cancel_label(i18n::tr("Cancel"));
    const float confirm_width = dialog_button_width(confirm_label);
    const float cancel_width = dialog_button_width(cancel_label);
    // Placed from the right edge inwards, as label widths differ between languages: with widths of
    // 100 and 80, confirm starts at 392 - 100 = 292 and cancel at 292 - 8 - 80 = 204.
    ImGui::SetCursorScreenPos({at.x + kContentWidth - confirm_width, at.y});
    const bool confirmed = dialog_button(theme, confirm_label, confirm.kind, confirm.enabled).clicked;
    ImGui::SetCursorScreenPos({at.x + kContentWidth - confirm_width - 8 - cancel_width, at.y});
    const bool cancelled = dialog_button(theme, cancel_label, DialogButtonKind::secondary).clicked;
    // The enabled flag is checked again, so a disabled button cannot confirm whatever its response
    // says.
    return {confirmed && confirm.enabled, cancelled};
}

// The card: the raised surface, rounded by 12, a faint outline and a deep shadow.
overlays::FrameLook card_look(const style::Theme& theme) {
    overlays::FrameLook look;
    look.fill = ui::imgui(theme.bg_surface);
    look.border = ui::modal_stroke(theme.light);
    return look;
}

}  // namespace

std::string dialog_title(const Dialog& dialog) {
    struct Visitor {
        std::string operator()(const dialog::Nickname&) const {
            // The part before \x04 is context for translators. The literal is split after it
            // because a hex escape takes in all hex digits that follow, and the C of "Change" is
            // one.
            return std::string(i18n::tr_contextual(i18n::marked("a member menu's item and its dialog's title, to change a member's nickname\x04" "Change Nickname")));
        }
        std::string operator()(const dialog::Timeout& d) const {
            return i18n::tr_args("Timeout {name}", {{"name", display_name(d.user)}});
        }
        std::string operator()(const dialog::Kick& d) const {
            return i18n::tr_args("Kick {name} from Server", {{"name", display_name(d.user)}});
        }
        std::string operator()(const dialog::Ban& d) const {
            return i18n::tr_args("Ban @{name}?", {{"name", display_name(d.user)}});
        }
        std::string operator()(const dialog::Prune&) const { return std::string(i18n::tr("Prune Members")); }
    };
    return std::visit(Visitor{}, dialog);
}

std::string prune_estimate_text(const dialog::Prune& d) {
    // A failure and a finished count each have their own text; whatever else the estimate holds
    // reads as still counting.
    if (const auto* failed = std::get_if<dialog::CountFailed>(&d.estimate))
        return i18n::tr_args("Couldn't count them: {e}", {{"e", failed->error}});
    const auto* counted = std::get_if<dialog::Counted>(&d.estimate);
    if (!counted) return std::string(i18n::tr("Counting members…"));
    // Two counts: the days are a counted text of their own, put into the members' one.
    const std::string days = i18n::tr_count("{n} days", "n", d.days);
    // With 7 days and 12 members, the inner text "7 days" is built first and put in for {days}, so
    // each number gets its own plural form.
    return i18n::tr_count("{n} members not seen for {days} and without a role will be kicked. They can join again "
                          "with a new invite.",
                          "n", counted->members, {{"days", days}});
}

DialogOutcome draw_dialog(Dialog& dialog, const style::Theme& theme) {
    DialogOutcome outcome;
    // Taken before the body runs, so what the body changes in this frame reaches the button in the
    // next one.
    const Confirm confirm = confirm_of(dialog);
    const overlays::ModalReport report = overlays::modal_dialog(
        kDialogName, card_look(theme), {.width = kDialogWidth, .padding = {24, 24}, .backdrop_alpha = 170, .height = std::nullopt}, [&] {
            ui::label(dialog_title(dialog), ui::family_font("bold", 20), theme.header_primary);
            gap(16);
            bool submitted = false;
            std::visit(
                [&](auto& d) {
                    using T = std::decay_t<decltype(d)>;
                    // The last branch is the nickname's. A new kind of dialog needs a branch
                    // before it, and an overload in both visitors, or this does not compile.
                    if constexpr (std::is_same_v<T, dialog::Timeout>) timeout_body(d, theme);
                    else if constexpr (std::is_same_v<T, dialog::Kick>) kick_body(d, theme);
                    else if constexpr (std::is_same_v<T, dialog::Ban>) ban_body(d, theme);
                    else if constexpr (std::is_same_v<T, dialog::Prune>) outcome.recount_days = prune_body(d, theme);
                    else submitted = nickname_body(d, theme);
                },
                dialog);
            const auto [confirmed, cancelled] = footer(theme, confirm);
            // Submitting the nickname box counts the same as pressing the confirm button; for the
            // other kinds submitted stays false.
            outcome.confirmed = confirmed || submitted;
            outcome.closed = cancelled;
        });
    // A press outside the card closes like Cancel. It is added after the call because the report
    // exists only once the modal has been drawn.
    outcome.closed = outcome.closed || report.pressed_outside;
    return outcome;
}

}  // namespace kestrava::member_menu
