// The Accessibility, Notifications, Data & Privacy and Messaging pages'
// rules and writes, through the App's settings host.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "app/chat_panel.hpp"
#include "app/settings_host.hpp"
#include "app_harness.hpp"
#include "discord/model/activity.hpp"
#include "discord/model/guild.hpp"
#include "discord/model/user.hpp"
#include "settings/accessibility_page.hpp"
#include "settings/billing_pages.hpp"
#include "settings/host.hpp"
#include "settings/messaging_page.hpp"
#include "settings/notifications_page.hpp"
#include "settings/privacy_page.hpp"

namespace {

namespace json = boost::json;
namespace backend = kestrava::backend;
namespace settings = kestrava::settings;
using backend::HttpMethod;

class SettingsPages : public kestrava::testing::AppHarness {
public:
    void SetUp() override { start(); }
    // Each call makes a new host, so whatever a test writes through one and reads through the next
    // has to live in the app and not in the host.
    std::unique_ptr<settings::Host> host() { return kestrava::app::settings_host(*app_); }
    // Writes each request as its key, path and, if there is one, body, with spaces between. The
    // HTTP method isn't part of the line, so these checks say nothing about it.
    std::vector<std::string> sent_lines() {
        std::vector<std::string> lines;
        for (const auto& request : sent_requests())
            lines.push_back(request.key + " " + request.path + (request.body ? " " + json::serialize(*request.body) : ""));
        return lines;
    }
    // Looks for a toast with exactly this text among those still shown.
    bool toasted(std::string_view text) const {
        return std::ranges::any_of(app_->toasts(), [&](const auto& toast) { return toast.text == text; });
    }
};

TEST(AccessibilityStops, StoredValuesSelectTheirStopOrTheFallback) {
    constexpr std::array<float, 7> sizes{12, 14, 15, 16, 18, 20, 24};
    struct Case {
        float value;
        std::size_t stop;
    };
    // 14.4 goes to 14 (stop 1) and 14.6 to 15 (stop 2). 13 lies a full step from both 12 and 14,
    // and 40 is far above the last size, so both take the fallback 3 and not an end of the list.
    for (const auto& c : {Case{13.0f, 3}, Case{14.4f, 1}, Case{14.6f, 2}, Case{24, 6}, Case{40, 3}})
        EXPECT_EQ(settings::nearest_stop(sizes, c.value, 3), c.stop) << c.value;
    // Stops are tenths from 0 to 10, with halves rounded up: 0.25 gives 3 and 0.95 gives 10. Here
    // values outside the range go to its ends, so 1.7 gives 10 and -1 gives 0.
    for (const auto& c : {Case{0.25f, 3}, Case{1.7f, 10}, Case{-1, 0}, Case{0.04f, 0}, Case{0.95f, 10}})
        EXPECT_EQ(settings::saturation_stop(c.value), c.stop) << c.value;
    constexpr std::array<int, 5> toasts{5, 10, 15, 30, 60};
    // The result is the place in the list and not the number of seconds: 30 stands at place 3. 7
    // isn't in the list and takes the fallback 0.
    EXPECT_EQ(settings::exact_stop(toasts, 30, 0), 3u);
    EXPECT_EQ(settings::exact_stop(toasts, 7, 0), 0u);
}

TEST(AccessibilityStops, TheDesktopsSwitchOrThatItIsUnknown) {
    EXPECT_EQ(settings::desktop_motion_text(std::nullopt), "Your desktop doesn't share this setting");
    EXPECT_EQ(settings::desktop_motion_text(true), "Off (from your desktop)") << "animations on: reduced motion off";
    EXPECT_EQ(settings::desktop_motion_text(false), "On (from your desktop)");
}

TEST_F(SettingsPages, StickerAnimationsGoToTheAccountWithoutSyncedSettings) {
    // Files the account's settings under the key the pages read them from, as if they had just
    // been loaded.
    answer("us:settings", json::parse(R"({"animate_stickers": 1})"));
    EXPECT_EQ(settings::sticker_animation_mode(*host()), 1u);
    settings::choose_sticker_animation(*host(), 2);
    // The write goes out under a key of its own, "us:patch", and carries just the changed field,
    // so its answer can't overwrite the loaded settings under "us:settings".
    EXPECT_EQ(sent_lines(), std::vector<std::string>{R"(us:patch /users/@me/settings {"animate_stickers":2})"});
    EXPECT_EQ(settings::sticker_animation_mode(*host()), 2u) << "shown at once";
    // A negative number, a fraction and a number written as text are all refused and show the
    // first mode; the text "2" is not turned into a number.
    for (const char* stored : {R"({"animate_stickers": -1})", R"({"animate_stickers": 1.5})", R"({"animate_stickers": "2"})"}) {
        answer("us:settings", json::parse(stored));
        EXPECT_EQ(settings::sticker_animation_mode(*host()), 0u) << stored;
    }
}

// "Show emoji reactions" is the account setting the message rows follow.
TEST_F(SettingsPages, TheMessageRowsShowReactionsAsTheAccountSettingSays) {
    EXPECT_TRUE(kestrava::app::body_services(*app_).render_reactions) << "on until the account says otherwise";
    answer("us:settings", json::parse(R"({"render_reactions": false})"));
    // The services are fetched anew for each check, so the value comes from the latest answer.
    EXPECT_FALSE(kestrava::app::body_services(*app_).render_reactions);
    answer("us:settings", json::parse(R"({"render_reactions": true})"));
    EXPECT_TRUE(kestrava::app::body_services(*app_).render_reactions);
}

// "When uploaded directly to Discord" is the account setting the attachments follow.
TEST_F(SettingsPages, TheAttachmentsShowMediaAsTheAccountSettingSays) {
    // No settings have been loaded yet, so media is shown by default.
    EXPECT_TRUE(kestrava::app::body_services(*app_).inline_attachment_media);
    answer("us:settings", json::parse(R"({"inline_attachment_media": false})"));
    EXPECT_FALSE(kestrava::app::body_services(*app_).inline_attachment_media);
}

// A stored reaction setting the drop-down does not offer shows its first choice, not a blank one.
TEST(NotificationRules, TheReactionsChoice) {
    for (const auto& [stored, choice] : std::vector<std::pair<std::uint64_t, std::size_t>>{{0, 0}, {1, 1}, {2, 2}, {3, 0}, {9, 0}})
        EXPECT_EQ(settings::reaction_choice(stored), choice) << stored;
}

TEST(NotificationRules, TheInactiveTimeoutsChoice) {
    struct Case {
        const char* stored;
        std::size_t choice;
    };
    // The stored value first becomes seconds and then a choice. -5, 2.5 and the text "120" aren't
    // whole numbers that can be used, so they become 600 seconds and end at choice 5. Whole
    // numbers that match no choice still get one: 0 the first, 1000 the same as 600.
    for (const auto& c : {Case{"60", 0}, Case{"90", 1}, Case{"300", 4}, Case{"1000", 5}, Case{"-5", 5}, Case{"2.5", 5},
                          Case{"\"120\"", 5}, Case{"0", 0}}) {
        const std::uint64_t seconds = settings::afk_timeout_seconds(json::parse(c.stored));
        EXPECT_EQ(settings::afk_timeout_choice(seconds), c.choice) << c.stored;
    }
    // Nothing stored counts as 600 seconds, just like a value that can't be used.
    EXPECT_EQ(settings::afk_timeout_seconds(std::nullopt), 600u);
    EXPECT_EQ(settings::afk_timeout_seconds(json::parse("-5")), 600u);
    EXPECT_EQ(settings::afk_timeout_seconds(json::parse("2.5")), 600u);
}

TEST(NotificationRules, UnsubscribeTurnsOffOnlyMarketingThatIsOn) {
    // One marketing category is on, which is enough to build a change. It names all three
    // marketing categories, including the two the account never stored, and leaves "communication"
    // out so that it stays on.
    const auto off = settings::unsubscribe_change(json::parse(R"({"tips": true, "communication": true})").as_object());
    ASSERT_TRUE(off);
    // The change is a JSON object, wrapped in a value here so that it can be compared with parsed
    // text.
    EXPECT_EQ(json::value(*off),
              json::parse(R"({"updates_and_announcements": false, "tips": false, "recommendations_and_events": false})"));
    EXPECT_FALSE(settings::unsubscribe_change(json::parse(R"({"tips": false, "communication": true})").as_object()))
        << "no marketing e-mails: nothing to send";
}

TEST_F(SettingsPages, EmailChangesShowAtOnceAndAFailedSaveReadsThemAgain) {
    answer("us:email", json::parse(R"({"categories": {"tips": true, "social": false}})"));
    // Sends the one changed category and not the whole set, so "tips" isn't written back.
    settings::send_email_change(*host(), json::object{{"social", true}});
    EXPECT_EQ(sent_lines(), std::vector<std::string>{
                                R"(us:email-patch /users/@me/email-settings {"settings":{"categories":{"social":true}}})"});
    // The write has no answer yet, so this value was put into the shown categories when the change
    // was sent.
    const json::object* shown = settings::email_categories(*host());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->at("social"), true);

