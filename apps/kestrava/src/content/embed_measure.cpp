/*
 * Estimates how wide embed text will be before it is painted. Markdown is parsed into blocks, the
 * spans of each line are measured by kind and summed, and the widest line is the result. Mentions
 * are first resolved through the store to the name a reader would see, with the message's guild
 * and channel as context. Plain runs of characters skip the parsing and are measured directly with
 * the fonts of the current UI context.
 */
#include "content/embed_measure.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "discord/model/user_name.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "markup/markdown.hpp"
#include "persistence/prefs_globals.hpp"
#include "style/fonts.hpp"
#include "ui/context.hpp"
#include "ui/emoji_text.hpp"
#include "ui/text.hpp"
#include "util/overloaded.hpp"
#include "util/utf8.hpp"

namespace kestrava::content {
namespace {

constexpr float kEmbedTextSize = 14;
constexpr float kMentionSize = 14;
constexpr float kMentionPadding = 4;
constexpr float kListIndent = 16;

float width_of(std::string_view text, const ui::FontId& font) { return ui::measure(text, font).x; }

// `title` is the embed-title flag: bold that is not italic takes the "bold" family.
ui::FontId emphasis_font(bool bold, bool italic, float size, bool title = false) {
    // Bold italic titles fall through to the emphasis families; where those offer none, the
    // default font is used.
    if (title && bold && !italic) return ui::family_font("bold", size);
    if (auto family = style::emphasis_family(bold, italic)) return ui::family_font(*family, size);
    return ui::default_font(size);
}

float mention(std::string_view text) { return width_of(text, ui::family_font("medium", kMentionSize)) + kMentionPadding; }

// A nickname for this guild or channel wins over the user's own display name.
std::string user_name(const Store& store, const MentionContext& context, Id user_id) {
    if (auto nick = store.nickname(context.guild_id, context.channel_id, user_id)) return *nick;
    const auto user = store.users.find(user_id);
    if (user == store.users.end()) return "unknown-user";
    const auto& u = user->second;
    return discord::model::display_name(u);
}

// An explicit guild wins. Otherwise it is looked up through the channel, so a role can be named
// even when only the channel is known; an unknown channel gives none.
std::optional<Id> context_guild(const Store& store, const MentionContext& context) {
    if (context.guild_id) return context.guild_id;
    if (!context.channel_id) return std::nullopt;
    const auto channel = store.channels.find(*context.channel_id);
    return channel != store.channels.end() ? channel->second.guild_id : std::nullopt;
}

struct LineMetrics {
    float size;
    float indent;
    bool heading;
};

LineMetrics metrics(const markdown::LineKind& kind) {
    using Tag = markdown::LineKind::Tag;
    switch (kind.tag) {
        case Tag::heading:
            if (kind.level == 1) return {24, 0, true};
            if (kind.level == 2) return {20, 0, true};
            // Headings from level 3 on follow the chat font size preference, not the embed size,
            // so their measured width changes with that setting.
            return {prefs::CHAT_FONT_SIZE.load(), 0, true};
        case Tag::bullet:
        // Levels count from 0: level 0 is indented by 16, level 2 by 16 × 3 = 48.
        case Tag::numbered: return {kEmbedTextSize, kListIndent * static_cast<float>(kind.level + 1), false};
        case Tag::quote: return {kEmbedTextSize, kListIndent, false};
        default: return {kEmbedTextSize, 0, false};
    }
}

}  // namespace

std::optional<std::string> mention_name(const Store& store, const MentionContext& context, char kind, Id id) {
    switch (kind) {
    case 'u': return user_name(store, context, id);
    case 'r': return store.role_name(context_guild(store, context), id);
    case 'c':
        // Tested first so that an unknown channel gives none, whatever title the store would
        // answer with.
        if (!store.channels.contains(id)) return std::nullopt;
        return store.channel_title_by_id(id);
    default: return std::nullopt;
    }
}

float rich_text_width(const Store& store, const MentionContext& context, std::string_view text, bool bold) {
    const auto blocks = markdown::parse(text);
    float widest = 0;
    for (const auto& block : blocks) {
        const auto* line = std::get_if<markdown::Block::Line>(&block.value);
        // One block that is not a line settles the result, since no other line can be wider.
        // fields_width later caps the infinity at its maximum width.
        if (!line) return std::numeric_limits<float>::infinity();
        const LineMetrics m = metrics(line->kind);
        const bool plain_bold = bold || m.heading;
        float width = m.indent;
        for (const auto& span : line->spans) {
            width += std::visit(
                util::Overloaded{
                    [&](const markdown::Inline::Text& t) {
                        if (t.style.code) {
                            // At size 14 the code font is 11.9 rounded to 12; 6 is added beyond
                            // the characters.
                            return width_of(t.text, {std::round(m.size * 0.85f), ui::FontFamily::monospace()}) + 6;
                        }
                        // `bold` counts twice here: it makes the span bold and, as the title flag,
                        // picks the family. A heading only makes it bold.
                        return width_of(t.text, emphasis_font(t.style.bold || plain_bold, t.style.italic, m.size, bold));
                    },
                    [&](const markdown::Inline::Link& l) {
                        return width_of(l.text, emphasis_font(l.style.bold || plain_bold, l.style.italic, m.size, bold));
                    },
                    [&](const markdown::Inline::User& u) { return mention("@" + user_name(store, context, u.id)); },
                    [&](const markdown::Inline::Channel& c) {
                        // Wider than the other mentions by the text size plus 2, so 16 more at
                        // size 14.
                        return mention(store.channel_title_by_id(c.id)) + m.size + 2;
                    },
                    [&](const markdown::Inline::Role& r) {
                        const auto name = mention_name(store, context, 'r', r.id);
                        return mention(name ? "@" + *name : "@deleted-role");
                    },
                    [&](const markdown::Inline::CustomEmoji&) { return prefs::CHAT_FONT_SIZE.load() > 14 ? 18.0f : 19.0f; },
                    [&](const markdown::Inline::Emoji&) { return prefs::CHAT_FONT_SIZE.load() > 14 ? 18.0f : 19.0f; },
                    [&](const markdown::Inline::Timestamp& t) {
                        // Values from 0x80 up are not ASCII and fall back to style 'f'.
                        const char style = t.style < 0x80 ? static_cast<char>(t.style) : 'f';
                        return width_of(i18n::markup_timestamp(t.seconds, style), ui::default_font(m.size)) + 4;
                    },
                    [&](const markdown::Inline::MassMention& mm) { return mention(mm.text); },
                    [&](const markdown::Inline::Command& c) { return mention("/" + c.name); },
                    [&](const markdown::Inline::GuildNav& n) { return mention(i18n::tr_runtime(n.label)); },
                },
                span.value);
        }
        widest = std::max(widest, width);
    }
    return widest;
}

float text_width(std::span<const char32_t> chars, float emoji_width, const ui::FontId& font) {
    std::string text;
    for (const char32_t c : chars) util::utf8_append(text, c);
    return ui::text_with_emoji_width(ui::context().fonts(), text, font, emoji_width);
}

float text_width(std::string_view text, const ui::FontId& font) {
    return ui::text_with_emoji_width(ui::context().fonts(), text, font);
}

}  // namespace kestrava::content
