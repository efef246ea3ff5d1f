/*
 * Turns a server's features and its member-verification form into an editable AccessForm, draws
 * the widgets that change it in place, and works out what a save has to send. access_from_json
 * reads the two JSON values, join_form edits the result frame by frame, and build_access_save
 * weighs the edited form against the saved one and the server's features. Nothing is sent from
 * here: the outcome is a plan for the caller to carry out. Blank rules and questions may stand in
 * the form while it is edited and are dropped when the plan is built.
 */
#include "server_settings/join_form.hpp"
#include "server_settings/server_features.hpp"

#include <algorithm>

#include <boost/json.hpp>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/view_parts.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/dropdown.hpp"
#include "ui/palette.hpp"
#include "ui/theme_palette.hpp"
#include "ui/response.hpp"
#include "ui/tooltip.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

namespace {

// The first two features decide the join mode and are swapped by features_for. The third is only
// read, as the state of the rules switch; a save expresses that switch through the form's
// "enabled" key instead.
constexpr std::string_view kManualApproval = "MEMBER_VERIFICATION_MANUAL_APPROVAL", kDiscoverable = "DISCOVERABLE",
                           kRulesGate = "MEMBER_VERIFICATION_GATE_ENABLED";

bool is_multiple_choice(const JoinQuestion& question) { return question.field_type == "MULTIPLE_CHOICE"; }

// Leaves out questions whose label is blank, so a card added but never filled in does not reach
// the service. The pointers refer into `questions`, which must outlive the result and not grow or
// shrink while it is used.
std::vector<const JoinQuestion*> kept_questions(const std::vector<JoinQuestion>& questions) {
    std::vector<const JoinQuestion*> kept;
    for (const auto& question : questions)
        if (trimmed_length(question.label) > 0) kept.push_back(&question);
    return kept;
}

// The server's features with Discoverable and the approval set for the mode; none when they already are.
std::optional<json::array> features_for(const json::value& server, JoinMode mode) {
    // The two features exclude each other, so both must match before nothing is sent. A server
    // that has both reads as Apply to Join, and saving it in that mode still yields a feature
    // list, with Discoverable taken out.
    const bool discoverable = mode == JoinMode::discoverable, applying = mode == JoinMode::apply;
    if (has_feature(server, kDiscoverable) == discoverable && has_feature(server, kManualApproval) == applying) return std::nullopt;
    if (discoverable) return edit_features(server, {kDiscoverable}, {kManualApproval});
    if (applying) return edit_features(server, {kManualApproval}, {kDiscoverable});
    return edit_features(server, {}, {kDiscoverable, kManualApproval});
}

}  // namespace

// The rules are written as given, so callers pass them through trimmed_nonempty first and leave
// the whole field out when no rule remains.
json::object terms_field(const std::vector<std::string>& rules) {
    json::array values;
    for (const auto& rule : rules) values.emplace_back(rule);
    return {{"field_type", "TERMS"}, {"label", "Read and agree to the server rules"}, {"values", std::move(values)},
            {"required", true}};
}

json::object question_field_json(const JoinQuestion& question) {
    // Starting from the received object keeps its other keys in what is sent back; a new question
    // has a null source and starts empty. The keys set below overwrite the received ones.
    json::object field = question.source_object.is_object() ? question.source_object.get_object() : json::object{};
    field["field_type"] = question.field_type;
    field["label"] = trimmed(question.label);
    field["required"] = question.required;
    if (is_multiple_choice(question)) {
        json::array choices;
        for (auto& choice : trimmed_nonempty(question.choices)) choices.emplace_back(choice);
        field["choices"] = std::move(choices);
    } else {
        // A question that arrived as multiple choice and was switched to another type still has
        // "choices" in its source object, so the key has to be removed. The form's own choices
        // stay, and switching back brings them up again.
        field.erase("choices");
    }
    return field;
}

// Gives the form that is both compared and sent: {" a ", "  ", "b"} becomes {"a", "b"}.
std::vector<std::string> trimmed_nonempty(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& text : texts)
        if (auto kept = trimmed(text); !kept.empty()) out.push_back(std::move(kept));
    return out;
}

// Existing questions are left alone, so going to another mode and back keeps what was typed. The
// starter question matters because build_access_save refuses this mode without a labelled
// question.
void choose_apply_to_join(AccessForm& form) {
    form.mode = JoinMode::apply;
    if (form.questions.empty())
        form.questions.push_back({.field_type = "TEXT_INPUT", .label = std::string(kFirstQuestion), .choices = {},
                                  .source_object = nullptr, .required = true});
}

