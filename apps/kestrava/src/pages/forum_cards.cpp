/*
 * Turns forum posts into card records and paints them as list rows or gallery cells, together with
 * the tag chips used around them. build_card joins a post with its first message, its tags and its
 * read state; the two card painters then work from that record and the theme. Tags in a card are
 * pointers into the forum's own tag list, so the forum must outlive the card and its list must not
 * change meanwhile. Card painters reserve their space before testing visibility, which keeps the
 * scroll layout the same for cards that are not drawn.
 */
#include "pages/forum_cards.hpp"

#include <algorithm>
#include <cmath>

#include <imgui/imgui_internal.h>

#include "chat/message_names.hpp"
#include "chat/thread_preview.hpp"
#include "emoji/lookups.hpp"
#include "i18n/i18n.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/text.hpp"

namespace kestrava::forum {

namespace {

using ondrel::Color32;
using discord::model::ForumTag;

// A faint overlay, with an alpha of 15 out of 255, laid over a gallery card's fill and border
// while it is hovered.
constexpr Color32 kGalleryHover{9, 9, 8, 15};

bool no_gradient(const style::Theme& theme) { return !theme.gradient.has_value(); }

// Under a gradient theme the fill is fully clear, so what lies behind the card shows through. The
// gallery's text fade uses this fill too and so has no visible effect there.
Color32 card_fill(const style::Theme& theme) { return no_gradient(theme) ? theme.bg_secondary_alt : Color32{0, 0, 0, 0}; }

// Joins runs of ASCII white space into one space and trims both ends. A space is remembered, not
// written, until another character follows, which drops trailing ones; it is not remembered while
// the output is empty, which drops leading ones. "  a \n b " becomes "a b". Bytes of multi-byte
// UTF-8 characters pass through unchanged.
std::string collapse_white_space(std::string_view text) {
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// The nickname comes first, then the global name, then the username. An empty string counts as
// missing in the first two.
std::string author_name(const discord::model::Message& message) {
    if (message.member && message.member->nick && !message.member->nick->empty()) return *message.member->nick;
    if (message.author.global_name && !message.author.global_name->empty()) return *message.author.global_name;
    return message.author.username;
}

bool visible(ImVec2 min, ImVec2 max) {
    // Compares with the clip rectangle in force now, so it must be called before a card pushes its
    // own. Touching edges count as visible.
    const ImDrawList& list = *ImGui::GetWindowDrawList();
    return !ImGui::GetCurrentWindowRead()->SkipItems && max.y >= list.GetClipRectMin().y &&
           min.y <= list.GetClipRectMax().y && max.x >= list.GetClipRectMin().x && min.x <= list.GetClipRectMax().x;
}

std::optional<std::string> reaction_image(const discord::model::ReactionEmoji& emoji) {
    // A custom emoji is found by its id and keeps its animation. One with just a name is looked up
    // as a standard emoji, and with neither there is no image.
    if (emoji.id) return ui::emoji_url(emoji.id->get(), emoji.animated, 48);
    if (emoji.name) return emoji::image_code(*emoji.name);
    return std::nullopt;
}

// The pin and lock glyphs before a title; returns where the title starts.
float title_glyphs(ImDrawList& list, const style::Theme& theme, const ForumPostCard& card, float x, float centre_y,
                   float size, float advance) {
    // The pin comes before the lock, and a glyph that is off takes no room. With an advance of 24,
    // a post that is both pinned and locked starts its title 48 further right.
    for (const auto& [on, glyph] : {std::pair{card.pinned, "\uE718"}, std::pair{card.locked, "\U000F1011"}}) {
        if (!on) continue;
        ui::paint_text(list, {x + size / 2, centre_y}, ui::Align2::center_center(), glyph, ui::family_font("icons", size),
                       theme.interactive_normal);
        x += advance;
    }
    return x;
}

}  // namespace

// The upper 42 bits of a Discord id count milliseconds from the service's own epoch, and the
// constant shifts that to Unix time. The id 4194304, which is 1 shifted left by 22, gives
// 1420070400001.
std::int64_t id_time_ms(Id id) { return static_cast<std::int64_t>(id.get() >> 22) + 1420070400000; }

std::string time_ago(std::int64_t time_ms, std::int64_t now_ms) {
    return chat::relative_time_short(time_ms, now_ms, chat::AgeCap::greater_than);
}

// The id wins over the name when both are set. An empty name is treated as no emoji, and a custom
// one is requested as a still image.
std::optional<std::string> tag_emoji_url(std::optional<Id> emoji_id, const std::optional<std::string>& emoji_name) {
    if (emoji_id) return ui::emoji_url(emoji_id->get(), false, 48);
    if (emoji_name && !emoji_name->empty()) return emoji::image_code(*emoji_name);
    return std::nullopt;
}

// Looks for an image attachment first and turns to embeds when there is none, preferring an
// embed's image to its thumbnail. The wanted size is appended as a query, with "&" in place of "?"
// if the address already has one.
std::optional<std::string> first_image_url(const discord::model::Message& message, std::uint32_t size) {
    std::optional<std::string> url;
    const auto image = std::ranges::find_if(message.attachments, [](const auto& a) { return a.is_image(); });
    if (image != message.attachments.end()) {
        // The choice falls on the first image alone: if it has no proxy address the result is
        // empty, without trying later attachments or the embeds.
        if (image->proxy_url.empty()) return std::nullopt;
        url = image->proxy_url;
    } else {
        const auto embed = std::ranges::find_if(message.embeds, [](const auto& e) { return e.image || e.thumbnail; });
        if (embed == message.embeds.end()) return std::nullopt;
        const auto& media = embed->image ? *embed->image : *embed->thumbnail;
        if (!media.proxy_url) return std::nullopt;
        url = *media.proxy_url;
    }
    *url += url->find('?') == std::string::npos ? "?" : "&";
    *url += "width=" + std::to_string(size) + "&height=" + std::to_string(size);
    return url;
}

// A forum with a default reaction shows that one on its cards even when nobody has used it, with a
// count of 0. Without a default, the message's most used reaction is shown, or none if it has no
// reactions.
std::optional<CardReaction> card_reaction(const discord::model::Channel& forum, const discord::model::Message& message) {
    const auto& fallback = forum.default_reaction_emoji;
    // Dereferences the forum's default emoji, so it may be called just from the branches that have
    // checked it.
    const auto of = [&](auto&& matches) {
        CardReaction out{.emoji_url = tag_emoji_url(fallback->emoji_id, fallback->emoji_name), .count = 0, .me = false};
        if (const auto r = std::ranges::find_if(message.reactions, matches); r != message.reactions.end()) {
            out.count = r->count;
            out.me = r->me;
        }
        return out;
    };
    if (fallback && fallback->emoji_id)
        return of([&](const discord::model::Reaction& r) { return r.emoji.id == fallback->emoji_id; });
    // A default given by name is a standard emoji, so reactions that carry an id are skipped; a
    // custom emoji could have the same name.
    if (fallback && fallback->emoji_name && !fallback->emoji_name->empty())
        return of([&](const discord::model::Reaction& r) { return !r.emoji.id && r.emoji.name == fallback->emoji_name; });
    if (message.reactions.empty()) return std::nullopt;
    // The strict comparison keeps the earlier reaction on a tie: counts of 3, 5 and 5 pick the
    // second.
    const discord::model::Reaction* top = &message.reactions.front();
    for (const auto& r : message.reactions)
        if (r.count > top->count) top = &r;
    return CardReaction{.emoji_url = reaction_image(top->emoji), .count = top->count, .me = top->me};
}

// Keeps the order of the tags and copies their names, so the chips do not depend on the tag list
// afterwards. The pointers must not be null.
std::vector<TagChipText> collect_tag_chips(std::span<const ForumTag* const> tags) {
    std::vector<TagChipText> out;
    for (const ForumTag* tag : tags) out.push_back({tag->name, tag_emoji_url(tag->emoji_id, tag->emoji_name)});
    return out;
}

std::vector<TagChipText> tag_row_chips(std::span<const ForumTag* const> tags) {
    constexpr std::size_t kShown = 3;
    // Taking the smaller of the two sizes keeps first() within the span when there are fewer than
    // three tags. Five tags give three named chips and "+2".
    std::vector<TagChipText> chips = collect_tag_chips(tags.first(std::min(tags.size(), kShown)));
    if (tags.size() > kShown) chips.push_back({"+" + std::to_string(tags.size() - kShown), std::nullopt});
    return chips;
}

// Tags follow the order in which the post applied them, and an id the forum no longer lists is
// skipped.
ForumPostCard build_card(const CardSource& source, const discord::model::Channel& post, bool gallery) {
    ForumPostCard card;
    for (const Id id : post.applied_tags)
        if (const auto tag = std::ranges::find(source.forum.available_tags, id, &ForumTag::id);
            tag != source.forum.available_tags.end())
            card.tags.push_back(&*tag);
    // There are three cases. A loaded first message fills the author, preview, image and reaction.
    // A post that is known but has no message is marked as deleted. Otherwise the author keeps its
    // initial value, and the painters draw neither a name nor the deletion notice.
    if (const auto first = source.state.first_messages.find(post.id); first != source.state.first_messages.end()) {
        const auto& message = first->second;
        card.author = author_name(message);
        card.avatar_url = message.author.avatar_or_default(48);
        card.preview = collapse_white_space(chat::preview_text(source.store, message, message.content));
        // The list thumbnail is 72 points wide and high, so 144 pixels cover it at double density.
        // Gallery pictures are much larger and ask for 600.
        card.image_url = first_image_url(message, gallery ? 600 : 144);
        card.reaction = card_reaction(source.forum, message);
    } else if (source.state.known_posts.contains(post.id)) {
        card.author = DeletedAuthor{};
    }
    const std::int64_t created = id_time_ms(post.id);
    // Activity is the time of the last message. It falls back to the creation time when posts are
    // sorted by creation, when there is no last message, or when that message's id is lower than
    // the post's, which would place the activity before the post itself.
    const std::int64_t activity = !source.state.by_creation && post.last_message_id && *post.last_message_id >= post.id
                                      ? id_time_ms(*post.last_message_id)
                                      : created;
    card.activity_ago = time_ago(activity, source.now_ms);
    card.created_ago = time_ago(created, source.now_ms);
    card.title = store::channel_title(post);
    // A missing count is shown as 0. The unread mark set next needs both a read position and a
    // last message; if either is missing it keeps its default.
    card.message_count = post.message_count.value_or(0);
    if (const auto read = source.store.read_states.find(post.id);
        read != source.store.read_states.end() && read->second.last_message_id && post.last_message_id)
        card.unread = *read->second.last_message_id < *post.last_message_id;
    // Tests the bit of value 2 and ignores the others, so flags of 3 mean pinned and flags of 1 do
    // not.
    card.pinned = (post.flags & 2) != 0;
    card.locked = post.thread_metadata && post.thread_metadata->locked;
    return card;
}

std::size_t gallery_columns(float width) {
    if (width <= 320) return 1;
    // Averages how many 320-point and 450-point columns would fit, then rounds down. A width of
    // 1000 gives (3.125 + 2.222) / 2 = 2.67, so 2 columns. Just above 320 the average is still
    // below 1, and the lower bound prevents zero columns, by which the cell width would be
    // divided.
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::floor((width / 320 + width / 450) / 2)));
}

