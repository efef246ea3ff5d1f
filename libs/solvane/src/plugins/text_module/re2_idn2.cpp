// The text plugins module: RE2 and libidn2 behind the table of functions the
// text plugins load (solvane/src/plugins/text_module.hpp).
#include <idn2.h>
#include <re2/re2.h>

#include <memory>

#include "solvane/src/plugins/text_module.hpp"

namespace solvane::plugins::text_module {

// Completes the type the header only declares, so the plugins handle a pointer and need no RE2
// headers.
struct Regex {
    explicit Regex(const std::string& pattern) : re(pattern) {}
    RE2 re;
};

namespace {

const Regex* compile_pattern(const std::string& pattern) {
    // Kept for the process: the plugins hold their patterns in statics.
    auto regex = std::make_unique<Regex>(pattern);
    // A pattern that failed to compile is freed here by the unique_ptr; a good one is released and
    // not deleted afterwards.
    if (!regex->re.ok()) return nullptr;
    return regex.release();
}

std::optional<Match> first_match(const Regex* regex, std::string_view text, std::size_t from) {
    if (from > text.size()) return std::nullopt;
    const re2::StringPiece input(text.data(), text.size());
    re2::StringPiece found;
    // Asks for one submatch, the whole match. `found` points into `text`, so the subtraction below
    // gives an offset from the start of the text, not from `from`.
    if (!regex->re.Match(input, from, input.size(), RE2::UNANCHORED, &found, 1)) return std::nullopt;
    return Match{.start = static_cast<std::size_t>(found.data() - text.data()), .size = found.size()};
}

std::optional<std::string> to_ascii(const std::string& domain) {
    char* out = nullptr;
    if (idn2_to_ascii_8z(domain.c_str(), &out, IDN2_NONTRANSITIONAL) != IDN2_OK) return std::nullopt;
    // The library allocated `out`, so its own idn2_free must release it, also when the copy below
    // throws.
    const std::unique_ptr<char, decltype(&idn2_free)> owned(out, &idn2_free);
    return std::string(out);
}

constexpr Api kApi{
    .version = kApiVersion, .compile = compile_pattern, .next_match = first_match, .domain_to_ascii = to_ascii};

}  // namespace
}  // namespace solvane::plugins::text_module

// C linkage keeps the symbol's name equal to kEntryName, and default visibility exports it.
extern "C" __attribute__((visibility("default"))) const solvane::plugins::text_module::Api*
kestrava_text_plugins_module_api() {
    return &solvane::plugins::text_module::kApi;
}