    answer("us:email-patch", std::unexpected(backend::Error::local("down")));
    // Takes the answer to the write. On a failure it shows the error and loads the settings again,
    // because the value shown since the click was never saved.
    settings::take_email_answer(*host());
    EXPECT_TRUE(toasted("Couldn't save that setting: down"));
    EXPECT_EQ(sent_lines(), std::vector<std::string>{"us:email /users/@me/email-settings"});

    // The reload brings "tips" on and the answer to a write then says off, so the check below can
    // tell which of the two is shown.
    answer("us:email", json::parse(R"({"categories": {"tips": true}})"));
    answer("us:email-patch", json::parse(R"({"categories": {"tips": false}})"));
    settings::take_email_answer(*host());
    ASSERT_TRUE(settings::email_categories(*host()));
    EXPECT_EQ(settings::email_categories(*host())->at("tips"), false) << "the service's answer replaces them";
    // This answer has no categories to show. The ones from the previous answer must stay, or the
    // page would lose its switches.
    answer("us:email-patch", json::parse(R"({"other": 1})"));
    settings::take_email_answer(*host());
    EXPECT_EQ(settings::email_categories(*host())->at("tips"), false) << "an answer without categories is dropped";
}

TEST(DataRequest, TheBodyNamesTheTickedCategoriesInOrder) {
    // The flags go by place: the second and the seventh are ticked, so the second and the seventh
    // name of the full list below are sent. Moving a flag or a name without the other would ask
    // for the wrong data.
    EXPECT_EQ(settings::data_request_body({false, true, false, false, false, false, true}),
              json::parse(R"({"backends": ["Analytics", "Zendesk"]})"));
    EXPECT_EQ(settings::data_request_body({true, true, true, true, true, true, true}),
              json::parse(R"({"backends": ["Account", "Analytics", "Activities", "Ads", "Messages", "Servers", "Zendesk"]})"));
    struct Case {
        std::array<bool, 7> ticked;
        bool demo, allowed;
    };
    // At least one tick is needed, and demo forbids the request whatever is ticked. A case written
    // as {true} ticks the first box and leaves the other six off.
    for (const auto& c : {Case{{}, false, false}, Case{{true}, false, true}, Case{{true}, true, false},
                          Case{{true, true, true, true, true, true, true}, true, false}})
        EXPECT_EQ(settings::data_request_allowed(c.ticked, c.demo), c.allowed) << c.demo;
}

