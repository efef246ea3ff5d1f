/*
 * Turns typed channel, user and role names into mention markup, using what the store knows of the
 * channel being written to. The store is first read into lists of names with their markup, then a
 * single scan of the text swaps each name that follows its trigger. Channels are done in a first
 * scan and the "@" names in a second one over its result. The order in which pairs are added
 * matters, because a later pair beats an earlier one of the same name.
 */
#include "chat/mention_encoding.hpp"

#include <algorithm>
#include <unordered_set>

#include <unicode/uchar.h>

#include "util/utf8.hpp"

namespace kestrava::chat {

using discord::model::Channel;
using discord::model::ChannelType;
using discord::model::Id;

namespace {

constexpr std::uint64_t kViewChannel = 0x400;

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `text` at `at` begins with `name`, ASCII case folded.
bool starts_with_folded(std::string_view text, std::size_t at, std::string_view name) {
    // The caller passes at most text.size() for `at`, so the subtraction cannot wrap; a trigger
    // that is the last character leaves 0 bytes, too few for any name.
    if (text.size() - at < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (fold(text[at + i]) != fold(name[i])) return false;
    return true;
}

// Whether a name that ends at `end` ends a word there.
bool ends_word(std::string_view text, std::size_t end, char trigger) {
    if (end == text.size()) return true;
    if (util::utf8_sequence_length(text, end) == 0) return false;  // inside a character
    const char32_t next = util::utf8_decode(text, end).code_point;
    const auto category = u_charType(static_cast<UChar32>(next));
    const bool numeric = category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
    // A letter, number or underscore means that the typed word goes on, so "@ann" is not found
    // inside "@anna".
    if (u_isUAlphabetic(static_cast<UChar32>(next)) || numeric || next == '_') return false;
    // A hyphen continues a channel name but not a user name: "#dev" is not taken out of
    // "#dev-ops", while "@ann-" still mentions ann.
    return !(trigger == '#' && next == '-');
}

const MentionPair* best_match(std::string_view text, std::size_t at, char trigger,
                              const std::vector<MentionPair>& pairs) {
    const MentionPair* best = nullptr;
    for (const auto& pair : pairs) {
        if (pair.name.empty() || !starts_with_folded(text, at, pair.name)) continue;
        if (!ends_word(text, at + pair.name.size(), trigger)) continue;
        // Matching names of equal length differ at most in the case of ASCII letters; ">=" hands
        // such a tie to the later pair, which encode_mentions relies on.
        if (!best || pair.name.size() >= best->name.size()) best = &pair;
    }
    return best;
}

// A thread is judged by its parent's permissions and is hidden when the parent is not in the
// store. Permissions that cannot be worked out count as visible, so a channel is dropped only when
// the view bit is known to be missing.
bool visible_to_me(const Store& store, const Channel& channel) {
    const Channel* judged = &channel;
    if (discord::model::is_thread(channel.type)) {
        if (!channel.parent_id) return false;
        const auto parent = store.channels.find(*channel.parent_id);
        if (parent == store.channels.end()) return false;
        judged = &parent->second;
    }
    if (!judged->guild_id) return true;
    const auto base = store.my_guild_permissions(*judged->guild_id);
    if (!base) return true;
    const auto permissions = store.channel_permissions(*judged, *base);
    return !permissions || (*permissions & kViewChannel) != 0;
}

bool mentionable_kind(ChannelType type) {
    return type != ChannelType::guild_voice && type != ChannelType::guild_category &&
           type != ChannelType::guild_stage_voice;
}

}  // namespace

std::string display_tag(const discord::model::User& user) {
    const auto& discriminator = user.discriminator;
    // A discriminator of "0" or "0000" has no digit from 1 to 9 and is left off, while "0420"
    // gives "name#0420".
    const bool numbered = discriminator && std::ranges::any_of(*discriminator, [](char c) { return c >= '1' && c <= '9'; });
    return numbered ? user.username + "#" + *discriminator : user.username;
}

// Each step either swaps a whole match or copies one character. Markup goes straight to the output
// and is not scanned again in the same pass.
std::string replace_mentions(std::string_view text, char trigger, const std::vector<MentionPair>& pairs) {
    std::string out;
    out.reserve(text.size());
    bool in_code = false;
    bool after_space = true;  // the start of the text counts as white space
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == trigger && !in_code && after_space) {
            if (const MentionPair* match = best_match(text, at + 1, trigger, pairs)) {
                out += match->markup;
                at += 1 + match->name.size();
                // The name's last character is the one before what follows.
                const std::string_view name = match->name;
                // best_match skips empty names, so size() - 1 cannot wrap. The state comes from
                // the name and not from the markup: in "@ann@bob" the second trigger follows an
                // "n" and stays plain text.
                const util::Utf8Char last = util::utf8_decode(name, util::utf8_char_start(name, name.size() - 1));
                after_space = last.valid && util::is_white_space(last.code_point);
                continue;
            }
        }
        const util::Utf8Char c = util::utf8_decode(text, at);
        // Each backtick flips the state, so three in a row also end up inside code, and one
        // without a partner keeps the rest of the text unencoded.
        if (c.code_point == U'`') in_code = !in_code;
        after_space = c.valid && util::is_white_space(c.code_point);
        out.append(text.substr(at, c.length));
        at += c.length;
    }
    return out;
}

