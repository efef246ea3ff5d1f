// The boost page's readers and rules: the perk catalogue, perk states and
// Boosts in use, the activity and Boost slots, the card models and the
// dialogs' texts and outcomes.

#include <utility>

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include "pages/boost_activity.hpp"
#include "pages/boost_cards.hpp"
#include "pages/boost_dialog_views.hpp"
#include "pages/boost_dialogs.hpp"
#include "pages/boost_explainer.hpp"
#include "pages/boost_page_view.hpp"
#include "pages/boost_paint.hpp"
#include "pages/boost_model.hpp"
#include "store/services.hpp"
#include "store/store.hpp"

namespace {

namespace json = boost::json;
namespace b = kestrava::pages::boosts;
using discord::model::Id;

// Builds a listing that read_perk accepts, with a price of 3 Boosts, for the tests to spoil or
// extend. Both extras are pasted into JSON text after an existing field, so they must begin with a
// comma; extra_sku lands in the SKU's metadata and extra at the listing's top level. The id is a
// JSON value so that a case can pass a number.
json::value listing(std::string_view category, json::value id, std::string_view extra_sku = "",
                    std::string_view extra = "") {
    json::object sku = json::parse(std::string("{\"powerup_metadata\": {\"boost_price\": 3}") +
                                   std::string(extra_sku) + "}")
                           .as_object();
    sku["id"] = std::move(id);
    json::object l = json::parse(std::string("{\"summary\": \"S\"") + std::string(extra) + "}").as_object();
    l["powerup_metadata"] = json::object{{"category_type", category}};
    l["sku"] = std::move(sku);
    return l;
}

std::vector<std::string> skus_of(const std::vector<b::Perk>& perks) {
    std::vector<std::string> out;
    for (const auto& p : perks) out.push_back(p.sku_id);
    return out;
}

TEST(BoostCatalogue, ListingsReadOnlyWithTheirRequiredParts) {
    struct Case {
        json::value listing;
        bool reads;
        const char* why;
    };
    // The category must match exactly, and the SKU id must be a string. The case without SKU
    // metadata is written out in full because the helper adds that part itself.
    const Case cases[] = {
        {listing("perk", "5"), true, "perk"},
        {listing("level", "5"), true, "level"},
        {listing("Perk", "5"), false, "capital letter"},
        {listing("perks", "5"), false, "trailing s"},
        {listing("perk", 5), false, "numeric id"},
        {json::parse(R"({"powerup_metadata": {"category_type": "perk"}, "sku": {"id": "5"}})"), false, "no sku metadata"},
        {json::parse("[1]"), false, "not an object"},
    };
    for (const auto& c : cases) EXPECT_EQ(b::read_perk(c.listing).has_value(), c.reads) << c.why;
    const auto level = b::read_perk(listing("level", "5"));
    EXPECT_TRUE(level->is_level);
    // The 3 is the helper's boost_price, so this shows that the cost is read from the SKU's
    // metadata.
    EXPECT_EQ(level->cost, 3u);
}

TEST(BoostCatalogue, PicturesOnlyFromHttpsAndPricesOnlyFromIntegers) {
    // Puts the address in the listing's own metadata. The result is dereferenced unchecked, so
    // this also relies on a refused picture not refusing the whole perk.
    const auto picture = [](std::string_view url) {
        json::value l = listing("perk", "5");
        l.as_object()["powerup_metadata"].as_object()["static_image_url"] = url;
        return b::read_perk(l)->image_url;
    };
    EXPECT_FALSE(picture("http://cdn.discordapp.com/a.png"));
    // One slash short of the full prefix, so a test for "https:" alone would let it through.
    EXPECT_FALSE(picture("https:/"));
    EXPECT_EQ(picture("https://x"), "https://x");
    // The listing's own picture first, the SKU's as the fallback.
    EXPECT_EQ(b::read_perk(listing("perk", "5", R"(, "dependent_sku_id": "7")"))->requires_sku, "7");
    json::value from_sku = listing("perk", "5");
    from_sku.as_object()["sku"].as_object()["powerup_metadata"].as_object()["static_image_url"] = "https://y";
    EXPECT_EQ(b::read_perk(from_sku)->image_url, "https://y");
    // A double, a string and a negative number: each leaves the cost at 0 and the perk still
    // reads.
    for (const json::value& price : {json::value(3.0), json::value("3"), json::value(-3)}) {
        json::value l = listing("perk", "5");
        l.as_object()["sku"].as_object()["powerup_metadata"].as_object()["boost_price"] = price;
        EXPECT_EQ(b::read_perk(l)->cost, 0u) << json::serialize(price);
    }
}

TEST(BoostCatalogue, ListingsSortBySkuBytesAndPacksComeAfterTheServerTag) {
    // The packs go in as the exact reverse of the order expected below, and the Server Tag goes in
    // last, so a pass can't come from keeping the input order.
    json::array listings;
    for (const auto id : {b::sku::kFlexPack, b::sku::kPlantPack, b::sku::kPetsPack, b::sku::kCrawliesPack,
                          b::sku::kRoleStyles, b::sku::kServerTag})
        listings.push_back(listing("perk", json::string(id)));
    listings.push_back(listing("level", "12"));
    listings.push_back(listing("level", "1"));
    listings.push_back(listing("level", "2"));
    const auto catalogue = b::parse_catalogue(listings);
    ASSERT_TRUE(catalogue);
    // The ids compare as text and not as numbers, which puts "12" before "2".
    EXPECT_EQ(skus_of(catalogue->levels), (std::vector<std::string>{"1", "12", "2"}));
    const auto rows = b::arrange_catalogue(catalogue->perks);
    // Six perks become three rows, because the four packs share a single row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::get<b::Perk>(rows[0]).sku_id, b::sku::kServerTag);
    EXPECT_EQ(skus_of(std::get<b::BadgePacks>(rows[1]).packs),
              (std::vector<std::string>{std::string(b::sku::kCrawliesPack), std::string(b::sku::kPetsPack),
                                        std::string(b::sku::kPlantPack), std::string(b::sku::kFlexPack)}));
    EXPECT_EQ(std::get<b::Perk>(rows[2]).sku_id, b::sku::kRoleStyles);
}

TEST(BoostCatalogue, NothingReadableGivesNoCatalogue) {
    EXPECT_FALSE(b::parse_catalogue(json::parse(R"({"a": 1})")));
    EXPECT_FALSE(b::parse_catalogue(json::parse("[]")));
    // An array whose entries are all unreadable counts the same as an empty one: no catalogue, and
    // not a catalogue with nothing in it.
    EXPECT_FALSE(b::parse_catalogue(json::array{listing("perks", "1")}));
    // The built-in catalogue has to go through the same arrangement as a fetched one, with the
    // pack group in second place; tests further down index its rows on that basis.
    const auto built_in = b::default_catalogue();
    EXPECT_EQ(built_in.levels.size(), 3u);
    const auto rows = b::arrange_catalogue(built_in.perks);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<b::BadgePacks>(rows[1]));
}