TEST_F(SettingsPages, ADataRequestIsShownMadeOnlyWithATextTime) {
    // An object without the time, a time stored as a number and an answer that is no object at all
    // count as no request made, and none of them may throw.
    for (const char* stored : {R"({})", R"({"created_at": 5})", R"([])"}) {
        answer("us:harvest", json::parse(stored));
        EXPECT_EQ(settings::data_request_time(*host()), std::nullopt) << stored;
    }
    answer("us:harvest", json::parse(R"({"created_at": "2026-03-05T10:00:00+00:00"})"));
    // The time comes back as the text that was stored, neither parsed nor reformatted.
    EXPECT_EQ(settings::data_request_time(*host()), "2026-03-05T10:00:00+00:00");
}

// The stored number works backwards: 0 means that the switch is on. A missing value must therefore
// not be read as 0, or the switch would show on for an account that never stored it.
TEST(PrivacySwitches, DiscoverableContentIsOnOnlyWhenStoredAsZero) {
    EXPECT_FALSE(settings::discoverable_shown(std::nullopt)) << "absent: off";
    EXPECT_TRUE(settings::discoverable_shown(0u));
    EXPECT_FALSE(settings::discoverable_shown(1u));
}

TEST_F(SettingsPages, ProfileVisibilityFromTheAccount) {
    // 3 is shown whenever there is nothing usable: before the settings load, without the field,
    // and for a negative number or a text.
    EXPECT_EQ(settings::profile_visibility(*host()), 3u) << "not loaded";
    struct Case {
        const char* stored;
        std::uint64_t shown;
    };
    // A whole number is passed on as stored, even 5, which lies above the default; -1 and the text
    // "1" fall back to 3.
    for (const auto& c : {Case{R"({})", 3}, Case{R"({"profile_visibility": 2})", 2}, Case{R"({"profile_visibility": 5})", 5},
                          Case{R"({"profile_visibility": -1})", 3}, Case{R"({"profile_visibility": "1"})", 3}}) {
        answer("us:settings", json::parse(c.stored));
        EXPECT_EQ(settings::profile_visibility(*host()), c.shown) << c.stored;
    }
}

