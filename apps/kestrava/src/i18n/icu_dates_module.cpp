/*
 * Defines the one seam through which the ICU module is reached and reduces its result to a plain
 * pointer, null when there is no module.
 */
#include "i18n/icu_dates_module.hpp"

namespace kestrava::i18n::icu_dates_module {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "dates module",
    .build_path = KESTRAVA_ICU_DATES_MODULE_BUILD_PATH, .log_target = "kestrava::i18n",
    .what_fails = "dates in the language's own words"};

const Api* loaded() {
    const auto& api = seam.module();
    return api ? *api : nullptr;
}

}  // namespace kestrava::i18n::icu_dates_module