float gallery_cell_width(float width) {
    const std::size_t n = gallery_columns(width);
    // The 16-point gaps lie between columns, one fewer than there are columns. A width of 1000
    // with 2 columns gives (1000 - 16) / 2 = 492.
    return n == 1 ? width : (width - 16 * static_cast<float>(n - 1)) / static_cast<float>(n);
}

Color32 hover_fill(const style::Theme& theme) { return theme.bg_selected; }
// Darkens on a light theme and lightens on a dark one. The light overlay has its channels equal to
// its alpha, which is white in premultiplied form.
Color32 pressed_fill(const style::Theme& theme) {
    const std::uint8_t a = theme.light ? 20 : 26;
    return theme.light ? Color32{0, 0, 0, a} : Color32{a, a, a, a};
}
// Forces full opacity, since these chips lie on top of a picture that would otherwise show through
// the label.
Color32 chip_fill(const style::Theme& theme) { return ui::with_alpha(theme.bg_floating, 255); }

// Scales the accent by k / 255 and uses k as the alpha, giving a premultiplied tint. Adding 127
// before the division rounds to nearest: a channel of 200 with k at 38 becomes 7727 / 255, so 30.
// The product is computed as an int and does not overflow the byte.
Color32 accent_tint(const style::Theme& theme, std::uint8_t k) {
    const auto scale = [k](std::uint8_t c) { return static_cast<std::uint8_t>((c * k + 127) / 255); };
    const auto a = theme.accent;
    return {scale(a.r), scale(a.g), scale(a.b), k};
}