TEST(FriendRequestSwitches, ShownFromTheFlagsAndWrittenBack) {
    using settings::FriendSources;
    struct Case {
        std::optional<json::value> flags;
        FriendSources shown;
    };
    // The three flags are everyone, mutual friends and mutual servers. "all" turns on both mutual
    // ones unless one is stored as false, as in the fourth case. Nothing stored means all on, but
    // a stored value that is no object means all off.
    for (const auto& c : {Case{std::nullopt, {true, true, true}}, Case{json::parse(R"({"all": true})"), {true, true, true}},
                          Case{json::parse(R"({"mutual_friends": true})"), {false, true, false}},
                          Case{json::parse(R"({"all": true, "mutual_guilds": false})"), {true, true, false}},
                          Case{json::parse("[]"), {false, false, false}}})
        EXPECT_EQ(settings::friend_sources(c.flags), c.shown) << (c.flags ? json::serialize(*c.flags) : "absent");
    // Everyone turned off from {"all": true}: both mutual flags stay on, "all" goes.
    EXPECT_EQ(settings::friend_sources_value({false, true, true}, false),
              json::parse(R"({"mutual_friends": true, "mutual_guilds": true})"));
    // With the second argument true, "all" is left out although the first flag is set, and both
    // mutual flags are written as they stand.
    EXPECT_EQ(settings::friend_sources_value({true, false, true}, true),
              json::parse(R"({"mutual_friends": false, "mutual_guilds": true})"));
    // With it false, a set first flag gives "all" alone and the mutual flags are not written.
    EXPECT_EQ(settings::friend_sources_value({true, true, true}, false), json::parse(R"({"all": true})"));
}

