#include <gtest/gtest.h>

#include "discord/http/commerce.hpp"

namespace {

using namespace discord::commerce;

Quest quest_with(std::vector<std::pair<std::string, QuestTask>> tasks) {
    Quest quest;
    QuestTasks config;
    for (auto& [name, task] : tasks) config.tasks.emplace(name, task);
    quest.config.task_config_v2 = config;
    return quest;
}

QuestTask task_of(std::string type, uint64_t target) {
    QuestTask task;
    task.type = std::move(type);
    task.target = target;
    return task;
}

TEST(Commerce, QuestTaskAndProgress) {
    Quest quest = quest_with({{"WATCH_VIDEO", task_of("WATCH_VIDEO", 10)}, {"PLAY_ON_DESKTOP", task_of("PLAY_ON_DESKTOP", 900)}});
    ASSERT_TRUE(task(quest));
    EXPECT_EQ(task(quest)->type, "PLAY_ON_DESKTOP");
    EXPECT_EQ(progress(quest), 0.0f);
    quest.user_status.emplace();
    quest.user_status->progress["PLAY_ON_DESKTOP"].value = 450;
    EXPECT_EQ(progress(quest), 0.5f);
    quest.user_status->progress["PLAY_ON_DESKTOP"].value = 1200;
    EXPECT_EQ(progress(quest), 1.0f);

    Quest odd = quest_with({{"SOMETHING_NEW", task_of("SOMETHING_NEW", 0)}});
    EXPECT_EQ(task(odd)->type, "SOMETHING_NEW");
    EXPECT_EQ(progress(odd), 0.0f);
    EXPECT_EQ(task(Quest{}), nullptr);
}

TEST(Commerce, QuestVideoAndImages) {
    QuestTask watch = task_of("WATCH_VIDEO", 30);
    watch.assets.emplace();
    watch.assets->video = QuestVideoAsset{"https://x/full.mp4"};
    watch.assets->video_low_res = QuestVideoAsset{"low.webm"};
    EXPECT_FALSE(video(quest_with({{"WATCH_VIDEO", watch}})));
    watch.assets->video_low_res = QuestVideoAsset{"quests/low.mp4"};
    auto found = video(quest_with({{"WATCH_VIDEO", watch}}));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->second, "https://cdn.discordapp.com/quests/low.mp4");

    Quest quest;
    quest.config.assets.hero = "PLACEHOLDER";
    EXPECT_EQ(hero_url(quest), std::nullopt);
    quest.config.assets.hero = "placeholder";
    EXPECT_EQ(hero_url(quest), "https://cdn.discordapp.com/placeholder");
    quest.config.assets.logotype_dark = "https://x/logo.png";
    EXPECT_EQ(logo_url(quest), "https://x/logo.png");
}

TEST(Commerce, ShopPreviews) {
    ShopItem a, b;
    a.type = b.type = 2;
    a.asset = "v1/item";
    b.asset = "v1/item/";
    EXPECT_EQ(preview(a), "https://cdn.discordapp.com/assets/collectibles/v1/item/static.png");
    EXPECT_EQ(preview(a), preview(b));
    ShopItem decoration;
    decoration.asset = "a_1";
    EXPECT_EQ(preview(decoration),
              "https://cdn.discordapp.com/avatar-decoration-presets/a_1.png?size=160&passthrough=false");
    ShopItem other;
    other.type = 7;
    EXPECT_EQ(preview(other), std::nullopt);
}

TEST(Commerce, MoneyDisplay) {
    struct Case {
        uint64_t amount;
        const char* currency;
        uint32_t exponent;
        const char* shown;
    };
    for (auto c : std::initializer_list<Case>{{499, "USD", 2, "$4.99"},
                                              {499, "uSd", 2, "$4.99"},
                                              {5, "eur", 2, "€0.05"},
                                              {1200, "discord_orb", 0, "1200 Orbs"},
                                              {1999, "brl", 2, "19.99 BRL"},
                                              {100, "jpy", 0, "¥100"},
                                              {5, "gbp", 25, "£0.000000000000000005"}}) {
        EXPECT_EQ(display(Money{c.amount, c.currency, c.exponent}), c.shown);
    }
}

}  // namespace
