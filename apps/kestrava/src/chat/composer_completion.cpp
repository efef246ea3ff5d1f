#include "chat/composer_completion.hpp"

#include <unicode/uchar.h>
#include <fmt/format.h>

#include "chat/mention_encoding.hpp"
#include "discord/model/attachment.hpp"
#include "discord/model/user_name.hpp"
#include "emoji/emoji_tables.hpp"
#include "emoji/lookups.hpp"
#include "i18n/i18n.hpp"
#include "picker/name_match.hpp"
#include "picker/text_rules.hpp"
#include "ui/emoji_text.hpp"
#include "util/utf8.hpp"

namespace kestrava::chat {

using discord::model::Channel;
using discord::model::ChannelType;
using discord::model::Id;

namespace {

constexpr std::size_t kMaxWordLength = 33;
constexpr std::uint64_t kMentionEveryone = 1ull << 17;
constexpr std::uint64_t kUseExternalEmoji = 1ull << 18;

const Channel* channel_by_id(const Store& store, Id id) {
    const auto found = store.channels.find(id);
    return found == store.channels.end() ? nullptr : &found->second;
}

CompletionSuggestion suggestion(hosts::SuggestionRow kind, std::string left, std::string right, std::string inserted) {
    CompletionSuggestion out;
    out.kind = kind;
    out.left = std::move(left);
    out.right = std::move(right);
    out.inserted = std::move(inserted);
    return out;
}

bool query_character(char32_t c) {
    return c == '+' || c == '_' || u_isUAlphabetic(static_cast<UChar32>(c)) ||
           u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::string shown_name(const MentionCandidate& candidate) {
    if (candidate.nick && !candidate.nick->empty()) return *candidate.nick;
    return discord::model::display_name(candidate.user);
}

bool may_mention_everyone(const Store& store, const Channel& channel) {
    if (!channel.guild_id) return channel.type == ChannelType::group_dm;
    const auto permissions = store.my_channel_permissions(channel);
    return !permissions || (*permissions & kMentionEveryone) != 0;
}

void add_people(const Store& store, const Channel& channel, std::string_view query, std::string_view typed,
                Completions& out) {
    const std::vector<MentionCandidate> candidates = mention_candidates(store, channel.id);
    std::vector<hosts::Candidate> ranked_input;
    ranked_input.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        hosts::Candidate candidate{.names = {candidates[i].user.username}, .index = i};
        if (candidates[i].user.global_name) candidate.names.push_back(*candidates[i].user.global_name);
        if (candidates[i].nick) candidate.names.push_back(*candidates[i].nick);
        ranked_input.push_back(std::move(candidate));
    }
    for (const std::size_t i : hosts::rank_people(ranked_input, query)) {
        const MentionCandidate& candidate = candidates[i];
        const std::string tag = display_tag(candidate.user);
        out.suggestions.push_back(suggestion(hosts::SuggestionRow::person, shown_name(candidate), tag, "@" + tag + " "));
        out.suggestions.back().user = candidate.user;
    }
    if (!out.suggestions.empty())
        out.header = query.empty() ? std::string(i18n::tr("Members"))
                                   : i18n::tr_args("Members matching @{query}", {{"query", std::string(typed)}});

    const bool everyone = may_mention_everyone(store, channel);
    if (everyone) {
        if (std::string_view("everyone").starts_with(query))
            out.suggestions.push_back(suggestion(hosts::SuggestionRow::everyone, "@everyone",
                                                 std::string(i18n::tr("Notify everyone who has permission to view this channel.")),
                                                 "@everyone "));
        if (std::string_view("here").starts_with(query))
            out.suggestions.push_back(suggestion(
                hosts::SuggestionRow::here, "@here",
                std::string(i18n::tr("Notify everyone online who has permission to view this channel.")), "@here "));
    }
    if (!channel.guild_id) return;
    const auto guild = store.guilds.find(*channel.guild_id);
    if (guild == store.guilds.end()) return;
    std::vector<const discord::model::Role*> roles;
    std::vector<hosts::Candidate> role_names;
    for (const auto& role : guild->second.roles) {
        if (role.id == guild->second.id || !(role.mentionable || everyone)) continue;
        role_names.push_back({.names = {role.name}, .index = roles.size()});
        roles.push_back(&role);
    }
    const std::vector<std::size_t> ranked = hosts::rank_people(role_names, query);
    for (std::size_t k = 0; k < std::min(ranked.size(), hosts::kMaxRoleSuggestions); ++k) {
        const auto& role = *roles[ranked[k]];
        out.suggestions.push_back(suggestion(
            hosts::SuggestionRow::role, "@" + role.name,
            std::string(i18n::tr("Notify users with this role who have permission to view this channel.")),
            "@" + role.name + " "));
        out.suggestions.back().colour = role.color;
    }
}

void add_channels(const Store& store, Id channel_id, std::string_view query, std::string_view typed, Completions& out) {
    const std::vector<const Channel*> channels = mentionable_channels(store, channel_id);
    std::vector<std::optional<std::string>> names;
    names.reserve(channels.size());
    for (const Channel* channel : channels) names.push_back(channel->name);
    for (const std::size_t i : hosts::rank_channels(names, query)) {
        const Channel& channel = *channels[i];
        const Channel* parent = channel.parent_id ? channel_by_id(store, *channel.parent_id) : nullptr;
        out.suggestions.push_back(suggestion(hosts::SuggestionRow::channel, dot_separators(channel.name.value_or("")),
                                             parent && parent->name ? dot_separators(*parent->name)
                                                                    : std::string(i18n::tr("Text channels")),
                                             fmt::format("#{} ", channel.name.value_or(""))));
        out.suggestions.back().channel_type = channel.type;
    }
    out.header = query.empty() ? std::string(i18n::tr("Text Channels"))
                               : i18n::tr_args("Text channels matching #{query}", {{"query", std::string(typed)}});
}

void add_emoji(const Store& store, const Channel& channel, std::string_view query, std::string_view typed,
               std::uint8_t skin_tone, Completions& out) {
    std::vector<CompletionSuggestion> found;
    std::vector<hosts::RankedEmoji> ranks;
    const bool premium = store.me && store.me->premium_type.value_or(0) > 0;
    const bool external = may_use_external_emoji(store, channel);
    std::vector<const discord::model::Guild*> servers;
    if (channel.guild_id)
        if (const auto own = store.guilds.find(*channel.guild_id); own != store.guilds.end()) servers.push_back(&own->second);
    for (const Id id : store.guild_ids)
        if (const auto guild = store.guilds.find(id); guild != store.guilds.end() && (!channel.guild_id || id != *channel.guild_id))
            servers.push_back(&guild->second);
    for (const discord::model::Guild* guild : servers) {
        const bool this_server = channel.guild_id && guild->id == *channel.guild_id;
        const hosts::EmojiRights rights{.in_server = true, .premium = premium, .other_servers_allowed = external};
        for (const auto& emoji : guild->emojis) {
            if (!emoji.id || !emoji.name || !emoji.available.value_or(true)) continue;
            if (!hosts::custom_emoji_allowed(rights, this_server, emoji.animated, emoji.managed)) continue;
            const auto rank = hosts::emoji_name_rank(*emoji.name, query);
            if (!rank) continue;
            ranks.push_back({*rank, 0, found.size()});  // custom emoji of every server before Unicode ones
            found.push_back(suggestion(hosts::SuggestionRow::emoji, ":" + *emoji.name + ":", guild->name,
                                       std::string(emoji.animated ? "<a:" : "<:") + *emoji.name + ":" +
                                           std::to_string(emoji.id->get()) + "> "));
            found.back().emoji_image = discord::model::emoji_url(*emoji.id, emoji.animated, 48);
        }
    }
    for (const auto& category : emoji::CATEGORIES)
        for (const auto& row : category.rows) {
            const auto rank = emoji::search_rank(row.emoji, row.name, query);
            if (!rank) continue;
            ranks.push_back({*rank, 1, found.size()});
            const std::string_view toned = emoji::with_skin_tone(row.emoji, skin_tone).value_or(row.emoji);
            found.push_back(suggestion(hosts::SuggestionRow::emoji, fmt::format(":{}:", row.name), "",
                                       std::string(toned) + " "));
            found.back().unicode_emoji = true;
            found.back().emoji_image = ui::emoji_image_uri(toned);
        }
    for (const std::size_t i : hosts::order_emoji(std::move(ranks))) out.suggestions.push_back(std::move(found[i]));
    out.header = i18n::tr_args("Emoji matching :{query}", {{"query", std::string(typed)}});
}

}  // namespace

std::optional<CompletionTrigger> completion_trigger(std::string_view text, std::size_t caret) {
    std::vector<char32_t> chars;
    for (std::size_t at = 0; at < text.size() && chars.size() < caret;) chars.push_back(util::utf8_next(text, at));
    if (chars.size() < caret) return std::nullopt;
    std::size_t start = caret;
    while (start > 0 && !util::is_white_space(chars[start - 1])) --start;
    if (start == caret || caret - start > kMaxWordLength) return std::nullopt;
    const char32_t trigger = chars[start];
    if (trigger != '@' && trigger != '#' && trigger != ':') return std::nullopt;
    CompletionTrigger out{.start = start, .trigger = trigger, .query = {}};
    for (std::size_t i = start + 1; i < caret; ++i) {
        if (trigger == ':' && !query_character(chars[i])) return std::nullopt;
        util::utf8_append(out.query, chars[i]);
    }
    if (trigger == ':' && caret - start - 1 < 2) return std::nullopt;
    return out;
}

bool may_use_external_emoji(const Store& store, const Channel& channel) {
    if (!channel.guild_id) return true;
    const auto permissions = store.my_channel_permissions(channel);
    return !permissions || (*permissions & kUseExternalEmoji) != 0;
}

Completions build_completions(const Store& store, Id channel_id, const CompletionTrigger& trigger, std::uint8_t skin_tone) {
    Completions out;
    const Channel* channel = channel_by_id(store, channel_id);
    if (!channel) return out;
    const std::string query = ui::expression::lower_unicode(trigger.query);
    switch (trigger.trigger) {
    case '@': add_people(store, *channel, query, trigger.query, out); break;
    case '#': add_channels(store, channel_id, query, trigger.query, out); break;
    case ':': add_emoji(store, *channel, query, trigger.query, skin_tone, out); break;
    default: break;
    }
    return out;
}

std::string dot_separators(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = util::utf8_next(text, at);
        if (c == U'\u30FB' || c == U'\uFF65') out += " \u00B7 ";
        else util::utf8_append(out, c);
    }
    return out;
}

}  // namespace kestrava::chat
