#pragma once
// Finds the English keys passed as string literals to i18n::tr, i18n::tr_args,
// i18n::marked and the widgets' ui::tr (unqualified tr inside the widgets'
// namespace).

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace catalogue_builder {

// Keys in one source text: escapes decoded, adjacent literals joined. Calls
// whose first argument is not a literal are skipped.
std::set<std::string> keys_in_source(std::string_view source);

// Keys of every .cpp and .hpp below the roots, leaving out tests/ folders.
std::set<std::string> keys_in_tree(const std::vector<std::filesystem::path>& roots);

}  // namespace catalogue_builder
