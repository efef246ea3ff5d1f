#include "pages/boost_dialogs.hpp"

#include <algorithm>

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::pages::boosts {

namespace {

constexpr std::uint8_t kPrimary = 0, kSecondary = 1, kDanger = 2;

std::string shown_title(const BoostPageModel& model, std::string_view sku) {
    return std::string(i18n::tr_runtime(perk_title(model, sku)));
}

std::uint32_t perk_cost(const BoostPageModel& model, std::string_view sku) {
    const Perk* perk = find_perk(model, sku);
    return perk ? perk->cost : 0;
}

// The required perk's title when it is not unlocked and the catalogue has it.
std::optional<std::string> missing_requirement(const BoostPageModel& model, const Perk& perk) {
    if (!perk.requires_sku || model.unlocked.contains(*perk.requires_sku)) return std::nullopt;
    const Perk* needed = find_perk(model, *perk.requires_sku);
    if (!needed) return std::nullopt;
    return needed->title;
}

const std::vector<LevelIcon>& level_lines(std::size_t index) {
    static const std::vector<LevelIcon> kLines[3] = {
        {{"emoji", i18n::marked("100 Server Emoji Slots (+50)")},
         {"sticker", i18n::marked("15 Custom Sticker Slots (+10)")},
         {"soundboard", i18n::marked("24 Soundboard Slots (+16)")},
         {"gif", i18n::marked("Animated Server Icon")},
         {"audio", i18n::marked("128 kbps audio quality")},
         {"banner", i18n::marked("Custom Server Invite Banner")}},
        {{"emoji", i18n::marked("150 Server Emoji Slots (+50)")},
         {"sticker", i18n::marked("30 Custom Sticker Slots (+15)")},
         {"soundboard", i18n::marked("36 Soundboard Slots (+12)")},
         {"upload", i18n::marked("50MB File Uploads")},
         {"stream", i18n::marked("HD Streaming")},
         {"audio", i18n::marked("256 kbps audio quality")},
         {"role-icon", i18n::marked("Custom Role Icons")},
         {"banner", i18n::marked("Server Banner")}},
        {{"emoji", i18n::marked("250 Server Emoji Slots (+100)")},
         {"sticker", i18n::marked("60 Custom Sticker Slots (+30)")},
         {"soundboard", i18n::marked("48 Soundboard Slots (+12)")},
         {"audio", i18n::marked("384 kbps audio quality")},
         {"gif", i18n::marked("Animated server banner")},
         {"upload", i18n::marked("100MB File Uploads")},
         {"star", i18n::marked("Custom Invite Link")}},
    };
    return kLines[std::min<std::size_t>(index, 2)];
}

}  // namespace

TextDialog confirm_disable_dialog(const BoostPageModel& model, std::string_view sku, bool toggle_pending) {
    const std::string title = shown_title(model, sku);
    TextDialog d{.id = "boost_disable", .heading = i18n::tr_args("Disable {title}?", {{"title", title}})};
    d.paragraphs.push_back(i18n::tr_args("Are you sure you want to disable {title}?", {{"title", title}}));
    if (sku == sku::kServerTag)
        d.paragraphs.push_back(
            i18n::tr_args("If you choose to disable this perk, {title} will be removed from all members.", {{"title", title}}));
    else if (is_badge_pack(sku))
        d.paragraphs.emplace_back(i18n::marked("If this perk is disabled, your Server Tag will be reset to a default badge."));
    else if (sku == sku::kCustomInvite)
        d.paragraphs.emplace_back(i18n::marked(
            "You will immediately lose access to your Custom Invite Link, but the URL will be reserved for you for 30 days."));
    d.paragraphs.push_back(i18n::tr_args("Get {cost} back.", {{"cost", cost_text(perk_cost(model, sku))}}));
    d.buttons = {{i18n::marked("Cancel"), kSecondary, true}, {i18n::marked("Disable Perk"), kDanger, !toggle_pending}};
    d.outcomes = {outcome::OpenDialog{dialog::PerkDetails{std::string(sku)}}, outcome::Disable{std::string(sku)}};
    return d;
}

TextDialog perk_enabled_dialog(const BoostPageModel& model, std::string_view sku) {
    const std::string title = shown_title(model, sku);
    const Perk* perk = find_perk(model, sku);
    TextDialog d{.id = "boost_enabled"};
    if (perk && perk->is_level) {
        d.heading = i18n::tr_args("You've reached {title}", {{"title", title}});
        d.paragraphs.push_back(
            i18n::tr_args("Congrats! Your server now has full access to all of the {title} perks.", {{"title", title}}));
        d.buttons = {{i18n::marked("Close"), kPrimary, true}};
        d.outcomes = {std::nullopt};
        return d;
    }
    d.heading = i18n::tr_args("{title} enabled!", {{"title", title}});
    d.paragraphs.push_back(i18n::tr_args("In your server, go to Server Settings to start customizing {title}", {{"title", title}}));
    d.buttons = {{i18n::marked("Close"), kSecondary, true}, {i18n::marked("Configure"), kPrimary, true}};
    d.outcomes = {std::nullopt, outcome::Configure{std::string(sku)}};
    return d;
}

TextDialog not_enough_dialog(const BoostPageModel& model, const BoostGuildSummary& summary, std::string_view sku) {
    const std::string title = shown_title(model, sku);
    const std::uint32_t cost = perk_cost(model, sku);
    const std::uint32_t missing = cost > summary.available ? cost - summary.available : 0;
    const std::initializer_list<i18n::Arg> more = {
        {"title", title}, {"cost", cost_text(cost)}, {"available", summary.available}};
    TextDialog d{.id = "boost_need", .heading = i18n::marked("Not enough Boosts")};
    d.paragraphs.push_back(i18n::tr_count("{title} costs {cost} and this server has {available} available. "
                                          "It needs {n} more Boosts before {title} can be enabled.",
                                          "n", missing, more));
    d.buttons = {{i18n::marked("Cancel"), kSecondary, true}, {i18n::marked("Boost This Server"), kPrimary, true}};
    d.outcomes = {std::nullopt, outcome::BoostServer{}};
    return d;
}

TextDialog apply_dialog(const BoostGuildSummary& summary, const SlotsState& slots, bool apply_in_flight) {
    TextDialog d{.id = "boost_apply", .heading = i18n::marked("Boost This Server")};
    switch (slots.kind) {
    case SlotsState::Kind::loading:
        d.paragraphs.emplace_back(i18n::marked("Checking your Boosts…"));
        d.buttons = {{i18n::marked("Cancel"), kSecondary, true}};
        d.outcomes = {std::nullopt};
        return d;
    case SlotsState::Kind::failed:
        d.paragraphs.push_back(i18n::tr_args("Couldn't look up your Boosts: {e}", {{"e", slots.error}}));
        d.buttons = {{i18n::marked("Close"), kSecondary, true}};
        d.outcomes = {std::nullopt};
        return d;
    case SlotsState::Kind::loaded: break;
    }
    const std::size_t n = slots.free_slots.size();
    if (n == 0) {
        d.heading = i18n::marked("No unused Boosts");
        d.paragraphs = {i18n::marked("You have no unused Boosts to give this server."),
                        i18n::marked("Buying another Boost is a purchase, and Discord only takes payment on its own checkout.")};
        d.buttons = {{i18n::marked("Close"), kSecondary, true}, {i18n::marked("Open Discord's checkout"), kPrimary, true}};
        d.outcomes = {std::nullopt, outcome::OpenCheckout{}};
        return d;
    }
    d.heading = i18n::tr_args("Boost {name}?", {{"name", summary.name}});
    d.paragraphs.push_back(i18n::tr_count("You have {n} unused Boosts. Boosting {name} uses one of them.", "n", n,
                                          {{"name", summary.name}}));
    d.paragraphs.emplace_back(i18n::marked("A Boost can't be moved to another server for 7 days after it's applied."));
    d.buttons = {{i18n::marked("Cancel"), kSecondary, true}, {i18n::marked("Boost"), kPrimary, !apply_in_flight}};
    d.outcomes = {std::nullopt, outcome::ApplySlot{slots.free_slots.front()}};
    return d;
}

LevelDialogContent level_dialog_content(const BoostPageModel& model, const BoostGuildSummary& summary, std::size_t index) {
    LevelDialogContent content;
    const Perk* level = index < model.levels.size() ? &model.levels[index] : nullptr;
    content.title = level ? level->title : i18n::tr_args("Level {n}", {{"n", index + 1}});
    if (model.levels.empty()) {
        static constexpr std::uint32_t kBuiltIn[] = {2, 7, 14};
        content.cost = kBuiltIn[std::min<std::size_t>(index, 2)];
    } else {
        for (std::size_t i = 0; i <= index && i < model.levels.size(); ++i) content.cost += model.levels[i].cost;
    }
    if (level) {
        content.state = perk_state(model, *level, summary.level, summary.has_override);
        if (summary.can_manage && content.state->kind == PerkStateKind::locked) {
            content.missing_dependency = missing_requirement(model, *level);
            content.enable_sku = level->sku_id;
        }
    }
    content.lines = level_lines(index);
    return content;
}

std::optional<PerkDialogContent> perk_dialog_content(const BoostPageModel& model, const BoostGuildSummary& summary,
                                                     std::string_view sku) {
    const Perk* perk = find_perk(model, sku);
    if (!perk) return std::nullopt;
    PerkDialogContent content{.perk = perk, .state = perk_state(model, *perk, summary.level, summary.has_override)};
    content.missing_dependency = missing_requirement(model, *perk);
    content.show_controls = summary.can_manage && content.state.kind != PerkStateKind::included_by_override;
    content.is_badge_pack = is_badge_pack(perk->sku_id);
    content.configurable = perk->sku_id != sku::kNotConfigurable;
    return content;
}

std::string configure_sku(const Perk& perk) {
    return is_badge_pack(perk.sku_id) ? std::string(sku::kServerTag) : perk.sku_id;
}

std::vector<Perk> dialog_packs(const BoostPageModel& model) {
    for (const CatalogueRow& row : model.rows)
        if (const auto* group = std::get_if<BadgePacks>(&row)) return clone_perks(group->packs);
    return {};
}

}  // namespace kestrava::pages::boosts
