#pragma once
// ClearURLs: tracking parameters leave the links of outgoing messages (and of
// edits, when its setting allows).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solvane/src/plugin.hpp"

namespace solvane::plugins::clear_urls {

// One parameter rule: a name (or a name prefix), on every host or on the hosts
// a domain pattern matches.
struct Rule {
    std::string param;
    std::optional<std::string> domain;  // ASCII lower case
    bool prefix = false;

    friend bool operator==(const Rule&, const Rule&) = default;
};

// One line of rule text: "param", "prefix_*", "param@domain", "param@site.*";
// nothing for a blank line or a "//" comment.
std::optional<Rule> parse_rule(std::string_view line);

// The built-in rules, then those of the custom rules text (one a line).
std::vector<Rule> build_rules(std::string_view custom_rules);

// Whether a host key (lower case, without leading "www.") matches a domain
// pattern: "*" every host, "site.*" the site under any top-level domain,
// otherwise the domain and its subdomains.
bool host_matches(std::string_view host, std::string_view pattern);

// The text with the parameters the rules name removed from its links. A link
// nothing is removed from stays exactly as typed.
std::string clean(std::string_view text, const std::vector<Rule>& rules);

class ClearUrls final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
    bool before_send(const Context& context, discord::model::MessageSend& message) override;
    bool before_edit(const Context& context, Id channel, std::string& text) override;
};

}  // namespace solvane::plugins::clear_urls
