#include "hosts/slash_popup.hpp"

#include <algorithm>
#include <iterator>

#include <boost/json/object.hpp>

#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"
#include "picker/text_rules.hpp"

namespace kestrava::hosts {
namespace {

boost::json::value builtin(std::string_view name, std::string_view description, bool required) {
    // The values stay keyed by "message"; the user reads the localised name.
    boost::json::object option{{"type", 3},
                               {"name", "message"},
                               {"name_localized", i18n::tr("message")},
                               {"description", i18n::tr("Your message")},
                               {"required", required}};
    return boost::json::object{{"name", name},
                               {"builtin", true},
                               {"description", description},
                               {"options", boost::json::array{std::move(option)}}};
}

const boost::json::value* id_of(const CommandEntry& entry) {
    const auto* object = entry.command.if_object();
    return object ? object->if_contains("id") : nullptr;
}

bool same_id(const boost::json::value* a, const boost::json::value* b) {
    if (!a || !b) return a == b;
    return *a == *b;
}

std::string_view name_of(const CommandEntry& entry) {
    const auto* object = entry.command.if_object();
    const auto* name = object ? object->if_contains("name") : nullptr;
    return name && name->is_string() ? std::string_view(name->get_string()) : std::string_view();
}

bool is_alias(const CommandEntry& entry) {
    const auto* object = entry.command.if_object();
    const auto* alias = object ? object->if_contains("alias") : nullptr;
    return alias && alias->is_bool() && alias->get_bool();
}

}  // namespace

std::vector<CommandEntry> builtin_entries() {
    std::vector<CommandEntry> out;
    const auto add = [&](std::string_view name, std::string_view description, bool required) {
        out.push_back({i18n::marked("Built-in"), {}, builtin(name, description, required), std::nullopt, std::string(description)});
    };
    add("shrug", i18n::tr("Appends ¯\\_(ツ)_/¯ to your message."), false);
    add("tableflip", i18n::tr("Appends (╯°□°)╯︵ ┻━┻ to your message."), false);
    add("unflip", i18n::tr("Appends ┬─┬ノ( º _ ºノ) to your message."), false);
    add("me", i18n::tr("Displays text with emphasis."), true);
    add("spoiler", i18n::tr("Marks your message as a spoiler."), true);
    return out;
}

void append_new_entries(std::vector<CommandEntry>& list, std::vector<CommandEntry> entries) {
    for (CommandEntry& entry : entries) {
        const bool listed = std::ranges::any_of(list, [&](const CommandEntry& other) {
            return other.path == entry.path && same_id(id_of(other), id_of(entry));
        });
        if (!listed) list.push_back(std::move(entry));
    }
}

std::vector<CommandEntry> slash_entries(std::vector<CommandEntry> shares, std::vector<std::vector<CommandEntry>> indexes) {
    // The built-ins stay out of the merge: an application's id-less command
    // without sub-commands is not a copy of one of them.
    std::vector<CommandEntry> merged = std::move(shares);
    for (auto& index : indexes) append_new_entries(merged, std::move(index));
    std::vector<CommandEntry> list = builtin_entries();
    list.insert(list.end(), std::make_move_iterator(merged.begin()), std::make_move_iterator(merged.end()));
    return list;
}

namespace {

constexpr std::int64_t kChatInput = 1;
constexpr std::int64_t kSubCommand = 1;
constexpr std::int64_t kSubCommandGroup = 2;

std::int64_t option_type(const boost::json::value& option) {
    const auto* object = option.if_object();
    const auto* type = object ? object->if_contains("type") : nullptr;
    return type && type->is_int64() ? type->get_int64() : type && type->is_uint64() ? static_cast<std::int64_t>(type->get_uint64()) : 0;
}

std::string option_name(const boost::json::value& option) {
    const auto* name = option.as_object().if_contains("name");
    return name && name->is_string() ? std::string(name->get_string()) : std::string();
}

const boost::json::array* options_of(const boost::json::value& value) {
    const auto* object = value.if_object();
    const auto* options = object ? object->if_contains("options") : nullptr;
    return options ? options->if_array() : nullptr;
}

std::string field_text(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value) return {};
    return value->is_string() ? std::string(value->get_string())
         : value->is_uint64() ? std::to_string(value->get_uint64())
         : value->is_int64()  ? std::to_string(value->get_int64())
                              : std::string();
}

// A name or an icon hash is read only as a text: any other value counts as absent.
std::string string_field(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->get_string()) : std::string();
}

}  // namespace

