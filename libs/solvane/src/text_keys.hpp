#pragma once
// Marks a plugin's constant text as a key of the interface's translation
// catalogue: the plugins page shows it through the catalogue.

namespace solvane::i18n {

constexpr const char* marked(const char* key) { return key; }

}  // namespace solvane::i18n
