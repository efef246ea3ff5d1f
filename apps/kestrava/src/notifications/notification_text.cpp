/*
 * Turns a message into the title and body of its notification. The content is parsed as markdown,
 * each line is flattened to plain text with names from the store in place of ids, and the lines
 * are joined again. If nothing is left, the first attachment or sticker stands in. The body is cut
 * to kBodyChars before the line with the count is added, so that line is never cut away.
 */
#include "notifications/notification_text.hpp"

#include <fmt/format.h>

#include "chat/message_names.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "markup/markdown.hpp"
#include "util/overloaded.hpp"
#include "util/utf8.hpp"

namespace kestrava::notifications {

using discord::model::Message;

namespace {

// One line's spans as plain text; a run of spoiler spans becomes one marker.
std::string line_text(const Store& store, const Message& message, const std::vector<markdown::Inline>& spans) {
    std::string out;
    // The spoiler value of the span before, none outside a spoiler. Spans with the values 1, 1 and
    // 2 give two markers, since only a change of value writes one.
    std::optional<std::uint32_t> open_spoiler;
    // Returns true when the span lies in a spoiler, and the caller then leaves its text out, so
    // that the marker alone reaches the desktop.
    auto spoiler_at = [&](const markdown::Style& style) {
        if (style.spoiler == open_spoiler) return style.spoiler.has_value();
        open_spoiler = style.spoiler;
        if (style.spoiler) out += fmt::format("[{}]", i18n::tr("SPOILER"));
        return style.spoiler.has_value();
    };
    for (const auto& span : spans) {
        std::visit(util::Overloaded{
                       [&](const markdown::Inline::Text& t) {
                           if (!spoiler_at(t.style)) out += t.text;
                       },
                       [&](const markdown::Inline::Link& l) {
                           // A link without a text of its own shows its address.
                           if (!spoiler_at(l.style)) out += l.text.empty() ? l.url : l.text;
                       },
                       [&](const markdown::Inline::Emoji& e) {
                           if (!spoiler_at(e.style)) out += e.text;
                       },
                       [&](const markdown::Inline::User& u) {
                           // The empty style ends the open run, so the next spoiler span writes a
                           // new marker even if its value is the same as before.
                           spoiler_at({});
                           out += '@';
                           out += chat::mention_name(store, message, u.id);
                       },
                       [&](const markdown::Inline::Role& r) {
                           spoiler_at({});
                           out += '@';
                           out += store.role_name(chat::message_guild(store, message), r.id).value_or("deleted-role");
                       },
                       [&](const markdown::Inline::Channel& c) {
                           spoiler_at({});
                           out += '#';
                           out += store.channel_title_by_id(c.id);
                       },
                       [&](const markdown::Inline::CustomEmoji& e) {
                           spoiler_at({});
                           out += ':';
                           out += e.name;
                           out += ':';
                       },
                       [&](const markdown::Inline::Timestamp& t) {
                           spoiler_at({});
                           // Only a style below 0x80 fits a plain ASCII char; a larger one would
                           // change its value in the cast, so it falls back to 'f'.
                           const char style = t.style < 0x80 ? static_cast<char>(t.style) : 'f';
                           out += i18n::markup_timestamp(t.seconds, style);
                       },
                       [&](const markdown::Inline::MassMention& m) {
                           spoiler_at({});
                           out += m.text;
                       },
                       [&](const markdown::Inline::Command& c) {
                           spoiler_at({});
                           out += '/';
                           out += c.name;
                       },
                       [&](const markdown::Inline::GuildNav& n) {
                           spoiler_at({});
                           out += i18n::tr_runtime(n.label);
                       },
                   },
                   span.value);
    }
    return out;
}

std::string text_of(const Store& store, const Message& message) {
    std::string out;
    for (const auto& block : markdown::parse(message.content)) {
        std::string line = std::visit(util::Overloaded{
                                          [](const markdown::Block::Code& code) { return code.code; },
                                          [&](const markdown::Block::Line& l) { return line_text(store, message, l.spans); },
                                      },
                                      block.value);
        while (!line.empty() && line.back() == '\n') line.pop_back();
        // The break goes in only once there is text, so empty lines at the start vanish while
        // those in between stay: "", "a", "", "b" becomes "a", an empty line, "b".
        if (!out.empty()) out += '\n';
        out += line;
    }
    // Leaves a message of nothing but white space empty, which is what readable_body tests before
    // it turns to the attachments.
    return std::string(util::trim_white_space(out));
}

// What stands for a message without text; empty when it has nothing to name.
std::string attachment_text(const Message& message) {
    // Attachments go before stickers, and only the first is named, however many there are.
    if (!message.attachments.empty())
        return i18n::tr_args("Attachment: {name}", {{"name", message.attachments.front().filename}});
    if (!message.sticker_items.empty())
        return i18n::tr_args("Sticker: {name}", {{"name", message.sticker_items.front().name}});
    return {};
}

std::string cut(std::string text) {
    const std::string_view kept = util::utf8_prefix(text, kBodyChars);
    // Equal sizes mean the prefix is the whole text, which is returned without an ellipsis.
    // Otherwise the prefix is trimmed first, so a cut after "hello " gives "hello…" with no gap.
    if (kept.size() == text.size()) return text;
    std::string shortened(util::trim_white_space(kept));
    shortened += "…";
    return shortened;
}

}  // namespace

std::string readable_body(const Store& store, const Message& message) {
    std::string text = text_of(store, message);
    if (text.empty()) text = attachment_text(message);
    return cut(std::move(text));
}

NotificationText notification_text(const Store& store, const Message& message, std::uint32_t count) {
    NotificationText text;
    text.title = chat::author_name(store, message);
    // A message outside a guild has the author's name alone as its title. Inside one the place
    // follows: for author Ann, place general and guild Club it reads "Ann (general · Club)", or
    // "Ann (general)" when the store does not have the guild.
    if (const auto guild_id = chat::message_guild(store, message)) {
        const auto guild = store.guilds.find(*guild_id);
        const std::string place = store.channel_display_name(message.channel_id);
        text.title += guild == store.guilds.end() ? fmt::format(" ({})", place)
                                                  : fmt::format(" ({} · {})", place, guild->second.name);
    }
    text.body = readable_body(store, message);
    // A single message needs no count. With three, "3 new messages" follows on its own line, or
    // stands alone when the body is empty, without a break before it.
    if (count > 1) {
        if (!text.body.empty()) text.body += '\n';
        text.body += i18n::tr_args("{n} new messages", {{"n", count}});
    }
    return text;
}

}  // namespace kestrava::notifications
