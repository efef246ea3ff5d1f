#pragma once
// Files for a bot's form from outside the form window: dropped onto the
// window, or picked in the desktop's file chooser (whose answer comes a few
// frames later, on another thread).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "content/modal.hpp"

namespace kestrava::hosts {

// The first file field that holds fewer files than it may.
std::optional<std::size_t> form_drop_field(const content::ApplicationModal& form);

// Dropped files join that field (its rules decide whether they are taken);
// false, taking nothing, while a submission is on its way or no field has room.
bool take_dropped_files(content::ApplicationModal& form, const std::vector<std::string>& paths);

// The chooser's answer for one field of one form.
struct ChosenFormFiles {
    std::string form_id;
    std::size_t field = 0;
    std::vector<std::string> paths;
};

// The answer joins its field when that form is still the open one, the
// field is a file field and nothing is being submitted.
void add_chosen_files(content::ApplicationModal& form, const ChosenFormFiles& chosen);

}  // namespace kestrava::hosts
