#pragma once
// The card models of the boost page, made each frame from the catalogue and
// the perks' states: the status line, the button (Enable or a label), why
// Enable is not allowed and the price text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "i18n/dates.hpp"
#include "pages/boost_model.hpp"

namespace kestrava::pages::boosts {

struct StatusLabel {
    enum class Kind : std::uint8_t { none, fixed, formatted } kind = Kind::none;
    std::string text{};  // a catalogue key for fixed, the shown text for formatted
    friend bool operator==(const StatusLabel&, const StatusLabel&) = default;
};

struct EnableButton {
    bool enabled = true;
    std::uint32_t cost = 0;
    friend bool operator==(const EnableButton&, const EnableButton&) = default;
};
// A fixed label: "Configure", "View Perks", "View Perk" or "View Packs".
struct LabelButton {
    std::string text{};
    friend bool operator==(const LabelButton&, const LabelButton&) = default;
};
using CardButton = std::variant<EnableButton, LabelButton>;

// One level card.
struct PerkCard {
    StatusLabel status{};
    std::string sku_id{};
    std::string title{};
    std::optional<std::string> blocked_reason{};
    CardButton button{};
    std::uint32_t boost_price = 0;
    bool active = false;
    bool included = false;
    std::uint8_t next = 2;  // the next level: 1 active, 0 not, 2 none
};

// One card of the additional perks.
struct EntryCard {
    StatusLabel status{};
    std::string sku_id{};  // "guildTagsBadgePacks" for the packs
    std::string title{};
    std::string description{};
    std::optional<std::string> image{};
    std::optional<std::string> cost_text{};
    std::optional<std::string> blocked_reason{};
    CardButton button{};
    bool role_style = false;
    bool active = false;
    bool has_end = false;
    bool beta = false;
    bool is_group = false;
};

inline constexpr std::string_view kPacksCardId = "guildTagsBadgePacks";

StatusLabel status_label(const PerkState& state, const i18n::Clock& clock);

struct CardContext {
    const BoostPageModel& model;
    int level = 0;
    bool has_override = false;
    bool can_manage = false;
    bool has_guild_tags = false;
    const i18n::Clock& clock;
};
void level_cards(std::span<const Perk> levels, std::span<const PerkState> states, std::size_t start, bool can_manage,
                 const BoostPageModel& model, const i18n::Clock& clock, std::vector<PerkCard>& out);
void entry_cards(std::span<const CatalogueRow> rows, const CardContext& context, std::vector<EntryCard>& out);

}  // namespace kestrava::pages::boosts
