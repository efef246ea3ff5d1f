#pragma once
// A server's boost page as the page keeps it: the model built from the three
// answers (catalogue, unlocked perks, subscriptions), the facts read from the
// server record, each perk's state and the Boosts in use.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json/fwd.hpp>

#include "discord/model/guild.hpp"
#include "discord/model/id.hpp"
#include "pages/boost_activity.hpp"
#include "pages/boost_catalogue.hpp"

namespace kestrava::pages::boosts {

inline constexpr std::uint64_t kManageServer = 0x20;

struct BoostPageModel {
    std::vector<Perk> levels{};
    std::vector<CatalogueRow> rows{};
    std::vector<ActivityEntry> activity{};
    // SKU -> end time in ms: the perks the server turned on.
    std::map<std::string, std::optional<std::int64_t>, std::less<>> unlocked{};
    discord::model::Id guild{};
    std::uint32_t lasting_boosts = 0;
    bool catalogue_loaded = false, unlocked_loaded = false, boosts_loaded = false;
    bool unlocked_is_list = false;
    bool i_boost_here = false;
};

// What a model was built from: the server and the revision of each answer
// (0 for none), so an answer replaced under the same key rebuilds it.
struct BoostModelKey {
    discord::model::Id guild{};
    std::uint64_t catalogue = 0, unlocked = 0, boosts = 0;
    friend bool operator==(const BoostModelKey&, const BoostModelKey&) = default;
};

// One answer as the model reads it: none yet, the service's error, or its body.
struct BoostAnswer {
    bool present = false;
    const boost::json::value* body = nullptr;  // null for an error
};

struct BoostModelInputs {
    discord::model::Id guild{};
    BoostAnswer catalogue{}, unlocked{}, boosts{};
    std::optional<discord::model::Id> me{};
    std::int64_t now_ms = 0;
};
BoostPageModel build_model(const BoostModelInputs& in, const Store& store);

// The unlocked perks of a powerups answer (elements with a text "sku_id").
std::map<std::string, std::optional<std::int64_t>, std::less<>> read_unlocked(const boost::json::array& powerups);

enum class PerkStateKind : std::uint8_t { locked, active, included_in_level, included_by_override };
struct PerkState {
    PerkStateKind kind = PerkStateKind::locked;
    std::optional<std::int64_t> end{};
    friend bool operator==(const PerkState&, const PerkState&) = default;
};

const Perk* find_perk(const BoostPageModel& model, std::string_view sku_id);
PerkState perk_state(const BoostPageModel& model, const Perk& perk, int level, bool has_override);
std::uint32_t boosts_in_use(const BoostPageModel& model, const discord::model::Guild& guild, int level);
// The Boosts not spent: total − in use, never below 0.
inline std::uint32_t available_boosts(std::uint32_t total, std::uint32_t in_use) { return total > in_use ? total - in_use : 0; }
// (end time, title) of the unlocked perks that end, in map order.
std::vector<std::pair<std::int64_t, std::string>> ending_perks(const BoostPageModel& model);
// The catalogue's title, else "This perk".
std::string perk_title(const BoostPageModel& model, std::string_view sku_id);

// The facts the page reads from the server record.
struct GuildFacts {
    std::uint32_t total = 0;
    int level = 0;
    bool has_override = false;
    bool has_guild_tags = false;
};
int boost_level(std::optional<std::uint8_t> premium_tier, std::uint32_t total);
GuildFacts guild_facts(const discord::model::Guild& guild);
bool has_feature(const discord::model::Guild& guild, std::string_view feature);

// The warning that perks are about to be lost; none when nothing ends.
std::optional<std::string> loss_notice(const BoostPageModel& model, std::uint32_t in_use);

// The boosters without a member record that were never asked for, in order,
// each once.
std::vector<discord::model::Id> missing_members(const BoostPageModel& model, const Store& store);
// The ids in commands of at most 100.
std::vector<std::vector<discord::model::Id>> member_chunks(std::span<const discord::model::Id> ids);

}  // namespace kestrava::pages::boosts
