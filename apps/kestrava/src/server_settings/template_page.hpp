#pragma once
// The Server Template page: the server's first template with its link, uses,
// last sync, unsynced-changes notice, editable title and description, and
// delete; without one, a title and description and "Generate Template".
// Its four calls are the page's own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "server_settings/page_requests.hpp"
#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

struct TemplateForm {
    std::string code, name, description;
    bool operator==(const TemplateForm&) const = default;
};
enum class TemplateCall : std::uint8_t { generate = 0, save = 1, sync = 2, remove = 3 };

struct TemplateState {
    std::optional<double> copied_at;
    PageCalls<TemplateCall> pending;
    std::optional<TemplateForm> form;
    bool confirm_delete = false;
    std::uint64_t drawn_in_pass = 0;
};

inline constexpr double kCopiedFor = 1.5;
// Where template links start; the template's code follows after "/".
inline constexpr std::string_view kTemplateLinkOrigin = "https://discord.new";

// A template object's code, title and description; empty texts for none.
TemplateForm template_form_from_json(const boost::json::value* template_json);
// {"name": trimmed title, "description": trimmed description}.
boost::json::object name_patch(const TemplateForm& form);
// The trimmed text has `min` to `max` characters.
bool title_length_ok(std::string_view text, std::size_t min = 1, std::size_t max = 100);
// The code as one path segment; none for an empty code or one holding "/",
// "?", "#" or "..", which the service never makes.
std::optional<std::string> template_code_segment(std::string_view code);
// "Used 1 time. Last synced {synced}." or the plural sentence, translated.
std::string template_usage_text(std::int64_t uses, const std::string& synced);
// "Copied" while less than 1.5 s has passed since the copy.
bool shows_copied(const std::optional<double>& copied_at, double now);

// After the frame: a finished call's answer updates "ss:templates:{id}"; a
// refusal becomes the "{what}: {e}" toast.
void on_template_result(Host& host, Id guild, TemplateCall call, Answer answer);

// Hands the page's answered calls to on_template_result.
void settle_template_calls(Host& host, Id guild, TemplateState& state);
void template_page(const PageView& view, TemplateState& state, std::uint64_t pass);

}  // namespace kestrava::server_settings
