#include "pages/boost_cards.hpp"

#include <algorithm>
#include <limits>

#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::pages::boosts {

namespace {

StatusLabel expires(std::int64_t end, const i18n::Clock& clock) {
    return {StatusLabel::Kind::formatted, i18n::tr_args("Expires {date}", {{"date", short_date(end, clock)}})};
}

struct ButtonRule {
    CardButton button;
    std::optional<std::string> blocked_reason;
};

ButtonRule button_rule(const BoostPageModel& model, const Perk& perk, const PerkState& state, bool can_manage) {
    if (!can_manage) return {LabelButton{perk.is_level ? i18n::marked("View Perks") : i18n::marked("View Perk")}, {}};
    if (state.kind != PerkStateKind::locked) {
        const bool view = perk.is_level || perk.sku_id == sku::kNotConfigurable;
        return {LabelButton{view ? i18n::marked("View Perks") : i18n::marked("Configure")}, {}};
    }
    if (perk.requires_sku && !model.unlocked.contains(*perk.requires_sku))
        if (const Perk* needed = find_perk(model, *perk.requires_sku))
            return {EnableButton{.enabled = false, .cost = perk.cost},
                    i18n::tr_args("You need to activate {title} first.", {{"title", i18n::tr_runtime(needed->title)}})};
    return {EnableButton{.enabled = true, .cost = perk.cost}, {}};
}

EntryCard single_card(const Perk& perk, const CardContext& c) {
    const PerkState state = perk_state(c.model, perk, c.level, c.has_override);
    auto rule = button_rule(c.model, perk, state, c.can_manage);
    EntryCard card{.status = status_label(state, c.clock),
                   .sku_id = perk.sku_id,
                   .title = perk.title,
                   .description = perk.description,
                   .image = perk.image_url,
                   .blocked_reason = std::move(rule.blocked_reason),
                   .button = std::move(rule.button),
                   .role_style = perk.sku_id == sku::kRoleStyles,
                   .active = state.kind != PerkStateKind::locked,
                   .has_end = state.end.has_value(),
                   .beta = perk.sku_id == sku::kNotConfigurable || perk.sku_id == sku::kShownFirst};
    if (state.kind != PerkStateKind::included_in_level) card.cost_text = cost_text(perk.cost);
    return card;
}

EntryCard group_card(const BadgePacks& group, const CardContext& c) {
    bool any_active = false;
    std::optional<std::int64_t> earliest;
    std::uint32_t min = group.packs.empty() ? 0 : std::numeric_limits<std::uint32_t>::max();
    std::uint32_t all = 0, active_sum = 0;
    for (const Perk& pack : group.packs) {
        const PerkState state = perk_state(c.model, pack, c.level, c.has_override);
        any_active = any_active || state.kind != PerkStateKind::locked;
        if (state.end) earliest = earliest ? std::min(*earliest, *state.end) : *state.end;
        min = std::min(min, pack.cost);
        all += pack.cost;
        if (state.kind == PerkStateKind::active) active_sum += pack.cost;
    }
    const std::uint32_t cost = any_active ? active_sum : min;
    EntryCard card{.sku_id = std::string(kPacksCardId),
                   .title = i18n::marked("Server Tag Badge Packs"),
                   .description = i18n::marked("Stand out with special, themed badge packs for your Server Tag."),
                   .image = std::string(discord::model::origins::cdn) +
                            "/assets/content/8dd1f75ba9ef2e0587c9963de0964edc7577f98385e85372e9dc600d353dd3b1.png",
                   .cost_text = cost_text(cost, !(all <= cost || any_active)),
                   .button = LabelButton{i18n::marked("View Packs")},
                   .active = any_active && !earliest,
                   .has_end = earliest.has_value(),
                   .is_group = true};
    if (earliest) card.status = expires(*earliest, c.clock);
    else if (any_active) card.status = {StatusLabel::Kind::fixed, i18n::marked("Enabled")};
    if (!c.has_guild_tags) card.blocked_reason = std::string(i18n::tr("You must activate the Server Tag perk first"));
    return card;
}

}  // namespace

StatusLabel status_label(const PerkState& state, const i18n::Clock& clock) {
    if (state.end) return expires(*state.end, clock);
    switch (state.kind) {
    case PerkStateKind::included_in_level: return {StatusLabel::Kind::fixed, i18n::marked("Included in Level 3")};
    case PerkStateKind::active:
    case PerkStateKind::included_by_override: return {StatusLabel::Kind::fixed, i18n::marked("Enabled")};
    case PerkStateKind::locked: break;
    }
    return {};
}

void level_cards(std::span<const Perk> levels, std::span<const PerkState> states, std::size_t start, bool can_manage,
                 const BoostPageModel& model, const i18n::Clock& clock, std::vector<PerkCard>& out) {
    for (std::size_t n = 0; n < levels.size(); ++n) {
        const Perk& perk = levels[n];
        const PerkState state = start + n < states.size() ? states[start + n] : PerkState{};
        auto rule = button_rule(model, perk, state, can_manage);
        const std::size_t next = start + n + 1;
        out.push_back({.status = status_label(state, clock),
                       .sku_id = perk.sku_id,
                       .title = perk.title,
                       .blocked_reason = std::move(rule.blocked_reason),
                       .button = std::move(rule.button),
                       .boost_price = perk.cost,
                       .active = state.kind != PerkStateKind::locked,
                       .included = state.kind == PerkStateKind::included_by_override,
                       .next = next < states.size() && n + 1 < levels.size()
                                   ? static_cast<std::uint8_t>(states[next].kind != PerkStateKind::locked)
                                   : std::uint8_t{2}});
    }
}

void entry_cards(std::span<const CatalogueRow> rows, const CardContext& context, std::vector<EntryCard>& out) {
    for (const CatalogueRow& row : rows) {
        if (const auto* perk = std::get_if<Perk>(&row)) out.push_back(single_card(*perk, context));
        else out.push_back(group_card(std::get<BadgePacks>(row), context));
    }
}

}  // namespace kestrava::pages::boosts
