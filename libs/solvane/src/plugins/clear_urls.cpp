/*
 * Finds web links in message text, drops the query parameters that a rule list names, and splices
 * the shortened links back between untouched text. Both hooks build the rules from the built-in
 * lines plus the user's setting, then call clean, which scans for links, trims trailing
 * punctuation from each and passes the rest to clean_link. There each query name and the host are
 * tested against every rule. Nothing is stored between calls, so a changed setting applies to the
 * next message.
 */
#include "solvane/src/plugins/clear_urls.hpp"

#include <algorithm>

#include "solvane/src/plugins/catalogue_info.hpp"
#include "solvane/src/plugins/clear_urls_rules.hpp"
#include "solvane/src/plugins/text_lines.hpp"
#include "solvane/src/plugins/text_module.hpp"
#include "solvane/src/plugins/text_plugins.hpp"
#include "solvane/src/plugins/web_url.hpp"
#include "solvane/src/text_keys.hpp"
#include "util/ascii.hpp"
#include "util/utf8.hpp"

namespace solvane::plugins::clear_urls {
namespace {

// "https?://" and then anything up to white space (Unicode's White_Space, which
// RE2's \s is not) or an angle bracket.
const text_module::Pattern& url_re() {
    // Built on the first call and shared afterwards, since compiling a pattern for every message
    // would be wasted work.
    static const text_module::Pattern re(
        "https?://[^\\t\\n\\x{0B}\\f\\r \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
        "\\x{205F}\\x{3000}<>]+");
    return re;
}

// How many bytes of a link's end are punctuation around it rather than part of it.
std::size_t tail_length(std::string_view candidate) {
    // These characters are cut wherever they end a link. A closing bracket is judged separately,
    // as it may belong to the path.
    static constexpr std::string_view kAlwaysCut = "!\"'*,.:;?]`|~";
    std::size_t end = candidate.size();
    while (end > 0) {
        const char last = candidate[end - 1];
        if (kAlwaysCut.find(last) != std::string_view::npos) {
            --end;
            continue;
        }
        if (last != ')') break;
        const std::string_view kept = candidate.substr(0, end);
        // A ")" stays when the text kept so far has an opening bracket for it. For a link ending
        // in "x_(y)).", the dot goes first, then one bracket because 2 > 1; at 1 and 1 the loop
        // stops, giving a tail of 2.
        if (std::count(kept.begin(), kept.end(), ')') <= std::count(kept.begin(), kept.end(), '(')) break;
        --end;
    }
    return candidate.size() - end;
}

// Parameter names compare case-sensitively. A rule written as a lone "*" has an empty prefix,
// which every name starts with.
bool rule_matches(const Rule& rule, std::string_view key, std::string_view host) {
    const bool name = rule.prefix ? key.starts_with(rule.param) : key == rule.param;
    return name && (!rule.domain || host_matches(host, *rule.domain));
}

// Text that doesn't parse as a URL, or has no host, comes back as it was.
std::string clean_link(std::string_view candidate, const std::vector<Rule>& rules) {
    auto url = web_url::parse(candidate);
    if (!url || url->host.empty()) return std::string(candidate);
    // This is a view into url->host, so that field must not change while the query and path are
    // edited below.
    std::string_view host = url->host;
    while (host.starts_with("www.")) host.remove_prefix(4);

    // A link without a query has one empty part, which only a rule for every name removes.
    bool changed = false;
    {
        std::vector<std::string_view> kept;
        const std::string_view query = url->query ? std::string_view(*url->query) : std::string_view();
        for (std::size_t start = 0;;) {
            const std::size_t end = query.find('&', start);
            // For the last part `end` is npos, and substr clamps the huge count to the end of the
            // query.
            const std::string_view part = query.substr(start, end - start);
            // The decoded name is used for matching alone; what is kept is the raw part, so the
            // encoding of surviving parameters isn't touched here. A part without "=" is all name.
            const std::string key = web_url::form_decode(part.substr(0, part.find('=')));
            if (std::ranges::any_of(rules, [&](const Rule& rule) { return rule_matches(rule, key, host); }))
                changed = true;
            else
                kept.push_back(part);
            // This must come before the step below: npos + 1 wraps to 0 and would start the query
            // over.
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        if (changed) {
            std::string joined;
            for (std::size_t i = 0; i < kept.size(); ++i) joined += (i ? "&" : "") + std::string(kept[i]);
            // Also true when nothing was kept, so no bare "?" is left. Otherwise
            // "a=1&fbclid=2&b=3" under a rule for fbclid becomes "a=1&b=3".
            if (std::ranges::all_of(kept, [](std::string_view part) { return part.empty(); }))
                url->query.reset();
            else
                url->query = std::move(joined);
        }
    }
    if (host_matches(host, SHOP_SITE)) {
        // Cuts from the first "/ref=" to the end of the path: "/dp/X1/ref=sr_1" becomes "/dp/X1".
        if (const std::size_t ref = url->path.find("/ref="); ref != std::string::npos) {
            // A path cut down to nothing is the bare "/" of the serialised form.
            url->path.resize(std::max<std::size_t>(ref, 1));
            changed = true;
        }
    }
    return changed ? url->serialize() : std::string(candidate);
}

}  // namespace

// As an example, "utm_*@Shop.*" gives param "utm_", prefix true and domain "shop.*". The first "@"
// splits the line.
std::optional<Rule> parse_rule(std::string_view line) {
    line = util::trim_white_space(line);
    if (line.empty() || line.starts_with("//")) return std::nullopt;
    Rule rule;
    const std::size_t at = line.find('@');
    std::string_view name = line.substr(0, at);
    // Lower case is required because host_matches compares bytes exactly.
    if (at != std::string_view::npos) rule.domain = util::lower_ascii(util::trim_white_space(line.substr(at + 1)));
    if (name.ends_with('*')) {
        name.remove_suffix(1);
        rule.prefix = true;
    }
    rule.param = name;
    return rule;
}

std::vector<Rule> build_rules(std::string_view custom_rules) {
    std::vector<Rule> rules;
    for (const std::string_view line : BUILTIN_RULES) {
        if (auto rule = parse_rule(line)) rules.push_back(std::move(*rule));
    }
    // Custom lines can only add removals, as one matching rule is enough and no rule exempts a
    // name.
    for_each_line(custom_rules, [&](std::string_view line) {
        if (auto rule = parse_rule(line)) rules.push_back(std::move(*rule));
    });
    return rules;
}

bool host_matches(std::string_view host, std::string_view pattern) {
    while (pattern.starts_with("*.")) pattern.remove_prefix(2);
    if (pattern == "*") return true;
    if (pattern.ends_with(".*")) {
        const std::string base(pattern.substr(0, pattern.size() - 2));
        return host.starts_with(base + ".") || host.find("." + base + ".") != std::string_view::npos;
    }
    // The byte before the suffix must be a dot, so "example.com" covers "a.example.com" but not
    // "badexample.com". The size test keeps that index in range.
    return host == pattern || (host.size() > pattern.size() && host.ends_with(pattern) &&
                                host[host.size() - pattern.size() - 1] == '.');
}

std::string clean(std::string_view text, const std::vector<Rule>& rules) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    // Everything before `copied` is already in `out`. A match is never empty, so each turn moves
    // forward.
    while (const auto match = url_re().next(text, copied)) {
        const auto start = match->start;
        const std::string_view candidate = text.substr(match->start, match->size);
        const std::size_t tail = tail_length(candidate);
        out.append(text.substr(copied, start - copied));
        out += clean_link(candidate.substr(0, candidate.size() - tail), rules);
        out.append(candidate.substr(candidate.size() - tail));
        // Steps past the cut tail too, since it has already been appended.
        copied = start + candidate.size();
    }
    out.append(text.substr(copied));
    return out;
}


PluginInfo ClearUrls::info() const {
    return ported("ClearURLs",
                  i18n::marked("Removes tracking parameters (utm_*, fbclid, si, …) from links in your messages "
                               "before they're sent."),
                  true);
}

settings::Schema ClearUrls::settings() const {
    using namespace settings;
    return {{BoolSetting{true}, "cleanEdits", i18n::marked("Clean edited messages"),
             i18n::marked("Also clean links when you edit a message.")},
            {TextSetting{.multiline = true, .default_value = "", .placeholder = "ref@example.com"}, "customRules",
             i18n::marked("Extra rules"),
             i18n::marked("One per line: `param`, `param@example.com` (a full domain name), `prefix_*`, or "
                          "`param@site.*` for the site under any top-level domain.")}};
}

bool ClearUrls::before_send(const Context& context, discord::model::MessageSend& message) {
    message.content = clean(message.content, build_rules(context.entry.settings.text("customRules")));
    return true;
}

bool ClearUrls::before_edit(const Context& context, Id, std::string& text) {
    if (context.entry.settings.on("cleanEdits"))
        text = clean(text, build_rules(context.entry.settings.text("customRules")));
    return true;
}

}  // namespace solvane::plugins::clear_urls

namespace solvane::plugins {

std::unique_ptr<Plugin> make_clear_urls() { return std::make_unique<clear_urls::ClearUrls>(); }

}  // namespace solvane::plugins
