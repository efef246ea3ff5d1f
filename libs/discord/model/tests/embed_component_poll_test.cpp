#include <gtest/gtest.h>

#include <string>

#include "discord/model/component.hpp"
#include "discord/model/embed.hpp"
#include "discord/model/poll.hpp"
#include "read_forms.hpp"

using namespace discord::model;
using model_test::read_error;
using model_test::read_ok;

TEST(Embed, ReadingRules) {
    EXPECT_EQ(read_ok<Embed>("{}"), Embed{});
    EXPECT_EQ(read_error<Embed>(R"({"fields": null})"), "invalid type: null, expected a sequence");
    EXPECT_EQ(read_error<Embed>(R"({"fields": [{"inline": null}]})"), "invalid type: null, expected a boolean");
    EXPECT_EQ(read_ok<Embed>(R"({"image": {}})").image, EmbedMedia{});
    EXPECT_EQ(read_error<Embed>(R"({"image": "x"})"), R"(invalid type: string "x", expected struct EmbedMedia)");
    EXPECT_EQ(read_error<Embed>(R"({"image": {"url": null}})"), "invalid type: null, expected a string");
    auto author = read_ok<Embed>(R"({"author": ["n", "u"]})").author;
    EXPECT_EQ(author, (EmbedNamed{"n", "u", std::nullopt, std::nullopt}));
    auto array_form = read_ok<Embed>(R"(["rich", "Title"])");
    EXPECT_EQ(array_form.title, "Title");
    EXPECT_EQ(read_ok<Embed>(R"({"color": 0})").color, 0U);
    EXPECT_EQ(read_ok<Embed>(R"({"footer": {"placeholder": 1}, "image": {"proxy_icon_url": 2}})").footer, EmbedFooter{});
    // Fourteen elements, the eleventh being the fields list.
    const std::string elements = "[null, null, null, null, null, null, null, null, null, null, [], null, null, null]";
    EXPECT_EQ(Embed::deserialize_value_ref(model_test::parse(elements)).error().message,
              "invalid length 14, expected fewer elements in array");
}

