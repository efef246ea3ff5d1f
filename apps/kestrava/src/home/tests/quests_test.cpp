// The Quests page's model over fixture quests: which a tab shows and in what
// order, the grid, the card's texts and the video's start; and what opening
// a store tab asks for.
#include <gtest/gtest.h>

#include "home/quests.hpp"
#include "home/store_state.hpp"
#include "i18n/dates.hpp"
#include "ui/animation_switches.hpp"

namespace kestrava::home {
namespace {

using discord::commerce::QuestReward;
using discord::commerce::QuestTask;
using discord::commerce::QuestUserStatus;

const QuestClock kNow = *i18n::parse_rfc3339("2026-12-19T12:00:00+00:00");

Quest quest(std::uint64_t id, std::string starts = "", std::string expires = "") {
    Quest q;
    q.id = discord::model::Id(id);
    q.config.starts_at = std::move(starts);
    q.config.expires_at = std::move(expires);
    return q;
}

Quest with_status(Quest q, bool enrolled, bool completed, bool claimed = false) {
    QuestUserStatus status;
    if (enrolled) status.enrolled_at = "2026-12-01T00:00:00+00:00";
    if (completed) status.completed_at = "2026-12-02T00:00:00+00:00";
    if (claimed) status.claimed_at = "2026-12-03T00:00:00+00:00";
    q.user_status = status;
    return q;
}

Quest with_task(Quest q, std::string name, std::string type, std::uint64_t target, double done = 0) {
    QuestTask task;
    task.type = type;
    task.target = target;
    if (type == "WATCH_VIDEO") {
        discord::commerce::QuestTaskAssets assets;
        assets.video = discord::commerce::QuestVideoAsset{.url = "https://cdn.example/quest.mp4", .width = 640, .height = 360};
        task.assets = assets;
    }
    q.config.task_config_v2 = discord::commerce::QuestTasks{};
    q.config.task_config_v2->tasks.emplace(name, task);
    if (done > 0) {
        if (!q.user_status) q.user_status = QuestUserStatus{};
        q.user_status->progress[type].value = done;
    }
    return q;
}

TEST(Quests, TimesDecideAllQuestsClaimsDecideClaimed) {
    struct Case {
        Quest quest;
        bool all, claimed;
        const char* why;
    };
    const Case cases[] = {
        {quest(1, "", "2026-12-19T12:00:00+00:00"), false, false, "expiry equal to now hides"},
        {quest(2, "2026-12-19T12:00:00+00:00", ""), true, false, "start equal to now shows"},
        {quest(3, "2026-12-19T12:00:01+00:00", ""), false, false, "not started"},
        {quest(4, "soon", "never"), true, false, "unreadable times never hide"},
        {with_status(quest(5, "", "2026-01-01T00:00:00+00:00"), true, true, true), false, true, "claimed and expired"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quest_in_tab(c.quest, kAllQuests, kNow), c.all) << c.why;
        EXPECT_EQ(quest_in_tab(c.quest, kClaimedQuests, kNow), c.claimed) << c.why;
    }
}

TEST(Quests, InProgressThenNotAcceptedThenCompletedInTheServicesOrder) {
    const std::vector<Quest> quests{with_status(quest(3), true, true), quest(1), with_status(quest(2), true, false),
                                    quest(4)};  // C, A, P, B
    std::vector<std::uint64_t> order;
    for (const Quest* q : visible_quests(quests, kAllQuests, kNow)) order.push_back(q->id.get());
    EXPECT_EQ(order, (std::vector<std::uint64_t>{2, 1, 4, 3}));  // P, A, B, C
}

TEST(Quests, TwoColumnsFrom696) {
    EXPECT_EQ(quest_grid(696).columns, 2);
    EXPECT_FLOAT_EQ(quest_grid(696).card_width, 340);
    EXPECT_EQ(quest_grid(695).columns, 1);
    EXPECT_FLOAT_EQ(quest_grid(695).card_width, 695);
}

TEST(Quests, EndsInHoursCloseByElseTheLocalDate) {
    const std::pair<const char*, const char*> cases[] = {
        {"2026-12-19T13:30:00+00:00", "Ends in 1h"},   // 90 minutes ahead
        {"2026-12-21T11:59:00+00:00", "Ends in 47h"},  // 47 h 59 min
        {"2026-12-19T11:30:00+00:00", "Ends in 1h"},   // half an hour past
        {"2026-12-21T12:00:00+00:00", "Ends 21/12"},   // exactly 48 h
        {"2026-12-19T10:00:00+00:00", "Ends 19/12"},   // two hours past
    };
    for (const auto& [expires, text] : cases) EXPECT_EQ(quest_ends_text(expires, kNow, {}), text) << expires;
    // The date is the user's: 23:30 UTC is already the next day three hours east.
    EXPECT_EQ(quest_ends_text("2026-12-25T23:30:00+00:00", kNow, std::chrono::hours(3)), "Ends 26/12");
    EXPECT_EQ(quest_ends_text("", kNow, {}), std::nullopt);
}

TEST(Quests, TaskMinutesRoundUp) {
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {{0, 1}, {61, 2}, {900, 15}, {901, 16}};
    for (const auto& [seconds, minutes] : cases) EXPECT_EQ(task_minutes(seconds), minutes) << seconds;
    Quest play = with_task(quest(1), "PLAY_ON_DESKTOP", "PLAY_ON_DESKTOP", 901);
    play.config.messages.game_title = "Sky";
    EXPECT_EQ(task_text(play, "a prize"), "Play Sky for 16 minutes and win a prize.");
}

TEST(Quests, ZovarOrbsRewardShowsTheMultiplier) {
    Quest q = quest(1);
    QuestReward orbs;
    orbs.type = 4;
    orbs.orb_quantity = 500;
    orbs.premium_orb_quantity = 1000;
    orbs.messages.name_with_article = "some Orbs";
    q.config.rewards_config.rewards.push_back(orbs);

    const RewardTexts zovar = reward_texts(q, true);
    EXPECT_EQ(zovar.name, "1000 Orbs");
    EXPECT_EQ(zovar.phrase, "1000 Orbs");
    EXPECT_EQ(zovar.multiplier, "x2.0");
    const RewardTexts plain = reward_texts(q, false);
    EXPECT_EQ(plain.name, "500 Orbs");
    EXPECT_EQ(plain.phrase, "some Orbs");
    EXPECT_EQ(plain.multiplier, std::nullopt);
    q.config.rewards_config.rewards.front().premium_orb_quantity = 500;
    EXPECT_EQ(reward_texts(q, true).multiplier, std::nullopt) << "equal quantities";
}

TEST(Quests, MainButtonByState) {
    const Quest video = with_task(quest(1), "WATCH_VIDEO", "WATCH_VIDEO", 30);
    EXPECT_EQ(main_button(with_status(quest(1), true, true, true)), MainButton::claimed);
    EXPECT_EQ(main_button(with_status(quest(1), true, true)), MainButton::claim_reward);
    EXPECT_EQ(main_button(video), MainButton::watch_video);
    EXPECT_EQ(main_button(quest(1)), MainButton::accept);
    EXPECT_EQ(main_button(with_status(quest(1), true, false)), MainButton::accepted);
}

TEST(Quests, VideoResumesUnlessNearlyDone) {
    const auto at = [](double done) {
        return watch_plan(with_task(with_status(quest(1), true, false), "WATCH_VIDEO", "WATCH_VIDEO", 30, done));
    };
    EXPECT_EQ(at(28)->start, 0);
    EXPECT_EQ(at(27)->start, 27);
    const auto plan = watch_plan(with_task(quest(1), "WATCH_VIDEO", "WATCH_VIDEO", 30));
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->accept_first);
    EXPECT_EQ(plan->width, 640u);
    EXPECT_EQ(plan->height, 360u);
    EXPECT_FALSE(at(27)->accept_first);
    EXPECT_FALSE(watch_plan(quest(2))) << "no video task";
}

TEST(StoreTabs, OpeningAsksForWhatIsNotLoaded) {
    StoreState state;
    const StoreRequests shop = open_store_tab(state, kShopTab);
    EXPECT_TRUE(shop.shop);
    EXPECT_TRUE(shop.quests) << "no balance yet";
    state.shop = Loading{};
    state.orb_balance = 120;
    const StoreRequests with_balance = open_store_tab(state, kShopTab);
    EXPECT_TRUE(with_balance.shop);
    EXPECT_FALSE(with_balance.quests);
    state.shop = discord::commerce::Shop{};
    state.orb_balance.reset();
    const StoreRequests none = open_store_tab(state, kShopTab);
    EXPECT_FALSE(none.shop || none.quests || none.subscriptions);

    state.quests = std::vector<Quest>{};
    EXPECT_TRUE(open_store_tab(state, kQuestsTab).quests) << "every time";
    EXPECT_TRUE(loaded(state.quests)) << "the shown list stays";
    state.quests = Failed{"down"};
    EXPECT_TRUE(retry_store_tab(state, kQuestsTab).quests);
    EXPECT_TRUE(std::holds_alternative<Loading>(state.quests)) << "retry shows the spinner";
}

TEST(StoreTabs, ZovarFromThePremiumTypeElseAnActiveSubscription) {
    StoreLoad<std::vector<discord::commerce::Subscription>> subscriptions = Loading{};
    EXPECT_FALSE(has_zovar(std::nullopt, subscriptions));
    EXPECT_TRUE(has_zovar(2, subscriptions));
    EXPECT_FALSE(has_zovar(0, subscriptions));
    discord::commerce::Subscription active;
    active.type = 1;
    active.status = 1;
    subscriptions = std::vector{active};
    EXPECT_TRUE(has_zovar(std::nullopt, subscriptions));
}

TEST(Quests, RewardPictureVideoFrameThenAssetThenTile) {
    const auto rewarded = [](std::optional<std::string> asset, std::optional<std::string> tile) {
        Quest q = quest(7);
        QuestReward reward;
        reward.type = 1;
        reward.asset = std::move(asset);
        q.config.rewards_config.rewards.push_back(reward);
        q.config.assets.game_tile_dark = std::move(tile);
        return q;
    };
    // Asset paths go on the CDN origin as the service gives them, as the hero's do.
    const std::string origin = "https://cdn.discordapp.com/";
    EXPECT_EQ(reward_picture(rewarded("quests/7/badge.png", "tile.png")), origin + "quests/7/badge.png");
    EXPECT_EQ(reward_picture(rewarded("https://img.example/b.png", std::nullopt)), "https://img.example/b.png");
    EXPECT_EQ(reward_picture(rewarded("PLACEHOLDER", "tile.png")), origin + "tile.png");
    EXPECT_EQ(reward_picture(rewarded("PLACEHOLDER", "PLACEHOLDER")), std::nullopt);
    EXPECT_EQ(reward_picture(rewarded("spin.mp4", "tile.png")), origin + "tile.png") << "no frame yet: the tile";
    ui::animation::set_frame_source(
        [](std::string_view url, bool) { return std::optional<std::string>(std::string(url) + "#frame"); });
    EXPECT_EQ(reward_picture(rewarded("spin.mp4", "tile.png")), origin + "spin.mp4#frame");
    ui::animation::set_frame_source(nullptr);
}

}  // namespace
}  // namespace kestrava::home