// Lays the chips on one line without wrapping, so a row that is too long is cut by the clip its
// caller has pushed.
void paint_tag_row(ImDrawList& list, float x, float y, const style::Theme& theme, std::span<const ForumTag* const> tags,
                   bool on_image) {
    const std::vector<TagChipText> chips = tag_row_chips(tags);
    const auto font = ui::family_font("bold", 12);
    for (const auto& chip : chips) {
        // The label has 8 points on either side, and an emoji adds its 14-point square and a
        // 4-point gap. A label 40 wide gives 56, or 74 with an emoji.
        const float width = ui::measure(chip.text, font).x + 16 + (chip.emoji_url ? 18.0f : 0.0f);
        const ImVec2 min{x, y}, max{x + width, y + 24};
        if (on_image) {
            // The shadow is the chip's shape moved down by 1, and must be painted before the fill
            // that covers most of it.
            list.AddRectFilled({min.x, min.y + 1}, {max.x, max.y + 1}, im(Color32{0, 0, 0, 60}), 12);
            list.AddRectFilled(min, max, im(chip_fill(theme)), 12);
        } else {
            list.AddRectFilled(min, max, im(kRestingFill), 12);
        }
        list.AddRect(min, max, im(theme.border), 12);
        if (chip.emoji_url) ui::paint_image_cover(list, {x + 8, y + 5}, {x + 22, y + 19}, *chip.emoji_url, 0);
        ui::paint_text(list, {x + 8 + (chip.emoji_url ? 18.0f : 0.0f), y + 12}, ui::Align2::left_center(), chip.text, font,
                       theme.header_primary);
        x = max.x + 8;
    }
}

