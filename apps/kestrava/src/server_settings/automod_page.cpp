/*
 * Draws the AutoMod page anew on each pass and applies the answers of its save and delete requests
 * to the cached rule list. automod_page draws one card per entry of kCards from the fetched rules,
 * and the form opens inside a card when the guild's AutoModEditor holds a draft. That editor is
 * the shared state: a card's button or a rule's link fills the draft, the form's controls change
 * it in place, and Cancel or a successful answer empties it. Drawing sends nothing itself but
 * queues actions on view.actions, whose callbacks receive the Host. An answer is noticed on a
 * later pass by its key and handed to on_rule_saved or on_rule_deleted.
 */
#include "server_settings/automod_page.hpp"

#include <algorithm>
#include <array>

#include <boost/json.hpp>
#include <imgui/imgui.h>

#include "discord/model/guild.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/actions.hpp"
#include "server_settings/audit_log_page.hpp"
#include "server_settings/host.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/safety_sections.hpp"
#include "server_settings/state.hpp"
#include "server_settings/server_lists.hpp"
#include "server_settings/window_loop.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"
#include "ui/card.hpp"
#include "ui/channel_picker.hpp"
#include "ui/colors.hpp"
#include "ui/dropdown.hpp"
#include "ui/glyphs.hpp"
#include "ui/narrowed_layout.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {
namespace json = boost::json;
namespace {

using ui::settings::SettingsButtonKind;

// The save and delete keys name the guild and not the rule, so a guild has one slot for each kind
// of request. The form looks these keys up to see whether it is busy, and the page looks them up
// to find an answer.
std::string save_key(Id guild) { return "ss:automod-save:" + guild.to_string(); }
std::string delete_key(Id guild) { return "ss:automod-delete:" + guild.to_string(); }
std::string rules_path(Id guild) { return "/guilds/" + guild.to_string() + "/auto-moderation/rules"; }

// The texts are marked keys, translated when drawn. The title also gives a new rule its first
// name, through new_rule_name.
struct Card {
    std::uint8_t trigger_type;
    const char* title;
    const char* description;
};
// The order here is the order on the page. Rules are shown only through these cards, so a rule
// whose trigger type has no entry isn't listed at all.
constexpr Card kCards[] = {
    {kMentionSpam, i18n::marked("Block Mention Spam"),
     i18n::marked("Block messages with an excessive # of role and user mentions")},
    {kSuspectedSpam, i18n::marked("Block Suspected Spam Content"),
     i18n::marked("Monitor messages, Forum posts and threads for potentially spammy content or activity. (Support for "
                  "English only)")},
    {kFlaggedWords, i18n::marked("Block Commonly Flagged Words"),
     i18n::marked("Flag messages that contain profanity and more. (Support for English only)")},
    {kCustomWords, i18n::marked("Block Custom Words"),
     i18n::marked("Create your own filter to block specific language from your server.")},
};

// Takes a marked key and translates it here, so callers must not pass text that is already
// translated.
void heading(const PageView& view, std::string_view key) {
    ui::label(std::string(i18n::tr_runtime(key)), ui::family_font("bold", 12), view.theme.header_secondary);
    space(8);
}

// The form's line between its parts: 14 points, a hairline across the form, 14 points.
void form_separator(const PageView& view) {
    // The space calls move the cursor, while the line goes straight to the draw list and takes up
    // no room.
    space(14);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Inside a card the room left can be smaller than the page's width, so the smaller of the two
    // is used, as in the form's other parts.
    const float width = std::min(view.width, ui::available_width());
    ImGui::GetWindowDrawList()->AddLine({at.x, at.y + 0.5f}, {at.x + width, at.y + 0.5f}, ui::imgui(view.theme.border), 1);
    // One point for the hairline and 14 below it.
    space(15);
}

void note(const PageView& view, std::string_view key) {
    ui::wrapped(std::string(i18n::tr_runtime(key)), ui::default_font(14), view.theme.text_muted);
    space(4);
}

// The row gives back a value only on the pass in which it was switched, and otherwise the draft's
// flag is left untouched.
void toggle(const PageView& view, std::string_view title, std::string_view description, bool& value) {
    if (const auto flipped = ui::settings::row(view.theme, title, description, value)) value = *flipped;
}

// Puts the rule's id into the control's id, so that the state kept for one rule's control isn't
// picked up by another's. A new rule has no id yet and uses 0, as in "ss_rule_name_0".
std::string field_id(std::string_view name, const AutoModDraft& draft) {
    return std::string(name) + "_" + (draft.id ? draft.id->to_string() : std::string("0"));
}

// Edits the draft's text in place across the form's width. The limit covers the whole text and not
// each word or line in it; the last argument is the gap left below.
void field(const PageView& view, std::string_view name, const AutoModDraft& draft, std::string& text,
           std::string_view hint, std::size_t rows, std::size_t limit, float after = 12) {
    framed_edit(view, field_id(name, draft), text, hint, rows, limit, 15, std::min(view.width, ui::available_width()));
    space(after);
}

// Shows only the settings that to_rule reads for this trigger type. A control added here needs its
// counterpart there and in from_rule, or its value is lost on saving or on opening.
void trigger_settings(const PageView& view, AutoModDraft& d) {
    switch (d.trigger_type) {
        case kCustomWords:
            heading(view, i18n::marked("RULE NAME"));
            field(view, "ss_rule_name", d, d.name, {}, 1, 100, 16);
            heading(view, i18n::marked("BLOCK WORDS"));
            note(view, i18n::marked("Separate words with commas. Use * at the start or end of a word to match parts of words."));
            field(view, "ss_rule_words", d, d.keyword_text, i18n::marked("e.g. spoiler, *bad*"), 3, 60000);
            heading(view, i18n::marked("REGEX PATTERNS"));
            note(view, i18n::marked("One pattern per line (up to 10)."));
            field(view, "ss_rule_regex", d, d.regex_text, {}, 3, 2700);
            break;
        case kFlaggedWords:
            heading(view, i18n::marked("WORD LISTS"));
            // Labels and flags are paired by position: entries 0, 1 and 2 must stay in the order
            // that preset_numbers sends as 1, 2 and 3. Reordering the table would put a label
            // beside the wrong flag.
            toggle(view, kAutoModPresets[0].label, {}, d.preset_profanity);
            toggle(view, kAutoModPresets[1].label, {}, d.preset_sexual_content);
            toggle(view, kAutoModPresets[2].label, {}, d.preset_slurs);
            break;
        case kMentionSpam:
            heading(view, i18n::marked("MENTION LIMIT"));
            note(view, i18n::marked("The number of unique role and user mentions allowed in a message (up to 50)."));
            field(view, "ss_rule_mentions", d, d.mention_limit_text, i18n::verbatim("20"), 1, 2);
            // Strips what isn't a digit on every pass, so a typed "5a" becomes "5". The range
            // isn't checked here: "99" or an empty field can stand in the form, and to_rule
            // refuses it on Save.
            std::erase_if(d.mention_limit_text, [](char c) { return c < '0' || c > '9'; });
            toggle(view, i18n::marked("Mention raid protection"),
                   i18n::marked("Restrict members who send unusually many mentions across messages."), d.raid_protection);
            break;
        default: note(view, i18n::marked("Discord detects the spam: there's nothing to set up.")); break;
    }
    // These are the two trigger types for which to_rule writes an allow_list.
    if (d.trigger_type == kCustomWords || d.trigger_type == kFlaggedWords) {
        heading(view, i18n::marked("ALLOW WORDS OR PHRASES"));
        note(view, i18n::marked("Separate with commas. These never trigger the rule."));
        field(view, "ss_rule_allow", d, d.allow_text, {}, 2, 60000);
    }
}

// A fetched rule may carry a duration that isn't among the offered choices; it is then spelled out
// by duration_text, so the closed drop-down still shows the rule's real value.
std::string timeout_label(std::uint32_t seconds) {
    for (const auto& choice : kAutoModTimeouts)
        if (choice.value == seconds) return std::string(i18n::tr_runtime(choice.label));
    return duration_text(seconds);
}

// The timeout drop-down's rows: the six durations, as keys the drop-down translates.
std::vector<std::pair<std::uint32_t, std::string>> automod_timeout_options() {
    std::vector<std::pair<std::uint32_t, std::string>> options;
    for (const auto& choice : kAutoModTimeouts) options.emplace_back(choice.value, choice.label);
    return options;
}

// Switching a response off hides its details but keeps them in the draft, so switching it on again
// brings back the message, channel or duration. to_rule leaves out whatever is switched off.
void responses(const PageView& view, AutoModDraft& d) {
    form_separator(view);
    heading(view, i18n::marked("RESPONSES"));
    toggle(view, i18n::marked("Block message"),
           i18n::marked("Stops the message from being sent. Members see a notice in the channel."), d.block_message);
    if (d.block_message) field(view, "ss_rule_message", d, d.custom_message, i18n::marked("Custom message (optional)"), 1, 150);
    toggle(view, i18n::marked("Send alert"), i18n::marked("Sends an alert with the flagged message to a channel."),
           d.send_alert);
    if (d.send_alert) {
        // The drop-down works on a plain optional number, so the channel is copied out and written
        // back only when the choice changed. An empty choice clears the channel, which to_rule
        // rejects while the alert is on.
        std::optional<std::uint64_t> channel = d.alert_channel ? std::optional(d.alert_channel->get()) : std::nullopt;
        if (ui::dropdown_row(view.palette, field_id("ss_rule_alert_channel", d), channel,
                             channel_choices(view.host.store(), view.draft.target_id, 0), i18n::marked("Select a channel"),
                             false)
                .changed)
            d.alert_channel = channel ? std::optional(Id(*channel)) : std::nullopt;
        space(12);
    }
    // Time out is offered for these two trigger types only. to_rule tests the same pair, so both
    // places must change together.
    if (d.trigger_type != kCustomWords && d.trigger_type != kMentionSpam) return;
    toggle(view, i18n::marked("Time out member"), i18n::marked("Keeps the member from chatting or joining voice for a while."),
           d.timeout);
    if (!d.timeout) return;
    ui::select_dropdown(view.palette, field_id("ss_rule_timeout", d), d.timeout_seconds, automod_timeout_options(),
                        timeout_label(d.timeout_seconds), 200.0f);
    space(12);
}

// One shape for roles and channels, so that exempt_list and exempt_chips serve both.
struct Option {
    Id id;
    std::string name;
};

// The roles a rule may leave out, highest first (not @everyone, not managed);
// `exempt_list` offers those not exempt yet and names the chips from all of them.
std::vector<Option> exemptable_roles(const Store& store, Id guild) {
    std::vector<Option> out;
    const auto found = store.guilds.find(guild);
    // A guild that isn't in the store gives an empty list: nothing can be added, and ids that are
    // already exempt show the missing text as their name.
    if (found == store.guilds.end()) return out;
    std::vector<const discord::model::Role*> roles;
    // The @everyone role has the same id as its guild, which is how it is recognised here.
    for (const auto& role : found->second.roles)
        if (role.id != guild && !role.managed) roles.push_back(&role);
    // Sorts pointers to the stored roles rather than copies of them. Being stable, it keeps roles
    // of equal position in their stored order, so the list doesn't shuffle between passes.
    std::ranges::stable_sort(roles, [](const auto* a, const auto* b) { return a->position > b->position; });
    for (const auto* role : roles) out.push_back({role->id, role->name});
    return out;
}

// The channels a rule may leave out, offered the same way.
std::vector<Option> exemptable_channels(const Store& store, Id guild) {
    std::vector<Option> out;
    for (auto& choice : exempt_channel_choices(store, guild)) out.push_back({Id(choice.id), std::move(choice.name)});
    return out;
}

constexpr ui::Color32 kChipFill{19, 18, 17, 31}, kChipRemoveHover{32, 30, 29, 51};

// One exempt id's chip: its name and a 16 × 16 remove control; true when the control was used.
bool exempt_chip(const PageView& view, const std::string& name, ImVec2 at, float width) {
    // Paints at the given place without moving the layout cursor; exempt_chips reserves the room
    // for all chips afterwards.
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 end{at.x + width, at.y + 28};
    list.AddRectFilled(at, end, ui::imgui(kChipFill), 14);
    ui::paint_text(list, {at.x + 10, at.y + 14}, ui::Align2::left_center(), name, ui::default_font(13),
                   view.theme.text_normal);
    // The centre sits 16 in from the right end, so the 16 wide control spans from 24 to 8 points
    // before it.
    const ImVec2 centre{end.x - 16, at.y + 14};
    const ui::Response remove =
        ui::interact({centre.x - 8, centre.y - 8}, {centre.x + 8, centre.y + 8}, ImGui::GetID("remove"), ui::Sense::click);
    ui::pointing_hand_on_hover(remove);
    if (remove.hovered) list.AddCircleFilled(centre, 8, ui::imgui(kChipRemoveHover));
    ui::paint_icon_glyph(list, centre, "\uE711", 8, remove.hovered ? view.theme.header_primary : view.theme.text_muted);
    return remove.clicked;
}

// The exempt ids as chips wrapping 6 apart across the form; the id whose chip was removed.
std::optional<Id> exempt_chips(const PageView& view, const std::vector<Id>& ids, const std::vector<Option>& options,
                               const char* missing) {
    std::optional<Id> removed;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = std::min(view.width, ui::available_width());
    float x = 0, y = 0;
    for (const Id exempt : ids) {
        // An id without an option, such as that of a deleted role, still gets a chip with the
        // missing text, so it can be removed.
        const auto found = std::ranges::find(options, exempt, &Option::id);
        const std::string name = found != options.end() ? found->name : std::string(i18n::tr_runtime(missing));
        // The name plus 40: 10 before it, 6 after it, 16 for the control and 8 at the end. A chip
        // is never wider than the form.
        const float chip = std::min(width, ui::measure(name, ui::default_font(13)).x + 10 + 6 + 16 + 8);
        // In a form 300 wide with chips of 120, x runs 0, 126, 252; the third would end at 372, so
        // it moves to x 0, y 34. The test for x > 0 keeps a chip as wide as the form from leaving
        // an empty row above it.
        if (x > 0 && x + chip > width) {
            x = 0;
            y += 28 + 6;
        }
        ImGui::PushID(exempt.to_string().c_str());
        // Only noted here, because the loop is walking the very list the id has to leave;
        // exempt_list erases it afterwards.
        if (exempt_chip(view, name, {start.x + x, start.y + y}, chip)) removed = exempt;
        ImGui::PopID();
        x += chip + 6;
    }
    // The chips were placed by hand, so the layout is now told their full extent: two rows take 34
    // + 28 = 62 points. Without this the next control would be drawn over them.
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy({width, y + 28});
    space(8);
    return removed;
}

// Chips of the exempt ids, each with a remove control; then the list of the rest to add from.
void exempt_list(const PageView& view, std::string_view id, std::vector<Id>& ids, const std::vector<Option>& options,
                 const char* missing, const char* add, std::size_t limit) {
    // Removal comes before the rest is gathered, so a removed role or channel can be picked again
    // in the same pass.
    if (!ids.empty())
        if (const auto removed = exempt_chips(view, ids, options, missing)) std::erase(ids, *removed);
    std::vector<std::pair<std::uint64_t, std::string>> rest;
    for (const auto& option : options)
        if (std::ranges::find(ids, option.id) == ids.end()) rest.emplace_back(option.id.get(), option.name);
    // Zero stands for no pick, as no role or channel has that id. The variable starts afresh on
    // each pass, so the drop-down works as an "add" menu and keeps no selection.
    std::uint64_t picked = 0;
    ui::select_dropdown(view.palette, id, picked, rest, i18n::tr_runtime(add), 220.0f, ui::OptionLabels::written);
    // add_exempt ignores the pick once the limit is reached or if the id is already there.
    if (picked != 0) add_exempt(ids, Id(picked), limit);
    space(12);
}

// The form's last row: the delete control at its left; Cancel and Save, outermost, at its right.
void rule_form_buttons(const PageView& view, AutoModEditor& editor, bool busy) {
    // Needs an open draft. The reference points into editor.draft, so the reset for Cancel has to
    // stay the last step of this method.
    AutoModDraft& d = *editor.draft;
    const Id guild = view.draft.target_id;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = std::min(view.width, ui::available_width());
    constexpr float kRow = 36, kTextTop = 9;  // a button's height; where a 14-point text sits beside one
    // Only a rule that the server already knows can be deleted; a new draft shows just Cancel and
    // Save.
    if (d.id) {
        if (!editor.confirm_delete) {
            if (ui::settings::button(view.theme, i18n::tr("Delete Rule"), SettingsButtonKind::danger, !busy).clicked)
                editor.confirm_delete = true;
        } else {
            // Text is 9 points lower than a button in the same row, so the cursor's height is set
            // by hand before each piece while its x follows from the piece before.
            ImGui::SetCursorScreenPos({start.x, start.y + kTextTop});
            ui::label(std::string(i18n::tr("Delete this rule?")), ui::default_font(14), view.theme.text_normal);
            ImGui::SameLine(0, 12);
            ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x, start.y});
            if (ui::settings::button(view.theme, i18n::tr("Delete"), SettingsButtonKind::danger, !busy).clicked)
                view.actions.push_back(act::Call{.run = [guild, rule = *d.id](Host& host) {
                    host.start_request(delete_key(guild), backend::HttpMethod::del,
                                       rules_path(guild) + "/" + rule.to_string());
                }});
            ImGui::SameLine(0, 12);
            ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x, start.y + kTextTop});
            if (ui::label(std::string(i18n::tr("Keep")), ui::default_font(14), view.theme.text_link, ui::Sense::click).clicked)
                editor.confirm_delete = false;
        }
    }
    const std::string save_label(busy ? i18n::tr("Saving…") : i18n::tr("Save"));
    const std::string cancel_label(i18n::tr("Cancel"));
    const float save_width = ui::settings::button_width(save_label);
    const float cancel_width = ui::measure(cancel_label, ui::default_font(14)).x;
    // Both are placed back from the right edge. With a width of 500, a Save of 60 and a Cancel of
    // 45, Save starts at 440 and Cancel at 500 - 60 - 8 - 45 = 387.
    ImGui::SetCursorScreenPos({start.x + width - save_width, start.y});
    const bool save = ui::settings::button(view.theme, save_label, SettingsButtonKind::primary, !busy).clicked;
    ImGui::SetCursorScreenPos({start.x + width - save_width - 8 - cancel_width, start.y + kTextTop});
    const bool cancel = ui::label(cancel_label, ui::default_font(14), view.theme.text_link, ui::Sense::click).clicked;
    // Brings the cursor to the row's foot, whichever piece was drawn last; the empty item makes
    // the layout take note of that position.
    ImGui::SetCursorScreenPos({start.x, start.y + kRow});
    ImGui::Dummy({width, 0});
    if (save) {
        // Gives either a finished body or a marked message about the first problem. With a problem
        // a toast is queued, no request starts and the draft stays as it was.
        auto body = d.to_rule();
        if (auto* error = std::get_if<std::string>(&body)) {
            view.actions.push_back(act::Call{.run = [text = std::string(i18n::tr_runtime(*error))](Host& host) {
                host.push_toast(text, false);
            }});
        } else {
            // The draft's id decides between the two: with one, a patch to that rule's own path;
            // without one, a post to the guild's list.
            const auto method = d.id ? backend::HttpMethod::patch : backend::HttpMethod::post;
            std::string path = rules_path(guild) + (d.id ? "/" + d.id->to_string() : std::string());
            view.actions.push_back(act::Call{.run = [guild, method, path = std::move(path),
                                                     body = json::value(std::move(std::get<json::object>(body)))](Host& host) {
                host.start_request(save_key(guild), method, path, body);
            }});
        }
    }
    // Ignored while a request runs, because on_rule_deleted learns from the open draft which rule
    // has gone.
    if (cancel && !busy) {
        editor.draft.reset();
        editor.confirm_delete = false;
    }
}