TEST_F(SettingsPages, BlockedAndIgnoredAccountsByNameAndASecondUnblockSendsNothing) {
    namespace model = discord::model;
    auto& store = app_->store();
    // Puts a relationship straight into the store. Without names it has no user record; with an
    // empty second name the user has no global name.
    const auto relationship = [&](std::uint64_t id, model::RelationshipType type, bool ignored,
                                  std::optional<std::pair<std::string, std::string>> names) {
        model::Relationship r;
        r.id = model::Id(id);
        r.type = type;
        r.user_ignored = ignored;
        if (names) {
            model::User user;
            user.id = r.id;
            user.username = names->first;
            if (!names->second.empty()) user.global_name = names->second;
            r.user = user;
        }
        store.relationships[r.id] = r;
    };
    // The ids and names are added out of order on purpose, as the list must come out sorted by
    // shown name. Case is ignored: by plain character order "Bea" would come before "amy".
    relationship(30, model::RelationshipType::blocked, false, std::pair{"zed", "Bea"});
    relationship(10, model::RelationshipType::blocked, false, std::pair{"amy", ""});
    // This account is both blocked and ignored. It belongs to the blocked list alone and must not
    // show up again among the ignored ones.
    relationship(20, model::RelationshipType::blocked, true, std::nullopt);
    relationship(40, model::RelationshipType::friend_, true, std::pair{"cy", "Cy"});
    relationship(50, model::RelationshipType::friend_, false, std::pair{"dee", "Dee"});
    std::vector<std::string> blocked;
    // Each entry is written as primary/secondary, with "+" if it has an avatar. Without a global
    // name the username fills both places, hence "amy/amy+".
    for (const auto& entry : settings::account_entries(store, true))
        blocked.push_back(entry.primary + "/" + entry.secondary + (entry.avatar ? "+" : ""));
    EXPECT_EQ(blocked, (std::vector<std::string>{"20/", "amy/amy+", "Bea/zed+"})) << "no user record: the id, no avatar";
    const auto ignored = settings::account_entries(store, false);
    ASSERT_EQ(ignored.size(), 1u);
    EXPECT_EQ(ignored[0].primary, "Cy");

    // The two calls go through two different hosts, so the second can be stopped only by what the
    // app itself remembers of the first.
    host()->unblock(model::Id(10));
    host()->unblock(model::Id(10));
    std::vector<std::uint64_t> removed;
    // The unblock goes out as a FriendChange that removes; other commands sent in the meantime are
    // skipped.
    for (const auto& command : sent())
        if (const auto* change = std::get_if<backend::Command::FriendChange>(&command.value)) {
            EXPECT_FALSE(change->add);
            EXPECT_EQ(change->location, "Friends");
            removed.push_back(change->user_id.value);
        }
    EXPECT_EQ(removed, std::vector<std::uint64_t>{10});
}

TEST(BillingRules, PaymentStatusWords) {
    using settings::StatusTone;
    struct Case {
        const char* payment;
        std::string_view word;
        StatusTone tone;
    };
    // A refunded amount above 0 outranks status 1 and works without any status. The words with
    // \x04 carry a context before the word, as gettext keys do, so they are compared whole. One
    // literal is split after \x04 because the C of "Cancelled" is a hex digit and would be read
    // into the escape. A value that is no object gives no word.
    for (const auto& c : {Case{R"({"status": 1, "amount_refunded": 0})", "", StatusTone::none},
                          Case{R"({"status": 1, "amount_refunded": 500})", "Refunded", StatusTone::amber},
                          Case{R"({"amount_refunded": 1})", "Refunded", StatusTone::amber},
                          Case{R"({"status": 4})", "Refunded", StatusTone::amber},
                          Case{R"({"status": 0})", "a payment's status while it is being processed\x04Pending", StatusTone::muted},
                          Case{R"({"status": 2})", "Failed", StatusTone::danger},
                          Case{R"({"status": 3})", "Reversed", StatusTone::amber},
                          Case{R"({"status": 7})", "a payment's status once it was cancelled\x04" "Cancelled", StatusTone::muted}, Case{"[]", "", StatusTone::none}})
        EXPECT_EQ(settings::payment_status(json::parse(c.payment)), (settings::StatusWord{c.word, c.tone})) << c.payment;
}

