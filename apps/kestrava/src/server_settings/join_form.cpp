#include "server_settings/join_form.hpp"

#include <algorithm>

#include <boost/json.hpp>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/view_parts.hpp"
#include "ui/buttons.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

namespace {

constexpr std::string_view kManualApproval = "MEMBER_VERIFICATION_MANUAL_APPROVAL", kDiscoverable = "DISCOVERABLE";

bool has(const json::value& server, std::string_view feature) {
    const auto features = fields::get_texts(server, "features");
    return std::ranges::find(features, feature) != features.end();
}

json::array form_fields(const AccessForm& form) {
    json::array out;
    if (!form.rules.empty()) {
        json::array values;
        for (const auto& rule : form.rules) values.emplace_back(rule);
        out.push_back(json::object{{"field_type", "TERMS"}, {"label", "Read and agree to the server rules"},
                                   {"values", std::move(values)}, {"required", true}});
    }
    for (const auto& question : form.questions) {
        json::object field{{"field_type", question.field_type}, {"label", question.label}, {"required", question.required}};
        if (question.field_type == "MULTIPLE_CHOICE") {
            json::array choices;
            for (const auto& choice : question.choices) choices.emplace_back(choice);
            field["choices"] = std::move(choices);
        }
        out.push_back(std::move(field));
    }
    return out;
}

// One line per item with a "Remove" link; a click drops that item.
template <class Item, class Text>
void removable_rows(const style::Theme& theme, std::vector<Item>& items, int id_base, Text&& text_of) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        ImGui::PushID(id_base + static_cast<int>(i));
        ui::label(text_of(i, items[i]), ui::default_font(15), theme.text_normal);
        ImGui::SameLine(0, 12);
        const bool remove = ui::bold_label(i18n::tr("Remove"), theme.danger).clicked;
        ImGui::PopID();
        if (remove) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

}  // namespace

AccessForm access_form_from_json(const json::value& server, const json::value& verification) {
    AccessForm form;
    form.mode = has(server, kDiscoverable) ? JoinMode::discoverable
                : has(server, kManualApproval) ? JoinMode::apply
                                               : JoinMode::invite_only;
    form.manual_approval = has(server, kManualApproval);
    if (const json::value* list = fields::find(verification, "form_fields"); list && list->is_array())
        for (const auto& field : list->get_array()) {
            const std::string type = fields::get_text(field, "field_type");
            if (type == "TERMS") {
                for (auto& rule : fields::get_texts(field, "values")) form.rules.push_back(std::move(rule));
                continue;
            }
            const json::value* required = fields::find(field, "required");
            form.questions.push_back({.field_type = type, .label = fields::get_text(field, "label"),
                                      .choices = fields::get_texts(field, "choices"),
                                      .required = !required || !required->is_bool() || required->get_bool()});
        }
    return form;
}

AccessSavePlan access_save_plan(const json::value& server, const AccessForm& saved, const AccessForm& edit) {
    if (edit == saved) return AccessUnchanged{};
    const bool applying = edit.mode == JoinMode::apply;
    if (applying && edit.rules.empty()) return AccessRefused{i18n::marked("You need to add one or more rules.")};
    if (std::ranges::any_of(edit.questions, [](const JoinQuestion& q) { return q.field_type == "MULTIPLE_CHOICE" && q.choices.empty(); }))
        return AccessRefused{i18n::marked("Give each multiple choice question at least one choice.")};
    if (applying && edit.questions.empty()) return AccessRefused{i18n::marked("Add a non-server rules question to enable Apply to Join.")};
    std::optional<json::object> body;
    if (edit.rules != saved.rules || edit.questions != saved.questions)
        body = json::object{{"form_fields", form_fields(edit)}, {"enabled", !edit.rules.empty() || !edit.questions.empty()}};
    if (edit.mode == saved.mode) {
        if (!body) return AccessUnchanged{};
        return AccessFormOnly{std::move(*body)};
    }
    json::array features;
    for (const auto& feature : fields::get_texts(server, "features"))
        if (feature != kDiscoverable && feature != kManualApproval) features.emplace_back(feature);
    if (edit.mode == JoinMode::discoverable) features.emplace_back(kDiscoverable);
    if (applying) features.emplace_back(kManualApproval);
    return AccessFeaturesFirst{std::move(features), std::move(body)};
}

void join_form(const style::Theme& theme, AccessForm& edit, JoinFormTexts& texts, bool enabled, bool community, float width) {
    ImGui::BeginDisabled(!enabled);
    section_heading(theme, i18n::marked("How can people join your server?"));
    space(4);
    struct Mode {
        JoinMode mode;
        std::string_view label, description;
    };
    static constexpr Mode kModes[] = {
        {JoinMode::invite_only, i18n::marked("Invite Only"), i18n::marked("People can join with an invite.")},
        {JoinMode::apply, i18n::marked("Apply to Join"), i18n::marked("People answer your questions and wait for approval.")},
        {JoinMode::discoverable, i18n::marked("Discoverable"), i18n::marked("Anyone can find and join the server in Server Discovery.")}};
    for (const auto& mode : kModes) {
        const bool allowed = mode.mode != JoinMode::discoverable || community;
        ImGui::BeginDisabled(!allowed);
        ImGui::PushID(static_cast<int>(mode.mode));
        if (ui::settings::radio_row(theme, mode.label, mode.description, edit.mode == mode.mode, ui::settings::RadioLook::ring) &&
            allowed)
            edit.mode = mode.mode;
        ImGui::PopID();
        ImGui::EndDisabled();
    }
    if (!community) section_note(theme, i18n::marked("Only Community servers can be discoverable. Enable Community first."));
    divider(theme);
    section_heading(theme, i18n::marked("Server Rules"));
    removable_rows(theme, edit.rules, 0, [](std::size_t i, const std::string& rule) { return std::to_string(i + 1) + ". " + rule; });
    ui::text_edit("ss_access_rule", texts.rule, field_options(width - 120, 300, i18n::tr("Add a rule"), 1, 15));
    ImGui::SameLine(0, 12);
    if (ui::settings::button(theme, i18n::marked("Add"), ui::settings::SettingsButtonKind::secondary,
                             trimmed_length(texts.rule) > 0)
            .clicked) {
        edit.rules.push_back(trimmed(texts.rule));
        texts.rule.clear();
    }
    divider(theme);
    ui::label(i18n::tr_args("QUESTIONS ({n}/{max})", {{"n", std::to_string(edit.questions.size())},
                                                      {"max", std::to_string(kMostQuestions)}}),
              ui::family_font("bold", 12), theme.header_secondary);
    space(4);
    removable_rows(theme, edit.questions, 100, [](std::size_t, const JoinQuestion& question) { return question.label; });
    if (edit.questions.size() < kMostQuestions) {
        ui::text_edit("ss_access_question", texts.question, field_options(width - 120, 300, i18n::tr("Ask a question"), 1, 15));
        ImGui::SameLine(0, 12);
        if (ui::settings::button(theme, i18n::marked("Add"), ui::settings::SettingsButtonKind::secondary,
                                 trimmed_length(texts.question) > 0)
                .clicked) {
            edit.questions.push_back({.field_type = "PARAGRAPH", .label = trimmed(texts.question), .choices = {}, .required = true});
            texts.question.clear();
        }
    }
    ImGui::EndDisabled();
}

}  // namespace kestrava::server_settings