// Returns the right edge, from which the list card continues its footer. Without a count the pill
// is 32 wide, the 20-point emoji with 6 on either side.
float paint_reaction_pill(ImDrawList& list, float x, float centre_y, Color32 text, Color32 tint,
                          const CardReaction& reaction) {
    const auto font = ui::family_font("bold", 14);
    const std::string count = reaction.count ? std::to_string(reaction.count) : std::string();
    // The count starts at 33 and has 7 points after it, which makes the 40: a count 16 wide gives
    // 56. The gallery card repeats this formula to align the pill on the right, so the two must
    // change together.
    const float width = reaction.count ? ui::measure(count, font).x + 40 : 32;
    const ImVec2 min{x, centre_y - 14}, max{x + width, centre_y + 14};
    const auto scale = [](std::uint8_t c, std::uint8_t k) { return static_cast<std::uint8_t>((c * k + 127) / 255); };
    const Color32 fill = reaction.me ? Color32{scale(tint.r, 38), scale(tint.g, 38), scale(tint.b, 38), 38} : kRestingFill;
    list.AddRectFilled(min, max, im(fill), 8);
    if (reaction.me) list.AddRect(min, max, im(tint), 8);
    if (reaction.emoji_url) ui::paint_image_cover(list, {x + 6, centre_y - 10}, {x + 26, centre_y + 10}, *reaction.emoji_url, 0);
    if (reaction.count) ui::paint_text(list, {x + 33, centre_y}, ui::Align2::left_center(), count, font, text);
    return x + width;
}

void paint_count_badge(ImDrawList& list, ImVec2 centre, std::size_t count, Color32 fill) {
    const std::string digits = std::to_string(count);
    // The width is estimated at 7 points per digit plus 8, without measuring. One digit would give
    // 15 and is raised to 20, which makes a circle at this height and radius; three digits give
    // 29.
    const float width = std::max(7.0f * static_cast<float>(digits.size()) + 8, 20.0f);
    list.AddRectFilled({centre.x - width / 2, centre.y - 10}, {centre.x + width / 2, centre.y + 10}, im(fill), 10);
    ui::paint_text(list, centre, ui::Align2::center_center(), digits, ui::family_font("medium", 12), kWhite);
}

