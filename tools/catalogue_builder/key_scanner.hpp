#pragma once
// Finds the English keys passed as string literals to i18n::tr, tr_args, tr_count,
// tr_contextual and marked and to the widgets' ui::tr: qualified (also
// through a namespace alias), or unqualified where the file makes them
// visible (a using-directive or -declaration, or a namespace of theirs opened).

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace catalogue_builder {

// Keys in one source text: escapes decoded, adjacent literals joined. Calls
// whose first argument is not a literal are skipped.
std::set<std::string> keys_in_source(std::string_view source);

// Calls `visit` with the path and text of every .cpp and .hpp below the
// roots, leaving out tests/ folders.
void for_each_source(const std::vector<std::filesystem::path>& roots,
                     const std::function<void(const std::filesystem::path&, const std::string&)>& visit);

// Keys of every .cpp and .hpp below the roots, leaving out tests/ folders.
std::set<std::string> keys_in_tree(const std::vector<std::filesystem::path>& roots);

}  // namespace catalogue_builder