TEST(BoostCatalogue, PackOrderAndSelection) {
    std::vector<b::Perk> perks{{.sku_id = std::string(b::sku::kFlexPack)},
                               {.sku_id = std::string(b::sku::kCrawliesPack)},
                               {.sku_id = "1"}};
    // A perk that is no pack sorts before the packs, and the packs follow their own order whatever
    // order they came in.
    std::ranges::stable_sort(perks, [](const b::Perk& x, const b::Perk& y) { return b::badge_pack_before(x.sku_id, y.sku_id); });
    EXPECT_EQ(skus_of(perks), (std::vector<std::string>{"1", std::string(b::sku::kCrawliesPack), std::string(b::sku::kFlexPack)}));
    const std::vector<b::Perk> none{{.sku_id = "1"}, {.sku_id = "2"}};
    std::size_t cursor = 0;
    EXPECT_FALSE(b::next_badge_pack(none, cursor));
    // The search moves the cursor past the last perk when it finds nothing, so calling again from
    // there finds nothing either.
    EXPECT_EQ(cursor, 2u);
    // Without the Server Tag the packs stay where the first was; the first-shown perk moves to the front.
    const std::vector<b::Perk> loose{{.sku_id = "1"}, {.sku_id = std::string(b::sku::kPetsPack)},
                                     {.sku_id = std::string(b::sku::kShownFirst)}};
    const auto rows = b::arrange_catalogue(loose);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::get<b::Perk>(rows[0]).sku_id, b::sku::kShownFirst);
    // The perk "1" is left for the middle row: it came before the pack, and moving the first-shown
    // perk to the front doesn't change that.
    EXPECT_TRUE(std::holds_alternative<b::BadgePacks>(rows[2]));
}

// The common starting point: the built-in levels and rows with nothing said about what is
// unlocked. Each test then sets the fields it is about.
b::BoostPageModel built_in_model() {
    b::BoostPageModel model;
    auto catalogue = b::default_catalogue();
    model.levels = catalogue.levels;
    model.rows = b::arrange_catalogue(catalogue.perks);
    return model;
}