ui::Response paint_list_card(const style::Theme& theme, const ForumPostCard& card, ui::Id id) {
    // A tag row adds 32, the 24-point chips and an 8-point gap, the same step the content takes
    // below them.
    const float height = card.tags.empty() ? 102 : 134;
    const ui::Response r = ui::allocate({ImGui::GetContentRegionAvail().x, height}, ui::Sense::click, id);
    ui::pointing_hand_on_hover(r);
    // The space is already reserved and the response is complete, so a card outside the view costs
    // no painting and still scrolls correctly.
    if (!visible(r.min, r.max)) return r;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (r.hovered) list.AddRectFilled(r.min, r.max, im(kHoverOverlay), 12);
    list.AddRect(r.min, r.max, im(r.hovered ? theme.interactive_muted : theme.border), 12);
    const float left = r.min.x + 11;
    // Keeps 84 points free for the thumbnail, which is 72 wide with a gap of 12.
    const float right = r.max.x - 11 - (card.image_url ? 84.0f : 0.0f);
    // The lower bound on the right edge prevents an inverted rectangle on a very narrow card. The
    // clip ends before the thumbnail is painted, because that lies outside it.
    list.PushClipRect({left, r.min.y}, {std::max(left, right), r.max.y}, true);
    float line = r.min.y + 13;
    if (!card.tags.empty()) {
        paint_tag_row(list, left, line, theme, card.tags, false);
        line += 32;
    }
    const float x = title_glyphs(list, theme, card, left, line + 12, 18, 24);
    const Color32 title_colour = card.unread ? theme.header_primary : theme.text_muted;
    const auto title_font = ui::family_font("bold", 20);
    ui::paint_text_with_emoji(list, ui::truncate_to_width(card.title, title_font, right - x - 8), title_font, title_colour,
                              x, line + 12);
    const float preview_y = line + 30 + 9;
    if (std::holds_alternative<DeletedAuthor>(card.author)) {
        ui::paint_text(list, {left, preview_y}, ui::Align2::left_center(),
                       std::string(i18n::tr("Original message was deleted")), ui::default_font(14), theme.text_muted);
    } else if (const auto* name = std::get_if<std::string>(&card.author)) {
        // The colon is added when a preview follows. The z of the returned rectangle is the name's
        // right edge, where the preview begins.
        const float end = ui::paint_text(list, {left, preview_y}, ui::Align2::left_center(),
                                         card.preview.empty() ? *name : *name + ":", ui::family_font("bold", 14),
                                         title_colour).z;
        const auto font = ui::family_font("medium", 14);
        ui::paint_text_with_emoji(list, ui::truncate_to_width(card.preview, font, right - end - 8), font, title_colour,
                                  end + 4, preview_y);
    }
    float bx = left;
    // Leaves 9 points below the 28-point pill in both card heights: 13 + 66 + 14 = 93 of 102, or
    // 125 of 134 with tags.
    const float by = line + 66;
    if (card.reaction) bx = paint_reaction_pill(list, bx, by, theme.interactive_normal, theme.accent, *card.reaction) + 12;
    ui::paint_text(list, {bx + 7, by}, ui::Align2::center_center(), "\uE8BD", ui::family_font("icons", 14), theme.text_normal);
    bx = ui::paint_text(list, {bx + 18, by}, ui::Align2::left_center(), std::to_string(card.message_count),
                        ui::family_font("medium", 14), theme.text_normal).z;
    bx = ui::paint_text(list, {bx + 8, by}, ui::Align2::left_center(), "\u2022", ui::default_font(16),
                        theme.interactive_muted).z;
    ui::paint_text(list, {bx + 8, by}, ui::Align2::left_center(), card.activity_ago, ui::default_font(14), theme.text_normal);
    list.PopClipRect();
    if (card.image_url) {
        const ImVec2 min{r.max.x - 11 - 72, r.min.y + 13}, max{r.max.x - 11, r.min.y + 13 + 72};
        list.AddRectFilled(min, max, im(kRestingFill), 8);
        ui::paint_image_cover(list, min, max, *card.image_url, 8);
    }
    return r;
}

