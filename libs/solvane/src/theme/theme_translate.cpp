#include "solvane/src/theme/theme_translate.hpp"


#include <optional>

#include "solvane/src/text_keys.hpp"
#include "solvane/src/theme/css_parse.hpp"
#include "util/ascii.hpp"
#include "util/utf8.hpp"

namespace solvane::theme {
namespace {

struct Declaration {
    std::string_view name;
    std::string_view value;
};

// A rule: its selector text (untrimmed) and its body.
struct Rule {
    std::string_view selector;
    std::string_view body;
};

// Every rule whose body holds no brace; a brace followed by another "{"
// before its "}" opens a group whose rules are found as ordinary rules.
template <typename Visit>
void walk_rules(std::string_view text, Visit&& visit) {
    std::size_t selector_start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '}') {
            selector_start = i + 1;
        } else if (c == '{') {
            const auto next = text.find_first_of("{}", i + 1);
            if (next == std::string_view::npos || text[next] == '{') {
                selector_start = i + 1;
            } else {
                visit(Rule{text.substr(selector_start, i - selector_start), text.substr(i + 1, next - i - 1)});
                selector_start = next + 1;
                i = next + 1;
                continue;
            }
        }
        ++i;
    }
}

std::string_view without_important(std::string_view value) {
    constexpr std::string_view kImportant = "!important";
    while (value.ends_with(kImportant)) value.remove_suffix(kImportant.size());
    return util::trim_white_space(value);
}

template <typename Visit>
void each_declaration(std::string_view body, Visit&& visit) {
    std::size_t start = 0;
    for (;;) {
        const auto end = body.find(';', start);
        const std::string_view piece =
            body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (const auto colon = piece.find(':'); colon != std::string_view::npos)
            visit(Declaration{util::trim_white_space(piece.substr(0, colon)),
                              without_important(util::trim_white_space(piece.substr(colon + 1)))});
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

bool is_universal(std::string_view selector) {
    std::size_t start = 0;
    for (;;) {
        const auto comma = selector.find(',', start);
        const std::string_view part = util::trim_white_space(
            selector.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (part == "*" || part.ends_with(" *")) return true;
        if (comma == std::string_view::npos) return false;
        start = comma + 1;
    }
}

bool equals_ignoring_case(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && util::lower_ascii(text) == lower;
}

const std::string* variable(const Variables& variables, std::string_view name) {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : &found->second;
}

}  // namespace

const std::array<Slot, 21>& slots() {
    static const std::array<Slot, 21> table{{
        {"bg_primary", i18n::marked("Chat background"), {"--background-primary", "--background-base-lower", "--bg-base-primary"}},
        {"bg_secondary", i18n::marked("Channel list"), {"--background-secondary", "--background-base-lowest", "--bg-base-secondary"}},
        {"bg_secondary_alt", i18n::marked("User panel"), {"--background-secondary-alt", "--bg-base-tertiary"}},
        {"bg_tertiary", i18n::marked("Server list"), {"--background-tertiary", "--background-base-lowest", "--bg-base-tertiary"}},
        {"bg_floating", i18n::marked("Menus & popups"),
         {"--background-floating", "--background-surface-high", "--bg-surface-overlay"}},
        {"bg_hover", i18n::marked("Hovered item"), {"--background-modifier-hover", "--bg-mod-faint"}},
        {"bg_selected", i18n::marked("Selected item"), {"--background-modifier-selected", "--bg-mod-strong"}},
        {"bg_message_hover", i18n::marked("Hovered message"), {"--background-message-hover"}},
        {"bg_mentioned", i18n::marked("Mentioned message"), {"--background-mentioned"}},
        {"input_bg", i18n::marked("Message box"), {"--channeltextarea-background", "--input-background", "--bg-base-secondary"}},
        {"text_normal", i18n::marked("Text"), {"--text-normal", "--text-default"}},
        {"text_muted", i18n::marked("Muted text"), {"--text-muted"}},
        {"header_primary", i18n::marked("Headings"), {"--header-primary", "--text-strong"}},
        {"header_secondary", i18n::marked("Subheadings"), {"--header-secondary", "--text-subtle"}},
        {"interactive_normal", i18n::marked("Channel names"), {"--interactive-normal", "--interactive-icon-default"}},
        {"interactive_hover", i18n::marked("Hovered channel"), {"--interactive-hover", "--interactive-icon-hover"}},
        {"interactive_active", i18n::marked("Selected channel"), {"--interactive-active", "--interactive-icon-active"}},
        {"interactive_muted", i18n::marked("Muted channel"), {"--interactive-muted"}},
        {"text_link", i18n::marked("Links"), {"--text-link"}},
        {"accent", i18n::marked("Accent"), {"--brand-experiment", "--brand-500", "--bg-brand", "--brand-experiment-500"}},
        {"danger", i18n::marked("Danger"), {"--status-danger", "--text-danger", "--red-400"}},
    }};
    return table;
}

bool selector_matches(std::string_view selector) {
    const std::string lower = util::lower_ascii(selector);
    bool root_like = false;
    for (const std::string_view marker :
         {":root", "html", "body", ".theme-dark", ".theme-darker", ".theme-midnight", ".visual-refresh"})
        root_like = root_like || lower.find(marker) != std::string::npos;
    return root_like &&
           (lower.find(".theme-light") == std::string::npos || lower.find(".theme-dark") != std::string::npos);
}

Translation translate(std::string_view css) {
    const std::string text = strip_comments(css);
    Variables variables;
    std::optional<std::string_view> universal_font, root_font;
    walk_rules(text, [&](const Rule& rule) {
        const bool root = selector_matches(rule.selector);
        const bool universal = is_universal(rule.selector);
        if (!root && !universal) return;
        each_declaration(rule.body, [&](const Declaration& declaration) {
            if (root && declaration.name.starts_with("--"))
                variables.insert_or_assign(std::string(declaration.name), std::string(declaration.value));
            if (equals_ignoring_case(declaration.name, "font-family"))
                (universal ? universal_font : root_font) = declaration.value;
        });
    });

    Translation translation;
    translation.found = variables.size();
    std::optional<std::string_view> family = universal_font;
    for (const std::string_view name : {"--font-primary", "--font-display"})
        if (!family)
            if (const auto* value = variable(variables, name)) family = *value;
    if (!family) family = root_font;
    if (family) translation.fonts = parse_font_list(*family, variables);
    if (const auto* code = variable(variables, "--font-code")) translation.code_fonts = parse_font_list(*code, variables);

    for (const Slot& slot : slots()) {
        for (const std::string_view name : slot.variables) {
            const auto* value = variable(variables, name);
            if (!value) continue;
            if (const auto color = parse_color(resolve_vars(*value, variables))) {
                translation.overrides.insert_or_assign(std::string(slot.token), *color);
                translation.mapped.push_back({std::string(name), slot.token, slot.label, *color});
                break;
            }
            translation.warnings.push_back({std::string(name), std::string(util::trim_white_space(*value))});
        }
    }
    return translation;
}

}  // namespace solvane::theme