TEST(BillingRules, SubscriptionTitlesAndStatus) {
    const auto both = json::parse(R"({"items": [{"plan_id": "511651880837840896", "quantity": 1},
                                                {"plan_id": "590665532894740483", "quantity": 2}]})");
    // Items are joined with " + ", and a quantity shows when it is above 1: the first item has 1
    // and gets no number, the second gets "2 ×".
    EXPECT_EQ(settings::subscription_title(both), "Zovar Monthly + 2 × Server Boost Monthly");
    // An unknown plan id gives the general title, the same as a subscription without items; the
    // missing quantity does no harm.
    EXPECT_EQ(settings::subscription_title(json::parse(R"({"items": [{"plan_id": "1"}]})")), "Subscription");
    EXPECT_EQ(settings::subscription_title(json::parse(R"({"items": []})")), "Subscription");
    using settings::StatusTone;
    struct Case {
        const char* subscription;
        std::string_view word;
        StatusTone tone;
    };
    // The status may also be a number written as text: "1" reads as 1 here, while the account
    // settings above refuse such a text.
    for (const auto& c : {Case{R"({"status": 3})", "Cancelled", StatusTone::amber},
                          Case{R"({"status": 6})", "On hold", StatusTone::amber},
                          Case{R"({"status": 0})", "Inactive", StatusTone::muted},
                          Case{R"({"status": "1"})", "Active", StatusTone::green},
                          Case{R"({"status": 2})", "Payment overdue", StatusTone::danger}})
        EXPECT_EQ(settings::subscription_status(json::parse(c.subscription)), (settings::StatusWord{c.word, c.tone}))
            << c.subscription;
}

TEST(GiftCodes, TheCodeOfATypedOrPastedText) {
    struct Case {
        const char* text;
        std::optional<std::string> code;
        bool valid;
    };
    // Spaces around the text go, then the last part between slashes is the code, so a link with a
    // slash at its end gives "Xy12" and "../redeem" gives "redeem". Taking the code doesn't judge
    // it: "a?b=c" comes out whole and is then refused by gift_code_valid. Nothing but slashes
    // gives no code.
    for (const auto& c : {Case{"  ABCD-EFGH  ", "ABCD-EFGH", true}, Case{"https://discord.gift/Xy12/", "Xy12", true},
                          Case{"Xy12", "Xy12", true}, Case{" // ", std::nullopt, false},
                          Case{"https://discord.gift/a?b=c", "a?b=c", false}, Case{"../redeem", "redeem", true},
                          Case{"ab%2F..", "ab%2F..", false}, Case{"code with space", "code with space", false}}) {
        const auto code = settings::gift_code_from_text(c.text);
        EXPECT_EQ(code, c.code) << c.text;
        // The code is looked into only if there is one; without this order a text such as " // "
        // would read an empty optional.
        EXPECT_EQ(code && settings::gift_code_valid(*code), c.valid) << c.text;
    }
}

TEST(GiftCodes, TheCardOfACheckedCode) {
    // A fixed time keeps the expiry cases from changing their result as the real date moves on.
    constexpr std::int64_t now = 1'800'000'000;  // 2027-01-15
    struct Case {
        const char* answer;
        bool used_up, expired;
    };
    // max_uses 0 means no limit, so 5 uses don't use the code up, while 1 of 1 does. "redeemed" is
    // enough by itself. The 2026 date lies before the fixed time and the 2030 one after it.
    for (const auto& c : {Case{R"({"max_uses": 1, "uses": 1})", true, false}, Case{R"({"max_uses": 0, "uses": 5})", false, false},
                          Case{R"({"redeemed": true})", true, false},
                          Case{R"({"expires_at": "2026-01-01T00:00:00+00:00"})", false, true},
                          Case{R"({"expires_at": "2030-01-01T00:00:00+00:00", "max_uses": 2, "uses": 1})", false, false}}) {
        const auto gift = settings::gift_card(json::parse(c.answer), now);
        EXPECT_EQ(gift.used_up, c.used_up) << c.answer;
        EXPECT_EQ(gift.expired, c.expired) << c.answer;
    }
    const auto named = settings::gift_card(
        json::parse(R"({"subscription_plan": {"name": "Zovar Monthly"}, "store_listing": {"sku": {"name": "A Game"}},
                        "user": {"username": "amy", "global_name": null}, "code": "Xy12"})"),
        now);
    EXPECT_EQ(named.name, "Zovar Monthly") << "the plan before the listing";
    // The global name is null, so the username stands in the line.
    EXPECT_EQ(named.sender, "From amy");
    EXPECT_EQ(named.code, "Xy12");
    // An answer without a plan, listing or user still makes a card: it gets a general name and no
    // sender line.
    EXPECT_EQ(settings::gift_card(json::parse("{}"), now).name, "A gift");
    EXPECT_EQ(settings::gift_card(json::parse("{}"), now).sender, std::nullopt);
}