// The pointers lead into the store's own channels, so they may be used only while those entries
// stay in place.
std::vector<const Channel*> mentionable_channels(const Store& store, Id channel_id) {
    std::vector<const Channel*> result;
    const auto from = store.channels.find(channel_id);
    if (from == store.channels.end() || !from->second.guild_id) return result;
    const Id guild = *from->second.guild_id;
    for (const auto& [id, channel] : store.channels) {
        if (channel.guild_id != guild || !mentionable_kind(channel.type)) continue;
        if (!channel.name || channel.name->empty() || !visible_to_me(store, channel)) continue;
        result.push_back(&channel);
    }
    auto parent_position = [&](const Channel& channel) {
        // Channels without a known parent get -1 and so sort before those under a parent at
        // position 0 or later.
        if (!channel.parent_id) return -1;
        const auto parent = store.channels.find(*channel.parent_id);
        return parent == store.channels.end() ? -1 : parent->second.position;
    };
    std::ranges::stable_sort(result, [&](const Channel* a, const Channel* b) {
        const auto key = [&](const Channel* c) {
            // Threads come after all other channels; within each group the parent's position
            // decides, then the channel's own, and the id settles ties so that the order does not
            // depend on the store's.
            return std::tuple(discord::model::is_thread(c->type), parent_position(*c), c->position, c->id);
        };
        return key(a) < key(b);
    });
    return result;
}

std::vector<MentionCandidate> mention_candidates(const Store& store, Id channel_id) {
    std::vector<MentionCandidate> result;
    const auto found = store.channels.find(channel_id);
    if (found == store.channels.end()) return result;
    const Channel& channel = found->second;
    std::unordered_set<std::uint64_t> taken;
    auto add = [&](const discord::model::User& user, std::optional<std::string> nick) {
        // The first sighting of a user wins, nick included, so the order of the sources below sets
        // both the order of the list and which nick is kept.
        if (taken.insert(user.id.get()).second) result.push_back({user, std::move(nick)});
    };
    if (!channel.guild_id) {
        for (const auto& recipient : channel.recipients) add(recipient, std::nullopt);
        if (store.me) add(*store.me, std::nullopt);
        return result;
    }
    const Id guild = *channel.guild_id;
    if (const auto list = store.messages.find(channel_id); list != store.messages.end()) {
        // Walked from the back, so the authors at the end of the message list become the first
        // candidates.
        for (auto message = list->second.messages.rbegin(); message != list->second.messages.rend(); ++message) {
            if (message->webhook_id) continue;
            std::optional<std::string> nick;
            const auto member = store.members.find(GuildUser{guild, message->author.id});
            // The store's member record goes before the copy carried by the message, which serves
            // only when the store has no nick.
            if (member != store.members.end() && member->second.nick) nick = member->second.nick;
            else if (message->member) nick = message->member->nick;
            add(message->author, std::move(nick));
        }
    }
    if (const auto key = store.member_list_id(channel_id)) {
        if (const auto list = store.member_lists.find(*key); list != store.member_lists.end()) {
            for (const auto& item : list->second.items) {
                const MemberListMember* member = item.member();
                if (!member) continue;
                const auto user = store.users.find(member->user_id);
                if (user != store.users.end()) add(user->second, member->nick);
            }
        }
    }
    for (const auto& [key, member] : store.members) {
        if (key.guild_id != guild) continue;
        const auto user = store.users.find(key.user_id);
        if (user != store.users.end()) add(user->second, member.nick);
    }
    return result;
}

std::string encode_mentions(const Store& store, std::string_view text, Id channel_id) {
    std::string result(text);
    if (result.find('#') != std::string::npos) {
        std::vector<MentionPair> pairs;
        for (const Channel* channel : mentionable_channels(store, channel_id))
            pairs.push_back({*channel->name, "<#" + channel->id.to_string() + ">"});
        result = replace_mentions(result, '#', pairs);
    }
    // Without an "@" the costlier gathering of users and roles is skipped.
    if (result.find('@') == std::string::npos) return result;
    std::vector<MentionPair> pairs;
    for (const auto& candidate : mention_candidates(store, channel_id))
        pairs.push_back({display_tag(candidate.user), "<@" + candidate.user.id.to_string() + ">"});
    const auto channel = store.channels.find(channel_id);
    if (channel != store.channels.end() && channel->second.guild_id) {
        const Id guild_id = *channel->second.guild_id;
        if (const auto guild = store.guilds.find(guild_id); guild != store.guilds.end()) {
            // The role that shares the guild's id is the one for everyone, which has its own pair
            // below. Roles are added after users and so win over a user of the same name.
            for (const auto& role : guild->second.roles)
                if (role.id != guild_id) pairs.push_back({role.name, "<@&" + role.id.to_string() + ">"});
        }
    }
    // Added last, so that a user or role named "here" cannot take the place of the group mention.
    pairs.push_back({"everyone", "@everyone"});
    pairs.push_back({"here", "@here"});
    return replace_mentions(result, '@', pairs);
}

}  // namespace kestrava::chat
