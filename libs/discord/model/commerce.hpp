#pragma once
// The quest list, the collectibles shop and the premium subscriptions.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "discord/model/id.hpp"
#include "discord/model/reading.hpp"

namespace discord::commerce {

using model::Id;

struct QuestApp {
    Id id;
    std::string name;
    std::optional<std::string> link;
    DISCORD_MODEL_READERS(QuestApp);
    friend bool operator==(const QuestApp&, const QuestApp&) = default;
};

// Each a complete URL or a path under the CDN, as sent.
struct QuestAssets {
    std::optional<std::string> hero;
    std::optional<std::string> logotype_dark;
    std::optional<std::string> game_tile_dark;
    DISCORD_MODEL_READERS(QuestAssets);
    friend bool operator==(const QuestAssets&, const QuestAssets&) = default;
};

struct QuestMessages {
    std::string quest_name;
    std::string game_title;
    std::string game_publisher;
    DISCORD_MODEL_READERS(QuestMessages);
    friend bool operator==(const QuestMessages&, const QuestMessages&) = default;
};

struct QuestVideoAsset {
    std::string url;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    DISCORD_MODEL_READERS(QuestVideoAsset);
    friend bool operator==(const QuestVideoAsset&, const QuestVideoAsset&) = default;
};

struct QuestTaskAssets {
    std::optional<QuestVideoAsset> video;
    std::optional<QuestVideoAsset> video_low_res;
    DISCORD_MODEL_READERS(QuestTaskAssets);
    friend bool operator==(const QuestTaskAssets&, const QuestTaskAssets&) = default;
};

struct QuestTask {
    std::string type;
    std::uint64_t target = 0;
    std::optional<QuestTaskAssets> assets;
    DISCORD_MODEL_READERS(QuestTask);
    DISCORD_MODEL_MAP_READERS(QuestTask);
    friend bool operator==(const QuestTask&, const QuestTask&) = default;
};

struct QuestTasks {
    std::unordered_map<std::string, QuestTask> tasks;  // by the service's task name
    std::string join_operator;
    DISCORD_MODEL_READERS(QuestTasks);
    friend bool operator==(const QuestTasks&, const QuestTasks&) = default;
};

struct QuestRewardMessages {
    std::string name;
    std::string name_with_article;
    DISCORD_MODEL_READERS(QuestRewardMessages);
    friend bool operator==(const QuestRewardMessages&, const QuestRewardMessages&) = default;
};

struct QuestReward {
    std::uint8_t type = 0;
    std::optional<Id> sku_id;
    std::optional<std::string> asset;
    QuestRewardMessages messages;
    std::optional<std::uint64_t> orb_quantity;
    std::optional<std::uint64_t> premium_orb_quantity;
    DISCORD_MODEL_READERS(QuestReward);
    friend bool operator==(const QuestReward&, const QuestReward&) = default;
};

struct QuestRewards {
    std::vector<QuestReward> rewards;
    std::optional<std::string> rewards_expire_at;
    DISCORD_MODEL_READERS(QuestRewards);
    friend bool operator==(const QuestRewards&, const QuestRewards&) = default;
};

struct QuestCta {
    std::optional<std::string> link;
    std::optional<std::string> button_label;
    DISCORD_MODEL_READERS(QuestCta);
    friend bool operator==(const QuestCta&, const QuestCta&) = default;
};

struct QuestConfig {
    std::string starts_at;
    std::string expires_at;
    QuestApp application;
    QuestAssets assets;
    QuestMessages messages;
    std::optional<QuestTasks> task_config_v2;
    QuestRewards rewards_config;
    std::optional<QuestCta> cta_config;
    DISCORD_MODEL_READERS(QuestConfig);
    friend bool operator==(const QuestConfig&, const QuestConfig&) = default;
};

struct QuestProgress {
    double value = 0.0;  // for timed tasks, seconds
    DISCORD_MODEL_READERS(QuestProgress);
    DISCORD_MODEL_MAP_READERS(QuestProgress);
    friend bool operator==(const QuestProgress&, const QuestProgress&) = default;
};

struct QuestUserStatus {
    std::optional<std::string> enrolled_at;
    std::optional<std::string> completed_at;
    std::optional<std::string> claimed_at;
    std::unordered_map<std::string, QuestProgress> progress;  // by task name
    DISCORD_MODEL_READERS(QuestUserStatus);
    friend bool operator==(const QuestUserStatus&, const QuestUserStatus&) = default;
};

struct Quest {
    Id id;
    QuestConfig config;
    std::optional<QuestUserStatus> user_status;
    std::optional<std::string> traffic_metadata_sealed;
    DISCORD_MODEL_READERS(Quest);
    friend bool operator==(const Quest&, const Quest&) = default;
};

struct QuestList {
    std::vector<Quest> quests;
    DISCORD_MODEL_READERS(QuestList);
    friend bool operator==(const QuestList&, const QuestList&) = default;
};

struct Money {
    std::uint64_t amount = 0;  // minor units
    std::string currency;
    std::uint32_t exponent = 0;  // decimal places
    DISCORD_MODEL_READERS(Money);
    friend bool operator==(const Money&, const Money&) = default;
};

struct CountryPrices {
    std::string country_code;
    std::vector<Money> prices;
    DISCORD_MODEL_READERS(CountryPrices);
    friend bool operator==(const CountryPrices&, const CountryPrices&) = default;
};

struct ShopPrice {
    CountryPrices country_prices;
    DISCORD_MODEL_READERS(ShopPrice);
    DISCORD_MODEL_MAP_READERS(ShopPrice);
    friend bool operator==(const ShopPrice&, const ShopPrice&) = default;
};

struct ShopItem {
    std::uint8_t type = 0;
    Id sku_id;
    std::optional<std::string> asset;
    std::optional<std::string> label;
    std::optional<std::string> thumbnailPreviewSrc;  // the service's mixed-case key
    DISCORD_MODEL_READERS(ShopItem);
    friend bool operator==(const ShopItem&, const ShopItem&) = default;
};

struct ShopProduct {
    Id sku_id;
    std::string name;
    std::string summary;
    std::uint32_t type = 0;
    std::vector<ShopItem> items;
    std::unordered_map<std::string, ShopPrice> prices;
    DISCORD_MODEL_READERS(ShopProduct);
    friend bool operator==(const ShopProduct&, const ShopProduct&) = default;
};

struct ShopCategory {
    Id sku_id;
    std::string name;
    std::string summary;
    std::optional<std::string> hero_banner_url;
    std::optional<std::string> hero_logo_url;
    std::optional<std::string> catalog_banner_url;
    std::vector<ShopProduct> products;
    DISCORD_MODEL_READERS(ShopCategory);
    friend bool operator==(const ShopCategory&, const ShopCategory&) = default;
};

struct Shop {
    std::vector<ShopCategory> categories;
    DISCORD_MODEL_READERS(Shop);
    friend bool operator==(const Shop&, const Shop&) = default;
};

struct SubscriptionItem {
    Id plan_id;
    std::uint32_t quantity = 0;
    DISCORD_MODEL_READERS(SubscriptionItem);
    friend bool operator==(const SubscriptionItem&, const SubscriptionItem&) = default;
};

struct Subscription {
    Id id;
    std::uint8_t type = 0;
    std::uint8_t status = 0;  // 3, like a present canceled_at, means it ends
    std::optional<std::string> current_period_start;
    std::optional<std::string> current_period_end;
    std::optional<std::string> canceled_at;
    std::optional<std::string> created_at;
    std::vector<SubscriptionItem> items;
    DISCORD_MODEL_READERS(Subscription);
    friend bool operator==(const Subscription&, const Subscription&) = default;
};

}  // namespace discord::commerce
