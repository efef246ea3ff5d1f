#pragma once
// The rules the quest and shop pages share, over the commerce records.

#include <optional>
#include <string>
#include <utility>

#include "discord/model/commerce.hpp"

namespace discord::commerce {

// The quest's current task: the first known task name present, else any task.
const QuestTask* task(const Quest& quest);
// Seconds done on that task (0 when unknown).
double progress_seconds(const Quest& quest);
// Share of the task done, 0 to 1.
float progress(const Quest& quest);
// The watch-video task with the address of its (low-resolution first) .mp4 video.
std::optional<std::pair<const QuestTask*, std::string>> video(const Quest& quest);
std::optional<std::string> hero_url(const Quest& quest);
// A quest asset's address: none when absent, empty or "PLACEHOLDER"; as it
// is when it begins with "http"; otherwise on the CDN origin.
std::optional<std::string> asset_url(const std::optional<std::string>& asset);
std::optional<std::string> logo_url(const Quest& quest);
// The item's preview picture address.
std::optional<std::string> preview(const ShopItem& item);
// "$4.99", "€0.05", "1200 Orbs", "19.99 BRL" …
std::string display(const Money& money);

}  // namespace discord::commerce
