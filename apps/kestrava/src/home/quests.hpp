#pragma once
// The Quests page's model: which quests a tab shows and in what order, the
// card grid, and what a card says (time left, reward, task, main button).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/commerce.hpp"

namespace kestrava::home {

using discord::commerce::Quest;
using QuestClock = std::chrono::sys_seconds;

inline constexpr std::uint8_t kAllQuests = 0, kClaimedQuests = 1;

bool quest_claimed(const Quest& quest);
bool quest_accepted(const Quest& quest);
bool quest_completed(const Quest& quest);

// Claimed Quests: the claimed ones. All Quests: unclaimed, not expired
// (expiry after now) and started (start not after now); unreadable times
// set no condition.
bool quest_in_tab(const Quest& quest, std::uint8_t tab, QuestClock now);

// The tab's quests, in progress first, then not accepted, then completed;
// the service's order within each group.
std::vector<const Quest*> visible_quests(const std::vector<Quest>& quests, std::uint8_t tab, QuestClock now);

struct QuestGrid {
    int columns = 1;
    float card_width = 0;
};
// Two columns from a width of 696, 16 between them.
QuestGrid quest_grid(float available_width);

// "Ends in {hours}h" within an hour past to 48 hours ahead, else "Ends {date}"
// (day/month where the user is, `utc_offset` ahead of UTC); none when the
// expiry does not read.
std::optional<std::string> quest_ends_text(std::string_view expires_at, QuestClock now, std::chrono::seconds utc_offset);

// A task's minutes: its target in seconds divided by 60, rounded up, at least 1.
std::uint64_t task_minutes(std::uint64_t target_seconds);

struct RewardTexts {
    std::string name;                       // the headline's reward
    std::string phrase;                     // the task text's reward
    std::optional<std::string> multiplier;  // "x2.0" for the Zovar reward
};
RewardTexts reward_texts(const Quest& quest, bool has_zovar);

// The reward box's picture: the reward's video frame now, else its picture,
// else the game's tile; none for placeholders.
std::optional<std::string> reward_picture(const Quest& quest);

// What the quest asks for, with the reward phrase.
std::string task_text(const Quest& quest, std::string_view reward_phrase);

enum class MainButton : std::uint8_t { claimed, claim_reward, watch_video, accept, accepted };
MainButton main_button(const Quest& quest);

// The call-to-action's label (an English key, or the quest's own text) and link.
struct CallToAction {
    std::string label;
    bool translate = true;
    std::string link;
};
CallToAction call_to_action(const Quest& quest);

// The quest's page on the service's web origin.
std::string quest_page(const Quest& quest);

// The in-app player's start for a watch-video quest: where it resumes, its
// size and length, and whether the quest must be accepted first.
struct WatchPlan {
    std::string url;
    double duration = 0;
    double start = 0;
    std::uint32_t width = 1280, height = 720;
    bool accept_first = false;
};
std::optional<WatchPlan> watch_plan(const Quest& quest);

}  // namespace kestrava::home