// Needs an open draft, and may close it before returning: callers have to test editor.draft again
// afterwards.
void automod_rule_editor(const PageView& view, AutoModEditor& editor) {
    AutoModDraft& d = *editor.draft;
    const Id guild = view.draft.target_id;
    // Either request blocks both buttons, so a rule can't be saved while it is being deleted, or
    // the other way round.
    const bool busy = view.host.in_flight(save_key(guild)) || view.host.in_flight(delete_key(guild));
    ImGui::PushID("ss_automod_form");
    form_separator(view);
    toggle(view, i18n::marked("Enabled"), {}, d.enabled);
    trigger_settings(view, d);
    responses(view, d);
    form_separator(view);
    heading(view, i18n::marked("EXEMPT ROLES"));
    exempt_list(view, field_id("ss_rule_add_role", d), d.exempt_roles, exemptable_roles(view.host.store(), guild),
                i18n::marked("deleted role"), i18n::marked("Add a role"), kMaxExemptRoles);
    heading(view, i18n::marked("EXEMPT CHANNELS"));
    exempt_list(view, field_id("ss_rule_add_channel", d), d.exempt_channels, exemptable_channels(view.host.store(), guild),
                i18n::marked("deleted channel"), i18n::marked("Add a channel"), kMaxExemptChannels);
    form_separator(view);
    rule_form_buttons(view, editor, busy);
    ImGui::PopID();
}