discord::model::Guild guild_with(std::optional<std::uint8_t> tier, std::optional<std::uint32_t> count) {
    discord::model::Guild g;
    g.premium_tier = tier;
    g.premium_subscription_count = count;
    return g;
}

// With no tier the count decides, and the cases sit on the thresholds: 2, 7 and 14 Boosts reach
// levels 1, 2 and 3, while 1 is still level 0. A given tier wins over the count, so 30 Boosts with
// tier 1 stay at level 1, and a tier of 5 is held to 3.
TEST(BoostRules, LevelsFollowTheBoostsOrTheTier) {
    struct Case {
        std::optional<std::uint8_t> tier;
        std::uint32_t count;
        int level;
    };
    for (const auto& c : {Case{{}, 1, 0}, Case{{}, 2, 1}, Case{{}, 7, 2}, Case{{}, 14, 3}, Case{5, 0, 3}, Case{1, 30, 1}})
        EXPECT_EQ(b::guild_facts(guild_with(c.tier, c.count)).level, c.level) << c.count;
}

TEST(BoostRules, LevelStatesStandInForAMissingUnlockedList) {
    b::BoostPageModel model = built_in_model();
    // Captures the model by reference, so each call sees the changes made to it since the last
    // one. The server is at level 2 throughout.
    const auto kinds = [&] {
        std::vector<b::PerkStateKind> out;
        for (const auto& level : model.levels) out.push_back(b::perk_state(model, level, 2, false).kind);
        return out;
    };
    using K = b::PerkStateKind;
    EXPECT_EQ(kinds(), (std::vector<K>{K::active, K::active, K::locked}));
    model.unlocked_is_list = true;
    // An empty unlocked list that was received means that nothing is unlocked, while no list at
    // all falls back on the server's level. That is why the flag exists beside the map.
    EXPECT_EQ(kinds(), (std::vector<K>{K::locked, K::locked, K::locked}));
    model.unlocked[std::string(b::sku::kServerTag)] = std::nullopt;
    EXPECT_EQ(b::perk_state(model, *b::find_perk(model, b::sku::kServerTag), 2, true).kind, K::included_by_override);
    const b::Perk invite{.sku_id = std::string(b::sku::kCustomInvite)};
    model.unlocked[std::string(b::sku::kLevel3)] = 99;
    // The invite has no entry of its own in the map. At level 3 it counts as part of the level and
    // takes over the number stored with Level 3, even though the override argument is true.
    EXPECT_EQ(b::perk_state(model, invite, 3, true), (b::PerkState{K::included_in_level, 99}));
}

// The same question answered from two sources: the server's boost_features when it has them,
// otherwise the unlocked map.
TEST(BoostRules, BoostsInUse) {
    b::BoostPageModel model = built_in_model();
    auto g = guild_with({}, 7);
    g.boost_features = std::vector<std::string>{"GUILD_TAGS", "GUILD_TAGS_BADGE_PACK_FLEX"};
    EXPECT_EQ(b::boosts_in_use(model, g, 2), 15u);
    EXPECT_EQ(b::available_boosts(13, 15), 0u) << "spent beyond the total leaves none, not a wrapped count";
    EXPECT_EQ(b::available_boosts(18, 15), 3u);
    // Without boost_features: the active unlocked perks' costs; a level or an unknown SKU adds nothing.
    g.boost_features.reset();
    model.unlocked_is_list = true;
    model.unlocked = {{std::string(b::sku::kRoleStyles), std::nullopt}, {std::string(b::sku::kLevel1), std::nullopt}, {"9", std::nullopt}};
    // A level's base plus the cost of Enhanced Role Styles. The Level 1 entry and the unknown "9"
    // are in the map to show that they leave the sum alone.
    EXPECT_EQ(b::boosts_in_use(model, g, 2), 7u + 3u);
    g.features = std::vector<std::string>{"PREMIUM_TIER_3_OVERRIDE"};
    EXPECT_EQ(b::boosts_in_use(model, g, 3), 0u);  // included by the override, no level base
}

// The notice counts the Boosts in use that the lasting ones don't cover: 3 against none needs 3
// more, 3 against 2 needs 1 more, and 2 against 2 gives no notice.
TEST(BoostRules, LossNoticeNamesTheEndingPerks) {
    b::BoostPageModel model = built_in_model();
    model.unlocked_is_list = true;
    model.unlocked = {{std::string(b::sku::kRoleStyles), 20}, {std::string(b::sku::kServerTag), 10}};
    EXPECT_EQ(b::loss_notice(model, 3), "This server needs 3 more Boosts to keep these perks: Server Tag, Enhanced Role Styles");
    model.lasting_boosts = 2;
    EXPECT_EQ(b::loss_notice(model, 3), "This server needs 1 more Boost to keep these perks: Server Tag, Enhanced Role Styles");
    EXPECT_FALSE(b::loss_notice(model, 2));
    model.unlocked = {{std::string(b::sku::kRoleStyles), std::nullopt}};
    // The server is short by 7 here, but the one unlocked perk has no number with it, so nothing
    // is ending and there is nothing to name.
    EXPECT_FALSE(b::loss_notice(model, 9));
}

