/*
 * Builds the texts, request keys and lookups behind reactions, without drawing or sending
 * anything. The card and window requests share one builder and differ in key prefix and user
 * limit. A reactors answer, once it has arrived as JSON, goes through reactor_names, and the names
 * then go into reactors_sentence together with the reaction's count and label. Odd or incomplete
 * JSON yields fewer names, not an error.
 */
#include "chat/reaction_rules.hpp"

#include <algorithm>
#include <charconv>

#include <boost/json/value.hpp>
#include <fmt/format.h>

#include "content/action_handler.hpp"
#include "discord/model/user_name.hpp"
#include "emoji/lookups.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "i18n/lists.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_url.hpp"

namespace kestrava::chat {
namespace {

// The key the action handler stores the answer under, with the key's "rx" prefix replaced.
std::string reactors_key(std::string_view prefix, Id channel_id, Id message_id, const Reaction& reaction) {
    const std::string key = content::reactors_key({reaction.emoji, channel_id, message_id, reaction.count});
    // Keeps what follows the first colon, so \"rx:abc\" with the prefix \"rxl:\" becomes
    // \"rxl:abc\". For a key without a colon, npos + 1 wraps to 0 and the whole key is kept.
    return std::string(prefix) + key.substr(key.find(':') + 1);
}

// The limit is in the path but not in the key, so the prefix alone keeps the short and the long
// answer apart. Another request with its own limit needs its own prefix.
ReactorsRequest reactors_request(std::string_view prefix, Id channel_id, Id message_id, const Reaction& reaction,
                                 std::uint32_t limit) {
    return {reactors_key(prefix, channel_id, message_id, reaction),
            fmt::format("/channels/{}/messages/{}/reactions/{}?limit={}&type=0", channel_id.value, message_id.value,
                        reaction.emoji.reactors_path(), limit)};
}

std::optional<std::string> non_empty_string(const boost::json::object& object, std::string_view name) {
    if (const auto* found = object.if_contains(name); found && found->is_string() && !found->as_string().empty())
        return std::string(found->as_string());
    return std::nullopt;
}

std::optional<Id> id_of(const boost::json::object& user) {
    const auto text = non_empty_string(user, "id");
    if (!text) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole string must be a number that fits 64 bits: \"12a\" stops early and an oversized
    // number reports an error, and both give no id.
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return Id(value);
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += names[i];
    }
    return out;
}

}  // namespace

std::string emoji_label(const ReactionEmoji& emoji) {
    // The id decides that an emoji is custom, so its name is never looked up as a Unicode emoji. A
    // custom emoji without a name becomes \"::\".
    if (emoji.id) return fmt::format(":{}:", emoji.name.value_or(""));
    const std::string name = emoji.name.value_or("");
    if (const auto shortcode = emoji::shortcode_of(name)) return fmt::format(":{}:", *shortcode);
    return name;
}

std::optional<std::string> emoji_image_url(const ReactionEmoji& emoji, std::uint32_t size) {
    if (emoji.id) return ui::emoji_url(emoji.id->value, emoji.animated, size);
    if (emoji.name && !emoji.name->empty()) return ui::emoji_image_uri(*emoji.name);
    return std::nullopt;
}

bool same_reaction_emoji(const ReactionEmoji& a, const ReactionEmoji& b) {
    // If only one of the two has an id, the optionals differ and the emoji do not match, even when
    // their names are equal.
    if (a.id || b.id) return a.id == b.id;
    return a.name == b.name;
}

ReactorsRequest card_reactors_request(Id channel_id, Id message_id, const Reaction& reaction) {
    return reactors_request("rx:", channel_id, message_id, reaction, kCardReactors);
}

ReactorsRequest window_reactors_request(Id channel_id, Id message_id, const Reaction& reaction) {
    return reactors_request("rxl:", channel_id, message_id, reaction, kWindowReactors);
}

std::string reactor_display_name(const Store& store, std::optional<Id> guild, Id channel, const discord::model::User& user) {
    if (auto nickname = store.nickname(guild, channel, user.id)) return std::move(*nickname);
    return discord::model::display_name(user);
}

std::vector<std::string> reactor_names(const boost::json::value& users, const Store& store, std::optional<Id> guild) {
    std::vector<std::string> names;
    if (!users.is_array()) return names;
    for (const auto& element : users.as_array()) {
        if (!element.is_object()) continue;
        const auto& user = element.as_object();
        // A missing guild, unreadable id, unknown member or empty nick is no reason to drop the
        // user: each falls through to the names in the answer itself.
        if (guild) {
            if (const auto id = id_of(user)) {
                const auto member = store.members.find(GuildUser{*guild, *id});
                if (member != store.members.end() && member->second.nick && !member->second.nick->empty()) {
                    names.push_back(*member->second.nick);
                    continue;
                }
            }
        }
        if (auto name = non_empty_string(user, "global_name")) names.push_back(std::move(*name));
        else if (auto username = non_empty_string(user, "username")) names.push_back(std::move(*username));
    }
    return names;
}

std::string reactors_sentence(const std::vector<std::string>& names, std::uint32_t count, std::string_view label) {
    if (names.empty()) return std::string(label);
    // Guards the unsigned subtraction, since a stale count can be smaller than the list: 7
    // reactions with 3 names leave 4 others, while 2 with 3 names leave 0 instead of a huge
    // number. Users left out for want of a name are counted among the others.
    const std::size_t others = count > names.size() ? count - names.size() : 0;
    std::string who;
    if (others >= 1) {
        // Names are joined by plain commas here because the translated text supplies the \"and\";
        // join_names covers the case where the list is complete.
        who = i18n::tr_count("{names} and {n} others", "n", others, {{"names", joined(names)}});
    } else {
        who = i18n::join_names(names);
    }
    const i18n::Arg args[]{{"who", who}, {"label", std::string(label)}};
    // One name is singular only when nobody else reacted; one name with others takes the plural
    // form below.
    if (names.size() == 1 && others == 0) return i18n::tr_args("{who} reacted with {label}", args);
    // Several people: a language whose verb follows its subject's number says so.
    return i18n::fill_placeholders(
        i18n::tr_contextual(i18n::marked("several people reacting, named before the emoji\x04{who} reacted with {label}")), args);
}

WindowSize reactions_window_size(float screen_width, float screen_height) {
    // A screen 400 wide gives 368; one 20 wide would give -12, which is raised to 0.
    return {std::max(0.0f, std::min(480.0f, screen_width - 32)), std::max(0.0f, std::min(440.0f, screen_height - 32))};
}

std::size_t reaction_index(const std::vector<Reaction>& reactions, const ReactionEmoji& emoji) {
    const auto found = std::find_if(reactions.begin(), reactions.end(),
                                    [&](const Reaction& reaction) { return same_reaction_emoji(reaction.emoji, emoji); });
    // 0 stands for both the first reaction and no match, and is not a valid index into an empty
    // list, so callers must check for that.
    return found == reactions.end() ? 0 : static_cast<std::size_t>(found - reactions.begin());
}

}  // namespace kestrava::chat