// Joins the state and the responses, for example "Disabled · Block message · Send alert". An
// enabled rule, or one without the field, shows only its responses.
std::string automod_rule_summary(const json::value& rule) {
    std::string out;
    if (fields::find(rule, "enabled") && !fields::get_bool(rule, "enabled")) out = std::string(i18n::tr("Disabled"));
    for (const auto label : action_labels(rule)) {
        if (!out.empty()) out += " · ";
        out += i18n::tr_runtime(label);
    }
    return out;
}

// False for a new draft, which has no id, and for a rule whose id can't be read.
bool editing(const AutoModEditor& editor, const json::value& rule) {
    return editor.draft && editor.draft->id && fields::get_id(rule, "id") == *editor.draft->id;
}

// The "Edit" link of a rule: not drawn under its own open editor,
// and doing nothing while another rule's editor is open.
void rule_edit_link(const PageView& view, const json::value& rule, AutoModEditor& editor) {
    if (editing(editor, rule)) return;
    // The label call comes first in the condition, so the link is drawn even when the open draft
    // keeps its click from counting.
    if (ui::label(std::string(i18n::tr("Edit")), ui::default_font(14), view.theme.text_link, ui::Sense::click).clicked &&
        !editor.draft) {
        editor.confirm_delete = false;
        editor.draft = AutoModDraft::from_rule(rule);
    }
}

