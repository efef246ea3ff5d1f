#pragma once
// TextReplace: the user's "find => replace" rules applied to outgoing
// messages (and to edits, when its setting allows).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solvane/src/plugin.hpp"

namespace solvane::plugins::text_replace {

struct Rule {
    std::string find;  // never empty
    std::string replace;

    friend bool operator==(const Rule&, const Rule&) = default;
};

// One line "find => replace"; nothing for a blank line, a "//" comment, a
// line without "=>" or one with nothing to find.
std::optional<Rule> parse_rule(std::string_view line);

// The rules of a multi-line rules text, in line order.
std::vector<Rule> parse_rules(std::string_view text);

// The text with every rule applied in turn (each to the output of the ones
// before), or nothing when no rule matched.
std::optional<std::string> apply_rules(std::string_view text, const std::vector<Rule>& rules);

class TextReplace final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
    bool before_send(const Context& context, discord::model::MessageSend& message) override;
    bool before_edit(const Context& context, Id channel, std::string& text) override;
};

}  // namespace solvane::plugins::text_replace
