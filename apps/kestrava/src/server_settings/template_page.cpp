/*
 * Draws the template page each frame from the template list stored under one key, and carries out
 * its four calls. template_page fetches the list when the page is newly shown, keeps an editable
 * form beside the stored template, and offers either that template's controls or a form to
 * generate one. Clicks go through template_call, which queues a request and records it as pending.
 * settle_template_calls later passes the answers to on_template_result, which rewrites the stored
 * list, so the next frame shows the outcome.
 */
#include "server_settings/template_page.hpp"

#include <algorithm>

#include <boost/json.hpp>
#include <imgui/imgui.h>

#include "discord/http/calls.hpp"
#include "i18n/dates.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/dialogs.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/rules.hpp"
#include "ui/buttons.hpp"
#include "ui/clipboard.hpp"
#include "ui/colors.hpp"
#include "ui/member_row_text.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

// No template gives an empty code, which the page relies on to tell "none yet" from an existing
// template.
TemplateForm template_form_from_json(const json::value* template_json) {
    if (!template_json) return {};
    return {.code = fields::get_text(*template_json, "code"),
            .name = fields::get_text(*template_json, "name"),
            .description = fields::get_text(*template_json, "description")};
}

// The code stays out of the body because it belongs in the path. An empty description is still
// sent, so clearing the text clears it in the request too.
json::object name_patch(const TemplateForm& form) {
    return {{"name", trimmed(form.name)}, {"description", trimmed(form.description)}};
}

// Both bounds are inclusive and count after trimming, so a title of spaces alone has length 0 and
// fails the default minimum of 1.
bool title_length_ok(std::string_view text, std::size_t min, std::size_t max) {
    const std::size_t length = trimmed_length(text);
    return length >= min && length <= max;
}

// The separators are looked for in the raw code, before encoding: "ab/cd" gives none rather than
// an escaped path, and a code that passes is still percent-encoded.
std::optional<std::string> template_code_segment(std::string_view code) {
    if (code.empty() || code.find_first_of("/?#") != std::string_view::npos || code.find("..") != std::string_view::npos)
        return std::nullopt;
    return discord::http::percent_encode(code);
}

// A negative count becomes 0 before the cast; cast directly, -1 would turn into the largest
// unsigned number.
std::string template_usage_text(std::int64_t uses, const std::string& synced) {
    return i18n::tr_count("Used {n} times. Last synced {synced}.", "n", static_cast<std::uint64_t>(std::max<std::int64_t>(uses, 0)),
                          {{"synced", synced}});
}

// The end is exclusive: a copy at 10.0 still shows at 11.4 and no longer at 11.5. Without a copy
// time the answer is false.
bool shows_copied(const std::optional<double>& copied_at, double now) { return copied_at && now - *copied_at < kCopiedFor; }