// A rule's line: its name, its summary and the "Edit" link that opens it.
void automod_rule_row(const PageView& view, const json::value& rule, AutoModEditor& editor) {
    ui::label(fields::get_text(rule, "name"), ui::family_font("bold", 14), view.theme.header_primary);
    ui::label(automod_rule_summary(rule), ui::default_font(13), view.theme.text_muted);
    rule_edit_link(view, rule, editor);
}

// The card's left column: its title over its wrapped description.
void trigger_card_text(const PageView& view, float width, const Card& c) {
    ImGui::BeginGroup();
    ui::label(std::string(i18n::tr_runtime(c.title)), ui::family_font("bold", 16), view.theme.header_primary);
    space(4);
    // Keeps 110 points free for the button but never wraps narrower than 120: a card of 500 wraps
    // at 390, one of 200 at 120.
    ui::galley_widget(ui::layout(std::string(i18n::tr_runtime(c.description)), ui::default_font(14), view.theme.text_muted,
                                 std::max(width - 110, 120.0f)));
    ImGui::EndGroup();
}

// The card's right column: Create, Set Up or Edit, opening the one editor.
void trigger_card_button(const PageView& view, const Card& c, const std::vector<const json::value*>& mine,
                         AutoModEditor& editor) {
    // The button is disabled while any draft is open, so a click here can't overwrite unsaved
    // changes.
    const CardButton button = card_button(c.trigger_type, mine.size(), editor.draft.has_value());
    const std::string label(i18n::tr_runtime(button.label));
    if (!ui::settings::button(view.theme, label, button.primary ? SettingsButtonKind::primary : SettingsButtonKind::secondary,
                              button.enabled)
             .clicked)
        return;
    editor.confirm_delete = false;
    // Custom words may have several rules, so that button always starts a new one and the existing
    // ones are opened from their rows. The other types open their first rule if there is one, or
    // else start a new one.
    if (c.trigger_type != kCustomWords && !mine.empty())
        editor.draft = AutoModDraft::from_rule(*mine.front());
    else
        editor.draft = AutoModDraft::new_rule(c.trigger_type, new_rule_name(c.title, c.trigger_type, mine.size()));
}