std::vector<const boost::json::value*> command_subs(const boost::json::array& options) {
    std::vector<const boost::json::value*> out;
    for (const auto& option : options)
        if (option.is_object() && (option_type(option) == kSubCommand || option_type(option) == kSubCommandGroup))
            out.push_back(&option);
    return out;
}

std::vector<CommandEntry> index_from_json(const boost::json::value& answer) {
    std::vector<CommandEntry> out;
    const auto* object = answer.if_object();
    if (!object) return out;
    struct Application {
        std::string id, name, icon;
    };
    std::vector<Application> applications;
    if (const auto* apps = object->if_contains("applications"); apps && apps->is_array())
        for (const auto& app : apps->get_array())
            if (const auto* fields = app.if_object())
                applications.push_back({field_text(*fields, "id"), string_field(*fields, "name"), string_field(*fields, "icon")});
    const auto* commands = object->if_contains("application_commands");
    if (!commands || !commands->is_array()) return out;
    for (const auto& command : commands->get_array()) {
        const auto* fields = command.if_object();
        if (!fields || !fields->contains("name")) continue;
        // Only chat-input commands; a command without a type is one.
        if (const auto* type = fields->if_contains("type"); type && (type->is_int64() || type->is_uint64()) && option_type(command) != kChatInput)
            continue;
        const std::string app_id = field_text(*fields, "application_id");
        std::string source = i18n::marked("App");
        std::optional<std::string> icon;
        const auto app = std::ranges::find(applications, app_id, &Application::id);
        if (app != applications.end()) {
            if (!app->name.empty()) source = app->name;
            if (!app->icon.empty())
                icon = std::string(discord::model::origins::cdn) + "/app-icons/" + app->id + "/" + app->icon + ".png?size=64";
        }
        const auto add = [&](std::vector<std::string> path, const boost::json::value& deepest) {
            out.push_back({source, std::move(path), command, icon, field_text(deepest.as_object(), "description")});
        };
        const auto* options = options_of(command);
        const auto subs = options ? command_subs(*options) : std::vector<const boost::json::value*>{};
        if (subs.empty()) add({}, command);
        for (const auto* sub : subs) {
            if (option_type(*sub) != kSubCommandGroup) {
                add({option_name(*sub)}, *sub);
                continue;
            }
            if (const auto* inner = options_of(*sub))
                for (const auto& leaf : *inner)
                    if (leaf.is_object() && option_type(leaf) == kSubCommand)
                        add({option_name(*sub), option_name(leaf)}, leaf);
        }
    }
    return out;
}

std::string slash_query(std::string_view composer_text) {
    const auto first = composer_text.find_first_not_of('/');
    return ui::expression::lower_unicode(first == std::string_view::npos ? "" : composer_text.substr(first));
}

bool command_matches(const CommandEntry& entry, std::string_view query) {
    std::string display(name_of(entry));
    for (const std::string& part : entry.path) display += " " + part;
    display = ui::expression::lower_unicode(display.substr(std::min(display.find_first_not_of('/'), display.size())));
    if (is_alias(entry)) return !query.empty() && display.starts_with(query);
    return query.empty() || display.find(query) != std::string::npos;
}

bool wants_spotify_playlists(std::string_view composer_text) {
    constexpr std::string_view kSpotify = "/spotify";
    const std::string lower = ui::expression::lower_unicode(composer_text);
    return (lower.size() >= 3 && kSpotify.starts_with(lower)) || lower.starts_with(kSpotify);
}

std::size_t move_selection(std::size_t selected, std::int32_t delta, std::size_t count) {
    const auto n = static_cast<std::int64_t>(std::max<std::size_t>(count, 1));
    const std::int64_t moved = (static_cast<std::int64_t>(selected % n) + delta) % n;
    return static_cast<std::size_t>(moved < 0 ? moved + n : moved);
}

float slash_popup_height(std::size_t matches) {
    const float rows = 50.0f * static_cast<float>(matches) + 120.0f;
    return std::min(std::max(rows, 140.0f), 420.0f);
}

}  // namespace kestrava::hosts
