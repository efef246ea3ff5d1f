#pragma once
// The seam between the text plugins and the libraries they match and convert
// text with: RE2 and libidn2 live in a shared module beside the program
// (kestrava-text-plugins.so), loaded when a text plugin first reads a message,
// so a start maps none of them.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "util/loadable_module.hpp"

namespace solvane::plugins::text_module {

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_text_plugins_module_api";
inline constexpr const char* kFileName = "kestrava-text-plugins.so";

// A regular expression the module compiled; it lives as long as the process.
struct Regex;

// Where a match lies in the text searched, in bytes.
struct Match {
    std::size_t start = 0;
    std::size_t size = 0;
};

struct Api {
    std::uint32_t version = kApiVersion;
    // `pattern` (RE2's syntax) compiled; nullptr when it does not compile.
    const Regex* (*compile)(const std::string& pattern);
    // The first match of `regex` in `text` that starts at byte `from` or later.
    std::optional<Match> (*next_match)(const Regex* regex, std::string_view text, std::size_t from);
    // UTS #46 ToASCII of a UTF-8 domain (non-transitional, without the STD3
    // rules), as it comes out; nothing when it has none.
    std::optional<std::string> (*domain_to_ascii)(const std::string& domain);
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

// The module from `seam.module()`; nullptr when it cannot be loaded (logged
// once): the plugins then find nothing to change.
const Api* loaded();

// A pattern compiled through the module at its first search (from any thread).
class Pattern {
public:
    explicit Pattern(std::string source) : source_(std::move(source)) {}

    // The first match at byte `from` or later; none without the module.
    std::optional<Match> next(std::string_view text, std::size_t from) const;

private:
    std::string source_;
    mutable std::once_flag compiling_;
    mutable const Regex* compiled_ = nullptr;
};

}  // namespace solvane::plugins::text_module