// The card's head: the text at the left, the button at the right edge.
void trigger_card_header(const PageView& view, float width, const Card& c, const std::vector<const json::value*>& mine,
                         AutoModEditor& editor) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    trigger_card_text(view, width, c);
    const float bottom = ImGui::GetCursorScreenPos().y;
    // The label is needed before the button is drawn, to place it by its width. It must come from
    // the same arguments as in trigger_card_button, or the button would miss the right edge.
    const std::string label(i18n::tr_runtime(card_button(c.trigger_type, mine.size(), editor.draft.has_value()).label));
    ImGui::SetCursorScreenPos({top.x + width - ui::settings::button_width(label), top.y});
    trigger_card_button(view, c, mine, editor);
    // Continues below the taller of the text and a 36 point button, with a gap of 12.
    ImGui::SetCursorScreenPos({top.x, std::max(bottom, top.y + 36) + 12});
}

void automod_trigger_card(const PageView& view, const Card& c, const json::array& rules, AutoModEditor& editor, float width) {
    // Holds pointers into the rules array, which therefore must not change while the card is
    // drawn.
    const auto mine = rules_of_trigger(rules, c.trigger_type);
    // The cards and rows repeat the same control names, so the trigger type here and the rule's id
    // below keep their ids apart.
    ImGui::PushID(c.trigger_type);
    trigger_card_header(view, width, c, mine, editor);
    for (const json::value* rule : mine) {
        ImGui::PushID(fields::get_text(*rule, "id").c_str());
        automod_rule_row(view, *rule, editor);
        // Tested after the row is drawn, so a click on its link opens the form in the same pass.
        if (editing(editor, *rule)) automod_rule_editor(view, editor);
        space(8);
        ImGui::PopID();
    }
    // A new draft has no row to open under, so its form goes to the foot of the card that started
    // it.
    if (editor.draft && !editor.draft->id && editor.draft->trigger_type == c.trigger_type) automod_rule_editor(view, editor);
    ImGui::PopID();
}

