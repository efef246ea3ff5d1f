#include "discord/model/commerce.hpp"

#include "discord/model/detail/codecs.hpp"
#include "discord/model/enum_codecs.hpp"

namespace discord::model::detail {

using namespace ::discord::commerce;

template <>
struct FieldTable<QuestApp> {
    static constexpr auto fields = std::tuple{
        field<&QuestApp::id>("id"),
        field<&QuestApp::name>("name"),
        field<&QuestApp::link>("link"),
    };
};

template <>
struct FieldTable<QuestAssets> {
    static constexpr auto fields = std::tuple{
        field<&QuestAssets::hero>("hero"),
        field<&QuestAssets::logotype_dark>("logotype_dark"),
        field<&QuestAssets::game_tile_dark>("game_tile_dark"),
    };
};

template <>
struct FieldTable<QuestMessages> {
    static constexpr auto fields = std::tuple{
        field<&QuestMessages::quest_name>("quest_name"),
        field<&QuestMessages::game_title>("game_title"),
        field<&QuestMessages::game_publisher>("game_publisher"),
    };
};

template <>
struct FieldTable<QuestVideoAsset> {
    static constexpr auto fields = std::tuple{
        field<&QuestVideoAsset::url>("url"),
        field<&QuestVideoAsset::width>("width"),
        field<&QuestVideoAsset::height>("height"),
    };
};

template <>
struct FieldTable<QuestTaskAssets> {
    static constexpr auto fields = std::tuple{
        field<&QuestTaskAssets::video>("video"),
        field<&QuestTaskAssets::video_low_res>("video_low_res"),
    };
};

template <>
struct FieldTable<QuestTask> {
    static constexpr auto fields = std::tuple{
        field<&QuestTask::type>("type"),
        field<&QuestTask::target>("target"),
        field<&QuestTask::assets>("assets"),
    };
};

template <>
struct FieldTable<QuestTasks> {
    static constexpr auto fields = std::tuple{
        field<&QuestTasks::tasks>("tasks"),
        field<&QuestTasks::join_operator>("join_operator"),
    };
};

template <>
struct FieldTable<QuestRewardMessages> {
    static constexpr auto fields = std::tuple{
        field<&QuestRewardMessages::name>("name"),
        field<&QuestRewardMessages::name_with_article>("name_with_article"),
    };
};

template <>
struct FieldTable<QuestReward> {
    static constexpr auto fields = std::tuple{
        field<&QuestReward::type>("type"),
        field<&QuestReward::sku_id>("sku_id"),
        field<&QuestReward::asset>("asset"),
        field<&QuestReward::messages>("messages"),
        field<&QuestReward::orb_quantity>("orb_quantity"),
        field<&QuestReward::premium_orb_quantity>("premium_orb_quantity"),
    };
};

template <>
struct FieldTable<QuestRewards> {
    static constexpr auto fields = std::tuple{
        field<&QuestRewards::rewards>("rewards"),
        field<&QuestRewards::rewards_expire_at>("rewards_expire_at"),
    };
};

template <>
struct FieldTable<QuestCta> {
    static constexpr auto fields = std::tuple{
        field<&QuestCta::link>("link"),
        field<&QuestCta::button_label>("button_label"),
    };
};

template <>
struct FieldTable<QuestConfig> {
    static constexpr auto fields = std::tuple{
        field<&QuestConfig::starts_at>("starts_at"),
        field<&QuestConfig::expires_at>("expires_at"),
        field<&QuestConfig::application>("application"),
        field<&QuestConfig::assets>("assets"),
        field<&QuestConfig::messages>("messages"),
        field<&QuestConfig::task_config_v2>("task_config_v2"),
        field<&QuestConfig::rewards_config>("rewards_config"),
        field<&QuestConfig::cta_config>("cta_config"),
    };
};

template <>
struct FieldTable<QuestProgress> {
    static constexpr auto fields = std::tuple{
        field<&QuestProgress::value>("value"),
    };
};

template <>
struct FieldTable<QuestUserStatus> {
    static constexpr auto fields = std::tuple{
        field<&QuestUserStatus::enrolled_at>("enrolled_at"),
        field<&QuestUserStatus::completed_at>("completed_at"),
        field<&QuestUserStatus::claimed_at>("claimed_at"),
        field<&QuestUserStatus::progress>("progress"),
    };
};

template <>
struct FieldTable<Quest> {
    static constexpr auto fields = std::tuple{
        field<&Quest::id>("id"),
        field<&Quest::config>("config"),
        field<&Quest::user_status>("user_status"),
        field<&Quest::traffic_metadata_sealed>("traffic_metadata_sealed"),
    };
};

template <>
struct FieldTable<QuestList> {
    static constexpr auto fields = std::tuple{
        field<&QuestList::quests>("quests"),
    };
};

template <>
struct FieldTable<Money> {
    static constexpr auto fields = std::tuple{
        field<&Money::amount>("amount"),
        field<&Money::currency>("currency"),
        field<&Money::exponent>("exponent"),
    };
};

template <>
struct FieldTable<CountryPrices> {
    static constexpr auto fields = std::tuple{
        field<&CountryPrices::country_code>("country_code"),
        field<&CountryPrices::prices>("prices"),
    };
};

template <>
struct FieldTable<ShopPrice> {
    static constexpr auto fields = std::tuple{
        field<&ShopPrice::country_prices>("country_prices"),
    };
};

template <>
struct FieldTable<ShopItem> {
    static constexpr auto fields = std::tuple{
        field<&ShopItem::type>("type"),
        field<&ShopItem::sku_id>("sku_id"),
        field<&ShopItem::asset>("asset"),
        field<&ShopItem::label>("label"),
        field<&ShopItem::thumbnailPreviewSrc>("thumbnailPreviewSrc"),
    };
};

template <>
struct FieldTable<ShopProduct> {
    static constexpr auto fields = std::tuple{
        field<&ShopProduct::sku_id>("sku_id"),
        field<&ShopProduct::name>("name"),
        field<&ShopProduct::summary>("summary"),
        field<&ShopProduct::type>("type"),
        field<&ShopProduct::items>("items"),
        field<&ShopProduct::prices>("prices"),
    };
};

template <>
struct FieldTable<ShopCategory> {
    static constexpr auto fields = std::tuple{
        field<&ShopCategory::sku_id>("sku_id"),
        field<&ShopCategory::name>("name"),
        field<&ShopCategory::summary>("summary"),
        field<&ShopCategory::hero_banner_url>("hero_banner_url"),
        field<&ShopCategory::hero_logo_url>("hero_logo_url"),
        field<&ShopCategory::catalog_banner_url>("catalog_banner_url"),
        field<&ShopCategory::products>("products"),
    };
};

template <>
struct FieldTable<Shop> {
    static constexpr auto fields = std::tuple{
        field<&Shop::categories>("categories"),
    };
};

template <>
struct FieldTable<SubscriptionItem> {
    static constexpr auto fields = std::tuple{
        field<&SubscriptionItem::plan_id>("plan_id"),
        field<&SubscriptionItem::quantity>("quantity"),
    };
};

template <>
struct FieldTable<Subscription> {
    static constexpr auto fields = std::tuple{
        field<&Subscription::id>("id"),
        field<&Subscription::type>("type"),
        field<&Subscription::status>("status"),
        field<&Subscription::current_period_start>("current_period_start"),
        field<&Subscription::current_period_end>("current_period_end"),
        field<&Subscription::canceled_at>("canceled_at"),
        field<&Subscription::created_at>("created_at"),
        field<&Subscription::items>("items"),
    };
};

}  // namespace discord::model::detail

