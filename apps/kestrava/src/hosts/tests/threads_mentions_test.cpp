#include <gtest/gtest.h>

#include "hosts/bot_form_files.hpp"
#include "hosts/threads_mentions.hpp"

namespace kestrava::hosts {
namespace {

using discord::model::Channel;
using discord::model::ChannelType;
using discord::model::Id;
using discord::model::Message;

Channel channel(std::uint64_t id, ChannelType type, std::optional<std::uint64_t> parent, std::string name) {
    Channel c;
    c.id = Id(id);
    c.type = type;
    c.guild_id = Id(1);
    if (parent) c.parent_id = Id(*parent);
    c.name = std::move(name);
    return c;
}

TEST(ThreadsPopup, ListsArchivedAndActiveThreadsOfTheChannelNewestFirst) {
    Store store;
    Channel archived = channel(30, ChannelType::public_thread, 10, "old plans");
    archived.thread_metadata.emplace();
    archived.thread_metadata->archived = true;
    for (Channel c : {channel(10, ChannelType::guild_text, std::nullopt, "general"),
                      channel(40, ChannelType::private_thread, 10, "secret"), archived,
                      channel(50, ChannelType::unnamed_thread, 10, "odd kind"),
                      channel(60, ChannelType::public_thread, 11, "elsewhere"),
                      channel(70, ChannelType::guild_text, 10, "not a thread")})
        store.channels.emplace(c.id, c);
    EXPECT_EQ(thread_rows(store, Id(10)),
              (std::vector<ThreadRow>{{Id(50), "odd kind"}, {Id(40), "secret"}, {Id(30), "old plans"}}));
    EXPECT_TRUE(thread_rows(store, Id(99)).empty());
}

TEST(MentionsInbox, GroupsOnlyJoinNeighboursOfOneChannel) {
    const auto in = [](std::uint64_t channel) {
        Message m;
        m.channel_id = Id(channel);
        return m;
    };
    const std::vector<Message> mentions = {in(1), in(1), in(2), in(1)};
    EXPECT_EQ(mention_groups(mentions),
              (std::vector<MentionGroup>{{Id(1), 0, 2}, {Id(2), 2, 3}, {Id(1), 3, 4}}));
    EXPECT_TRUE(mention_groups({}).empty());
}

content::FileUploadField file_field(std::uint32_t max, std::vector<std::string> files) {
    content::FileUploadField field;
    field.max_files = max;
    field.files = std::move(files);
    return field;
}

TEST(BotFormFiles, DropsGoToTheFirstFileFieldWithRoom) {
    content::ApplicationModal form;
    form.id = "form-1";
    form.fields = {content::TextInputField{}, file_field(1, {"/full.png"}), file_field(3, {})};
    EXPECT_EQ(form_drop_field(form), 2u);
    EXPECT_TRUE(take_dropped_files(form, {"/a.png", "/b.png"}));
    EXPECT_EQ(std::get<content::FileUploadField>(form.fields[2]).files, (std::vector<std::string>{"/a.png", "/b.png"}));
    EXPECT_EQ(std::get<content::FileUploadField>(form.fields[1]).files, (std::vector<std::string>{"/full.png"}));

    form.submission_nonce = "5";
    EXPECT_FALSE(take_dropped_files(form, {"/c.png"})) << "nothing joins a form being submitted";
    EXPECT_EQ(std::get<content::FileUploadField>(form.fields[2]).files.size(), 2u);

    content::ApplicationModal no_room;
    no_room.fields = {file_field(1, {"/x.png"})};
    EXPECT_FALSE(form_drop_field(no_room));
    EXPECT_FALSE(take_dropped_files(no_room, {"/c.png"}));
}

TEST(BotFormFiles, TheChoosersAnswerJoinsItsOwnFormAndField) {
    content::ApplicationModal form;
    form.id = "form-1";
    form.fields = {content::TextInputField{}, file_field(2, {})};
    add_chosen_files(form, {.form_id = "form-0", .field = 1, .paths = {"/old.png"}});
    add_chosen_files(form, {.form_id = "form-1", .field = 0, .paths = {"/text.png"}});
    add_chosen_files(form, {.form_id = "form-1", .field = 9, .paths = {"/nowhere.png"}});
    add_chosen_files(form, {.form_id = "form-1", .field = 1, .paths = {}});
    EXPECT_TRUE(std::get<content::FileUploadField>(form.fields[1]).files.empty());
    add_chosen_files(form, {.form_id = "form-1", .field = 1, .paths = {"/a.png"}});
    EXPECT_EQ(std::get<content::FileUploadField>(form.fields[1]).files, (std::vector<std::string>{"/a.png"}));
}

}  // namespace
TEST(MentionsInbox, CardsKnowWhereTheirMentionsCameFrom) {
    Store store;
    discord::model::Guild guild;
    guild.id = Id(5);
    guild.name = "Crab Club";
    guild.icon = "abc";
    store.guilds.emplace(guild.id, guild);
    discord::model::Channel general;
    general.id = Id(12);
    general.guild_id = Id(5);
    general.name = "general";
    store.channels.emplace(general.id, general);
    discord::model::Channel dm;
    dm.id = Id(30);
    dm.type = discord::model::ChannelType::dm;
    dm.recipients.emplace_back();
    dm.recipients.back().id = Id(1002);
    dm.recipients.back().username = "ann";
    dm.recipients.back().avatar = "f00";
    store.channels.emplace(dm.id, dm);
    const auto in = [](std::uint64_t channel, std::optional<std::uint64_t> server = std::nullopt) {
        Message m;
        m.channel_id = Id(channel);
        if (server) m.guild_id = Id(*server);
        return m;
    };

    const MentionPlace server_card = mention_place(store, in(12));
    EXPECT_TRUE(server_card.known && server_card.server_card);
    EXPECT_EQ(server_card.title, "general");
    EXPECT_EQ(server_card.subtitle, "Crab Club");
    EXPECT_EQ(server_card.icon_url, "https://cdn.discordapp.com/icons/5/abc.png?size=64");
    EXPECT_EQ(server_card.letter, "C");

    const MentionPlace conversation = mention_place(store, in(30));
    EXPECT_TRUE(conversation.known);
    EXPECT_FALSE(conversation.server_card);
    EXPECT_FALSE(conversation.subtitle);
    ASSERT_TRUE(conversation.icon_url);
    EXPECT_NE(conversation.icon_url->find("/avatars/1002/f00"), std::string::npos) << *conversation.icon_url;

    const MentionPlace unknown = mention_place(store, in(77, 5));
    EXPECT_FALSE(unknown.known) << "its card ignores clicks";
    EXPECT_EQ(unknown.title, "Unknown channel");
    EXPECT_EQ(unknown.subtitle, "Crab Club") << "the message's server still names it";
}

}  // namespace kestrava::hosts