// A trigger's card on the rows' surface grey, then 12 points.
void framed_trigger_card(const PageView& view, const Card& c, const json::array& rules, AutoModEditor& editor) {
    const ui::CardStyle style{.fill = style::gray_alpha(15 / 255.0f), .outline = ui::Color32{}};
    ui::framed_card(style, std::min(view.width, ui::available_width()), [&](float inner) {
        // Takes the card's inner right edge as a screen position. The object has to live until the
        // card is drawn, since the form's parts size themselves by the width left to them.
        const ui::NarrowedLayout narrowed(ImGui::GetCursorScreenPos().x + inner);
        automod_trigger_card(view, c, rules, editor, inner);
    });
    space(12);
}

}  // namespace

std::vector<ui::ChannelChoice> exempt_channel_choices(const Store& store, Id guild) {
    // Every channel type but the threads' (10, 11, 12) and 19.
    static constexpr auto kTypes = [] {
        // The size is the 256 possible values less the four left out. Leaving out another one
        // without shrinking the array would leave a trailing 0, naming type 0 twice.
        std::array<std::uint8_t, 252> types{};
        std::size_t n = 0;
        for (int type = 0; type < 256; ++type)
            if (type != 10 && type != 11 && type != 12 && type != 19) types[n++] = static_cast<std::uint8_t>(type);
        return types;
    }();
    return channel_choices(store, guild, kTypes);
}

