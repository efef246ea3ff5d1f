#include "picker/emoji_sections.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include <boost/json/value.hpp>

#include "emoji/emoji_tables.hpp"
#include "emoji/lookups.hpp"
#include "emoji/maps.hpp"
#include "i18n/i18n.hpp"
#include "picker/text_rules.hpp"
#include "util/utf8.hpp"

namespace kestrava::ui::expression {
namespace {

using discord::model::GuildEmoji;

// Ids at or below this are names written as numbers ("100"), not custom emoji.
constexpr std::uint64_t kSmallestCustomId = 4294967296;

std::string_view category_title(std::size_t index) {
    switch (index) {
        case 0: return i18n::tr("People");
        case 1: return i18n::tr("Nature");
        case 2: return i18n::tr("Food");
        case 3: return i18n::tr("Activities");
        case 4: return i18n::tr("Travel");
        case 5: return i18n::tr("Objects");
        case 6: return i18n::tr("Symbols");
        default: return i18n::tr("Flags");
    }
}

SectionIcon server_icon(const EmojiServer& server) {
    return server_section_icon(server.id, server.name, server.icon_hash);
}

bool shown_emoji(const GuildEmoji& e) { return e.available != false && e.id && e.name; }

class TileRules {
public:
    explicit TileRules(const EmojiSectionInputs& inputs) : in_(inputs) {}

    bool usable(const GuildEmoji& e, std::uint64_t server) const {
        return in_.permissions.premium || (!e.animated && (same(server) || e.managed));
    }

    CustomTile tile(const GuildEmoji& e, std::uint64_t server) const {
        return CustomTile{*e.name, e.id->value, e.animated, !usable(e, server)};
    }

    // A custom emoji named by id, from any server the store knows.
    std::optional<EmojiTile> by_id(std::uint64_t id) const {
        for (const EmojiServer& server : in_.servers)
            for (const GuildEmoji& e : server.emojis)
                if (shown_emoji(e) && e.id->value == id) {
                    if (!same(server.id) && !in_.permissions.external) return std::nullopt;
                    return tile(e, server.id);
                }
        return std::nullopt;
    }

    // A favourite or frequent key: a custom emoji id or an emoji name.
    std::optional<EmojiTile> by_key(std::string_view key) const {
        if (const auto id = decimal_id(key); id && *id > kSmallestCustomId) return by_id(*id);
        auto emoji = emoji::from_name(key);
        if (!emoji) return std::nullopt;
        return StandardTile{std::move(*emoji), std::string(key)};
    }