// A question counts as required unless "required" is an explicit false; a missing key or a value
// of another type gives true. The whole field is copied into source_object for question_field_json
// to build on.
JoinQuestion form_field_from_json(const json::value& field) {
    const json::value* required = fields::find(field, "required");
    return {.field_type = fields::get_text(field, "field_type"), .label = fields::get_text(field, "label"),
            .choices = fields::get_texts(field, "choices"), .source_object = field,
            .required = !required || !required->is_bool() || required->get_bool()};
}

AccessForm access_from_json(const json::value& server, const json::value& verification) {
    AccessForm form;
    // Manual approval is tested first and wins when the server has both features.
    form.mode = has_feature(server, kManualApproval) ? JoinMode::apply
                : has_feature(server, kDiscoverable) ? JoinMode::discoverable
                                             : JoinMode::invite_only;
    form.rules_enabled = has_feature(server, kRulesGate);
    bool terms_read = false;
    // A null verification, or one without a "form_fields" array, leaves the rules and questions
    // empty while the mode and the switch still come from the features.
    if (const json::value* list = fields::find(verification, "form_fields"); list && list->is_array())
        for (const auto& field : list->get_array()) {
            const std::string type = fields::get_text(field, "field_type");
            if (type == "TERMS") {
                // std::exchange returns the old flag and sets it, so only the first TERMS field
                // supplies the rules. Later ones are skipped and do not turn into questions.
                if (!std::exchange(terms_read, true)) form.rules = fields::get_texts(field, "values");
                continue;
            }
            // No limit is applied on reading: a form with more than kMostQuestions keeps them all,
            // and only the button for adding another is withheld.
            form.questions.push_back(form_field_from_json(field));
        }
    return form;
}

// Checks come first, so a refused form yields no partial plan. Then the form body is built if one
// is needed, then the features, and the pair decides the result: features with an optional body,
// the body alone, or nothing to send.
AccessSavePlan build_access_save(const json::value& server, const AccessForm& saved, const AccessForm& edit) {
    const auto rules = trimmed_nonempty(edit.rules);
    std::optional<json::object> body;
    // In this mode a body is built on every save, without comparing the questions to the saved
    // ones, so the result is never AccessUnchanged. The rules are optional here and the rules
    // switch is not consulted, as "enabled" is true regardless.
    if (edit.mode == JoinMode::apply) {
        const auto kept = kept_questions(edit.questions);
        if (kept.empty()) return AccessRefused{i18n::marked("Add a non-server rules question to enable Apply to Join.")};
        // Only kept questions are checked: a multiple choice card with a blank label is dropped
        // anyway and cannot block the save. Choices made of spaces count as none.
        if (std::ranges::any_of(kept, [](const JoinQuestion* q) { return is_multiple_choice(*q) && trimmed_nonempty(q->choices).empty(); }))
            return AccessRefused{i18n::marked("Give each multiple choice question at least one choice.")};
        json::array fields;
        if (!rules.empty()) fields.push_back(terms_field(rules));
        for (const JoinQuestion* question : kept) fields.push_back(question_field_json(*question));
        body = json::object{{"form_fields", std::move(fields)}, {"enabled", true}};
    } else {
        if (edit.rules_enabled && rules.empty()) return AccessRefused{i18n::marked("You need to add one or more rules.")};
        // Both lists are compared trimmed, so adding a space or a blank rule is no change. Leaving
        // Apply to Join forces a body even with the same rules, because the stored form still
        // holds the questions and this one, with the rules alone, replaces them.
        if (rules != trimmed_nonempty(saved.rules) || edit.rules_enabled != saved.rules_enabled || saved.mode == JoinMode::apply) {
            json::array fields;
            if (!rules.empty()) fields.push_back(terms_field(rules));
            body = json::object{{"form_fields", std::move(fields)}, {"enabled", edit.rules_enabled}};
        }
    }
    // The mode is compared with the server's present features, not with `saved`, so a save after
    // those features changed elsewhere still sends what is needed to reach the chosen mode.
    auto features = features_for(server, edit.mode);
    if (features) return AccessFeaturesFirst{std::move(*features), std::move(body)};
    if (body) return AccessFormOnly{std::move(*body)};
    return AccessUnchanged{};
}

