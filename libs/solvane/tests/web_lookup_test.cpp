#include "solvane/src/plugins/web_lookup.hpp"

#include <gtest/gtest.h>

#include <string>

#include "plugin_fixture.hpp"

namespace solvane::plugins {
namespace {

using discord::model::Message;

Message with_text(std::string text) {
    Message m;
    m.content = std::move(text);
    return m;
}

std::string text_of(const std::optional<ActionResult>& result) {
    if (!result) return "none";
    const auto* text = std::get_if<ActionText>(&*result);
    return text ? text->text : "remove";
}

TEST(Translate, TargetLanguage) {
    const struct {
        const char* target;
        const char* tl;
    } cases[] = {
        {"", "en"}, {"  ", "en"}, {" FR ", "fr"}, {"zh-hant", "zh-hant"}, {"pt_BR", "en"}, {"de1", "en"},
        {"abcdefghi", "en"}, {"abcd-fgh", "abcd-fgh"},
    };
    for (const auto& c : cases) {
        testing::PluginUnderTest<translate::Translate> t;
        t.set("target", std::string(c.target));
        const auto url = translate::translate_url(t.entry.settings, with_text("hi there\nyou"));
        EXPECT_EQ(url, "https://translate.google.com/?sl=auto&tl=" + std::string(c.tl) + "&op=translate&text=hi+there%0Ayou")
            << c.target;
    }
}

TEST(Translate, OffersTheRowOnlyForTextAndCutsAt4000Characters) {
    testing::PluginUnderTest<translate::Translate> t;
    EXPECT_TRUE(t.plugin.message_actions(t.context(), with_text(" \n\u3000")).empty());
    auto long_text = with_text(std::string(3999, 'a') + "éé" + std::string(1000, 'b'));
    const auto actions = t.plugin.message_actions(t.context(), long_text);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].label, "Translate");
    const auto url = text_of(t.plugin.run_message_action(t.context(), "translate", long_text));
    EXPECT_TRUE(url.ends_with("text=" + std::string(3999, 'a') + "%C3%A9")) << url.substr(url.size() - 20);
    EXPECT_EQ(text_of(t.plugin.run_message_action(t.context(), "search", long_text)), "none");
    auto blank = with_text(" ");
    EXPECT_EQ(text_of(t.plugin.run_message_action(t.context(), "translate", blank)), "none");
}

Message with_pictures(std::vector<std::pair<std::string, std::string>> files,
                      std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> embeds = {}) {
    Message m;
    for (auto& [name, url] : files) {
        discord::model::Attachment a;
        a.filename = name;
        a.url = url;
        m.attachments.push_back(std::move(a));
    }
    for (auto& [image, thumbnail] : embeds) {
        discord::model::Embed e;
        if (image) e.image = discord::model::EmbedMedia{.url = *image, .proxy_url = {}, .width = {}, .height = {}, .placeholder = {}};
        if (thumbnail) e.thumbnail = discord::model::EmbedMedia{.url = *thumbnail, .proxy_url = {}, .width = {}, .height = {}, .placeholder = {}};
        m.embeds.push_back(std::move(e));
    }
    return m;
}

TEST(ReverseImageSearch, TheFirstPictureDecides) {
    using reverse_image_search::image_url;
    EXPECT_EQ(image_url(with_pictures({{"a.txt", "https://x/a.txt"}, {"B.PNG", "https://x/b"}})), "https://x/b");
    EXPECT_EQ(image_url(with_pictures({{"a.png", "http://x/a"}, {"b.png", "https://x/b"}})), std::nullopt);
    EXPECT_EQ(image_url(with_pictures({}, {{std::nullopt, "https://t"}})), "https://t");
    EXPECT_EQ(image_url(with_pictures({}, {{"https://i", "https://t"}})), "https://i");
    EXPECT_EQ(image_url(with_pictures({}, {{std::nullopt, std::nullopt}, {"", std::nullopt}, {"https://i", {}}})),
              std::nullopt);
    EXPECT_EQ(image_url(with_pictures({{"a.txt", "https://x"}})), std::nullopt);
}

TEST(ReverseImageSearch, TheEngineNamesTheRowAndThePage) {
    testing::PluginUnderTest<reverse_image_search::ReverseImageSearch> r;
    auto m = with_pictures({{"cat.jpg", "https://cdn.example/cat.jpg?x=1&y=2"}});
    auto actions = r.plugin.message_actions(r.context(), m);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].label, "Reverse Image Search (Google Lens)");
    EXPECT_EQ(text_of(r.plugin.run_message_action(r.context(), "search", m)),
              "https://lens.google.com/uploadbyurl?url=https%3A%2F%2Fcdn.example%2Fcat.jpg%3Fx%3D1%26y%3D2");
    r.set("engine", std::string("tineye"));
    actions = r.plugin.message_actions(r.context(), m);
    EXPECT_EQ(actions[0].label, "Reverse Image Search (TinEye)");
    EXPECT_TRUE(text_of(r.plugin.run_message_action(r.context(), "search", m)).starts_with("https://tineye.com/search?url="));
    r.set("engine", std::string("Bing"));
    EXPECT_EQ(r.plugin.message_actions(r.context(), m)[0].label, "Reverse Image Search (Google Lens)");
    auto none = with_text("no picture");
    EXPECT_TRUE(r.plugin.message_actions(r.context(), none).empty());
    EXPECT_EQ(text_of(r.plugin.run_message_action(r.context(), "search", none)), "none");
}

}  // namespace
}  // namespace solvane::plugins