// The page's fetch and both answer handlers must use this one key, as it is how they reach the
// same cached list.
std::string automod_key(Id guild) { return "ss:automod:" + guild.to_string(); }

void on_rule_saved(Host& host, Id guild, AutoModEditor& editor) {
    // Takes the answer out of the host, so a second call for the same answer finds nothing and
    // returns.
    auto answer = host.take_result(save_key(guild));
    if (!answer) return;
    // On failure the draft stays open with what was typed, so the user can try again.
    if (!*answer) {
        host.push_toast(i18n::tr_args("Couldn't save the rule: {e}", {{"e", answer->error().text}}), true);
        return;
    }
    // The answer to a save is the rule itself, so the cached list is updated from it without
    // another fetch.
    upsert_result_item(host, automod_key(guild), **answer);
    editor.draft.reset();
    editor.confirm_delete = false;
}

void on_rule_deleted(Host& host, Id guild, AutoModEditor& editor) {
    auto answer = host.take_result(delete_key(guild));
    if (!answer) return;
    if (!*answer) {
        host.push_toast(i18n::tr_args("Couldn't delete the rule: {e}", {{"e", answer->error().text}}), true);
        return;
    }
    // The answer isn't used to tell which rule was deleted: that comes from the open draft.
    // Without a draft the cached list is left as it is.
    const std::optional<Id> rule = editor.draft ? editor.draft->id : std::nullopt;
    const Answer* stored = host.result(automod_key(guild));
    if (rule && stored && *stored && (*stored)->is_array()) {
        const Id gone = *rule;
        // The stored answer is read-only here, so the remaining rules are copied into a new array
        // that replaces it.
        json::array kept;
        // A rule without a readable id is never the one deleted (0 is no rule's id).
        for (const auto& element : (*stored)->get_array())
            if (fields::get_id(element, "id").value_or(Id(0)) != gone) kept.push_back(element);
        host.replace_result(automod_key(guild), std::move(kept));
    }
    editor.draft.reset();
    editor.confirm_delete = false;
}