namespace {

constexpr std::string_view kRemoveGlyph = "\uE711";

// Both texts come in as marked English and are translated at drawing time. `after` is the gap
// below the explanation, which differs between sections.
void form_heading(const style::Theme& theme, std::string_view english, std::string_view explained, float after) {
    ui::label(std::string(i18n::tr_runtime(english)), ui::family_font("bold", 16), theme.header_primary);
    space(6);
    ui::wrapped(std::string(i18n::tr_runtime(explained)), ui::default_font(14), theme.text_muted);
    space(after);
}

// A single-line text field in a hover card `width` wide in all.
ui::TextEditOutput framed_field(const style::Theme& theme, std::string_view id, std::string& text, std::string_view hint,
                                float width, std::size_t limit) {
    return card_field(ui::ui_palette(theme), id, text, field_options(0, limit, hint, 1, 15), width);
}

// A small remove button with its hover text; true when clicked.
bool remove_button(const style::Theme& theme, std::string_view english_tip) {
    const ui::Response r = ui::icon_button_small(ui::ui_palette(theme), kRemoveGlyph, false);
    ui::tooltip_text_on_hover(r, std::string(i18n::tr_runtime(english_tip)));
    return r.clicked;
}

void join_modes(const style::Theme& theme, AccessForm& edit, bool community) {
    struct Mode {
        JoinMode mode;
        std::string_view label, description;
    };
    static constexpr Mode kModes[] = {
        {JoinMode::invite_only, i18n::marked("Invite Only"), i18n::marked("People can join your server directly with an invite")},
        {JoinMode::apply, i18n::marked("Apply to Join"), i18n::marked("People must submit an application and be approved to join")},
        {JoinMode::discoverable, i18n::marked("Discoverable"),
         i18n::marked("Anyone can join your server directly through Server Discovery")}};
    for (const auto& mode : kModes) {
        // Discoverable can be picked only on a Community server. A form that already has this mode
        // still shows it as selected, since the restriction applies to clicks and not to the
        // stored value.
        const bool allowed = mode.mode != JoinMode::discoverable || community;
        ImGui::PushID(static_cast<int>(mode.mode));
        const ui::Response row = option_row(theme, mode.label, mode.description, edit.mode == mode.mode, allowed);
        ImGui::PopID();
        if (!allowed && row.hovered)
            ui::tooltip_text(i18n::tr("Only Community servers can be discoverable. Enable Community first."));
        if (!row.clicked || !allowed) continue;
        // Apply to Join goes through its helper so that the first question exists before
        // join_application is drawn later in the same frame.
        if (mode.mode == JoinMode::apply) choose_apply_to_join(edit);
        else edit.mode = mode.mode;
    }
}

// Any type not named here reads as Short Answer, "TEXT_INPUT" included. This affects the shown
// name only: an unknown field_type stays in the question and is sent back unless another is
// picked.
std::string_view question_type_name(std::string_view type) {
    if (type == "PARAGRAPH") return i18n::marked("Paragraph");
    if (type == "MULTIPLE_CHOICE") return i18n::marked("Multiple Choice");
    return i18n::marked("Short Answer");
}

// Picking a row changes field_type and nothing else, so the choices survive a change of type. The
// position is part of the dropdown's id, which keeps the menus of several cards apart.
void question_type_dropdown(const style::Theme& theme, JoinQuestion& question, std::size_t position) {
    static constexpr std::string_view kTypes[] = {"TEXT_INPUT", "PARAGRAPH", "MULTIPLE_CHOICE"};
    const ui::Palette palette = ui::ui_palette(theme);
    ui::Dropdown settings = ui::Dropdown::make("ss_question_kind_" + std::to_string(position));
    settings.width = 180;
    settings.max_height = 320;
    settings.text = i18n::tr_runtime(question_type_name(question.field_type));
    ui::dropdown(palette, settings, [&] {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
        for (const auto type : kTypes)
            if (ui::option_row(palette, question.field_type == type, question_type_name(type)).clicked)
                question.field_type = std::string(type);
        ImGui::PopStyleVar();
    });
}

// One question's card; true when its removal was asked for.
bool question_card(const style::Theme& theme, JoinQuestion& question, std::size_t position, float width) {
    // The card's height is known only once its contents are laid out, so the contents go to the
    // upper channel and the background is drawn afterwards into the lower one. The caller does the
    // removal, because this function holds a reference into the list.
    bool remove = false;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // A splitter of its own: the fields inside split the list's channels too.
    ImDrawListSplitter layers;
    layers.Split(&list, 2);
    layers.SetCurrentChannel(&list, 1);
    // The fields below use the same id texts in every card, and the pushed position is what tells
    // them apart.
    ImGui::PushID(static_cast<int>(position));
    ImGui::BeginGroup();
    space(12);
    ImGui::Indent(12);
    const float inner = width - 24;
    question_type_dropdown(theme, question, position);
    ImGui::SameLine(0, 8);
    ui::check_toggle(question.required, ui::ui_palette(theme));
    ImGui::SameLine(0, 6);
    ui::label(std::string(i18n::tr("Required")), ui::default_font(14), theme.text_normal);
    ImGui::SameLine(ImGui::GetCursorPosX() + inner - 40);
    remove = remove_button(theme, i18n::marked("Remove question"));
    space(8);
    framed_field(theme, "ss_question", question.label, i18n::tr("Enter a question"), inner, 300);
    if (question.field_type == "MULTIPLE_CHOICE") {
        space(8);
        // The index is remembered and the choice erased after the loop, since erasing inside would
        // shift the later choices under the running index while their widgets are being drawn.
        std::optional<std::size_t> dropped;
        for (std::size_t i = 0; i < question.choices.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            framed_field(theme, "ss_choice", question.choices[i], i18n::tr("Enter a choice"), inner - 40, 100);
            ImGui::SameLine(0, 8);
            if (remove_button(theme, i18n::marked("Remove choice"))) dropped = i;
            ImGui::PopID();
            space(6);
        }
        if (dropped) question.choices.erase(question.choices.begin() + static_cast<std::ptrdiff_t>(*dropped));
        // Tested after the removal, so a list that was at the limit of 8 offers the label again in
        // the frame where a choice is dropped.
        if (question.choices.size() < kMostChoices && ui::bold_label(i18n::marked("Add a choice"), theme.text_link).clicked)
            question.choices.emplace_back();
    }
    space(12);
    ImGui::Unindent(12);
    ImGui::EndGroup();
    ImGui::PopID();
    layers.SetCurrentChannel(&list, 0);
    // GetItemRectMax has to be read while the group is still the last item, as it gives the bottom
    // edge for the background. Merging then puts channel 0 beneath the widgets of channel 1.
    list.AddRectFilled(top, {top.x + width, ImGui::GetItemRectMax().y}, ui::imgui(theme.bg_secondary), 8);
    layers.Merge(&list);
    space(8);
    return remove;
}

void join_application(const style::Theme& theme, AccessForm& edit, float width) {
    divider(theme);
    form_heading(theme, i18n::marked("Join Application"),
                 i18n::marked("Add questions to your application. People don't join your server until you approve their "
                              "application. You'll have the option to DM applicants before approving or denying them."),
                 16);
    ui::label(i18n::tr_args("QUESTIONS ({n}/{max})", {{"n", std::to_string(edit.questions.size())},
                                                      {"max", std::to_string(kMostQuestions)}}),
              ui::family_font("bold", 12), theme.header_secondary);
    space(8);
    // As with the choices, removal waits until every card is drawn. The last question may be
    // removed too; the form then stands empty until one is added, and a save in that state is
    // refused.
    std::optional<std::size_t> dropped;
    for (std::size_t i = 0; i < edit.questions.size(); ++i)
        if (question_card(theme, edit.questions[i], i, width)) dropped = i;
    if (dropped) edit.questions.erase(edit.questions.begin() + static_cast<std::ptrdiff_t>(*dropped));
    if (edit.questions.size() < kMostQuestions &&
        ui::settings::button(theme, i18n::marked("Add a question"), ui::settings::SettingsButtonKind::secondary).clicked)
        edit.questions.push_back({.field_type = "TEXT_INPUT", .label = {}, .choices = {}, .source_object = nullptr, .required = true});
}

void example_rules(const style::Theme& theme, AccessForm& edit) {
    static constexpr std::string_view kExamples[] = {
        i18n::marked("Be civil and respectful"), i18n::marked("No spam or self-promotion"),
        i18n::marked("No age-restricted or obscene content"), i18n::marked("Help keep things safe")};
    space(16);
    ui::label(std::string(i18n::tr("EXAMPLE RULES")), ui::family_font("bold", 12), theme.header_secondary);
    space(8);
    // The right edge is taken once, before the first button. A button starting at 300 and 120 wide
    // would end at 420, so with an edge of 400 it moves to the next line.
    const float right = ImGui::GetCursorPosX() + ui::available_width();
    for (std::size_t i = 0; i < std::size(kExamples); ++i) {
        if (i > 0) {
            ImGui::SameLine(0, 8);
            if (ImGui::GetCursorPosX() + ui::settings::button_width(kExamples[i]) > right) ImGui::NewLine();
        }
        const ui::Response r = ui::settings::button(theme, kExamples[i], ui::settings::SettingsButtonKind::secondary);
        ui::tooltip_text_on_hover(r, std::string(i18n::tr("Add this rule")));
        // The rule is stored in the user's language, as the button showed it, and can be edited
        // like a typed one.
        if (r.clicked) edit.rules.emplace_back(i18n::tr_runtime(kExamples[i]));
    }
}

void server_rules(const style::Theme& theme, AccessForm& edit, JoinFormTexts& texts, float width) {
    divider(theme);
    const std::string_view explained = i18n::marked("Members must agree to rules before they can chat or interact in the server.");
    // Apply to Join has no switch, because its body is sent as enabled whatever rules_enabled
    // holds. The other modes bind the switch straight to that flag.
    if (edit.mode == JoinMode::apply) {
        form_heading(theme, i18n::marked("Server Rules"), explained, 12);
    } else {
        ui::setting_row(ui::ui_palette(theme), i18n::marked("Server Rules"), explained, edit.rules_enabled);
        space(12);
    }
    std::optional<std::size_t> dropped;
    for (std::size_t i = 0; i < edit.rules.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        const ui::Response number = ui::allocate({24, 36}, ui::Sense::hover);
        ui::paint_text(*ImGui::GetWindowDrawList(), number.center(), ui::Align2::center_center(), std::to_string(i + 1),
                       ui::family_font("bold", 15), theme.header_primary);
        ImGui::SameLine();
        framed_field(theme, "ss_rule", edit.rules[i], i18n::tr("Enter a rule"), width - 70, 300);
        ImGui::SameLine(0, 8);
        if (remove_button(theme, i18n::marked("Remove"))) dropped = i;
        ImGui::PopID();
        space(6);
    }
    if (dropped) edit.rules.erase(edit.rules.begin() + static_cast<std::ptrdiff_t>(*dropped));
    // The field is still offered at 15 rules, so typing can bring the list to 16, after which it
    // disappears. Leaving early cannot hide the examples wrongly, as they need an empty list.
    if (edit.rules.size() > kRulesStillAddable) return;
    // Skips the 24 wide number column and the spacing after it, so the field lines up with the
    // rules above.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 24 + ImGui::GetStyle().ItemSpacing.x);
    const auto typed = framed_field(theme, "ss_new_rule", texts.new_rule_text, i18n::tr("Enter a rule"), width - 160, 300);
    ImGui::SameLine(0, 12);
    const bool add = ui::settings::button(theme, i18n::marked("Add a rule"), ui::settings::SettingsButtonKind::secondary,
                                          trimmed_length(texts.new_rule_text) > 0)
                         .clicked;
    // Losing focus alone does not add the rule; the field must have been submitted as well. The
    // length is checked again because submitting from the field does not pass through the button,
    // which is disabled for blank text.
    if ((add || (typed.submitted && typed.response.lost_focus)) && trimmed_length(texts.new_rule_text) > 0) {
        edit.rules.push_back(trimmed(texts.new_rule_text));
        texts.new_rule_text.clear();
    }
    // Checked after the adding above, so the examples vanish in the frame where the first rule is
    // typed in.
    if (edit.rules.empty()) example_rules(theme, edit);
}

}  // namespace

void join_form(const style::Theme& theme, AccessForm& edit, JoinFormTexts& texts, bool enabled, bool community, float width) {
    // Everything up to EndDisabled is greyed out and takes no input when `enabled` is false. The
    // modes are drawn first, so the sections below already follow a mode clicked in this frame.
    ImGui::BeginDisabled(!enabled);
    form_heading(theme, i18n::marked("How can people join your server?"),
                 i18n::marked("Keep your server private or open it up for more people to join."), 12);
    join_modes(theme, edit, community);
    if (edit.mode == JoinMode::apply) join_application(theme, edit, width);
    server_rules(theme, edit, texts, width);
    ImGui::EndDisabled();
}

}  // namespace kestrava::server_settings