// A Boost of user 7; `extra` has to begin with a comma, as with listing above.
json::value subscription(std::string_view extra) { return json::parse(std::string("{\"user_id\": \"7\"") + std::string(extra) + "}"); }

TEST(BoostActivity, KindsAndDates) {
    constexpr std::int64_t now = 1'800'000'000'000;
    // The time held in the id itself. The cases expect it as the event time where no end date
    // decides the matter.
    const std::int64_t since = b::snowflake_millis(std::uint64_t{1} << 40);
    const auto iso = [](std::int64_t ms) {
        // Pads the milliseconds to three digits: 5 becomes 1005, and dropping the first character
        // leaves "005". Unpadded, ".5" would be read as half a second.
        const std::string millis = std::to_string(1000 + ms % 1000).substr(1);
        return kestrava::i18n::format_wall_time("%Y-%m-%dT%H:%M:%S", std::chrono::seconds(ms / 1000)) + "." + millis + "+00:00";
    };
    struct Case {
        std::string extra;
        std::uint8_t kind;
        std::int64_t event;
        const char* why;
    };
    const std::string id = R"(, "id": ")" + std::to_string(std::uint64_t{1} << 40) + "\"";
    // Kind 2 is an ended Boost, 1 one about to expire and 0 a running one. The window includes its
    // edge: at exactly 72 hours the Boost is expiring, and one millisecond more makes it a plain
    // one again. An expiring Boost's event is the moment the window opened, its end less 72 hours,
    // which is `now` in that case.
    const Case cases[] = {
        {id + R"(, "ended": true)", 2, since, "ended without ends_at"},
        {id + R"(, "ends_at": ")" + iso(now + b::kExpiringWindowMs) + "\"", 1, now, "exactly 72 h"},
        {id + R"(, "ends_at": ")" + iso(now + b::kExpiringWindowMs + 1) + "\"", 0, since, "72 h and 1 ms"},
        {id + R"(, "ends_at": ")" + iso(now - 5) + "\"", 2, now - 5, "ended in the past"},
        {id, 0, since, "no end"},
    };
    kestrava::Store store;
    for (const auto& c : cases) {
        // The store is empty and the subscription carries just a user id, which is why each entry
        // is expected to show the placeholder name.
        const auto activity = b::build_activity(json::array{subscription(c.extra)}, store, std::nullopt, now);
        ASSERT_EQ(activity.entries.size(), 1u) << c.why;
        EXPECT_EQ(activity.entries[0].kind, c.kind) << c.why;
        EXPECT_EQ(activity.entries[0].event_time, c.event) << c.why;
        EXPECT_EQ(activity.entries[0].user.username, "Unknown User") << c.why;
    }
}

TEST(BoostActivity, CountsLastingBoostsAndMine) {
    kestrava::Store store;
    // Five elements give three entries: the one without a user and the bare number are dropped.
    // Just user 8 counts as lasting, because an end date takes a Boost out of that count even when
    // it is as far off as 2099.
    const json::value subs = json::parse(R"([
        {"user_id": "7", "ends_at": "2099-01-01T00:00:00Z"},
        {"user": {"id": "8", "username": "eight"}},
        {"user_id": "9", "ended": true},
        {"id": "1"}, 5])");
    const auto a = b::build_activity(subs, store, Id(9), 0);
    EXPECT_EQ(a.entries.size(), 3u);
    EXPECT_EQ(a.lasting_boosts, 1u);
    EXPECT_FALSE(a.i_boost_here);  // the own Boost ended
    // The same answer seen as user 8, whose Boost has no end.
    EXPECT_TRUE(b::build_activity(subs, store, Id(8), 0).i_boost_here);
    EXPECT_EQ(a.entries[1].user.username, "eight");
}

