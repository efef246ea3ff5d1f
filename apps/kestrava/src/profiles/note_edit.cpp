#include "profiles/note_edit.hpp"

#include "util/utf8.hpp"

namespace kestrava::ui::profile {

std::optional<std::string> note_to_save(std::string_view edited, std::string_view loaded) {
    const std::string_view kept = util::trim_white_space(edited);
    if (kept == util::trim_white_space(loaded)) return std::nullopt;
    return std::string(kept);
}

}  // namespace kestrava::ui::profile
