// The home view's glue in App: answering a message request, the Add Friend
// answer, and the store tabs' requests and data.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/friends_home.hpp"
#include "app/store_pages.hpp"
#include "app_harness.hpp"
#include "home/home_state.hpp"
#include "home/tab_pill.hpp"
#include "i18n/i18n.hpp"

namespace {

namespace backend = kestrava::backend;
namespace home = kestrava::home;
using backend::Command;
using discord::model::Id;

// The sender's id is the channel id plus 1000, so channel 5 comes from user 1005. With the small
// ids used in these cases a user id never equals a channel id, and code that mixed up the two
// would miss its target.
discord::model::Channel request_channel(std::uint64_t id) {
    discord::model::Channel out;
    out.id = Id(id);
    out.type = discord::model::ChannelType::dm;
    out.is_message_request = true;
    discord::model::User sender;
    sender.id = Id(id + 1000);
    sender.username = "stranger";
    out.recipients.push_back(sender);
    return out;
}

class HomeView : public kestrava::testing::AppHarness {
public:
    // Toast texts are compared word for word below, so the language is set for each case, once
    // start() has run.
    HomeView() {
        start();
        kestrava::i18n::set_language("xx");
    }

    // Takes what sent() hands over and keeps the commands that hold a T, in the order they were
    // sent. sent() empties its log, so one call uses up the whole batch: a second call for another
    // type, with nothing sent in between, finds nothing. Collect one type per step, or read sent()
    // directly.
    template <typename T>
    std::vector<T> sent_of() {
        std::vector<T> out;
        for (auto& command : sent())
            if (auto* c = std::get_if<T>(&command.value)) out.push_back(std::move(*c));
        return out;
    }
    // Reading leaves the toasts in place, unlike sent_of(). A later check therefore sees the
    // toasts of earlier steps too, and expected lists have to name them all in order.
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const auto& toast : app_->toasts()) out.push_back(toast.text);
        return out;
    }
};

// Three requests are stored and 5 is the open one. The order of the answers matters: 6 while 5 is
// open, then 5 itself, then 7 while the requests page shows, so each answer starts from the place
// the one before it left.
TEST_F(HomeView, DecliningTheOpenRequestReturnsToTheRequestsPage) {
    for (std::uint64_t id : {5, 6, 7}) app_->store().channels.insert_or_assign(Id(id), request_channel(id));
    // Opening a channel may send commands of its own. The sent() call after it clears them, so
    // that the count further down covers the answers alone.
    app_->select_channel(std::nullopt, Id(5));
    (void)sent();

    kestrava::app::answer_message_request(*app_, Id(6), false);
    EXPECT_FALSE(app_->store().channels.contains(Id(6)));
    EXPECT_EQ(app_->place().channel, Id(5)) << "declining another request leaves the view alone";

    // Once the open channel is gone there is nothing left to show in its place, so the channel is
    // cleared and the requests page takes over.
    kestrava::app::answer_message_request(*app_, Id(5), false);
    EXPECT_FALSE(app_->store().channels.contains(Id(5)));
    EXPECT_FALSE(app_->place().channel);
    EXPECT_TRUE(app_->nav_panels().message_requests_page);

    // Accepting keeps the channel and clears its request flag, then opens it, which also has to
    // close the requests page left over from the step before.
    kestrava::app::answer_message_request(*app_, Id(7), true);
    EXPECT_FALSE(app_->store().channels.at(Id(7)).is_message_request);
    EXPECT_EQ(app_->place().channel, Id(7));
    EXPECT_FALSE(app_->nav_panels().message_requests_page);

    // The log was last emptied before the first answer, so it holds 6, 5 and 7 in that order. The
    // size is asserted because the indexing below depends on it.
    const auto answers = sent_of<Command::AnswerMessageRequest>();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].channel_id, Id(6));
    EXPECT_FALSE(answers[0].accept);
    EXPECT_EQ(answers[2].channel_id, Id(7));
    EXPECT_TRUE(answers[2].accept);
}

