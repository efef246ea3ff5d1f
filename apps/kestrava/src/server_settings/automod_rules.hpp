#pragma once
// AutoMod rules: the editable draft of one rule, read from the service's rule
// object and checked and written back as a request body; the rules of one
// trigger type, their action labels, and what each card's button offers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "discord/model/id.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::server_settings {

using Id = discord::model::Id;

inline constexpr std::uint8_t kCustomWords = 1, kSuspectedSpam = 3, kFlaggedWords = 4, kMentionSpam = 5;
inline constexpr std::size_t kMaxCustomWordRules = 6;
inline constexpr std::size_t kMaxExemptRoles = 20, kMaxExemptChannels = 50;

struct AutoModChoice {
    std::uint32_t value;
    const char* label;  // catalogue key
};
inline constexpr AutoModChoice kAutoModPresets[] = {
    {1, i18n::marked("Profanity")}, {2, i18n::marked("Sexual Content")}, {3, i18n::marked("Slurs")}};
inline constexpr AutoModChoice kAutoModTimeouts[] = {
    {60, i18n::marked("60 secs")},  {300, i18n::marked("5 mins")},  {600, i18n::marked("10 mins")},
    {3600, i18n::marked("1 hour")}, {86400, i18n::marked("1 day")}, {604800, i18n::marked("1 week")}};

struct AutoModDraft {
    std::optional<Id> id;
    std::string name;
    bool enabled = true;
    std::uint8_t trigger_type = 0;
    std::string keyword_text;
    std::string regex_text;
    std::string allow_text;
    bool preset_profanity = false;
    bool preset_sexual_content = false;
    bool preset_slurs = false;
    std::string mention_limit_text = "20";
    bool raid_protection = false;
    bool block_message = true;
    std::string custom_message;
    bool send_alert = false;
    std::optional<Id> alert_channel;
    bool timeout = false;
    std::uint32_t timeout_seconds = 60;
    std::vector<Id> exempt_roles;
    std::vector<Id> exempt_channels;

    // A rule object of the service; unreadable values keep their defaults.
    static AutoModDraft from_rule(const boost::json::value& rule);
    // A new rule of a card: its type and name, "Block message" chosen.
    static AutoModDraft new_rule(std::uint8_t trigger_type, std::string name);
    // The request body, or the English message of the first check that fails.
    std::variant<boost::json::object, std::string> to_rule() const;
    // The chosen word lists, in their table's order.
    std::vector<std::uint32_t> preset_numbers() const;
};

// The pieces between commas, trimmed, empty ones dropped.
std::vector<std::string> split_commas(std::string_view text);
// The lines (LF or CRLF), trimmed, empty ones dropped.
std::vector<std::string> split_lines(std::string_view text);

// A whole number: a non-negative JSON integer or decimal digits with an optional "+"; 0 otherwise.
std::uint64_t rule_trigger_type(const boost::json::value& rule);
// The rules of one trigger type, in list order.
std::vector<const boost::json::value*> rules_of_trigger(const boost::json::array& rules, std::uint8_t trigger_type);
// The key of an action's label by its "type": block, alert, time out; none for other types.
std::optional<std::string_view> automod_action_label(const boost::json::value& action);
// The labels of a rule's actions ("Block message", "Send alert", "Time out member"), unknown ones skipped.
std::vector<std::string_view> action_labels(const boost::json::value& rule);

struct CardButton {
    const char* label;  // catalogue key
    bool primary = true;
    bool enabled = true;
};
// A card's button: Create for custom words (up to six), else Set Up or Edit.
CardButton card_button(std::uint8_t trigger_type, std::size_t rules, bool editor_open);
// The name of a card's new rule: its English title, numbered after the first custom-words rule.
std::string new_rule_name(std::string_view title, std::uint8_t trigger_type, std::size_t rules);

// Appends `id` unless it is there or the list holds `limit` ids already.
void add_exempt(std::vector<Id>& ids, Id id, std::size_t limit);

}  // namespace kestrava::server_settings
