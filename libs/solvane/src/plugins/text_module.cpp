/*
 * Reaches the shared module through one seam and compiles each Pattern through it on first use.
 */
#include "solvane/src/plugins/text_module.hpp"

namespace solvane::plugins::text_module {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "text plugins module",
    .build_path = KESTRAVA_TEXT_PLUGINS_MODULE_BUILD_PATH, .log_target = "solvane",
    .what_fails = "the text plugins' links and times"};

const Api* loaded() {
    const auto& api = seam.module();
    return api ? *api : nullptr;
}

std::optional<Match> Pattern::next(std::string_view text, std::size_t from) const {
    const Api* api = loaded();
    if (!api) return std::nullopt;
    // The module is checked first, so a failed load doesn't use up the flag. A pattern that fails
    // to compile stays null and isn't tried again.
    std::call_once(compiling_, [&] { compiled_ = api->compile(source_); });
    if (!compiled_) return std::nullopt;
    return api->next_match(compiled_, text, from);
}

}  // namespace solvane::plugins::text_module
