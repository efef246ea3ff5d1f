/*
 * Turns a rule's JSON into the draft that the form edits and the draft back into a request body,
 * and answers the cards' questions about a list of rules. Reading is lenient: a field that is
 * missing or of the wrong kind is passed over. Writing is strict: to_rule stops at the first
 * problem and returns a marked message in place of the body. Word and pattern lists live in the
 * draft as plain text, joined when a rule is read and split again when it is saved.
 */
#include "server_settings/automod_rules.hpp"

#include <algorithm>
#include <charconv>

#include <boost/json.hpp>

#include "server_settings/json_fields.hpp"
#include "util/utf8.hpp"

namespace kestrava::server_settings {
namespace json = boost::json;
namespace {

// Boost.JSON keeps a parsed integer as signed when it fits and as unsigned only above that, so
// both kinds are accepted. Null, negative numbers, fractions and strings give nothing.
std::optional<std::uint64_t> whole_number(const json::value* value) {
    if (!value) return std::nullopt;
    if (value->is_uint64()) return value->get_uint64();
    if (value->is_int64() && value->get_int64() >= 0) return static_cast<std::uint64_t>(value->get_int64());
    return std::nullopt;
}

// The whole text has to be a number: "7" and "+7" give 7, while "", "+", "-1", "7a" and a value
// too large for 64 bits give nothing.
std::optional<std::uint64_t> digits_number(std::string_view text) {
    // std::from_chars doesn't accept a leading plus sign, so it is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::uint64_t out = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return out;
}

// Gives null for a null object, a value that isn't an object or a missing key, so lookups can be
// chained without a test at each step.
const json::value* member(const json::value* object, std::string_view key) {
    return object && object->is_object() ? object->get_object().if_contains(key) : nullptr;
}

// Elements that aren't strings are skipped: with ", " as separator, ["spoiler", 5, "*bad*"]
// becomes "spoiler, *bad*". split_commas and split_lines are the way back.
std::string joined_strings(const json::value* list, std::string_view separator) {
    std::string out;
    if (!list || !list->is_array()) return out;
    for (const auto& element : list->get_array()) {
        if (!element.is_string()) continue;
        if (!out.empty()) out += separator;
        out += element.get_string();
    }
    return out;
}

// Ids that can't be read are left out, so the result may be shorter than the list.
std::vector<Id> ids_of(const json::value* list) {
    std::vector<Id> out;
    if (!list || !list->is_array()) return out;
    for (const auto& element : list->get_array())
        if (const auto id = fields::id_of(element)) out.emplace_back(*id);
    return out;
}

json::array strings(const std::vector<std::string>& texts) {
    json::array out;
    for (const auto& text : texts) out.emplace_back(text);
    return out;
}

// Discord's JSON carries ids as strings, because many readers would round such large numbers.
json::array id_texts(const std::vector<Id>& ids) {
    json::array out;
    for (const Id id : ids) out.emplace_back(id.to_string());
    return out;
}

// Switches on the response that an action stands for and copies its details. The numbers 1, 2 and
// 3 must agree with to_rule and automod_action_label; other types change nothing.
void read_action(AutoModDraft& draft, const json::value& action) {
    const auto type = whole_number(member(&action, "type"));
    if (!type) return;
    const json::value* metadata = member(&action, "metadata");
    switch (*type) {
        case 1: {
            draft.block_message = true;
            const json::value* message = member(metadata, "custom_message");
            draft.custom_message = message && message->is_string() ? std::string(message->get_string()) : std::string();
            return;
        }
        case 2: {
            draft.send_alert = true;
            const json::value* channel = member(metadata, "channel_id");
            const auto id = channel ? fields::id_of(*channel) : std::nullopt;
            draft.alert_channel = id ? std::optional(Id(*id)) : std::nullopt;
            return;
        }
        case 3: {
            draft.timeout = true;
            const auto seconds = whole_number(member(metadata, "duration_seconds"));
            // A time out without a readable duration counts as 60 seconds.
            draft.timeout_seconds = seconds ? static_cast<std::uint32_t>(*seconds) : 60;
            return;
        }
        default: return;
    }
}

}  // namespace

std::vector<std::string> split_commas(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The end is included, so the text after the last comma is handled too. For "a, ,b" start runs
    // 0, 2, 4, 6 and the result is "a" and "b": pieces are trimmed and blank ones dropped.
    while (start <= text.size()) {
        // Without another comma, find returns npos; the minimum turns that into the text's end,
        // which also ends the loop.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view piece = util::trim_white_space(text.substr(start, comma - start));
        if (!piece.empty()) out.emplace_back(piece);
        start = comma + 1;
    }
    return out;
}

// Walks like split_commas but breaks at line ends only, since a pattern may contain commas itself:
// "a{1,3}" stays whole.
std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = util::trim_white_space(text.substr(start, end - start));
        if (!line.empty()) out.emplace_back(line);
        start = end + 1;
    }
    return out;
}