// Both answers change the store before the backend has replied, so a failure has to undo them. The
// two undo paths differ: declined channel 5 was removed and must come back whole, while accepted
// channel 6 stayed and just needs its flag again.
TEST_F(HomeView, ARefusedAnswerPutsTheRequestBack) {
    for (std::uint64_t id : {5, 6}) app_->store().channels.insert_or_assign(Id(id), request_channel(id));
    // request_channel() does not set this field, so finding 77 after the failure shows that the
    // channel came back as it was and not as a bare new one.
    app_->store().channels.at(Id(5)).last_message_id = Id(77);
    kestrava::app::answer_message_request(*app_, Id(5), false);
    kestrava::app::answer_message_request(*app_, Id(6), true);
    const auto answers = sent_of<Command::AnswerMessageRequest>();
    ASSERT_EQ(answers.size(), 2u);

    deliver({backend::Event::MessageRequestAnswerFailed{.channel_id = Id(5), .accept = false}});
    // at() throws for a missing key, so the case stops here if the channel did not come back.
    ASSERT_TRUE(app_->store().channels.contains(Id(5)));
    const auto& declined = app_->store().channels.at(Id(5));
    EXPECT_TRUE(declined.is_message_request);
    EXPECT_EQ(declined.last_message_id, Id(77));
    ASSERT_EQ(declined.recipients.size(), 1u);
    EXPECT_EQ(declined.recipients[0].username, "stranger");

    deliver({backend::Event::MessageRequestAnswerFailed{.channel_id = Id(6), .accept = true}});
    EXPECT_TRUE(app_->store().channels.at(Id(6)).is_message_request) << "the accepted one is flagged again";

    // A second failure of one answer, or one for a channel never answered here, changes nothing.
    app_->store().remove_channel(Id(5));
    // Channel 5 was just removed by hand, so a copy still held after its first failure would show
    // itself here by bringing the channel back. Channel 9 was never stored or answered, so there
    // is nothing to restore.
    deliver({backend::Event::MessageRequestAnswerFailed{.channel_id = Id(5), .accept = false}});
    deliver({backend::Event::MessageRequestAnswerFailed{.channel_id = Id(9), .accept = false}});
    EXPECT_FALSE(app_->store().channels.contains(Id(5)));
    EXPECT_FALSE(app_->store().channels.contains(Id(9)));
}

// The error is delivered first, so one typed name serves both halves: it has to survive the
// failure and then be emptied by the success. Either outcome is also told in a toast.
TEST_F(HomeView, AddFriendSuccessEmptiesTheFieldAnErrorKeepsIt) {
    app_->home().add_friend_username = "wanderer";
    deliver({backend::Event::AddFriendResult{.result = std::unexpected(backend::Error::local("Unknown user"))}});
    EXPECT_EQ(app_->home().add_friend_username, "wanderer");
    deliver({backend::Event::AddFriendResult{.result = std::string("wanderer")}});
    EXPECT_EQ(app_->home().add_friend_username, "");
    EXPECT_EQ(toasts(), (std::vector<std::string>{"Hm, didn't work: Unknown user",
                                                  "Success! Your friend request to wanderer was sent."}));
}

TEST_F(HomeView, StoreTabsAskForWhatTheyLack) {
    // Turns the commands sent since the last call into one string, a word for each in sending
    // order, so a single comparison checks kind, count and order. Other commands leave no word,
    // and each call empties the log for the next.
    const auto loads = [&] {
        std::string out;
        for (auto& command : sent()) {
            if (std::holds_alternative<Command::LoadShop>(command.value)) out += "shop ";
            if (std::holds_alternative<Command::LoadQuests>(command.value)) out += "quests ";
            if (std::holds_alternative<Command::LoadSubscriptions>(command.value)) out += "subscriptions ";
        }
        return out;
    };
    (void)sent();
    // The orb balance arrives together with the quests, as the next answer shows, so a shop opened
    // without a balance asks for the quests as well.
    kestrava::app::open_store_page(*app_, home::kShopTab);
    EXPECT_EQ(loads(), "shop quests ") << "no balance yet";
    deliver({backend::Event::QuestsLoaded{.result = std::pair(discord::commerce::QuestList{}, std::optional<std::uint64_t>(40))}});
    EXPECT_EQ(app_->home().store.orb_balance, 40u);
    // No shop answer has been delivered yet, so the shop is asked for a second time. The balance
    // of 40 is what drops the quests request.
    kestrava::app::open_store_page(*app_, home::kShopTab);
    EXPECT_EQ(loads(), "shop ") << "with a balance, the shop only";
    // An empty shop still counts as loaded. What matters is that an answer came, not that it holds
    // items.
    deliver({backend::Event::ShopLoaded{.result = discord::commerce::Shop{}}});
    kestrava::app::open_store_page(*app_, home::kShopTab);
    EXPECT_EQ(loads(), "") << "loaded";
    kestrava::app::open_store_page(*app_, home::kZovarTab);
    EXPECT_EQ(loads(), "subscriptions ");
    // Quests were already loaded further up, yet both openings ask again. This tab does not go by
    // what is held, unlike the shop.
    kestrava::app::open_store_page(*app_, home::kQuestsTab);
    kestrava::app::open_store_page(*app_, home::kQuestsTab);
    EXPECT_EQ(loads(), "quests quests ") << "every time";
    EXPECT_EQ(kestrava::app::store_tab(*app_), home::kQuestsTab);
}

