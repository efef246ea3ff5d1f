#include "home/quests.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "discord/http/commerce.hpp"
#include "discord/model/origins.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "media/quest_video.hpp"
#include "ui/animation_switches.hpp"

namespace kestrava::home {
namespace {

using discord::commerce::QuestReward;

constexpr std::uint8_t kOrbReward = 4;

bool status_has(const Quest& quest, const std::optional<std::string> discord::commerce::QuestUserStatus::*field) {
    return quest.user_status && (*quest.user_status.*field).has_value();
}

int quest_group(const Quest& quest) {
    if (quest_completed(quest)) return 2;
    return quest_accepted(quest) ? 0 : 1;
}

const QuestReward* first_reward(const Quest& quest) {
    const auto& rewards = quest.config.rewards_config.rewards;
    return rewards.empty() ? nullptr : &rewards.front();
}

bool uses_premium(const QuestReward& reward, bool has_zovar) {
    return reward.type == kOrbReward && has_zovar && reward.premium_orb_quantity &&
           (!reward.orb_quantity || *reward.orb_quantity != *reward.premium_orb_quantity);
}

std::string_view task_type(const Quest& quest) {
    const auto* task = discord::commerce::task(quest);
    return task ? std::string_view(task->type) : std::string_view();
}

}  // namespace

bool quest_claimed(const Quest& quest) { return status_has(quest, &discord::commerce::QuestUserStatus::claimed_at); }
bool quest_accepted(const Quest& quest) { return status_has(quest, &discord::commerce::QuestUserStatus::enrolled_at); }
bool quest_completed(const Quest& quest) { return status_has(quest, &discord::commerce::QuestUserStatus::completed_at); }

bool quest_in_tab(const Quest& quest, std::uint8_t tab, QuestClock now) {
    if (tab == kClaimedQuests) return quest_claimed(quest);
    if (quest_claimed(quest)) return false;
    if (const auto expires = i18n::parse_rfc3339(quest.config.expires_at); expires && *expires <= now) return false;
    if (const auto starts = i18n::parse_rfc3339(quest.config.starts_at); starts && *starts > now) return false;
    return true;
}

std::vector<const Quest*> visible_quests(const std::vector<Quest>& quests, std::uint8_t tab, QuestClock now) {
    std::vector<const Quest*> shown;
    for (const Quest& quest : quests)
        if (quest_in_tab(quest, tab, now)) shown.push_back(&quest);
    std::ranges::stable_sort(shown, {}, [](const Quest* q) { return quest_group(*q); });
    return shown;
}

QuestGrid quest_grid(float available_width) {
    const int columns = available_width >= 696 ? 2 : 1;
    return {columns, std::floor((available_width - 16.0f * static_cast<float>(columns - 1)) / static_cast<float>(columns))};
}

std::optional<std::string> quest_ends_text(std::string_view expires_at, QuestClock now, std::chrono::seconds utc_offset) {
    const auto expires = i18n::parse_rfc3339(expires_at);
    if (!expires) return std::nullopt;
    const std::int64_t d = (*expires - now).count();
    if (d > -3600 && d < 172800) {
        const std::int64_t hours = d / 3600;
        return i18n::tr_args("Ends in {hours}h", {{"hours", hours == 0 ? 1 : hours}});
    }
    const auto local = expires->time_since_epoch() + utc_offset;
    return i18n::tr_args("Ends {date}", {{"date", i18n::format_local("%d/%m", local)}});
}

std::uint64_t task_minutes(std::uint64_t target_seconds) { return std::max<std::uint64_t>((target_seconds + 59) / 60, 1); }

RewardTexts reward_texts(const Quest& quest, bool has_zovar) {
    RewardTexts texts;
    const QuestReward* reward = first_reward(quest);
    if (!reward) return texts;
    const bool premium = uses_premium(*reward, has_zovar);
    const auto orbs = [](std::uint64_t n) { return i18n::tr_args("{n} Orbs", {{"n", n}}); };
    if (reward->type == kOrbReward && (premium || reward->orb_quantity))
        texts.name = orbs(premium ? *reward->premium_orb_quantity : *reward->orb_quantity);
    else
        texts.name = reward->messages.name;
    texts.phrase = premium ? orbs(*reward->premium_orb_quantity) : reward->messages.name_with_article;
    if (premium && reward->orb_quantity && *reward->orb_quantity != 0)
        texts.multiplier = fmt::format("x{:.1f}", static_cast<double>(*reward->premium_orb_quantity) /
                                                      static_cast<double>(*reward->orb_quantity));
    return texts;
}

std::string task_text(const Quest& quest, std::string_view reward_phrase) {
    const std::string_view type = task_type(quest);
    const std::string& game = quest.config.messages.game_title;
    const auto* task = discord::commerce::task(quest);
    const std::uint64_t minutes = task_minutes(task ? task->target : 0);
    if (type.starts_with("WATCH_VIDEO"))
        return i18n::tr_args("Watch the video to win {reward}!", {{"reward", reward_phrase}});
    if (type.starts_with("PLAY"))
        return i18n::tr_args("Play {game} for {minutes} minutes and win {reward}.",
                             {{"game", game}, {"minutes", minutes}, {"reward", reward_phrase}});
    if (type.starts_with("STREAM"))
        return i18n::tr_args("Stream {game} to a friend for {minutes} minutes and win {reward}.",
                             {{"game", game}, {"minutes", minutes}, {"reward", reward_phrase}});
    return i18n::tr_args("Complete the quest in {game} and win {reward}.", {{"game", game}, {"reward", reward_phrase}});
}

std::optional<std::string> reward_picture(const Quest& quest) {
    using discord::commerce::asset_url;
    const auto& rewards = quest.config.rewards_config.rewards;
    if (!rewards.empty() && rewards.front().asset) {
        const std::optional<std::string>& asset = rewards.front().asset;
        if (asset->ends_with(".mp4")) {
            if (const auto video = asset_url(asset))
                if (auto frame = ui::animation::animated_frame(*video)) return frame;
        } else if (auto picture = asset_url(asset)) {
            return picture;
        }
    }
    return asset_url(quest.config.assets.game_tile_dark);
}

MainButton main_button(const Quest& quest) {
    if (quest_claimed(quest)) return MainButton::claimed;
    if (quest_completed(quest)) return MainButton::claim_reward;
    if (discord::commerce::video(quest)) return MainButton::watch_video;
    if (!quest_accepted(quest)) return MainButton::accept;
    return MainButton::accepted;
}

std::string quest_page(const Quest& quest) {
    return std::string(discord::model::origins::web) + "/quests/" + quest.id.to_string();
}

CallToAction call_to_action(const Quest& quest) {
    CallToAction cta;
    const auto& config = quest.config.cta_config;
    if (config && config->button_label && !config->button_label->empty()) {
        cta.label = *config->button_label;
        cta.translate = false;
    } else {
        cta.label = task_type(quest).starts_with("WATCH_VIDEO") ? i18n::marked("Learn More") : i18n::marked("Play Now");
    }
    if (config && config->link) cta.link = *config->link;
    else if (quest.config.application.link) cta.link = *quest.config.application.link;
    else cta.link = quest_page(quest);
    return cta;
}

std::optional<WatchPlan> watch_plan(const Quest& quest) {
    const auto video = discord::commerce::video(quest);
    if (!video) return std::nullopt;
    WatchPlan plan;
    plan.url = video->second;
    const auto& assets = video->first->assets;
    const auto& asset = assets->video_low_res ? assets->video_low_res : assets->video;
    if (asset && asset->width > 0 && asset->height > 0) {
        plan.width = asset->width;
        plan.height = asset->height;
    }
    plan.duration = static_cast<double>(video->first->target);
    plan.start = quest_video::start_position(discord::commerce::progress_seconds(quest), plan.duration);
    plan.accept_first = !quest_accepted(quest);
    return plan;
}

}  // namespace kestrava::home
