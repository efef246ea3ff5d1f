/*
 * Turns messages that are events rather than chat text into sentences, and decides which messages
 * are drawn that way. is_system_line settles the types with a fixed answer itself and otherwise
 * asks system_line_text whether a sentence exists, so the two must agree on every type. Calls get
 * a richer line of their own from call_line_text, with a rounded duration. The remaining functions
 * read figures out of a poll result's embed fields, falling back to defaults when something is
 * absent or malformed, and pick the wording for AutoMod alerts.
 */
#include "chat/system_lines.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "chat/poll_rules.hpp"
#include "i18n/dates.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "store/message_author.hpp"

namespace kestrava::chat {
namespace {

// llround takes halves away from zero, so 1.5 becomes 2; call_duration_text relies on this at its
// limits.
std::int64_t rounded(double value) { return static_cast<std::int64_t>(std::llround(value)); }

}  // namespace

std::optional<std::string> system_line_text(const Message& message, std::string_view who) {
    using namespace message_type;
    switch (message.type) {
    case 1: return i18n::tr_args("{who} added someone to the group.", {{"who", who}});
    case 2: return i18n::tr_args("{who} removed someone from the group.", {{"who", who}});
    case kCall: return i18n::tr_args("{who} started a call.", {{"who", who}});
    case 4: return i18n::tr_args("{who} changed the channel name.", {{"who", who}});
    case 5: return i18n::tr_args("{who} changed the channel icon.", {{"who", who}});
    case kPinned: return i18n::tr_args("{who} pinned a message to this channel.", {{"who", who}});
    case 7: return i18n::tr_args("{who} joined the server. Say hi! 👋", {{"who", who}});
    case 8:
    case 9:
    case 10:
    case 11: return i18n::tr_args("{who} boosted the server! 🚀", {{"who", who}});
    // No sentence here has two meanings: some of these are ordinary messages, while
    // kThreadCreated, kPollResult and kFriendAccepted are still system lines. is_system_line tells
    // them apart.
    case kDefault:
    case kThreadCreated:
    case kReply:
    case kCommand:
    case kContextCommand:
    case kPollResult:
    case kFriendAccepted: return std::nullopt;
    default:
        // A type not listed above that carries text is left to be shown as a chat message, so its
        // content isn't hidden. Only an empty one gets the placeholder sentence.
        if (!message.content.empty()) return std::nullopt;
        return i18n::tr_args("{who} did something Kestrava can't display yet.", {{"who", who}});
    }
}

// Falls back to the plain "started a call" line when there is no call data, the call has not
// ended, or either timestamp can't be parsed.
CallLine call_line_text(const Message& message, std::string_view who, std::optional<discord::model::Id> me) {
    if (message.call && message.call->ended_timestamp) {
        const auto start = i18n::parse_rfc3339(message.timestamp);
        const auto end = i18n::parse_rfc3339(*message.call->ended_timestamp);
        if (start && end) {
            // An end before the start counts as zero length and reads "a few seconds". A call from
            // 10:00:00 to 10:12:40 lasts 760 seconds and reads 13 minutes.
            const std::int64_t seconds = std::max<std::int64_t>(0, (*end - *start).count());
            const std::string duration = call_duration_text(seconds);
            const auto& participants = message.call->participants;
            // Without a known own user the call never counts as missed.
            const bool missed = me && message.author.id != *me &&
                                std::find(participants.begin(), participants.end(), *me) == participants.end();
            if (missed)
                return {i18n::tr_args("You missed a call from {who} that lasted {duration}.",
                                      {{"who", who}, {"duration", duration}}),
                        true};
            return {i18n::tr_args("{who} started a call that lasted {duration}.", {{"who", who}, {"duration", duration}}),
                    false};
        }
    }
    return {i18n::tr_args("{who} started a call.", {{"who", who}}), false};
}

// The limits sit where rounding changes the number, so the counted forms start at 2: 90 seconds is
// 1.5 minutes and gives 2, 5400 seconds gives 2 hours and 129600 gives 2 days. At the upper ends,
// 2699 seconds gives 45 minutes and 79199 gives 22 hours. Moving a limit could produce "1 minutes"
// or leave a gap.
std::string call_duration_text(std::int64_t s) {
    if (s <= 44) return std::string(i18n::tr("a few seconds"));
    if (s <= 89) return std::string(i18n::tr("a minute"));
    if (s <= 2699) return i18n::tr_count("{n} minutes", "n", static_cast<std::uint64_t>(rounded(s / 60.0)));
    if (s <= 5399) return std::string(i18n::tr("an hour"));
    if (s <= 79199) return i18n::tr_count("{n} hours", "n", static_cast<std::uint64_t>(rounded(s / 3600.0)));
    if (s <= 129599) return std::string(i18n::tr("a day"));
    return i18n::tr_count("{n} days", "n", static_cast<std::uint64_t>(rounded(s / 86400.0)));
}

bool is_system_line(const Message& message) {
    using namespace message_type;
    switch (message.type) {
    case kDefault:
    case kReply:
    case kCommand:
    case kContextCommand:
    case kAutoMod: return false;
    // These must be named here: system_line_text returns nothing for them, so the default branch
    // would call them chat messages.
    case kThreadCreated:
    case kPollResult:
    case kFriendAccepted: return true;
    default: return system_line_text(message, message_author_name(message)).has_value();
    }
}

// Both divisions drop the remainder: 7199 seconds reads "1h" and 3599 reads "59m". Anything under
// a minute, including 0, reads "1m".
std::string timeout_text(std::uint64_t seconds) {
    if (seconds >= 3600) return std::to_string(seconds / 3600) + "h";
    return std::to_string(std::max<std::uint64_t>(1, seconds / 60)) + "m";
}

// Returns a view, not a copy, so the embed must outlive the result; poll_result_figures copies
// what it keeps into strings.
std::optional<std::string_view> embed_field(const discord::model::Embed& embed, std::string_view name) {
    for (const auto& field : embed.fields)
        if (field.name == name) return field.value;
    return std::nullopt;
}

std::optional<std::uint32_t> parse_count(std::string_view text) {
    const auto value = parse_decimal(text);
    // Parsing in 64 bits first lets a value such as 4294967296 be rejected here instead of
    // wrapping to 0 in the cast.
    if (!value || *value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

std::optional<std::uint64_t> parse_decimal(std::string_view text) {
    // from_chars does not accept a leading plus, so one is removed first. A second one, as in
    // "++5", still fails.
    if (text.starts_with('+')) text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12a" is refused, as are a minus sign, a lone "+", empty
    // text and a value too large for 64 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Uses the first "poll_result" embed. Without one, the result keeps the generic question and zero
// counts, so the caller always has something to show.
PollResultFigures poll_result_figures(const Message& message) {
    PollResultFigures figures;
    figures.question = std::string(i18n::tr("A poll"));
    const auto embed = std::find_if(message.embeds.begin(), message.embeds.end(),
                                    [](const auto& e) { return e.type == "poll_result"; });
    if (embed == message.embeds.end()) return figures;
    // A missing field becomes empty text, which does not parse, so absent and malformed counts
    // both end up as 0.
    const auto count = [&](std::string_view name) { return parse_count(embed_field(*embed, name).value_or("")).value_or(0); };
    if (const auto question = embed_field(*embed, "poll_question_text")) figures.question = std::string(*question);
    figures.total = count("total_votes");
    figures.victor_votes = count("victor_answer_votes");
    if (const auto text = embed_field(*embed, "victor_answer_text")) figures.victor_text = std::string(*text);
    if (const auto emoji = embed_field(*embed, "victor_answer_emoji_name")) figures.victor_emoji = std::string(*emoji);
    return figures;
}

std::string poll_result_detail(const PollResultFigures& figures) {
    // Without a winner the card shows the total votes; with one, the percentage is taken from the
    // winner's votes against that total.
    if (!figures.has_winner()) return votes_text(figures.total);
    return i18n::tr_args("Winning answer • {pct}%", {{"pct", vote_percent(figures.victor_votes, figures.total)}});
}

AlertWords automod_alert_words(std::string_view type) {
    const auto words = [](std::string_view title, std::string_view description) {
        return AlertWords{std::string(title), std::string(description)};
    };
    if (type == "raid" || type == "join_raid")
        return words(i18n::tr("Unusual Join Activity Detected"),
                     i18n::tr("We've noticed a lot of new members joining at once. This may be a raid."));
    if (type == "dm_raid")
        return words(i18n::tr("Unusual DM Activity Detected"),
                     i18n::tr("We've noticed members of this server sending a lot of DMs. This may be spam."));
    if (type == "mention_raid")
        return words(i18n::tr("Unusual Mention Activity Detected"),
                     i18n::tr("We're restricting some messages due to a potential mention raid."));
    if (type == "interaction_blocked")
        return words(i18n::tr("Interaction Blocked"), i18n::tr("AutoMod blocked an app's response in this server."));
    if (type == "activity_alerts_enabled")
        return words(i18n::tr("Activity Alerts Enabled"),
                     i18n::tr("AutoMod will post here when it notices unusual activity in the server."));
    // An unrecognised type still gets a generic title. This is the only result without a
    // description, so callers must handle its absence.
    return {std::string(i18n::tr("AutoMod Alert")), std::nullopt};
}

}  // namespace kestrava::chat