TEST(BoostActivity, UsableSlots) {
    using namespace std::chrono;
    // This is 15 January 2027, 08:00 UTC, so the first two cooldowns below lie exactly one day
    // before and one day after it.
    const sys_time<milliseconds> now{milliseconds(1'800'000'000'000)};
    struct Case {
        const char* slot;
        bool usable;
    };
    // A slot is usable when it has a string id, no subscription and no cooldown still running. A
    // null subscription counts as none, and a cooldown that can't be read as a date doesn't block
    // the slot.
    const Case cases[] = {
        {R"({"id": "1", "premium_guild_subscription": null, "cooldown_ends_at": "2027-01-14T08:00:00Z"})", true},
        {R"({"id": "1", "cooldown_ends_at": "2027-01-16T08:00:00Z"})", false},
        {R"({"id": "1", "cooldown_ends_at": "soon"})", true},
        {R"({"id": "1", "premium_guild_subscription": {"id": "3"}})", false},
        {R"({"id": 1})", false},
        {R"([1])", false},
    };
    for (const auto& c : cases) EXPECT_EQ(b::usable_slot_id(now, json::parse(c.slot)).has_value(), c.usable) << c.slot;
    // The free slots keep the order of the answer, and the slot with a numeric id is passed over
    // without ending the list.
    EXPECT_EQ(b::free_slot_ids(json::parse(R"([{"id": "a"}, {"id": 2}, {"id": "c"}])"), now),
              (std::vector<std::string>{"a", "c"}));
}

TEST(BoostActivity, DayLabelsAndTooltips) {
    using namespace std::chrono;
    // Five minutes past midnight, so that days by the calendar and days by elapsed time give
    // different answers: 23:59 on the 6th is six minutes ago and still has to read "Yesterday".
    const kestrava::i18n::Clock utc{.zone = nullptr, .now = sys_days(2026y / 3 / 7) + hours(0) + minutes(5)};
    const auto today = b::local_today(utc);
    const auto at = [](sys_days day, int h, int m) {
        return duration_cast<milliseconds>((day + hours(h) + minutes(m)).time_since_epoch()).count();
    };
    EXPECT_EQ(b::day_label(at(2026y / 3 / 7, 0, 1), today, utc), "Today");
    EXPECT_EQ(b::day_label(at(2026y / 3 / 6, 23, 59), today, utc), "Yesterday");
    EXPECT_EQ(b::day_label(at(2026y / 3 / 5, 21, 7), today, utc), "05/03/2026");
    EXPECT_EQ(b::short_date(at(2026y / 3 / 5, 21, 7), utc), "05/03");
    // A time too large for the calendar gives an empty label instead of a made-up date.
    EXPECT_EQ(b::day_label(std::numeric_limits<std::int64_t>::max(), today, utc), "");
    // The 24-hour setting is shared by the whole process, so it is saved here and put back at the
    // end; otherwise later tests would depend on the order of running.
    const bool was = kestrava::i18n::uses_24_hour();
    kestrava::i18n::set_24_hour(false);
    EXPECT_EQ(b::full_date_time(at(2026y / 3 / 5, 21, 7), utc), "Thursday, 5 March 2026 at 09:07 pm");
    kestrava::i18n::set_24_hour(true);
    EXPECT_EQ(b::full_date_time(at(2026y / 3 / 5, 21, 7), utc), "Thursday, 5 March 2026 at 21:07");
    kestrava::i18n::set_24_hour(was);
}

TEST(BoostModel, MissingMembersAreAskedOnceInChunksOf100) {
    kestrava::Store store;
    b::BoostPageModel model{.guild = Id(1)};
    const auto booster = [](std::uint64_t id) {
        b::ActivityEntry entry;
        entry.user.id = Id(id);
        return entry;
    };
    // Ids 100 to 349. The last of them is put into the store under the same guild as the model's,
    // so 249 are missing: the second entry of 100 adds none.
    for (std::uint64_t i = 0; i < 250; ++i) model.activity.push_back(booster(100 + i));
    model.activity.push_back(booster(100));  // twice
    store.members.insert_or_assign(kestrava::GuildUser{Id(1), Id(349)}, kestrava::GuildMember{});
    auto missing = b::missing_members(model, store);
    ASSERT_EQ(missing.size(), 249u);
    // With 349 gone again all 250 are missing, which fills two chunks and leaves a last one of 50.
    store.members.erase(kestrava::GuildUser{Id(1), Id(349)});
    missing = b::missing_members(model, store);
    std::vector<std::size_t> sizes;
    for (const auto& chunk : b::member_chunks(missing)) sizes.push_back(chunk.size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 50}));
}