// Accepts the type as a number or as a string of digits; 0 means that none could be read.
std::uint64_t rule_trigger_type(const json::value& rule) {
    const json::value* type = member(&rule, "trigger_type");
    if (const auto number = whole_number(type)) return *number;
    if (type && type->is_string()) return digits_number(type->get_string()).value_or(0);
    return 0;
}

AutoModDraft AutoModDraft::from_rule(const json::value& rule) {
    AutoModDraft draft;
    // Cleared first, so that only a block action in the rule itself can switch it on.
    draft.block_message = false;
    const json::value* metadata = member(&rule, "trigger_metadata");
    if (metadata && !metadata->is_object()) metadata = nullptr;
    if (const json::value* presets = member(metadata, "presets"); presets && presets->is_array())
        for (const auto& preset : presets->get_array()) {
            const auto number = whole_number(&preset);
            // Each flag keeps an earlier match, so the order of the presets doesn't matter. An
            // entry that isn't a whole number equals none of the three.
            draft.preset_profanity = draft.preset_profanity || number == 1u;
            draft.preset_sexual_content = draft.preset_sexual_content || number == 2u;
            draft.preset_slurs = draft.preset_slurs || number == 3u;
        }
    // Capped before the cast, which would otherwise wrap: a type of 257 would turn into 1 and pass
    // for a different trigger.
    draft.trigger_type = static_cast<std::uint8_t>(std::min<std::uint64_t>(rule_trigger_type(rule), 255));
    if (const json::value* name = member(&rule, "name"); name && name->is_string()) draft.name = name->get_string();
    if (const json::value* id = member(&rule, "id"))
        if (const auto read = fields::id_of(*id)) draft.id = Id(*read);
    if (const json::value* enabled = member(&rule, "enabled"); enabled && enabled->is_bool()) draft.enabled = enabled->get_bool();
    // Kept as text because the form edits it as text; to_rule parses it again.
    if (const auto limit = whole_number(member(metadata, "mention_total_limit"))) draft.mention_limit_text = std::to_string(*limit);
    if (const json::value* raid = member(metadata, "mention_raid_protection_enabled"); raid && raid->is_bool())
        draft.raid_protection = raid->get_bool();
    draft.keyword_text = joined_strings(member(metadata, "keyword_filter"), ", ");
    draft.regex_text = joined_strings(member(metadata, "regex_patterns"), "\n");
    draft.allow_text = joined_strings(member(metadata, "allow_list"), ", ");
    if (const json::value* actions = member(&rule, "actions"); actions && actions->is_array())
        for (const auto& action : actions->get_array()) read_action(draft, action);
    draft.exempt_roles = ids_of(member(&rule, "exempt_roles"));
    draft.exempt_channels = ids_of(member(&rule, "exempt_channels"));
    return draft;
}

// Leaves the id empty, which is what makes the form post a new rule, and all other fields at the
// draft's defaults.
AutoModDraft AutoModDraft::new_rule(std::uint8_t trigger_type, std::string name) {
    AutoModDraft draft;
    draft.trigger_type = trigger_type;
    draft.name = std::move(name);
    return draft;
}

// The numbers are those from_rule reads: the two must match, or a rule would come back with other
// lists ticked.
std::vector<std::uint32_t> AutoModDraft::preset_numbers() const {
    std::vector<std::uint32_t> out;
    if (preset_profanity) out.push_back(1);
    if (preset_sexual_content) out.push_back(2);
    if (preset_slurs) out.push_back(3);
    return out;
}

