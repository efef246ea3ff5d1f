/*
 * Ranks names against a typed query, lower ranks being better, and writes changed category states
 * into a JSON settings patch. Both matchers lower-case the name but not the query, so the caller
 * must pass it in lower case. The patch function is independent of them and edits the caller's
 * object in place.
 */
#include "picker/name_match.hpp"

#include <algorithm>

#include "picker/text_rules.hpp"

namespace kestrava::ui::expression {

std::optional<std::uint8_t> match_names_rank(std::string_view query, std::span<const std::string_view> names) {
    std::optional<std::uint8_t> best;
    for (const std::string_view name : names) {
        const std::string lower = lower_unicode(name);
        // No rank beats 0, so the search stops here; an empty query matches the first name this
        // way.
        if (lower.starts_with(query)) return 0;
        if (lower.find(query) != std::string::npos) best = 1;
    }
    return best;
}

std::optional<std::uint8_t> fuzzy_name_match(std::string_view query, const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    const std::string lower = lower_unicode(*name);
    if (lower.starts_with(query)) return 0;
    if (lower.find(query) != std::string::npos) return 1;
    std::size_t at = 0;
    // Each search resumes after the previous hit, so order counts and a repeated letter needs two
    // places: "gnl" finds "general" at 0, 2 and 6.
    for (const char c : query) {
        at = lower.find(c, at);
        if (at == std::string::npos) return std::nullopt;
        ++at;
    }
    return 2;
}

void collapsed_category_patch(boost::json::object& patch, const std::set<std::uint64_t>& current,
                              const std::set<std::uint64_t>& last_sent,
                              const std::map<std::uint64_t, std::uint64_t>& server_of) {
    // Each level is taken as it is, so other settings already in the patch stay beside "collapsed".
    const auto object_at = [](boost::json::object& parent, const std::string& key) -> boost::json::object& {
        auto& slot = parent[key];
        if (!slot.is_object()) slot = boost::json::object{};
        return slot.as_object();
    };
    const auto add = [&](std::uint64_t category, bool collapsed) {
        const auto server = server_of.find(category);
        if (server == server_of.end()) return;
        auto& overrides = object_at(object_at(patch, std::to_string(server->second)), "channel_overrides");
        object_at(overrides, std::to_string(category))["collapsed"] = collapsed;
    };
    // With current {1, 2} and last sent {2, 3}, category 1 is written as true, 3 as false, and 2
    // is not touched.
    for (const std::uint64_t id : current)
        if (!last_sent.contains(id)) add(id, true);
    for (const std::uint64_t id : last_sent)
        if (!current.contains(id)) add(id, false);
}

}  // namespace kestrava::ui::expression