ui::Response paint_gallery_card(const style::Theme& theme, const ForumPostCard& card, float cell_width, ui::Id id) {
    // The media box has 13 points on either side and is two thirds as high as wide. A cell of 492
    // gives 466 by 311, and a total height of 431. The lower bound of 1 keeps the size positive in
    // a tiny cell.
    const float w = std::max(cell_width - 26, 1.0f);
    const float h = std::ceil(2 * w / 3);
    const ui::Response r = ui::allocate({cell_width, h + 120}, ui::Sense::click, id);
    ui::pointing_hand_on_hover(r);
    if (!visible(r.min, r.max)) return r;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, im(card_fill(theme)), 12);
    list.AddRect(r.min, r.max, im(theme.border), 12);
    if (r.hovered) list.AddRectFilled(r.min, r.max, im(kGalleryHover), 12);
    // Set 1 point inside the card, so the contents cannot paint over its border.
    list.PushClipRect({r.min.x + 1, r.min.y + 1}, {r.max.x - 1, r.max.y - 1}, true);
    const float x0 = r.min.x + 13, y = r.min.y + 12;
    // The creation time belongs to the author line, so a card without a named author shows
    // neither.
    if (const auto* name = std::get_if<std::string>(&card.author); name && !name->empty()) {
        ui::avatar(list, {x0, y + 1}, {x0 + 16, y + 17}, card.avatar_url, *name);
        const float end = ui::paint_text(list, {x0 + 22, y + 9}, ui::Align2::left_center(), *name,
                                         ui::family_font("bold", 14), theme.header_primary).z;
        ui::paint_text(list, {end + 8, y + 9}, ui::Align2::left_center(), card.created_ago, ui::default_font(12),
                       theme.text_normal);
    }
    const float x = title_glyphs(list, theme, card, x0, y + 32, 16, 20);
    const auto title_font = ui::family_font("bold", 16);
    const Color32 title_colour = card.unread ? theme.header_primary : theme.text_muted;
    ui::paint_text_with_emoji(list, ui::truncate_to_width(card.title, title_font, r.max.x - 13 - x), title_font,
                              title_colour, x, y + 32);
    const ImVec2 media_min{x0, r.min.y + 60}, media_max{x0 + w, r.min.y + 60 + h};
    if (card.image_url) {
        list.AddRectFilled(media_min, media_max, im(kRestingFill), 8);
        ui::paint_image_cover(list, media_min, media_max, *card.image_url, 8);
        // The 24-point chips end 10 above the picture's lower edge and are painted after it, to
        // lie on top.
        if (!card.tags.empty()) paint_tag_row(list, r.min.x + 18, media_max.y - 22 - 12, theme, card.tags, true);
    } else {
        const Color32 fill = card_fill(theme);
        list.AddRectFilled(media_min, media_max, im(fill), 8);
        list.AddRect(media_min, media_max, im(theme.border), 8);
        // The preview wraps at the inner width but has no limit on its height, so this clip cuts
        // it at the bottom of the box.
        list.PushClipRect({media_min.x + 12, media_min.y + 12}, {std::max(media_min.x + 12, media_max.x - 12), media_max.y},
                          true);
        if (std::holds_alternative<DeletedAuthor>(card.author)) {
            ui::paint_text(list, {media_min.x + 12, media_min.y + 12}, ui::Align2::left_top(),
                           std::string(i18n::tr("Original message was deleted")), ui::default_font(14), theme.text_muted);
        } else if (std::holds_alternative<std::string>(card.author) && !card.preview.empty()) {
            ui::paint_galley(list, {media_min.x + 12, media_min.y + 12},
                             ui::layout(card.preview, ui::default_font(14), title_colour, w - 24));
        }
        list.PopClipRect();
        // Fades out the lower part of the text: a tenth of the box, or half of it when tags need a
        // calm background. The first 80 percent of that part is the gradient and the rest is
        // solid. In a box 311 high with tags, the fade starts 155.5 above the bottom and turns
        // solid 123.6 further down.
        const float f = card.tags.empty() ? 0.1f : 0.5f;
        const float ya = media_max.y - (media_max.y - media_min.y) * f;
        const float yb = ya + 0.8f * (media_max.y - 1 - ya);
        const ImU32 clear = im(Color32{}), solid = im(fill);
        list.AddRectFilledMultiColor({media_min.x + 1, ya}, {media_max.x - 1, yb}, clear, clear, solid, solid);
        // Inset by 1 with a radius of 7 to follow the inside of the box's border, whose radius is
        // 8. The chips come after it, so the fade does not cover them.
        list.AddRectFilled({media_min.x + 1, yb}, {media_max.x - 1, media_max.y - 1}, solid, 7,
                           ImDrawFlags_RoundCornersBottom);
        if (!card.tags.empty()) paint_tag_row(list, x0 + 12, media_max.y - 32, theme, card.tags, false);
    }
    const float by = media_max.y + 36;
    ui::paint_text(list, {x0 + 8, by}, ui::Align2::center_center(), "\uE8BD", ui::family_font("icons", 14), theme.text_normal);
    ui::paint_text(list, {x0 + 20, by}, ui::Align2::left_center(), std::to_string(card.message_count),
                   ui::family_font("medium", 14), theme.text_normal);
    if (card.reaction) {
        // The pill reports its edge after it is painted, but aligning it on the right needs the
        // width beforehand, so it is worked out here by the same rule.
        const float width = card.reaction->count
                                ? ui::measure(std::to_string(card.reaction->count), ui::family_font("bold", 14)).x + 40
                                : 32;
        paint_reaction_pill(list, r.max.x - 13 - width, by, theme.interactive_normal, theme.accent, *card.reaction);
    }
    list.PopClipRect();
    return r;
}