void automod_page(const PageView& view, ServerSettingsState& state, std::uint64_t pass) {
    const Id guild = view.draft.target_id;
    // Creates the guild's editor on first use. The callbacks queued below keep this reference, so
    // the entry must stay in place until they have run.
    AutoModEditor& editor = state.automod_editors[guild.value];
    page_title(view.theme, i18n::marked("AutoMod"));
    ui::wrapped(std::string(i18n::tr("Give your mods a break while keeping your server safe! Set up filters to moderate "
                                     "content and automate a custom response when they're found and AutoMod will make "
                                     "it happen.")),
                ui::default_font(14), view.theme.text_muted);
    space(20);
    // Comes before the cards, so a draft left over from an earlier visit isn't drawn even once.
    if (newly_shown(editor.drawn_in_pass, pass)) {
        editor.draft.reset();
        editor.confirm_delete = false;
        view.actions.push_back(act::Fetch{.key = automod_key(guild), .path = rules_path(guild)});
    }
    // Here the answer is only looked at; the queued callback takes it, since that needs the Host
    // it is given.
    if (view.host.result(save_key(guild)))
        view.actions.push_back(act::Call{.run = [guild, &editor](Host& host) { on_rule_saved(host, guild, editor); }});
    if (view.host.result(delete_key(guild)))
        view.actions.push_back(act::Call{.run = [guild, &editor](Host& host) { on_rule_deleted(host, guild, editor); }});
    if (const json::value* loaded = loaded_or_status(view, automod_key(guild), rules_path(guild))) {
        // Static, so that the reference below stays valid. An answer that isn't an array is
        // treated as no rules, and the cards still offer their buttons.
        static const json::array kNone;
        const json::array& rules = loaded->is_array() ? loaded->get_array() : kNone;
        for (const Card& c : kCards) framed_trigger_card(view, c, rules, editor);
    }
    // The sensitive media filter of the Safety Setup page, here too.
    divider(view.theme);
    // This section has its own key and request and stands outside the branch above, so it appears
    // even when the rules haven't loaded.
    const std::string server_key = "ss:guild:" + guild.to_string(), server_path = "/guilds/" + guild.to_string();
    ensure_fetch(view.host, view.actions, server_key, server_path);
    if (const json::value* server = loaded_or_status(view, server_key, server_path))
        sensitive_content_section(view, *server, guild_patch_pending(view.host, state, guild));
}

}  // namespace kestrava::server_settings
