/*
 * Turns a picked slash command and the texts typed for its options into either a plain message or
 * the JSON body of an interaction request. run_command takes a nonce from the host, has
 * prepare_command build the result, and sends according to which CommandRun alternative came back.
 * prepare_command looks up the definitions at the end of the sub-command path, converts each typed
 * text by its option's type, then wraps the converted options in their sub-command levels. The
 * first refusal ends the work and travels up as the error of std::expected, so nothing is sent
 * half-built. The store is only read.
 */
#include "content/commands.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>

#include "content/interaction.hpp"
#include "discord/model/user_name.hpp"
#include "i18n/i18n.hpp"
#include "util/ascii.hpp"
#include "util/utf8.hpp"

namespace kestrava::content {
namespace {

// Stands in when a definition has no usable type. In convert it lands in the default case, so the
// entry goes out as a matching choice or as plain text.
constexpr int kDefaultOptionType = 3;
constexpr std::string_view kShrug = "¯\\_(ツ)_/¯";
constexpr std::string_view kTableFlip = "(╯°□°)╯︵ ┻━┻";
constexpr std::string_view kUnflip = "┬─┬ノ( º _ ºノ)";

// A missing key and a value that isn't a string both give an empty view, so callers can't tell
// them from an empty string. The view points into the object, which has to outlive it.
std::string_view text_of(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string_view(value->get_string()) : std::string_view{};
}

// A JSON integer may be held as int64 or uint64, so both are tried. Negative numbers, doubles,
// values above INT64_MAX and a null pointer all give none, which lets callers pass if_contains
// straight in and fall back with value_or.
std::optional<std::int64_t> non_negative_int(const boost::json::value* value) {
    if (!value) return std::nullopt;
    if (const auto* n = value->if_int64(); n && *n >= 0) return *n;
    if (const auto* n = value->if_uint64(); n && *n <= static_cast<std::uint64_t>(INT64_MAX)) {
        return static_cast<std::int64_t>(*n);
    }
    return std::nullopt;
}

bool is_true(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_bool() && value->get_bool();
}

// The first entry with the name wins. None means there is no such entry, while an entry of blanks
// gives an empty view; prepare_command treats both as not filled in. The view points into
// `values`.
std::optional<std::string_view> entered(const std::vector<CommandValue>& values, std::string_view name) {
    for (const auto& value : values) {
        if (value.name == name) return util::trim_white_space(value.text);
    }
    return std::nullopt;
}

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// One optional sign, then ASCII digits, within the signed 64-bit range.
std::optional<std::int64_t> parse_whole(std::string_view text) {
    const bool negative = text.starts_with('-');
    std::string_view digits = text;
    if (negative || text.starts_with('+')) digits.remove_prefix(1);
    if (!all_digits(digits)) return std::nullopt;
    // from_chars reads a minus but no plus, so the number is rebuilt without one: "+7" becomes "7"
    // and "-7" stays. A second sign, as in "+-7", was already refused by the digits check.
    const std::string number = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Digits alone can still overflow: "9223372036854775808" is one past the largest value and is
    // refused here.
    if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
    return value;
}

std::optional<double> parse_number(std::string_view text) {
    // from_chars takes no leading plus, so one is dropped. Before another sign it stays, which
    // makes "+-5" fail instead of being read as -5.
    if (text.starts_with('+') && text.size() > 1 && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up: reading "1.5x" stops at the x, so it is refused rather
    // than cut to 1.5.
    if (end != text.data() + text.size() || text.empty()) return std::nullopt;
    if (error == std::errc::result_out_of_range) return std::nullopt;
    if (error != std::errc{}) return std::nullopt;
    return value;
}

// Serializing lets string and number choices be compared with the same typed text: the string
// "red" comes out quoted and loses its quotes, the number 5 comes out as 5.
std::string choice_text(const boost::json::value& value) {
    std::string text = boost::json::serialize(value);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

// Matches the username or the display name, ignoring case for ASCII letters. The first match in
// the store's order wins, so an earlier user's display name beats a later user's username.
std::optional<Id> find_user(const Store& store, std::string_view name) {
    const std::string wanted = util::lower_ascii(name);
    for (const auto& [id, user] : store.users) {
        if (util::lower_ascii(user.username) == wanted) return id;
        const std::string& shown = discord::model::display_name(user);
        if (util::lower_ascii(shown) == wanted) return id;
    }
    return std::nullopt;
}

// The order of the loops follows the mention's layout: "<@!42>" loses "<@", then "!", then ">" and
// leaves "42". The last loop serves a hand-typed "@ann".
std::string strip_mention(std::string_view text) {
    while (text.starts_with("<@")) text.remove_prefix(2);
    while (text.starts_with('!')) text.remove_prefix(1);
    while (text.ends_with('>')) text.remove_suffix(1);
    while (text.starts_with('@')) text.remove_prefix(1);
    return std::string(text);
}

// `name` is the option's shown name and serves only the error texts. The text arrives trimmed and
// not empty, since prepare_command deals with blank entries first.
std::expected<boost::json::value, std::string> convert(const boost::json::object& definition, std::int64_t type,
                                                       std::string_view name, std::string_view text,
                                                       const Store& store) {
    switch (type) {
        case 4:
            if (auto whole = parse_whole(text)) return boost::json::value(*whole);
            return std::unexpected(i18n::tr_args("{name} needs a whole number.", {{"name", name}}));
        case 10:
            if (auto number = parse_number(text)) {
                // from_chars also accepts "inf" and "nan", for which JSON has no number, so they
                // are sent as null.
                return std::isfinite(*number) ? boost::json::value(*number) : boost::json::value(nullptr);
            }
            return std::unexpected(i18n::tr_args("{name} needs a number.", {{"name", name}}));
        case 5:
            // Exactly "true" in lower case is true; every other text counts as false and is not
            // refused.
            return boost::json::value(text == "true");
        case 6:
        case 9: {
            const std::string cleaned = strip_mention(text);
            // Digits are taken as an id without a look in the store, so a user who isn't loaded
            // can still be named by id. Other texts need a match in the store. Either way the id
            // is sent as a string.
            if (all_digits(cleaned)) return boost::json::value(cleaned);
            if (auto id = find_user(store, cleaned)) return boost::json::value(std::to_string(id->value));
            return std::unexpected(i18n::tr_args("Couldn't find a user called {id}.", {{"id", cleaned}}));
        }
        default:
            if (const auto* choices = definition.if_contains("choices"); choices && choices->is_array()) {
                for (const auto& choice : choices->get_array()) {
                    const auto* object = choice.if_object();
                    const auto* value = object ? object->if_contains("value") : nullptr;
                    // Returning the choice's own value keeps its JSON type: "5" typed for a choice
                    // of 5 sends the number, while without a match the string "5" is sent.
                    if (value && choice_text(*value) == text) return *value;
                }
            }
            return boost::json::value(text);
    }
}

// me and spoiler wrap the message, so "hi" becomes "_hi_" or "||hi||", and they refuse an empty
// one. The other three append their face and also work with no message at all.
std::expected<CommandRun, std::string> builtin(const boost::json::object& command, const std::vector<CommandValue>& values) {
    const std::string_view message = entered(values, "message").value_or("");
    const std::string_view name = text_of(command, "name");
    const auto fill_in = [] { return std::unexpected(std::string(i18n::tr("Fill in message first."))); };
    if (name == "me" || name == "spoiler") {
        if (message.empty()) return fill_in();
        const std::string_view mark = name == "me" ? "_" : "||";
        return BuiltinMessage{std::string(mark) + std::string(message) + std::string(mark)};
    }
    if (name == "shrug") return BuiltinMessage{append_to_message(message, kShrug)};
    if (name == "tableflip") return BuiltinMessage{append_to_message(message, kTableFlip)};
    if (name == "unflip") return BuiltinMessage{append_to_message(message, kUnflip)};
    return fill_in();
}

// The shared null is static, so the returned pointer can be dereferenced without a check, and a
// missing key ends up as an explicit null in the request.
const boost::json::value* or_null(const boost::json::object& object, std::string_view key) {
    static const boost::json::value null;
    const auto* value = object.if_contains(key);
    return value ? value : &null;
}

}  // namespace

std::string append_to_message(std::string_view message, std::string_view suffix) {
    if (message.empty()) return std::string(suffix);
    return std::string(message) + " " + std::string(suffix);
}

// An empty name_localized counts as missing.
std::string shown_option_name(const boost::json::object& option) {
    const std::string_view localized = text_of(option, "name_localized");
    return std::string(localized.empty() ? text_of(option, "name") : localized);
}

// Each path name goes down one level, the first option of that name being taken. A name that isn't
// found leaves `level` null for the remaining steps, so the result is empty and not an error. An
// empty path gives the command's own options. The objects are copied, so the result doesn't depend
// on `command` staying alive.
std::vector<boost::json::object> command_options(const boost::json::value& command, const std::vector<std::string>& path) {
    const auto* level = command.if_object();
    for (const auto& name : path) {
        const boost::json::object* next = nullptr;
        const auto* options = level ? level->if_contains("options") : nullptr;
        if (options && options->is_array()) {
            for (const auto& option : options->get_array()) {
                const auto* object = option.if_object();
                if (object && text_of(*object, "name") == name) {
                    next = object;
                    break;
                }
            }
        }
        level = next;
    }
    std::vector<boost::json::object> out;
    const auto* options = level ? level->if_contains("options") : nullptr;
    if (options && options->is_array()) {
        for (const auto& option : options->get_array()) {
            if (const auto* object = option.if_object()) out.push_back(*object);
        }
    }
    return out;
}

std::expected<CommandRun, std::string> prepare_command(const CommandSelection& selection,
                                                       const std::vector<CommandValue>& values, Id channel_id,
                                                       const Store& store, std::string_view nonce) {
    // Gives the reference below something living to bind to when the selection holds no object;
    // all lookups then simply find nothing.
    static const boost::json::object empty;
    const auto& command = selection.command.is_object() ? selection.command.get_object() : empty;
    // Built-ins leave before the session check, so they are prepared even when there is no session
    // id yet.
    if (is_true(command, "builtin")) return builtin(command, values);

    std::optional<Id> guild_id;
    if (auto channel = store.channels.find(channel_id); channel != store.channels.end()) {
        guild_id = channel->second.guild_id;
    }
    if (!store.session_id) return std::unexpected(std::string(i18n::tr("Not connected yet, try again in a moment.")));

    boost::json::array options;
    // The definitions lead, not the typed values: options go out in definition order, and an entry
    // whose name has no definition is ignored. Values are matched and sent by the plain name,
    // while refusals show the localized one.
    for (const auto& definition : command_options(selection.command, selection.path)) {
        const std::string name(text_of(definition, "name"));
        const std::int64_t type = non_negative_int(definition.if_contains("type")).value_or(kDefaultOptionType);
        const auto text = entered(values, name);
        // A blank entry is the same as none: a required option refuses the run, an optional one is
        // left out of the request.
        if (!text || text->empty()) {
            if (is_true(definition, "required")) {
                return std::unexpected(i18n::tr_args("Fill in {name} first.", {{"name", shown_option_name(definition)}}));
            }
            continue;
        }
        auto value = convert(definition, type, shown_option_name(definition), *text, store);
        if (!value) return std::unexpected(std::move(value.error()));
        options.push_back(boost::json::object{{"type", type}, {"name", name}, {"value", std::move(*value)}});
    }
    // Wraps from the innermost level outwards. For the path {"role", "add"}, the first pass gives
    // one entry "add" of type 1 holding the options, the second one entry "role" of type 2 holding
    // that. An empty path leaves the options flat. Testing before the decrement keeps the unsigned
    // index from wrapping below zero.
    for (std::size_t i = selection.path.size(); i-- > 0;) {
        const int type = i + 1 == selection.path.size() ? 1 : 2;
        options = boost::json::array{
            boost::json::object{{"type", type}, {"name", selection.path[i]}, {"options", std::move(options)}}};
    }

    boost::json::object data;
    data["version"] = *or_null(command, "version");
    data["id"] = *or_null(command, "id");
    data["name"] = *or_null(command, "name");
    data["type"] = non_negative_int(command.if_contains("type")).value_or(1);
    data["options"] = std::move(options);
    // The complete definition goes along too, as a copy, because `command` refers into the
    // caller's selection.
    data["application_command"] = command;
    data["attachments"] = boost::json::array{};
    // This is the guild the command itself names, and the key is left out when there is none. The
    // body's guild_id below comes from the channel and is sent as null when the channel is unknown
    // or has no guild.
    if (const auto* guild = command.if_contains("guild_id"); guild && guild->is_string()) data["guild_id"] = *guild;

    boost::json::object body;
    body["type"] = 2;
    body["application_id"] = *or_null(command, "application_id");
    body["guild_id"] = guild_id ? boost::json::value(std::to_string(guild_id->value)) : boost::json::value(nullptr);
    body["channel_id"] = std::to_string(channel_id.value);
    body["session_id"] = *store.session_id;
    body["nonce"] = nonce;
    body["analytics_location"] = "slash_ui";
    body["data"] = std::move(data);
    return CommandInteraction{std::move(body)};
}

std::optional<std::string> run_command(ActionHost& host, const CommandSelection& selection,
                                       const std::vector<CommandValue>& values, Id channel_id) {
    // Taken before anything is checked, so a refused run uses up a nonce as well.
    const std::string nonce = host.new_nonce();
    auto run = prepare_command(selection, values, channel_id, host.store(), nonce);
    if (!run) return std::move(run.error());
    // `run` is a local that isn't read again, so the text or the body is moved out of it instead
    // of copied.
    if (auto* message = std::get_if<BuiltinMessage>(&*run)) {
        host.send_message(channel_id, std::move(message->text));
    } else {
        host.start_request("cmd:run", backend::HttpMethod::post, "/interactions",
                           boost::json::value(std::move(std::get<CommandInteraction>(*run).body)));
    }
    return std::nullopt;
}

}  // namespace kestrava::content
