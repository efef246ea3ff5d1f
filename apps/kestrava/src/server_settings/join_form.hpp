#pragma once
// The Access page's form: how people join (Invite Only, Apply to Join,
// Discoverable), the server rules and their switch, and the application's
// questions with their types and choices, read from the server and its
// member-verification form; what saving it sends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "style/theme.hpp"

namespace kestrava::server_settings {

enum class JoinMode : std::uint8_t { invite_only = 0, apply = 1, discoverable = 2 };

struct JoinQuestion {
    std::string field_type;  // "TEXT_INPUT", "PARAGRAPH", "MULTIPLE_CHOICE" …
    std::string label;
    std::vector<std::string> choices;  // kept for any type, sent for multiple choice only
    // The field as the service sent it (null for a new one): keys the page does not know go back with it.
    boost::json::value source_object;
    bool required = true;
    bool operator==(const JoinQuestion&) const = default;
};

struct AccessForm {
    std::vector<std::string> rules;
    std::vector<JoinQuestion> questions;
    bool rules_enabled = false;  // members must agree to the rules
    JoinMode mode = JoinMode::invite_only;
    bool operator==(const AccessForm&) const = default;
};

inline constexpr std::size_t kMostQuestions = 5, kMostChoices = 8, kRulesStillAddable = 15;
// The question Apply to Join starts with when there is none.
inline constexpr std::string_view kFirstQuestion = "Why do you want to join our server?";

// The written rules field, and a question's field over what the service sent.
boost::json::object terms_field(const std::vector<std::string>& rules);
boost::json::object question_field_json(const JoinQuestion& question);
// The texts trimmed, empty ones dropped, in order.
std::vector<std::string> trimmed_nonempty(const std::vector<std::string>& texts);
// Choosing Apply to Join: the mode, and the first question when there is none.
void choose_apply_to_join(AccessForm& form);

// One question of the member-verification "form_fields", kept whole beside what is read of it.
JoinQuestion form_field_from_json(const boost::json::value& field);
// The form of the server JSON and its member-verification JSON (null: none).
AccessForm access_from_json(const boost::json::value& server, const boost::json::value& verification);

// What Save sends: a refusal to show, nothing, the form body alone, or the
// server's new features first (then the body, when the form changed too).
struct AccessRefused {
    std::string_view message;  // English
};
struct AccessUnchanged {};
struct AccessFormOnly {
    boost::json::object body;
};
struct AccessFeaturesFirst {
    boost::json::array features;
    std::optional<boost::json::object> body;
};
using AccessSavePlan = std::variant<AccessRefused, AccessUnchanged, AccessFormOnly, AccessFeaturesFirst>;
AccessSavePlan build_access_save(const boost::json::value& server, const AccessForm& saved, const AccessForm& edit);

// The rule being typed in the new-rule field.
struct JoinFormTexts {
    std::string new_rule_text;
};
void join_form(const style::Theme& theme, AccessForm& edit, JoinFormTexts& texts, bool enabled, bool community, float width);

}  // namespace kestrava::server_settings
