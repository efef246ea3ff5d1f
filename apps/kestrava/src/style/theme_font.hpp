#pragma once
// A CSS theme's own text and code fonts: each change starts a short-lived
// "theme-font" thread that finds them; only the latest request's answer counts.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "style/fonts.hpp"
#include "style/system_fonts.hpp"

namespace kestrava::style {

struct ThemeFontRequest {
    std::vector<std::string> text_names, code_names;
    std::uint64_t generation = 0;
    bool had_family = false;
    std::shared_ptr<FontTarget> target;
};

// How a request is answered (replaceable for tests).
struct ThemeFontRunner {
    // Starts the worker; false when no thread could be started.
    std::function<bool(std::function<void()>)> start;
    // Resolves both lists with one shared face index.
    std::function<std::pair<system_fonts::Resolution, system_fonts::Resolution>(const ThemeFontRequest&)> resolve;

    static ThemeFontRunner threads();  // a named thread per request, the installed fonts
};

// Called whenever a theme is applied, with its two font-family lists (empty without a CSS theme).
void theme_font(std::shared_ptr<FontTarget> target, std::vector<std::string> text_names,
                std::vector<std::string> code_names);
void theme_font(std::shared_ptr<FontTarget> target, FontState& state, std::vector<std::string> text_names,
                std::vector<std::string> code_names, const ThemeFontRunner& runner);
// The worker's body.
void theme_font_worker(const ThemeFontRequest& request, FontState& state, const ThemeFontRunner& runner);
// The status lines for the themes page; none before a request and without a CSS theme.
std::optional<std::string> theme_font_status();
std::optional<std::string> theme_font_status(FontState& state);
// The text font the applied CSS theme asks for first; none without a theme or when it names only a code font.
std::optional<std::string> theme_font_name();
std::optional<std::string> theme_font_name(FontState& state);

}  // namespace kestrava::style