// A failed load is treated by what is already there: with a list held the list stays, and the
// failed state with its retry is for a tab that has nothing to show.
TEST_F(HomeView, AFailedReloadKeepsTheQuestsAndTryAgainShowsTheSpinner) {
    discord::commerce::QuestList list;
    // One quest gives the list something to lose, so the size of 1 below tells a kept list from an
    // emptied one.
    list.quests.emplace_back().id = Id(3);
    deliver({backend::Event::QuestsLoaded{.result = std::pair(list, std::optional<std::uint64_t>())}});
    deliver({backend::Event::QuestsLoaded{.result = std::unexpected(backend::Error::local("offline"))}});
    ASSERT_TRUE(home::loaded(app_->home().store.quests));
    EXPECT_EQ(home::loaded(app_->home().store.quests)->size(), 1u);

    // The failed reload above kept its list, so the failed state has to be set by hand before the
    // retry can be tried.
    app_->home().store.quests = home::Failed{"offline"};
    (void)sent();
    kestrava::app::apply_store_page_action(*app_, home::store_action::RetryStoreTab{home::kQuestsTab});
    EXPECT_TRUE(std::holds_alternative<home::Loading>(app_->home().store.quests));
    EXPECT_EQ(sent_of<Command::LoadQuests>().size(), 1u);
}

// Watch Video accepts a quest not accepted yet (once), then says the video cannot play.
TEST_F(HomeView, WatchVideoAcceptsTheQuestAndOpensItsVideo) {
    discord::commerce::Quest quest;
    quest.id = Id(9);
    discord::commerce::QuestTask task;
    task.type = "WATCH_VIDEO";
    // This target becomes the overlay's needed value, checked as 30 below.
    task.target = 30;
    task.assets = discord::commerce::QuestTaskAssets{};
    // A closed loopback port: the player's download is refused at once, with no lookup.
    task.assets->video = discord::commerce::QuestVideoAsset{.url = "https://127.0.0.1:9/v.mp4", .width = 0, .height = 0};
    quest.config.task_config_v2 = discord::commerce::QuestTasks{};
    quest.config.task_config_v2->tasks.emplace("WATCH_VIDEO", task);
    app_->home().store.quests = std::vector{quest};
    (void)sent();
    quest.traffic_metadata_sealed = "sealed-v";
    // The store holds its own copy of the quest. A change to the local one, such as the sealed
    // text here, counts only after it is assigned again.
    app_->home().store.quests = std::vector{quest};
    // The player's worker wakes the loop as it goes; the case waits on that.
    std::mutex woken_mutex;
    std::condition_variable woken;
    // Taking the mutex before notifying means a wake cannot fall between the waiter's check and
    // its going to sleep, where it would be lost.
    app_->call().interface.wake = [&] {
        std::lock_guard lock(woken_mutex);
        woken.notify_all();
    };
    // One action has two effects here: the accept goes out with the sealed text held in the stored
    // quest, and the overlay opens without waiting for the answer.
    kestrava::app::apply_store_page_action(*app_, home::store_action::WatchQuestVideo{9});
    const auto by_video = sent_of<Command::AcceptQuest>();
    ASSERT_EQ(by_video.size(), 1u);
    EXPECT_EQ(by_video[0].quest_id, Id(9));
    EXPECT_EQ(by_video[0].traffic_metadata_sealed, "sealed-v");
    ASSERT_TRUE(app_->overlays().quest_video);
    EXPECT_EQ(app_->overlays().quest_video->quest_id, 9u);
    EXPECT_EQ(app_->overlays().quest_video->needed, 30);
    EXPECT_EQ(app_->overlays().quest_video->width, 1280) << "an asset without a size plays at 1280 × 720";
    EXPECT_TRUE(toasts().empty()) << "the overlay tells, not a toast";
    // The refused download says so in the overlay; by then its worker is done with the
    // network, so no later case's change of the environment meets it reading there.
    const auto wait_until_refused = [&] {
        // Fetched anew on each call, because watching a second time may have put another player in
        // the overlay.
        const auto state = app_->overlays().quest_video->state();
        // Runs while woken_mutex is held and takes the player's mutex inside it, so the two are
        // locked in that order here.
        const auto said = [&] {
            std::lock_guard lock(state->mutex);
            return state->error.has_value();
        };
        std::unique_lock lock(woken_mutex);
        // The 30 seconds are a limit and not a delay: wait_for checks the condition first and
        // returns at once if the error is already set.
        EXPECT_TRUE(woken.wait_for(lock, std::chrono::seconds(30), said)) << "the refused download is reported";
    };
    wait_until_refused();

    quest.user_status = discord::commerce::QuestUserStatus{};
    // The enrolment time marks the quest as accepted, which is what holds back a second accept
    // when the video is watched again.
    quest.user_status->enrolled_at = "2026-12-01T10:00:00Z";
    app_->home().store.quests = std::vector{quest};
    kestrava::app::apply_store_page_action(*app_, home::store_action::WatchQuestVideo{9});
    EXPECT_TRUE(sent_of<Command::AcceptQuest>().empty()) << "an accepted quest is not accepted again";
    wait_until_refused();

    // The plain accept takes its sealed text from the action, so "sealed" goes out and not the
    // "sealed-v" of the stored quest. It also sends its command although the quest is enrolled by
    // now.
    kestrava::app::apply_store_page_action(*app_, home::store_action::AcceptQuest{std::string("sealed"), 9});
    const auto accepted = sent_of<Command::AcceptQuest>();
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].quest_id, Id(9));
    EXPECT_EQ(accepted[0].traffic_metadata_sealed, "sealed");
}