namespace {

struct ChipMetrics {
    ui::FontId font;
    // The inset applies on both sides of the chip. The slot holds the 16-point emoji and the gap
    // to the label, so 20 leaves a gap of 4.
    float inset, emoji_slot;
};

ChipMetrics chip_metrics(ChipSize size) {
    switch (size) {
    case ChipSize::filter: return {ui::default_font(14), 8, 20};
    case ChipSize::composer: return {ui::family_font("medium", 14), 12, 22};
    // The picker shares the values after the switch, which also serve any value outside the
    // enumeration.
    case ChipSize::picker: break;
    }
    return {ui::default_font(16), 12, 24};
}

}  // namespace

// The same function sizes the chip when it is painted, so a caller that arranges chips by this
// width gets the real one. A filter label 50 wide with an emoji needs 50 + 16 + 20 = 86.
float tag_chip_width(ChipSize size, const TagChipText& text) {
    const ChipMetrics m = chip_metrics(size);
    return ui::measure(text.text, m.font).x + 2 * m.inset + (text.emoji_url ? m.emoji_slot : 0.0f);
}

ui::Response tag_chip(ChipSize size, const TagChipText& text, const style::Theme& theme, bool selected, bool usable,
                      ui::Id id) {
    const ChipMetrics m = chip_metrics(size);
    // The enumerator's value is the chip's height in points, so renumbering ChipSize would resize
    // the chips.
    const float height = static_cast<float>(size);
    const ui::Response r =
        ui::allocate({tag_chip_width(size, text), height}, usable ? ui::Sense::click : ui::Sense::hover, id);
    // An unusable chip senses hover alone and never takes the hover look, though its response can
    // still serve a tooltip.
    const bool hot = usable && r.hovered;
    if (usable) ui::pointing_hand_on_hover(r);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // Selection is decided before hover: a selected chip keeps its accent tint and grows stronger
    // under the pointer, from 38 to 82, while the plain hover fill is for unselected ones.
    const Color32 fill = selected ? accent_tint(theme, hot ? 82 : 38) : hot ? hover_fill(theme) : kRestingFill;
    list.AddRectFilled(r.min, r.max, im(fill), height / 2);
    list.AddRect(r.min, r.max, im(selected ? theme.accent : Color32{25, 24, 23, 41}), height / 2);
    const float cy = r.center().y;
    if (text.emoji_url)
        ui::paint_image_cover(list, {r.min.x + m.inset, cy - 8}, {r.min.x + m.inset + 16, cy + 8}, *text.emoji_url, 0);
    ui::paint_text(list, {r.min.x + m.inset + (text.emoji_url ? m.emoji_slot : 0.0f), cy}, ui::Align2::left_center(),
                   text.text, m.font, theme.header_primary);
    return r;
}

}  // namespace kestrava::forum