DISCORD_MODEL_DEFINE_READERS(commerce, QuestApp)
DISCORD_MODEL_DEFINE_READERS(commerce, QuestAssets)
DISCORD_MODEL_DEFINE_READERS(commerce, QuestMessages)
DISCORD_MODEL_DEFINE_READERS(commerce, QuestVideoAsset)
DISCORD_MODEL_DEFINE_READERS(commerce, QuestTaskAssets)
DISCORD_MODEL_DEFINE_READERS(commerce, QuestTask)
DISCORD_MODEL_DEFINE_MAP_READERS(commerce, QuestTask)
DISCORD_MODEL_DEFINE_READERS(commerce, QuestTasks)
DISCORD_MODEL_DEFINE_READERS(commerce, QuestRewardMessages)
DISCORD_MODEL_DEFINE_READERS(commerce, QuestReward)
DISCORD_MODEL_DEFINE_READERS(commerce, QuestRewards)
DISCORD_MODEL_DEFINE_READERS(commerce, QuestCta)
DISCORD_MODEL_DEFINE_READERS(commerce, QuestConfig)
DISCORD_MODEL_DEFINE_READERS(commerce, QuestProgress)
DISCORD_MODEL_DEFINE_MAP_READERS(commerce, QuestProgress)
DISCORD_MODEL_DEFINE_READERS(commerce, QuestUserStatus)
DISCORD_MODEL_DEFINE_READERS(commerce, Quest)
DISCORD_MODEL_DEFINE_READERS(commerce, QuestList)
DISCORD_MODEL_DEFINE_READERS(commerce, Money)
DISCORD_MODEL_DEFINE_READERS(commerce, CountryPrices)
DISCORD_MODEL_DEFINE_READERS(commerce, ShopPrice)
DISCORD_MODEL_DEFINE_MAP_READERS(commerce, ShopPrice)
DISCORD_MODEL_DEFINE_READERS(commerce, ShopItem)
DISCORD_MODEL_DEFINE_READERS(commerce, ShopProduct)
DISCORD_MODEL_DEFINE_READERS(commerce, ShopCategory)
DISCORD_MODEL_DEFINE_READERS(commerce, Shop)
DISCORD_MODEL_DEFINE_READERS(commerce, SubscriptionItem)
DISCORD_MODEL_DEFINE_READERS(commerce, Subscription)
