#pragma once
// Lists of names or items as the interface language writes them: "A, B, and C"
// in English, "A, B e C" in Portuguese, "A、B、C" in Japanese.

#include <span>
#include <string>

namespace kestrava::i18n {

enum class ListKind {
    all,           // every item: the language's "and"
    alternatives,  // one of the items: the language's "or"
};

// The items joined by the current language's list pattern (ICU's, loaded with
// the first list in a language other than English); an empty list gives "".
std::string join_list(std::span<const std::string> items, ListKind kind = ListKind::all);

// Names joined as join_list joins every item, except that English leaves out
// the comma before "and" ("A, B and C"), as a sentence about people writes it.
std::string join_names(std::span<const std::string> items);

}  // namespace kestrava::i18n