    std::optional<CustomTile> in_server_section(const GuildEmoji& e, std::uint64_t server) const {
        if (!in_.query.empty() && !contains_lower(*e.name, in_.query)) return std::nullopt;
        if (!same(server) && !in_.permissions.external) return std::nullopt;
        return tile(e, server);
    }

private:
    bool same(std::uint64_t server) const { return in_.permissions.target_server == server; }
    const EmojiSectionInputs& in_;
};

// The primary name of a recent emoji; U+FE0F is ignored, since a stored
// entry may lack the selector the table keeps ("👍" against "👍️").
std::string name_in_categories(std::string_view emoji) {
    const auto& names = emoji::name_by_emoji();
    const auto found = names.find(emoji::without_fe0f(emoji));
    return found == names.end() ? std::string() : std::string(found->second);
}

void add_keyed_tiles(std::vector<EmojiTile>& tiles, const TileRules& rules, const std::vector<std::string>& keys) {
    for (const std::string& key : keys)
        if (auto tile = rules.by_key(key)) tiles.push_back(std::move(*tile));
}

EmojiSection section(std::optional<std::uint64_t> owner, SectionIcon icon, std::string title, std::uint64_t key) {
    EmojiSection made;
    made.owner = owner;
    made.icon = std::move(icon);
    made.title = std::move(title);
    made.key = key;
    return made;
}

void add(std::vector<EmojiSection>& sections, EmojiSection section) {
    if (!section.items.empty()) sections.push_back(std::move(section));
}

void add_unsearched_sections(std::vector<EmojiSection>& out, const EmojiSectionInputs& in, const TileRules& rules) {
    const std::uint64_t now_ms = in.minute * 60000;
    if (in.frecency) {
        auto favourites = section(std::nullopt, SecondGlyph{}, std::string(i18n::tr("Favourites")), kFavouritesKey);
        add_keyed_tiles(favourites.items, rules, in.frecency->favorite_emoji);
        add(out, std::move(favourites));
    }
    if (in.current_server) {
        const auto server = std::ranges::find(in.servers, *in.current_server, &EmojiServer::id);
        if (server != in.servers.end()) {
            auto top = section(server->id, server_icon(*server),
                               i18n::tr_args("Top Emoji in {name}", {{"name", server->name}}), kTopEmojiKey);
            for (const std::uint64_t id : in.top_emoji)
                if (auto tile = rules.by_id(id)) top.items.push_back(std::move(*tile));
            add(out, std::move(top));
        }
    }
    auto frequent = section(std::nullopt, FrequentGlyph{}, std::string(i18n::tr("Frequently Used")), kFrequentKey);
    if (in.frecency) {
        add_keyed_tiles(frequent.items, rules,
                        in.reaction ? in.frecency->frequent_reactions(now_ms) : in.frecency->frequent_emoji(now_ms));
    } else {
        for (const std::string& entry : in.recent) frequent.items.push_back(StandardTile{entry, name_in_categories(entry)});
    }
    add(out, std::move(frequent));
}

void add_server_sections(std::vector<EmojiSection>& out, const EmojiSectionInputs& in, const TileRules& rules) {
    std::vector<std::uint64_t> order;
    if (in.current_server) order.push_back(*in.current_server);
    for (const std::uint64_t id : in.server_order)
        if (id != in.current_server) order.push_back(id);
    for (const std::uint64_t id : order) {
        const auto server = std::ranges::find(in.servers, id, &EmojiServer::id);
        if (server == in.servers.end()) continue;
        auto own = section(id, server_icon(*server), server->name, id);
        for (const GuildEmoji& e : server->emojis)
            if (shown_emoji(e))
                if (auto tile = rules.in_server_section(e, id)) own.items.emplace_back(std::move(*tile));
        own.locked = std::ranges::all_of(own.items, is_locked);
        add(out, std::move(own));
    }
}

void add_categories(std::vector<EmojiSection>& out, const EmojiSectionInputs& in) {
    for (std::size_t index = 0; index < emoji::CATEGORIES.size(); ++index) {
        const emoji::Category& category = emoji::CATEGORIES[index];
        auto rows = section(std::nullopt, Image{emoji::image_code(category.rows.front().emoji)},
                            std::string(category_title(index)), index + 1);
        for (const emoji::CategoryRow& row : category.rows) {
            if (!in.query.empty() && !emoji::search_rank(row.emoji, row.name, in.query)) continue;
            const auto toned = emoji::with_skin_tone(row.emoji, in.skin_tone);
            rows.items.push_back(StandardTile{std::string(toned.value_or(row.emoji)), std::string(row.name)});
        }
        add(out, std::move(rows));
    }
}


}  // namespace

bool is_locked(const EmojiTile& tile) {
    const auto* custom = std::get_if<CustomTile>(&tile);
    return custom && custom->locked;
}

std::string emoji_query(std::string_view search) {
    std::string_view q = util::trim_white_space(search);
    while (q.starts_with(':')) q.remove_prefix(1);
    while (q.ends_with(':')) q.remove_suffix(1);
    return lower_ascii(q);
}

std::vector<EmojiSection> emoji_sections(const EmojiSectionInputs& inputs) {
    const TileRules rules(inputs);
    std::vector<EmojiSection> sections;
    if (inputs.query.empty()) add_unsearched_sections(sections, inputs, rules);
    add_server_sections(sections, inputs, rules);
    add_categories(sections, inputs);
    return sections;
}

std::uint64_t emoji_sections_fingerprint(const EmojiSectionInputs& in) {
    Fingerprint f;
    f.text(in.query);
    f.maybe(in.current_server);
    f.maybe(in.permissions.target_server);
    f.number(in.permissions.premium);
    f.number(in.permissions.external);
    f.number(in.servers.size());
    f.number(in.server_order.size());
    std::uint64_t custom = 0;
    for (const EmojiServer& server : in.servers) custom += server.emojis.size();
    f.number(custom);
    for (const std::string& entry : in.recent) f.text(entry);
    f.number(in.skin_tone);
    f.number(in.reaction);
    f.maybe(in.frecency ? std::optional(in.frecency->data_version) : std::nullopt);
    f.number(in.pending_uses);
    f.number(in.top_emoji.size());
    f.number(in.minute);
    return f.value();
}

std::vector<std::uint64_t> read_top_emoji_items(const boost::json::value& answer) {
    const auto* object = answer.if_object();
    const auto* items = object ? object->if_contains("items") : nullptr;
    if (!items || !items->is_array()) return {};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranked;  // (rank, id)
    for (const boost::json::value& item : items->get_array()) {
        const auto* fields = item.if_object();
        const auto* id_text = fields ? fields->if_contains("emoji_id") : nullptr;
        if (!id_text || !id_text->is_string()) continue;
        const auto id = decimal_id(std::string_view(id_text->get_string()));
        if (!id) continue;
        std::uint64_t rank = std::numeric_limits<std::uint64_t>::max();
        if (const auto* r = fields->if_contains("emoji_rank")) {
            if (r->is_uint64()) rank = r->get_uint64();
            else if (r->is_int64() && r->get_int64() >= 0) rank = static_cast<std::uint64_t>(r->get_int64());
        }
        ranked.emplace_back(rank, *id);
    }
    std::ranges::stable_sort(ranked, {}, &std::pair<std::uint64_t, std::uint64_t>::first);
    std::vector<std::uint64_t> ids;
    for (const auto& [rank, id] : ranked) ids.push_back(id);
    return ids;
}

std::optional<EmojiTile> first_usable_tile(std::span<const EmojiSection> sections) {
    for (const EmojiSection& section : sections)
        for (const EmojiTile& tile : section.items)
            if (!is_locked(tile)) return tile;
    return std::nullopt;
}

std::string inserted_text(const EmojiTile& tile) {
    if (const auto* custom = std::get_if<CustomTile>(&tile))
        return std::string(custom->animated ? "<a:" : "<:") + custom->name + ":" + std::to_string(custom->id) + ">";
    return std::get<StandardTile>(tile).emoji;
}

std::optional<std::size_t> standard_emoji_section(std::span<const EmojiSection> sections) {
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (!sections[i].owner && sections[i].key >= 1 && sections[i].key <= 8) return i;
    return std::nullopt;
}

}  // namespace kestrava::ui::expression