// The preview's name colour is the highest booster role's, through the colour saturation.
TEST(BoostModel, BoosterPreviewTakesTheBoosterRoleThroughTheSaturation) {
    kestrava::Store store;
    discord::model::Guild g;
    const b::Color32 fallback = b::Color32::from_rgb(1, 2, 3);
    store.me.emplace();
    store.me->id = Id(5);
    store.me->username = "ana";
    EXPECT_FALSE(b::booster_preview(store, g, Id(1), fallback, false)) << "no booster role";
    // Setting `tags` is what marks the role as the boosters' one.
    const auto role = [](std::uint32_t colour, std::int32_t position, bool boosters) {
        discord::model::Role r;
        r.color = colour;
        r.position = position;
        if (boosters) r.tags = true;
        return r;
    };
    // The green role stands highest but is not a booster role, so it must be passed over; of the
    // two that are, position 4 beats position 1.
    g.roles = {role(0x00FF00, 9, false), role(0xFF8000, 4, true), role(0x0000FF, 1, true)};
    auto preview = b::booster_preview(store, g, Id(1), fallback, false);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->name, "ana");
    EXPECT_EQ(preview->colour, b::Color32::from_rgb(0xFF, 0x80, 0x00));
    kestrava::store::set_color_saturation(0.5f);
    preview = b::booster_preview(store, g, Id(1), fallback, false);
    // The saturation is global state, so it goes back to 1 right after the call, before an
    // expectation can end the test early.
    kestrava::store::set_color_saturation(1.0f);
    // grey = 0.299 * 255 + 0.587 * 128 = 151.4: halfway there is 203, 140, 76.
    EXPECT_EQ(preview->colour, b::Color32::from_rgb(203, 140, 76));
    g.roles[1].color = 0;
    // A colour of 0 means that the role has none. The preview then takes the fallback and doesn't
    // move on to the blue booster role below it.
    EXPECT_EQ(b::booster_preview(store, g, Id(1), fallback, false)->colour, fallback);
    EXPECT_FALSE(b::booster_preview(store, g, Id(1), fallback, true)) << "already boosting";
}

TEST(BoostCards, PriceTextsAndButtons) {
    const kestrava::i18n::Clock utc{};
    b::BoostPageModel model = built_in_model();
    model.unlocked_is_list = true;
    struct Case {
        std::vector<std::uint32_t> prices;
        const char* text;
    };
    // A single price makes a plain perk row, several make a pack group. Different prices in a
    // group show the lowest with a plus, and 0 takes the plural.
    for (const auto& c : {Case{{1}, "1 Boost"}, Case{{0}, "0 Boosts"}, Case{{3, 3, 5, 5}, "3+ Boosts"}, Case{{3}, "3 Boosts"}}) {
        b::BadgePacks group;
        for (std::size_t i = 0; i < c.prices.size(); ++i)
            group.packs.push_back({.sku_id = std::string(b::sku::kBadgePacks[i]), .cost = c.prices[i]});
        std::vector<b::EntryCard> cards;
        const std::vector<b::CatalogueRow> rows{c.prices.size() == 1 ? b::CatalogueRow(group.packs[0]) : b::CatalogueRow(group)};
        b::entry_cards(rows, {.model = model, .can_manage = true, .has_guild_tags = true, .clock = utc}, cards);
        EXPECT_EQ(cards[0].cost_text, c.text);
    }
    std::vector<b::EntryCard> viewer;
    // has_guild_tags is left at its default here, which is what blocks the pack group in the
    // second row; a viewer who can't manage gets View buttons in place of the enabling ones.
    b::entry_cards(model.rows, {.model = model, .can_manage = false, .clock = utc}, viewer);
    EXPECT_EQ(std::get<b::LabelButton>(viewer[0].button).text, "View Perk");
    EXPECT_EQ(std::get<b::LabelButton>(viewer[1].button).text, "View Packs");
    EXPECT_EQ(viewer[1].blocked_reason, "You must activate the Server Tag perk first");
    // A level whose requirement is not unlocked cannot be enabled.
    std::vector<b::PerkCard> levels;
    // Three default states, one for each built-in level, with an empty unlocked list and the
    // server at level 0. Level 1 needs nothing before it and can be enabled, while Level 2 waits
    // for Level 1.
    const std::vector<b::PerkState> states(3);
    b::level_cards(model.levels, states, 0, true, model, utc, levels);
    EXPECT_TRUE(std::get<b::EnableButton>(levels[0].button).enabled);
    EXPECT_FALSE(std::get<b::EnableButton>(levels[1].button).enabled);
    EXPECT_EQ(levels[1].blocked_reason, "You need to activate Level 1 first.");
    EXPECT_EQ(levels[2].next, 2);
}

