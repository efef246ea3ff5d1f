#include "pages/boost_model.hpp"

#include <algorithm>
#include <unordered_set>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "store/store.hpp"

namespace kestrava::pages::boosts {

namespace {

using discord::model::Id;

// The server features that count against the Boosts when the record lists
// them under "boost_features".
struct FeatureCost {
    std::string_view feature;
    std::uint32_t cost;
};
constexpr FeatureCost kFeatureCosts[] = {
    {"GUILD_TAGS", 3},
    {"ENHANCED_ROLE_COLORS", 3},
    {"GUILD_TAGS_BADGE_PACK_PETS", 3},
    {"GUILD_TAGS_BADGE_PACK_FLEX", 5},
    {"GUILD_TAGS_BADGE_PACK_PLANT", 3},
    {"GUILD_TAGS_BADGE_PACK_CREEPY_CRAWLIES", 2},
};

bool contains(const std::optional<std::vector<std::string>>& list, std::string_view word) {
    return list && std::ranges::find(*list, word) != list->end();
}

bool included_by_override(std::string_view sku_id) {
    return is_level_sku(sku_id) || sku_id == sku::kServerTag || sku_id == sku::kRoleStyles || is_badge_pack(sku_id);
}

std::uint32_t unlocked_costs(const BoostPageModel& model, int level, bool has_override) {
    std::uint32_t sum = 0;
    for (const auto& [sku_id, end] : model.unlocked) {
        const Perk* perk = find_perk(model, sku_id);
        if (perk && !perk->is_level && perk_state(model, *perk, level, has_override).kind == PerkStateKind::active)
            sum += perk->cost;
    }
    return sum;
}

}  // namespace

std::map<std::string, std::optional<std::int64_t>, std::less<>> read_unlocked(const boost::json::array& powerups) {
    std::map<std::string, std::optional<std::int64_t>, std::less<>> unlocked;
    for (const auto& element : powerups) {
        const auto* object = element.if_object();
        const auto* sku_id = object ? object->if_contains("sku_id") : nullptr;
        if (!sku_id || !sku_id->is_string()) continue;
        std::optional<std::int64_t> end;
        if (const auto* ends = object->if_contains("ends_at"); ends && ends->is_string()) end = rfc3339_millis(ends->get_string());
        unlocked.insert_or_assign(std::string(sku_id->get_string()), end);
    }
    return unlocked;
}

BoostPageModel build_model(const BoostModelInputs& in, const Store& store) {
    BoostPageModel model{.guild = in.guild,
                         .catalogue_loaded = in.catalogue.present,
                         .unlocked_loaded = in.unlocked.present,
                         .boosts_loaded = in.boosts.present};
    std::optional<BoostCatalogue> catalogue;
    if (in.catalogue.body) catalogue = parse_catalogue(*in.catalogue.body);
    if (!catalogue) catalogue = default_catalogue();
    model.levels = std::move(catalogue->levels);
    model.rows = arrange_catalogue(catalogue->perks);
    if (in.unlocked.body && in.unlocked.body->is_array()) {
        model.unlocked_is_list = true;
        model.unlocked = read_unlocked(in.unlocked.body->get_array());
    }
    if (in.boosts.body) {
        Activity activity = build_activity(*in.boosts.body, store, in.me, in.now_ms);
        model.activity = std::move(activity.entries);
        model.lasting_boosts = activity.lasting_boosts;
        model.i_boost_here = activity.i_boost_here;
    }
    return model;
}

const Perk* find_perk(const BoostPageModel& model, std::string_view sku_id) {
    for (const Perk& level : model.levels)
        if (level.sku_id == sku_id) return &level;
    for (const CatalogueRow& row : model.rows) {
        if (const auto* perk = std::get_if<Perk>(&row)) {
            if (perk->sku_id == sku_id) return perk;
            continue;
        }
        for (const Perk& pack : std::get<BadgePacks>(row).packs)
            if (pack.sku_id == sku_id) return &pack;
    }
    return nullptr;
}

PerkState perk_state(const BoostPageModel& model, const Perk& perk, int level, bool has_override) {
    if (perk.sku_id == sku::kCustomInvite && level >= 3) {
        const auto found = model.unlocked.find(sku::kLevel3);
        return {PerkStateKind::included_in_level, found == model.unlocked.end() ? std::nullopt : found->second};
    }
    if (has_override && included_by_override(perk.sku_id)) return {PerkStateKind::included_by_override};
    if (const auto found = model.unlocked.find(perk.sku_id); found != model.unlocked.end())
        return {PerkStateKind::active, found->second};
    if (const auto index = level_index(perk.sku_id);
        index && static_cast<int>(*index) < level && !model.unlocked_is_list)
        return {PerkStateKind::active};
    return {};
}

std::uint32_t boosts_in_use(const BoostPageModel& model, const discord::model::Guild& guild, int level) {
    if (contains(guild.features, "PREMIUM_TIER_3_OVERRIDE"))
        return guild.boost_features ? 0 : unlocked_costs(model, level, true);
    static constexpr std::uint32_t kLevelBase[] = {0, 2, 7, 14};
    const std::uint32_t base = kLevelBase[std::clamp(level, 0, 3)];
    if (!guild.boost_features) return base + unlocked_costs(model, level, false);
    std::uint32_t sum = base;
    for (const auto& [feature, cost] : kFeatureCosts)
        if (contains(guild.boost_features, feature)) sum += cost;
    return sum;
}

std::vector<std::pair<std::int64_t, std::string>> ending_perks(const BoostPageModel& model) {
    std::vector<std::pair<std::int64_t, std::string>> ending;
    for (const auto& [sku_id, end] : model.unlocked)
        if (const Perk* perk = end ? find_perk(model, sku_id) : nullptr) ending.emplace_back(*end, perk->title);
    return ending;
}

std::string perk_title(const BoostPageModel& model, std::string_view sku_id) {
    if (const Perk* perk = find_perk(model, sku_id)) return perk->title;
    return std::string(i18n::tr("This perk"));
}

int boost_level(std::optional<std::uint8_t> premium_tier, std::uint32_t total) {
    if (premium_tier) return std::min<int>(*premium_tier, 3);
    return 3 - (total < 2) - (total < 7) - (total < 14);
}

bool has_feature(const discord::model::Guild& guild, std::string_view feature) { return contains(guild.features, feature); }

GuildFacts guild_facts(const discord::model::Guild& guild) {
    const std::uint32_t total = guild.premium_subscription_count.value_or(0);
    return {.total = total,
            .level = boost_level(guild.premium_tier, total),
            .has_override = has_feature(guild, "PREMIUM_TIER_3_OVERRIDE"),
            .has_guild_tags = has_feature(guild, "GUILD_TAGS")};
}

std::optional<std::string> loss_notice(const BoostPageModel& model, std::uint32_t in_use) {
    auto ending = ending_perks(model);
    if (ending.empty() || in_use <= model.lasting_boosts) return std::nullopt;
    std::ranges::sort(ending);
    std::string perks;
    for (const auto& [end, title] : ending) perks += (perks.empty() ? "" : ", ") + std::string(i18n::tr_runtime(title));
    const std::uint32_t needed = in_use - model.lasting_boosts;
    std::string text = i18n::tr_count("This server needs {n} more Boosts to keep these perks: {perks}", "n", needed,
                                      {{"perks", perks}});
    if (const auto invite = model.unlocked.find(sku::kCustomInvite); invite != model.unlocked.end() && invite->second)
        text += "\n" + std::string(i18n::tr("Your Custom Invite Link will stop working immediately, but the URL will be "
                                            "reserved for you for 30 more days before it's released."));
    return text;
}

std::vector<Id> missing_members(const BoostPageModel& model, const Store& store) {
    std::vector<Id> ids;
    std::unordered_set<std::uint64_t> seen;
    for (const ActivityEntry& entry : model.activity) {
        const GuildUser pair{model.guild, entry.user.id};
        if (store.members.contains(pair) || store.requested_members.contains(pair)) continue;
        if (seen.insert(entry.user.id.get()).second) ids.push_back(entry.user.id);
    }
    return ids;
}

std::vector<std::vector<Id>> member_chunks(std::span<const Id> ids) {
    constexpr std::size_t kChunk = 100;
    std::vector<std::vector<Id>> chunks;
    for (std::size_t at = 0; at < ids.size(); at += kChunk)
        chunks.emplace_back(ids.begin() + static_cast<std::ptrdiff_t>(at),
                            ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), at + kChunk)));
    return chunks;
}

}  // namespace kestrava::pages::boosts