TEST_F(HomeView, ChoosingAFriendsTabClosesTheFriendMenu) {
    app_->home().friend_menu.mode = home::FriendMenu::Mode::menu;
    // A tab choice travels as a friend action with the tab in its value. It has to close the menu
    // as well, or the menu would stay open over a tab it does not belong to.
    kestrava::app::apply_friend_action(
        *app_, kestrava::friends::FriendAction{.kind = kestrava::friends::kStoreByte, .value = home::kAddFriendTab});
    EXPECT_FALSE(app_->home().friend_menu.open());
    EXPECT_EQ(app_->friends().tab, home::kAddFriendTab);
}

// No answer is delivered during this case, so the changes stay queued and repeats can be told
// apart. Accepting 1, 1, 2, 3, 3 and removing 4 makes six calls but four commands.
TEST_F(HomeView, FriendChangesGoOnePerUserAndTheThirdTellsWhy) {
    using kestrava::friends::FriendAction;
    const auto accept = [&](std::uint64_t user) {
        kestrava::app::apply_friend_action(*app_, FriendAction{.kind = kestrava::friends::kAccept, .id = Id(user)});
    };
    (void)sent();
    accept(1);
    accept(1);  // a double click on Accept
    accept(2);
    EXPECT_TRUE(toasts().empty());
    accept(3);
    accept(3);
    kestrava::app::apply_friend_action(*app_, FriendAction{.kind = kestrava::friends::kRemove, .id = Id(4)});
    const auto changes = sent_of<Command::FriendChange>();
    ASSERT_EQ(changes.size(), 4u);
    // Users go out as 1 to 4, so the entry at index 0 is user 1. The first three are accepts and
    // the last is the removal, hence add is true below index 3.
    for (std::size_t at = 0; at < changes.size(); ++at) {
        EXPECT_EQ(changes[at].user_id, Id(at + 1));
        EXPECT_EQ(changes[at].add, at < 3);
        EXPECT_EQ(changes[at].location, "Friends");
    }
    // Two queued changes pass without a word. The third brings the toast, and neither the repeat
    // of 3 nor the removal of 4 adds another.
    EXPECT_EQ(toasts(), (std::vector<std::string>{
                            "Sending friend requests one at a time, so Discord doesn't flag your account."}))
        << "the third queued change toasts, once";
}

}  // namespace