TEST_F(SettingsPages, BoostSlotsByTheirServer) {
    struct Case {
        const char* slot;
        std::optional<std::uint64_t> guild;
    };
    // The id may be a number or a text with an optional "+". The whole text has to be digits, so
    // "12a" is not read as 12. 99999999999999999999 is above the largest unsigned 64-bit number,
    // about 1.8 × 10^19, and must give no server instead of a wrapped id.
    for (const auto& c : {Case{R"({"premium_guild_subscription": {"guild_id": "+123"}})", 123},
                          Case{R"({"premium_guild_subscription": {"guild_id": "123"}})", 123},
                          Case{R"({"premium_guild_subscription": {"guild_id": 77}})", 77},
                          Case{R"({"premium_guild_subscription": {"guild_id": "12a"}})", std::nullopt},
                          Case{R"({"premium_guild_subscription": {"guild_id": "-5"}})", std::nullopt},
                          Case{R"({"premium_guild_subscription": {"guild_id": "+"}})", std::nullopt},
                          Case{R"({"premium_guild_subscription": {"guild_id": "99999999999999999999"}})", std::nullopt},
                          Case{R"({"premium_guild_subscription": {"guild_id": 1.5}})", std::nullopt},
                          Case{R"({"premium_guild_subscription": null})", std::nullopt}, Case{"{}", std::nullopt}}) {
        const auto guild = settings::boost_slot_guild(json::parse(c.slot));
        // Turns the optional id into an optional number, so that it can be compared with the case
        // and printed on a failure.
        EXPECT_EQ(guild ? std::optional(guild->value) : std::nullopt, c.guild) << c.slot;
    }
    discord::model::Guild home;
    home.id = discord::model::Id(123);
    home.name = "Home base";
    // Server 123 is in the store and can be shown by name. Server 5, used below, is not, which
    // gives the title for a server one has left.
    app_->store().guilds[home.id] = home;
    constexpr std::int64_t now = 1'800'000'000;
    struct Card {
        const char* slot;
        const char* title;
        const char* status;
    };
    // The title follows from the server id and the store: an id that can't be read, such as "12a",
    // counts as an unused slot and not as an unknown server. A cooldown that has passed, or a time
    // that can't be read, leaves the slot ready. "canceled" adds its word after the status and
    // doesn't replace it.
    for (const auto& c : {Card{R"({"premium_guild_subscription": {"guild_id": "+123"}})", "Home base",
                               "Can be moved to another server"},
                          Card{R"({"premium_guild_subscription": {"guild_id": "5"}})", "A server you're no longer in",
                               "Can be moved to another server"},
                          Card{R"({"premium_guild_subscription": {"guild_id": "12a"}, "canceled": true})", "Unused Boost",
                               "Ready to use · Cancelled"},
                          Card{R"({"cooldown_ends_at": "2020-01-01T00:00:00+00:00"})", "Unused Boost", "Ready to use"},
                          Card{R"({"cooldown_ends_at": "soon"})", "Unused Boost", "Ready to use"}}) {
        const auto card = settings::boost_slot_card(json::parse(c.slot), app_->store(), now);
        EXPECT_EQ(card.title, c.title) << c.slot;
        EXPECT_EQ(card.status, c.status) << c.slot;
    }
    // This cooldown ends after the fixed time, so the slot is still waiting.
    const auto cooling = settings::boost_slot_card(json::parse(R"({"cooldown_ends_at": "2030-01-01T00:00:00+00:00"})"),
                                                   app_->store(), now);
    // Just the beginning is compared, which leaves the wording of the date open.
    EXPECT_TRUE(cooling.status.starts_with("On cooldown until ")) << cooling.status;
}

}  // namespace