// Checks the trigger's own settings first, then the alert channel, then that a response is left,
// so the user sees one message at a time. The draft isn't changed.
std::variant<json::object, std::string> AutoModDraft::to_rule() const {
    json::object metadata;
    switch (trigger_type) {
        case kCustomWords: {
            const auto words = split_commas(keyword_text);
            const auto patterns = split_lines(regex_text);
            // Either list alone is enough. The test comes after splitting, so a text of only
            // commas and blanks counts as empty.
            if (words.empty() && patterns.empty()) return std::string(i18n::marked("Add at least one word or pattern to block."));
            metadata = {{"keyword_filter", strings(words)},
                        {"regex_patterns", strings(patterns)},
                        {"allow_list", strings(split_commas(allow_text))}};
            break;
        }
        case kFlaggedWords: {
            const auto presets = preset_numbers();
            if (presets.empty()) return std::string(i18n::marked("Pick at least one list of words."));
            json::array numbers;
            for (const auto number : presets) numbers.emplace_back(number);
            metadata = {{"presets", std::move(numbers)}, {"allow_list", strings(split_commas(allow_text))}};
            break;
        }
        case kMentionSpam: {
            const auto limit = digits_number(util::trim_white_space(mention_limit_text));
            // Refuses an empty field, "0" and "99" alike, since the form limits only the
            // characters and not the value.
            if (!limit || *limit < 1 || *limit > 50) return std::string(i18n::marked("The mention limit must be between 1 and 50."));
            metadata = {{"mention_total_limit", *limit}, {"mention_raid_protection_enabled", raid_protection}};
            break;
        }
        default: break;
    }
    json::array actions;
    if (block_message) {
        const std::string_view message = util::trim_white_space(custom_message);
        json::object meta;
        // A blank message is left out altogether, so the action goes out with empty metadata.
        if (!message.empty()) meta["custom_message"] = message;
        actions.push_back(json::object{{"type", 1}, {"metadata", std::move(meta)}});
    }
    if (send_alert) {
        if (!alert_channel) return std::string(i18n::marked("Pick a channel to send alerts to."));
        actions.push_back(json::object{{"type", 2}, {"metadata", {{"channel_id", alert_channel->to_string()}}}});
    }
    // The form hides this switch for other trigger types, yet from_rule may have set it from a
    // rule's actions, so the type is tested again here.
    if (timeout && (trigger_type == kCustomWords || trigger_type == kMentionSpam))
        actions.push_back(json::object{{"type", 3}, {"metadata", {{"duration_seconds", timeout_seconds}}}});
    // Counts the actions really built and not the switches: a time out dropped above doesn't count
    // as a response.
    if (actions.empty()) return std::string(i18n::marked("Pick at least one response."));
    // The exempt lists are sent even when empty. A patch leaves absent fields as they were, so
    // removing the last exempt role would otherwise have no effect.
    json::object body{{"name", util::trim_white_space(name)},
                      {"event_type", 1},
                      {"trigger_metadata", std::move(metadata)},
                      {"actions", std::move(actions)},
                      {"enabled", enabled},
                      {"exempt_roles", id_texts(exempt_roles)},
                      {"exempt_channels", id_texts(exempt_channels)}};
    // The service keeps a rule's type: an update never names it.
    if (!id) body["trigger_type"] = trigger_type;
    return body;
}

// The pointers lead into the given array and hold only while it lives unchanged; its order is
// kept. The full number is compared, so a type of 257 doesn't match 1.
std::vector<const json::value*> rules_of_trigger(const json::array& rules, std::uint8_t trigger_type) {
    std::vector<const json::value*> out;
    for (const auto& rule : rules)
        if (rule_trigger_type(rule) == trigger_type) out.push_back(&rule);
    return out;
}

// An unreadable type becomes 0 and, like an unknown one, gets no label. The labels are marked
// keys, left for the caller to translate.
std::optional<std::string_view> automod_action_label(const json::value& action) {
    switch (whole_number(member(&action, "type")).value_or(0)) {
        case 1: return i18n::marked("Block message");
        case 2: return i18n::marked("Send alert");
        case 3: return i18n::marked("Time out member");
        default: return std::nullopt;
    }
}

// Keeps the order of the rule's actions and leaves out those without a label; a rule without an
// action list gives an empty result.
std::vector<std::string_view> action_labels(const json::value& rule) {
    std::vector<std::string_view> out;
    const json::value* actions = member(&rule, "actions");
    if (!actions || !actions->is_array()) return out;
    for (const auto& action : actions->get_array())
        if (const auto label = automod_action_label(action)) out.push_back(*label);
    return out;
}

// Gives the label, whether the button is the primary kind, and whether it can be used. An open
// editor disables it for every trigger type, and custom words also stop at kMaxCustomWordRules.
CardButton card_button(std::uint8_t trigger_type, std::size_t rules, bool editor_open) {
    if (trigger_type == kCustomWords)
        return {i18n::marked("Create"), true, rules < kMaxCustomWordRules && !editor_open};
    if (rules == 0) return {i18n::marked("Set Up"), true, !editor_open};
    return {i18n::marked("Edit"), false, !editor_open};
}

// Numbers only the later custom rules: with one already there, "Block Custom Words" becomes "Block
// Custom Words 2"; with none, the title stays as it is.
std::string new_rule_name(std::string_view title, std::uint8_t trigger_type, std::size_t rules) {
    std::string name(title);
    if (trigger_type == kCustomWords && rules >= 1) name += " " + std::to_string(rules + 1);
    return name;
}

// Does nothing, and says nothing, when the list is full or already holds the id, so the list stays
// free of new duplicates.
void add_exempt(std::vector<Id>& ids, Id id, std::size_t limit) {
    if (ids.size() >= limit || std::ranges::find(ids, id) != ids.end()) return;
    ids.push_back(id);
}

}  // namespace kestrava::server_settings
