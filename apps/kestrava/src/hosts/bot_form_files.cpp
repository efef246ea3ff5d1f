#include "hosts/bot_form_files.hpp"

namespace kestrava::hosts {

std::optional<std::size_t> form_drop_field(const content::ApplicationModal& form) {
    for (std::size_t i = 0; i < form.fields.size(); ++i)
        if (const auto* field = std::get_if<content::FileUploadField>(&form.fields[i]);
            field && field->files.size() < field->max_files)
            return i;
    return std::nullopt;
}

bool take_dropped_files(content::ApplicationModal& form, const std::vector<std::string>& paths) {
    const auto index = form_drop_field(form);
    if (paths.empty() || !index || form.submission_nonce) return false;
    content::add_files(std::get<content::FileUploadField>(form.fields[*index]), paths);
    return true;
}

void add_chosen_files(content::ApplicationModal& form, const ChosenFormFiles& chosen) {
    if (chosen.paths.empty() || chosen.form_id != form.id || form.submission_nonce || chosen.field >= form.fields.size())
        return;
    if (auto* field = std::get_if<content::FileUploadField>(&form.fields[chosen.field]))
        content::add_files(*field, chosen.paths);
}

}  // namespace kestrava::hosts
