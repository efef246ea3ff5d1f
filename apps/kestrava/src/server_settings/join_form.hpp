#pragma once
// The Access page's form in its least form: how people join (Invite Only,
// Apply to Join, Discoverable), the server rules, and the application's
// questions (text questions can be added; the service's other questions are
// kept and listed), read from the server and its member-verification form.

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
    std::vector<std::string> choices;
    bool required = true;
    bool operator==(const JoinQuestion&) const = default;
};

struct AccessForm {
    std::vector<std::string> rules;
    std::vector<JoinQuestion> questions;
    bool manual_approval = false;
    JoinMode mode = JoinMode::invite_only;
    bool operator==(const AccessForm&) const = default;
};

inline constexpr std::size_t kMostQuestions = 5;

// The form of the server JSON and its member-verification JSON (null: none).
AccessForm access_form_from_json(const boost::json::value& server, const boost::json::value& verification);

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
AccessSavePlan access_save_plan(const boost::json::value& server, const AccessForm& saved, const AccessForm& edit);

// The text being typed in the form's two add fields.
struct JoinFormTexts {
    std::string rule, question;
};
void join_form(const style::Theme& theme, AccessForm& edit, JoinFormTexts& texts, bool enabled, bool community, float width);

}  // namespace kestrava::server_settings