TEST(Embed, GifUrlFromImageThenThumbnail) {
    auto gif = [](const char* json) { return read_ok<Embed>(json).gif_url(); };
    EXPECT_EQ(gif(R"({"image": {"url": "https://a/x.gif", "proxy_url": "https://p/x"}})"), "https://p/x");
    EXPECT_EQ(gif(R"({"image": {"url": "https://a/x.gif?w=1"}})"), "https://a/x.gif?w=1");
    EXPECT_EQ(gif(R"({"image": {"url": "https://a/x.gif#f"}})"), "https://a/x.gif#f");
    EXPECT_EQ(gif(R"({"image": {"url": "https://a/x.png?f=.gif"}})"), std::nullopt);
    EXPECT_EQ(gif(R"({"image": {"url": "https://a/x#.gif"}})"), std::nullopt);
    EXPECT_EQ(gif(R"({"image": {"url": "https://a/x.GIF"}})"), std::nullopt);
    EXPECT_EQ(gif(R"({"image": {"url": "https://a/x.gifv"}})"), std::nullopt);
    EXPECT_EQ(gif(R"({"image": {"url": "a.png"}, "thumbnail": {"url": "t.gif", "proxy_url": "pt"}})"), "pt");
    EXPECT_EQ(gif(R"({"image": {"url": "i.gif"}, "thumbnail": {"url": "t.gif"}})"), "i.gif");
    EXPECT_EQ(gif(R"({"video": {"url": "v.gif"}})"), std::nullopt);
    EXPECT_EQ(gif(R"({"image": {"url": ".gif"}})"), ".gif");
    EXPECT_EQ(gif(R"({"image": {"url": "gif"}})"), std::nullopt);
    EXPECT_EQ(gif(R"({"image": {"url": ""}})"), std::nullopt);
    EXPECT_EQ(gif(R"({"image": {"url": "x.gif", "proxy_url": ""}})"), "");
}

TEST(Component, ReadingRules) {
    EXPECT_EQ(read_ok<Component>("{}"), Component{});
    EXPECT_EQ(read_error<Component>(R"({"type": null})"), "invalid type: null, expected u8");
    EXPECT_EQ(read_error<Component>(R"({"type": "1"})"), R"(invalid type: string "1", expected u8)");
    EXPECT_EQ(read_ok<Component>(R"({"type": 255, "style": null})").type, 255);
    EXPECT_EQ(read_ok<Component>(R"({"divider": false})").divider, false);
    EXPECT_EQ(read_error<Component>(R"({"disabled": null})"), "invalid type: null, expected a boolean");
    EXPECT_EQ(read_error<Component>(R"({"required": "y"})"), R"(invalid type: string "y", expected a boolean)");
    EXPECT_EQ(read_error<Component>(R"({"components": [1]})"), "invalid type: integer `1`, expected struct Component");
    EXPECT_EQ(read_error<Component>(R"({"accessory": 1})"), "invalid type: integer `1`, expected struct Component");
    EXPECT_EQ(*read_ok<Component>(R"({"accessory": []})").accessory, Component{});
    EXPECT_FALSE(read_ok<Component>(R"({"accessory": null})").accessory);
    EXPECT_EQ(read_error<MediaItem>(R"([null])"), "invalid type: null, expected struct UnfurledMedia");
    EXPECT_EQ(read_error<SelectOption>(R"({"default": null})"), "invalid type: null, expected a boolean");
    EXPECT_EQ(read_ok<Component>(R"({"custom_id": ""})").custom_id, "");
}

TEST(Component, TreesTenLevelsDeepInMixedFormsReadWhole) {
    std::string tree = R"({"type": 99})";
    for (int level = 0; level < 10; ++level) {
        tree = level % 2 == 0 ? R"({"type": 1, "components": [)" + tree + "]}"
                              : "[2, null, null, null, null, null, false, null, [], [], null, " + tree + "]";
    }
    auto component = read_ok<Component>(tree);
    const Component* at = &component;
    for (int level = 9; level >= 0; --level) at = level % 2 == 0 ? &at->components.at(0) : at->accessory.get();
    EXPECT_EQ(at->type, 99);
    std::string broken = tree;
    broken.replace(broken.find("99"), 2, "-1");
    EXPECT_EQ(read_error<Component>(broken), "invalid value: integer `-1`, expected u8");
}

TEST(Poll, ReadingRules) {
    EXPECT_EQ(read_ok<Poll>("{}"), Poll{});
    EXPECT_EQ(read_ok<Poll>(R"({"results": {}})").results, PollResults{});
    EXPECT_EQ(read_error<Poll>(R"({"question": null})"), "invalid type: null, expected struct PollMedia");
    EXPECT_EQ(read_error<Poll>(R"({"answers": null})"), "invalid type: null, expected a sequence");
    EXPECT_EQ(read_error<Poll>(R"({"layout_type": 256})"), "invalid value: integer `256`, expected u8");
    EXPECT_EQ(read_error<PollAnswer>(R"({"answer_id": 4294967296})"), "invalid value: integer `4294967296`, expected u32");
    EXPECT_EQ(read_error<PollAnswerCount>(R"({"count": "3"})"), R"(invalid type: string "3", expected u32)");
}

TEST(Poll, ApplyVoteKeepsTalliesCurrent) {
    using Tally = PollAnswerCount;
    auto counts = [](const Poll& poll) { return poll.results->answer_counts; };
    Poll poll;
    poll.apply_vote(2, true, false);
    EXPECT_EQ(counts(poll), (std::vector<Tally>{{2, 1, false}}));
    EXPECT_FALSE(poll.results->is_finalized);

    Poll withdraw;
    withdraw.apply_vote(2, false, false);
    EXPECT_EQ(counts(withdraw), (std::vector<Tally>{{2, 0, false}}));
    withdraw.apply_vote(2, false, false);
    EXPECT_EQ(counts(withdraw), (std::vector<Tally>{{2, 0, false}}));

    Poll mine;
    mine.apply_vote(2, true, true);
    mine.apply_vote(2, true, true);
    EXPECT_EQ(counts(mine), (std::vector<Tally>{{2, 1, true}}));
    mine.apply_vote(2, false, true);
    EXPECT_EQ(counts(mine), (std::vector<Tally>{{2, 0, false}}));
    mine.apply_vote(2, false, true);
    EXPECT_EQ(counts(mine), (std::vector<Tally>{{2, 0, false}}));

    Poll stored = read_ok<Poll>(R"({"results": {"is_finalized": true, "answer_counts": [
        {"id": 1, "count": 5, "me_voted": false}, {"id": 3, "count": 0, "me_voted": true},
        {"id": 1, "count": 9}, {"id": 4, "count": 4294967295}]}})");
    stored.apply_vote(1, false, true);  // my vote was never counted
    stored.apply_vote(3, false, true);
    stored.apply_vote(1, true, false);  // only the first tally with the id
    stored.apply_vote(4, true, false);  // saturates
    stored.apply_vote(3, true, false);  // others never change me_voted
    EXPECT_EQ(counts(stored), (std::vector<Tally>{{1, 6, false}, {3, 1, false}, {1, 9, false}, {4, 4294967295U, false}}));
    EXPECT_TRUE(stored.results->is_finalized);
}