namespace {

// The fetch, the page's reading and the update after a call must all use this one key, or an
// answer would change a list the page does not show.
std::string templates_key(Id guild) { return "ss:templates:" + guild.to_string(); }

std::string_view template_refusal(TemplateCall call) {
    switch (call) {
        case TemplateCall::generate: return i18n::marked("Couldn't generate the template");
        case TemplateCall::save: return i18n::marked("Couldn't save the template");
        case TemplateCall::sync: return i18n::marked("Couldn't sync the template");
        case TemplateCall::remove: return i18n::marked("Couldn't delete the template");
    }
    return {};
}

// The stored list without the template `code`, and with `first` in front when given.
json::array templates_after(const Answer* stored, std::string_view code, const json::value* first) {
    json::array out;
    if (first) out.push_back(*first);
    if (stored && *stored && (*stored)->is_array())
        for (const auto& element : (*stored)->get_array())
            if (fields::get_text(element, "code") != code) out.push_back(element);
    return out;
}

// The pointer reaches into `list`, so it is good only while that list is alive and unchanged.
const json::value* first_template(const json::value& list) {
    const json::array* array = list.if_array();
    return array && !array->empty() ? &array->front() : nullptr;
}

// Looks for one kind among the pending calls, so a running sync disables the sync button but
// leaves saving and deleting available.
bool call_open(const TemplateState& state, TemplateCall kind) {
    return page_call_open(state.pending, [kind](TemplateCall call) { return call == kind; });
}

// Files one of the four calls; a call naming a code the service would not
// have made is refused before anything is sent.
void template_call(const PageView& view, TemplateState& state, TemplateCall kind, const TemplateForm& form) {
    // Generating posts to the list itself; the other three address one template by its code. Only
    // generating and saving carry a body, since syncing and deleting need nothing but the path.
    const std::string base = "/guilds/" + view.draft.target_id.to_string() + "/templates";
    std::string path = base;
    if (kind != TemplateCall::generate) {
        const auto segment = template_code_segment(form.code);
        if (!segment) {
            // The toast is queued as an action because the host is changed through the view's
            // actions, and no pending call is recorded, so the button stays usable.
            view.actions.push_back(act::Call{[kind](Host& host) {
                host.push_toast(i18n::with_reason(template_refusal(kind), i18n::tr("The template's code isn't one Discord makes.")),
                                true);
            }});
            return;
        }
        path += "/" + *segment;
    }
    std::optional<json::value> body;
    if (kind == TemplateCall::generate || kind == TemplateCall::save) body = json::value(name_patch(form));
    const backend::HttpMethod method = kind == TemplateCall::generate ? backend::HttpMethod::post
                                       : kind == TemplateCall::save   ? backend::HttpMethod::patch
                                       : kind == TemplateCall::sync   ? backend::HttpMethod::put
                                                                      : backend::HttpMethod::del;
    // The closure owns its method, path and body, because it runs from the action queue after the
    // locals here are gone. The key it sends under comes from page_call, which lets the answer be
    // matched to the pending entry.
    page_call<TemplateCall>(state.pending, view.actions, kind,
                            [method, path = std::move(path), body = std::move(body)](Host& host, const std::string& key) {
                                host.start_request(key, method, path, body);
                            });
}

// Edits `form` in place; the page notices changes by comparing it with the stored template, so no
// separate changed flag is kept.
void template_fields(const PageView& view, TemplateForm& form, float width) {
    ui::settings::field_label(view.theme, i18n::marked("Template Title*"));
    framed_edit(view, "ss_template_title", form.name, i18n::marked("Who is this template for?"), 1, 100, 15, width);
    space(12);
    ui::settings::field_label(view.theme, i18n::marked("Template Description"));
    framed_edit(view, "ss_template_description", form.description, i18n::marked("What can people do in this server?"), 3,
                120, 15, width);
    space(16);
}

void template_copies(const PageView& view, float width) {
    // Two equal columns with 24 between them: a width of 624 gives 300 each.
    const float column = (width - 24) / 2;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const auto block = [&](float x, std::string_view heading, std::initializer_list<std::string_view> lines) {
        ImGui::SetCursorScreenPos({x, top.y});
        ImGui::BeginGroup();
        // ImGui takes the wrap position in window coordinates, hence the cursor's window x and not
        // the screen x that the block was placed with.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + column);
        section_heading(view.theme, heading);
        for (const auto line : lines) ui::wrapped("• " + std::string(i18n::tr_runtime(line)), ui::default_font(14), view.theme.text_normal);
        ImGui::PopTextWrapPos();
        // Holds the group at full column width even when its lines are short.
        ImGui::Dummy({column, 0});
        ImGui::EndGroup();
        return ImGui::GetItemRectMax().y;
    };
    const float left = block(top.x, i18n::marked("Templates will copy:"),
                             {i18n::marked("Channels and channel topics"), i18n::marked("Roles and permissions"),
                              i18n::marked("Default server settings")});
    const float right = block(top.x + column + 24, i18n::marked("Templates will not copy:"),
                              {i18n::marked("Messages or any content"), i18n::marked("Members or bots"),
                               i18n::marked("Your server icon, Boosts or other perks")});
    // Both blocks start at the same top, so the page continues below the taller one. The empty
    // item after the move makes ImGui count the new position in the window's content size.
    ImGui::SetCursorScreenPos({top.x, std::max(left, right)});
    ImGui::Dummy({width, 0});
}

// Used both to measure the button and to label it; a separate text in either place would put the
// button's right edge off.
std::string_view copy_link_label(const TemplateState& state, double now) {
    return shows_copied(state.copied_at, now) ? i18n::marked("Copied") : i18n::marked("Copy");
}

// "Copy", or "Copied" for a while after a click, which puts the link on the
// clipboard; the frame after that while is asked for, so the label goes back alone.
void copy_link_button(const PageView& view, TemplateState& state, const std::string& link) {
    const bool copied = shows_copied(state.copied_at, view.now);
    if (ui::settings::button(view.theme, copy_link_label(state, view.now),
                             copied ? ui::settings::SettingsButtonKind::success : ui::settings::SettingsButtonKind::primary)
            .clicked) {
        ui::clipboard::set_text(link);
        state.copied_at = view.now;
    }
    if (copied || state.copied_at) {
        if (copied) view.host.redraw_after(static_cast<int>((kCopiedFor - (view.now - *state.copied_at)) * 1000) + 1);
        else state.copied_at.reset();
    }
}

void template_link_box(const PageView& view, TemplateState& state, const std::string& link, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::Response box = ui::allocate({width, 44}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRect(box.min, box.max, IM_COL32(128, 128, 128, 51), 8, 0, 1);
    ui::paint_text(list, {at.x + 12, at.y + 22}, ui::Align2::left_center(), link, ui::default_font(15), view.theme.text_normal);
    const ImVec2 after = ImGui::GetCursorScreenPos();
    // The button is laid over the space already allocated for the box, its right edge 4 points
    // inside, so its left comes from the label's width. The cursor saved beforehand is put back
    // afterwards, so the next widget goes below the box and not below the button.
    ImGui::SetCursorScreenPos({box.max.x - 4 - ui::settings::button_width(copy_link_label(state, view.now)), at.y + 4});
    copy_link_button(view, state, link);
    ImGui::SetCursorScreenPos(after);
}

std::string_view sync_template_label(const TemplateState& state) {
    return call_open(state, TemplateCall::sync) ? i18n::marked("Syncing…") : i18n::marked("Sync Template");
}

// Disabled from the frame of its click until the sync's answer, so a double click files one sync.
void sync_template_button(const PageView& view, TemplateState& state, const TemplateForm& saved) {
    const bool syncing = call_open(state, TemplateCall::sync);
    // Takes the stored template rather than the edited form: a sync uses only the code, and
    // unsaved edits stay in the form unsent.
    if (ui::settings::button(view.theme, sync_template_label(state), ui::settings::SettingsButtonKind::primary, !syncing).clicked)
        template_call(view, state, TemplateCall::sync, saved);
}

void template_unsynced(const PageView& view, TemplateState& state, const TemplateForm& saved, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::Response box = ui::allocate({width, 52}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(box.min, box.max, IM_COL32(128, 128, 128, 20), 8);
    ui::paint_text(list, {at.x + 14, at.y + 26}, ui::Align2::left_center(),
                   std::string(i18n::tr("This template has unsynced changes.")), ui::default_font(14), view.theme.text_normal);
    const ImVec2 after = ImGui::GetCursorScreenPos();
    // Placed over the notice like the link box's button, from the width of the label shown this
    // frame, which changes while a sync runs.
    ImGui::SetCursorScreenPos({box.max.x - 14 - ui::settings::button_width(sync_template_label(state)), at.y + 10});
    sync_template_button(view, state, saved);
    ImGui::SetCursorScreenPos(after);
}

// Drawn only while the form differs from the stored template. Saving is blocked during an earlier
// save and for a trimmed title outside 1 to 100 characters; Reset copies the stored texts back
// over the edits.
void template_save_bar(const PageView& view, TemplateState& state, const TemplateForm& saved) {
    const bool saving = call_open(state, TemplateCall::save);
    if (ui::settings::button(view.theme, saving ? i18n::marked("Saving…") : i18n::marked("Save Changes"),
                             ui::settings::SettingsButtonKind::success, !saving && title_length_ok(state.form->name))
            .clicked)
        template_call(view, state, TemplateCall::save, *state.form);
    ImGui::SameLine(0, 8);
    if (ui::bold_label(i18n::tr("Reset"), view.theme.text_link).clicked) state.form = saved;
}

void with_template(const PageView& view, TemplateState& state, const json::value& found, float width) {
    // Rebuilt from the stored list each frame, so an answered save or sync is what the form is
    // compared with from then on.
    const TemplateForm saved = template_form_from_json(&found);
    section_heading(view.theme, i18n::marked("Template Link"));
    template_link_box(view, state, std::string(kTemplateLinkOrigin) + "/" + saved.code, width);
    space(8);
    std::string synced;
    // A time that does not parse, or that gives no short date, leaves `synced` empty instead of
    // stopping the page.
    if (const auto at = i18n::parse_rfc3339(fields::get_text(found, "updated_at")))
        synced = ui::short_date(std::chrono::duration_cast<std::chrono::milliseconds>(at->time_since_epoch()).count()).value_or("");
    ui::wrapped(template_usage_text(fields::get_i64(found, "usage_count"), synced), ui::default_font(14), view.theme.text_muted);
    space(16);
    if (fields::get_bool(found, "is_dirty")) {
        template_unsynced(view, state, saved, width);
        space(16);
    }
    template_fields(view, *state.form, width);
    if (*state.form != saved) template_save_bar(view, state, saved);
    divider(view.theme);
    const bool deleting = call_open(state, TemplateCall::remove);
    if (ui::settings::button(view.theme, deleting ? i18n::marked("Deleting…") : i18n::marked("Delete Template"),
                             ui::settings::SettingsButtonKind::danger, !deleting)
            .clicked)
        state.confirm_delete = true;
}

void delete_confirmation(const PageView& view, TemplateState& state) {
    if (!state.confirm_delete) return;
    const auto answer = confirm_dialog(
        view.theme, {.title = i18n::marked("Delete Template"), .confirm_label = i18n::marked("Delete Template"),
                     .kind = ui::ButtonKind::danger},
        [&](float) {
            ui::wrapped(std::string(i18n::tr("Are you sure you want to delete this template? Its link will stop working, and "
                                             "servers already made from it won't change.")),
                        ui::default_font(15), view.theme.text_normal);
        });
    // No value means the dialog is still open. Either answer closes it, and only a yes with a
    // template's code in the form goes on to the deletion.
    if (!answer) return;
    state.confirm_delete = false;
    if (*answer && state.form && !state.form->code.empty()) template_call(view, state, TemplateCall::remove, *state.form);
}

}  // namespace

// A failure only shows a toast and leaves the stored list as it was, so the form and its edits
// remain for another try.
void on_template_result(Host& host, Id guild, TemplateCall call, Answer answer) {
    if (!answer) {
        host.push_toast(i18n::with_reason(template_refusal(call), answer.error().text), true);
        return;
    }
    const std::string key = templates_key(guild);
    const Answer* stored = host.result(key);
    // The code comes from the answer, for a deletion too, and not from the form, which may have
    // changed since the call was made.
    const std::string code = fields::get_text(*answer, "code");
    if (call == TemplateCall::remove) host.replace_result(key, templates_after(stored, code, nullptr));
    else if (answer->is_object()) host.replace_result(key, templates_after(stored, code, &*answer));
}

void settle_template_calls(Host& host, Id guild, TemplateState& state) {
    settle_answered<TemplateCall>(host, state.pending, [guild](Host& h, const TemplateCall& call, Answer answer) {
        on_template_result(h, guild, call, std::move(answer));
    });
}

void template_page(const PageView& view, TemplateState& state, std::uint64_t pass) {
    page_title(view.theme, i18n::marked("Server Template"));
    const Id guild = view.draft.target_id;
    const std::string key = templates_key(guild), path = "/guilds/" + guild.to_string() + "/templates";
    // Opening the page again drops unsaved edits and an open delete question and asks for the list
    // afresh; frames that follow in the same showing keep them.
    if (newly_shown(state.drawn_in_pass, pass)) {
        state.form.reset();
        state.confirm_delete = false;
        view.actions.push_back(act::Fetch{.key = key, .path = path});
    }
    const float width = std::min(view.width, ImGui::GetContentRegionAvail().x);
    section_note(view.theme, i18n::marked("A server template is an easy way to share your server setup and help anyone "
                                          "create a server instantly."));
    space(8);
    section_note(view.theme, i18n::marked("When someone uses your server template link, they create a new server "
                                          "pre-filled with the same channels, roles, permissions and settings as yours."));
    space(20);
    template_copies(view, width);
    space(28);
    const ImVec2 line = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(line, {line.x + width, line.y}, ui::imgui(view.theme.border), 1);
    space(28);
    // Nothing of the form is drawn until the list is there, so the form below is always filled
    // from a real answer.
    if (const json::value* list = loaded_or_status(view, key, path)) {
        const json::value* found = first_template(*list);
        const TemplateForm from_list = template_form_from_json(found);
        // Refills the form only when the template itself changes. Generating takes the code from
        // "" to the new one and loads the new template; deleting the only one takes it back to ""
        // and empties the fields. While the code stays the same, typed edits survive each frame
        // and a sync's answer.
        if (!state.form || state.form->code != from_list.code) state.form = from_list;
        if (found) {
            with_template(view, state, *found, width);
        } else {
            template_fields(view, *state.form, width);
            const bool generating = call_open(state, TemplateCall::generate);
            if (ui::settings::button(view.theme, generating ? i18n::marked("Generating…") : i18n::marked("Generate Template"),
                                     ui::settings::SettingsButtonKind::primary, !generating && title_length_ok(state.form->name))
                    .clicked)
                template_call(view, state, TemplateCall::generate, *state.form);
        }
    }
    // Outside the list's branch, so an open question stays on screen even in a frame where the
    // list is not available.
    delete_confirmation(view, state);
}

}  // namespace kestrava::server_settings