TEST(BoostDialogs, TextsAndOutcomes) {
    b::BoostPageModel model = built_in_model();
    const b::BoostGuildSummary summary{.name = "Den", .available = 4, .can_manage = true};
    // Costs one Boost more than the summary has available, which also tests the singular in the
    // sentence below.
    model.rows.emplace_back(b::Perk{.sku_id = "5", .title = "Five", .cost = 5});
    EXPECT_EQ(b::not_enough_dialog(model, summary, "5").paragraphs[0],
              "Five costs 5 Boosts and this server has 4 available. It needs 1 more Boost before Five can be enabled.");
    // With the last argument true the disabling button is dead, but Cancel keeps its way back to
    // the perk.
    const auto confirm = b::confirm_disable_dialog(model, b::sku::kRoleStyles, true);
    EXPECT_EQ(confirm.paragraphs.size(), 2u);
    EXPECT_FALSE(confirm.buttons[1].enabled);
    EXPECT_TRUE(std::holds_alternative<b::outcome::OpenDialog>(*confirm.outcomes[0]));
    // Disabling a pack takes one paragraph more than disabling Enhanced Role Styles.
    EXPECT_EQ(b::confirm_disable_dialog(model, b::sku::kPetsPack, false).paragraphs.size(), 3u);
    const b::SlotsState one{.kind = b::SlotsState::Kind::loaded, .free_slots = {"s1"}};
    const auto apply = b::apply_dialog(summary, one, false);
    EXPECT_EQ(apply.paragraphs[0], "You have 1 unused Boost. Boosting Den uses one of them.");
    // The dialog carries the id of the free slot itself, so the action doesn't need to look for
    // one again.
    EXPECT_EQ(std::get<b::outcome::ApplySlot>(*apply.outcomes[1]).slot, "s1");
    const auto level = b::level_dialog_content(model, summary, 2);
    // 14 Boosts is what the highest level takes, so the 2 passed in is an index from 0 and not the
    // level's number.
    EXPECT_EQ(level.cost, 14u);
    EXPECT_EQ(level.lines.size(), 7u);
    // An index past the last level still gives a full dialog, whereas an unknown SKU below gives
    // none.
    EXPECT_EQ(b::level_dialog_content(model, summary, 5).lines.size(), 7u);
    EXPECT_FALSE(b::perk_dialog_content(model, summary, "404"));
}

TEST(BoostDialogs, ButtonsAndConfigureTargets) {
    b::BoostPageModel model = built_in_model();
    const auto confirm = b::confirm_disable_dialog(model, b::sku::kServerTag, false);
    // Cancel is button 0 (drawn leftmost: the row is laid out from the right in reverse order) and goes back to the perk.
    const auto cancel = b::text_dialog_outcome(confirm, 0, false);
    EXPECT_FALSE(cancel.close);
    EXPECT_EQ(std::get<b::dialog::PerkDetails>(std::get<b::outcome::OpenDialog>(*cancel.action).dialog).sku, b::sku::kServerTag);
    EXPECT_TRUE(std::holds_alternative<b::outcome::Disable>(*b::text_dialog_outcome(confirm, 1, false).action));
    // The same button press as above, but with the backdrop clicked in the same frame: the dialog
    // closes and nothing is disabled.
    EXPECT_TRUE(b::text_dialog_outcome(confirm, 1, true).close);  // the backdrop wins
    const auto enabled = b::perk_enabled_dialog(model, b::sku::kRoleStyles);
    EXPECT_TRUE(b::text_dialog_outcome(enabled, 0, false).close);  // Close has no outcome
    // A badge pack has no settings of its own and leads to those of the Server Tag, while other
    // perks such as Enhanced Role Styles lead to their own.
    EXPECT_EQ(b::configure_sku(*b::find_perk(model, b::sku::kPetsPack)), b::sku::kServerTag);
    EXPECT_EQ(b::configure_sku(*b::find_perk(model, b::sku::kRoleStyles)), b::sku::kRoleStyles);
    // An index past the last emblem gives the last one, in line with the level dialog above.
    EXPECT_EQ(b::level_emblem_svg(5), b::level_emblem_svg(2));
    EXPECT_NE(b::level_emblem_svg(1), b::level_emblem_svg(2));
    EXPECT_EQ(b::perk_dialog_size({1920, 1080}).x, 850.0f);
    // The height doesn't shrink below 418, even in a window just 300 high.
    EXPECT_EQ(b::perk_dialog_size({400, 300}).y, 418.0f);
}

