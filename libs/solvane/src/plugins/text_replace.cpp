/*
 * Rewrites outgoing text by the user's rules. The rules setting is split into lines, parse_rule
 * turns the usable ones into find and replace pairs, and apply_rules runs them over the text in
 * order. Sending applies them in any case, editing only when applyOnEdit is on. The rules are
 * parsed anew on each use, so a changed setting counts from the next message.
 */
#include "solvane/src/plugins/text_replace.hpp"

#include "solvane/src/plugins/catalogue_info.hpp"
#include "solvane/src/plugins/text_lines.hpp"
#include "solvane/src/plugins/text_plugins.hpp"
#include "solvane/src/text_keys.hpp"
#include "util/utf8.hpp"

namespace solvane::plugins::text_replace {

std::optional<Rule> parse_rule(std::string_view line) {
    line = util::trim_white_space(line);
    if (line.empty() || line.starts_with("//")) return std::nullopt;
    // The first arrow splits the line: "a => b => c" finds "a" and writes "b => c".
    const std::size_t arrow = line.find("=>");
    if (arrow == std::string_view::npos) return std::nullopt;
    const std::string_view find = util::trim_white_space(line.substr(0, arrow));
    // apply_rules relies on this: an empty find would match at the same place again and again, and
    // its loop would never end.
    if (find.empty()) return std::nullopt;
    // The replacement may be empty: "foo =>" deletes each foo.
    return Rule{std::string(find), std::string(util::trim_white_space(line.substr(arrow + 2)))};
}

std::vector<Rule> parse_rules(std::string_view text) {
    std::vector<Rule> rules;
    for_each_line(text, [&](std::string_view line) {
        if (auto rule = parse_rule(line)) rules.push_back(std::move(*rule));
    });
    return rules;
}

// Order matters, as a rule sees what earlier ones wrote: with "a => b" then "b => c", the text "a"
// becomes "c".
std::optional<std::string> apply_rules(std::string_view text, const std::vector<Rule>& rules) {
    std::string current(text);
    bool matched = false;
    for (const auto& rule : rules) {
        std::size_t at = current.find(rule.find);
        if (at == std::string::npos) continue;
        matched = true;
        std::string out;
        std::size_t copied = 0;
        // Searches `current` while writing to `out`, so a rule never sees its own replacement: "a
        // => aa" turns "aba" into "aabaa" and stops.
        for (; at != std::string::npos; at = current.find(rule.find, copied)) {
            out.append(current, copied, at - copied);
            out += rule.replace;
            copied = at + rule.find.size();
        }
        out.append(current, copied);
        current = std::move(out);
    }
    // Tells whether a rule matched, not whether the text differs: "a => a" on "a" still returns a
    // text.
    if (!matched) return std::nullopt;
    return current;
}


namespace {

void replace_in(const Context& context, std::string& text) {
    if (auto replaced = apply_rules(text, parse_rules(context.entry.settings.text("rules"))))
        text = std::move(*replaced);
}

}  // namespace

PluginInfo TextReplace::info() const {
    return ported("TextReplace", i18n::marked("Automatically replaces text in your messages before they're sent "
                                              "using custom rules."));
}

settings::Schema TextReplace::settings() const {
    using namespace settings;
    return {{TextSetting{.multiline = true, .default_value = "", .placeholder = "shrug => ¯\\_(ツ)_/¯"}, "rules",
             i18n::marked("Replacement rules"),
             i18n::marked("One per line: `find => replace`. Blank lines and `//` comments are ignored. Rules see "
                          "mentions and custom emoji as `<@id>` / `<:name:id>`, so a rule that matches digits can "
                          "break them.")},
            {BoolSetting{false}, "applyOnEdit", i18n::marked("Apply on edit"),
             i18n::marked("Also apply replacement rules when editing a message.")}};
}

bool TextReplace::before_send(const Context& context, discord::model::MessageSend& message) {
    replace_in(context, message.content);
    return true;
}

bool TextReplace::before_edit(const Context& context, Id, std::string& text) {
    if (context.entry.settings.on("applyOnEdit")) replace_in(context, text);
    return true;
}

}  // namespace solvane::plugins::text_replace

namespace solvane::plugins {

std::unique_ptr<Plugin> make_text_replace() { return std::make_unique<text_replace::TextReplace>(); }

}  // namespace solvane::plugins