TEST(BoostPanels, LevelRowGridAndVisibleRows) {
    EXPECT_EQ(b::level_row_height(1200, 3), 304.0f);
    EXPECT_EQ(b::level_row_height(600, 3), 312.0f);  // the cards overflow: room for the scroll bar
    EXPECT_EQ(b::perk_columns(800), 3u);
    EXPECT_EQ(b::perk_columns(1152), 4u);
    EXPECT_EQ(b::perk_columns(519), 1u);
    // Rows are 28 high and the list starts at 100. The view begins 285 into it, and 285 / 28 =
    // 10.2, so row 10 is partly visible and is included. It ends 560 in, exactly where row 20
    // would start, so the end is 20 and that row is left out.
    const auto rows = b::visible_rows(100, 100 + 28 * 10 + 5, 100 + 28 * 20, 5000);
    EXPECT_EQ(rows.first, 10u);
    EXPECT_EQ(rows.end, 20u);
    // The view starts above the list and has room for more rows than there are, so the end is held
    // to the count of 2.
    EXPECT_EQ(b::visible_rows(0, -50, 100, 2).end, 2u);
}

TEST(BoostPaint, IconsAndButtonLooks) {
    EXPECT_FALSE(b::icon_svg("gems"));
    EXPECT_FALSE(b::icon_svg(""));
    const auto gem = b::icon_svg("gem");
    ASSERT_TRUE(gem);
    EXPECT_NE(gem->find(R"(viewBox="0 0 24 24")"), std::string::npos);
    EXPECT_NE(b::icon_svg("check")->find(R"(fill-rule="evenodd" clip-rule="evenodd")"), std::string::npos);
    // The primary button darkens to the accent's darker shade, never to blue.
    EXPECT_EQ(b::button_look(0, true, false, true).fill, (b::Color32::from_rgb(169, 69, 25)));
    EXPECT_EQ(b::button_look(0, true, true, false).fill, (b::Color32::from_rgb(0xC4, 0x51, 0x1F)));
    const auto dark = kestrava::style::Theme::from_name("dark");
    EXPECT_EQ(b::card_outline(dark, true, true), (b::Color32{88, 64, 18, 89}));
    EXPECT_EQ(b::card_outline(dark, false, false), (b::Color32{19, 18, 17, 31})) << "the hairline";
    // The raised surface differs from theme to theme, while the hairline has to come out the same
    // on all four.
    const std::pair<const char*, b::Color32> raised[] = {{"dark", b::Color32::from_rgb(0x26, 0x23, 0x1F)},
                                                         {"light", b::Color32::from_rgb(0xFF, 0xFF, 0xFF)},
                                                         {"onyx", b::Color32::from_rgb(0x0A, 0x0A, 0x0C)},
                                                         {"ash", b::Color32::from_rgb(0x39, 0x3A, 0x41)}};
    for (const auto& [name, colour] : raised) {
        const auto theme = kestrava::style::Theme::from_name(name);
        EXPECT_EQ(b::raised(theme), colour) << name;
        EXPECT_EQ(b::hairline(theme), (b::Color32{19, 18, 17, 31})) << name;
    }
    // 18 is three fifths of 30. The same share of 20 and 60 would be 12 and 36, but the icon gets
    // 16 and 24, so its size is bounded at both ends.
    EXPECT_EQ(b::close_icon_size(30), 18.0f);
    EXPECT_EQ(b::close_icon_size(20), 16.0f);
    EXPECT_EQ(b::close_icon_size(60), 24.0f);
}

// The explainer card's picture is a baseline JPEG of 686 × 386, scaled down to the card.
TEST(BoostPaint, ExplainerPictureIsABaselineJpeg) {
    const auto bytes = b::embedded::boosts_video();
    ASSERT_GT(bytes.size(), 4u);
    // FF D8 opens every JPEG stream.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    // Looks for the two bytes anywhere instead of walking the segments. That works on compressed
    // image data because JPEG puts a 00 after an FF that belongs to it.
    const auto has_marker = [&](unsigned char marker) {
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
            if (bytes[i] == 0xFF && bytes[i + 1] == marker) return true;
        return false;
    };
    // The frame marker tells the coding: C0 is baseline and C2 progressive. Saving the picture
    // again as progressive would fail both checks.
    EXPECT_TRUE(has_marker(0xC0)) << "baseline frame";
    EXPECT_FALSE(has_marker(0xC2)) << "no progressive frame";
    // A box larger than the picture gives it back at its own size, so the card's picture is scaled
    // down but not up.
    const auto full = b::explainer_pixels(5000, 5000);
    ASSERT_TRUE(full) << full.error();
    EXPECT_EQ(full->size, (std::array<std::size_t, 2>{686, 386}));
    const auto card = b::explainer_pixels(341, 192);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->size, (std::array<std::size_t, 2>{341, 192}));
    // Four bytes a pixel with no padding between the rows: 341 × 192 × 4 = 261,888.
    EXPECT_EQ(card->rgba.size(), 341u * 192u * 4u);
}

}  // namespace
