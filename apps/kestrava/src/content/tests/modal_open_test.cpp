#include "content/modal_open.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "content/interaction.hpp"
#include "content/tests/fake_action_host.hpp"
#include "util/json_text.hpp"

namespace kestrava::content {
namespace {

using testing::FakeActionHost;

const char* kDispatch = R"({
  "id": "1234", "custom_id": "feedback", "title": "Feedback", "channel_id": "10", "nonce": "n1",
  "application": {"id": "800", "name": "Helper", "icon": "abc"},
  "components": [
    {"type": 1, "components": [{"type": 4, "id": 3, "custom_id": "name", "label": "Name", "style": 1,
                                "max_length": 0, "required": true}]},
    {"type": 10, "content": "Tell us more"},
    {"type": 18, "label": "Mood", "description": "Pick one",
     "component": {"type": 3, "custom_id": "mood", "options": [{"label": "Good", "value": "g", "default": true},
                                                              {"label": "Bad", "value": "b"}]}},
    {"type": 18, "label": "Details", "component": {"type": 4, "custom_id": "details", "style": 2, "max_length": 10000}},
    {"type": 18, "label": "Empty"},
    {"type": 2, "custom_id": "skipped"}
  ]})";

TEST(ModalOpen, FieldsFromTheDispatch) {
    Store store;
    const auto modal = modal_from_dispatch(store, boost::json::parse(kDispatch));
    ASSERT_TRUE(modal);
    EXPECT_EQ(modal->title, "Feedback");
    EXPECT_EQ(modal->application_name, "Helper");
    EXPECT_EQ(modal->icon_url, "https://cdn.discordapp.com/app-icons/800/abc.png?size=64");
    ASSERT_EQ(modal->fields.size(), 4u);
    const auto& name = std::get<TextInputField>(modal->fields[0]);
    EXPECT_EQ(name.header.number_id, 3u);
    EXPECT_EQ(name.max_length, 1u);
    EXPECT_TRUE(name.header.required);
    EXPECT_FALSE(name.in_label);
    EXPECT_EQ(std::get<TextDisplayField>(modal->fields[1]).text, "Tell us more");
    const auto& mood = std::get<StringSelectField>(modal->fields[2]);
    EXPECT_EQ(mood.header.description, "Pick one");
    EXPECT_EQ(mood.selected, (std::vector<std::string>{"g"}));
    const auto& details = std::get<TextInputField>(modal->fields[3]);
    EXPECT_TRUE(details.in_label);
    EXPECT_TRUE(details.paragraph);
    EXPECT_EQ(details.max_length, 4000u);

    // Without an application id nothing opens.
    EXPECT_FALSE(modal_from_dispatch(store, boost::json::parse(R"({"channel_id": "10", "application": {}})")));
}

TEST(ModalOpen, TextInputFieldsTakeTheirLimitsAndStyle) {
    struct Case {
        const char* component;
        std::uint32_t max_length;
        bool paragraph, required;
    } cases[] = {
        {R"({"max_length": 0})", 1, false, false},
        {R"({"max_length": 6000, "style": 2})", 4000, true, false},
        {R"({"style": 1, "required": true})", 4000, false, true},
        {R"({"max_length": 12, "style": 3})", 12, false, false},
    };
    for (const Case& c : cases) {
        const TextInputField field =
            text_input_field(boost::json::parse(c.component).as_object(), "Label", std::nullopt, false);
        EXPECT_EQ(field.max_length, c.max_length) << c.component;
        EXPECT_EQ(field.paragraph, c.paragraph) << c.component;
        EXPECT_EQ(field.header.required, c.required) << c.component;
    }
}

TEST(ModalOpen, TheDispatchResolvesThePressAndSubmittingPostsTheForm) {
    FakeActionHost host;
    host.store_.session_id = "sess";
    host.actions_.pending_interaction = PendingInteraction{Id{30}, "n1", "btn", host.now_};
    interaction_dispatch(host, "INTERACTION_MODAL_CREATE", boost::json::parse(kDispatch));
    EXPECT_FALSE(host.actions_.pending_interaction);
    EXPECT_FALSE(host.actions_.failed_interaction);
    ASSERT_TRUE(host.actions_.modal);

    // Incomplete: the required name is empty.
    EXPECT_FALSE(submit_modal(host));
    // Longer than the field's max length of 1: what the service would refuse.
    std::get<TextInputField>(host.actions_.modal->fields[0]).value = "Kim";
    EXPECT_FALSE(submit_modal(host));
    std::get<TextInputField>(host.actions_.modal->fields[0]).value = "K";
    ASSERT_TRUE(submit_modal(host));
    ASSERT_EQ(host.requests.size(), 1u);
    const auto& sent = host.requests[0];
    const std::string nonce = *host.actions_.modal->submission_nonce;
    EXPECT_EQ(sent.key, "interact:" + nonce);
    EXPECT_EQ(*sent.body, boost::json::parse(R"({
        "application_id": "800", "channel_id": "10", "guild_id": null, "nonce": ")" + nonce + R"(",
        "session_id": "sess", "type": 5,
        "data": {"id": "1234", "custom_id": "feedback", "components": [
            {"type": 1, "components": [{"type": 4, "custom_id": "name", "value": "K", "id": 3}]},
            {"type": 18, "component": {"type": 3, "custom_id": "mood", "values": ["g"]}},
            {"type": 18, "component": {"type": 4, "custom_id": "details", "value": ""}}]}})"));
    EXPECT_FALSE(submit_modal(host));  // one submission at a time

    // A failure keeps the form with the error; a success closes it.
    interaction_request_failed(host, sent.key);
    ASSERT_TRUE(host.actions_.modal);
    EXPECT_EQ(host.actions_.modal->error, "Something went wrong. Try again.");
    EXPECT_FALSE(host.actions_.modal->submission_nonce);
    ASSERT_TRUE(submit_modal(host));
    interaction_dispatch(host, "INTERACTION_SUCCESS",
                         boost::json::object{{"nonce", *host.actions_.modal->submission_nonce}});
    EXPECT_FALSE(host.actions_.modal);
}

// Without a gateway session the form says so itself and sends nothing; a
// submission the service never answers gives the form back after the time-out
// (not at exactly the time-out), with the reason, to close or try again.
TEST(ModalOpen, NotConnectedShowsInTheFormAndAnUnansweredSubmissionTimesOut) {
    FakeActionHost host;
    interaction_dispatch(host, "INTERACTION_MODAL_CREATE", boost::json::parse(kDispatch));
    ASSERT_TRUE(host.actions_.modal);
    auto& modal = *host.actions_.modal;
    std::get<TextInputField>(modal.fields[0]).value = "K";
    EXPECT_FALSE(submit_modal(host));
    EXPECT_EQ(modal.error, "Not connected yet, try again in a moment.");
    EXPECT_TRUE(host.toasts.empty()) << "the error stays in the form";
    EXPECT_TRUE(host.requests.empty());

    host.store_.session_id = "sess";
    ASSERT_TRUE(submit_modal(host));
    EXPECT_FALSE(modal.error) << "a new submission clears the old error";
    EXPECT_EQ(until_interaction_expires(host.actions_, host.now_), std::chrono::milliseconds(15001));
    expire_interaction(host.actions_, host.now_ + kInteractionTimeout);
    EXPECT_TRUE(modal.submission_nonce) << "exactly the time-out is not yet too long";
    expire_interaction(host.actions_, host.now_ + kInteractionTimeout + std::chrono::milliseconds(1));
    EXPECT_FALSE(modal.submission_nonce);
    EXPECT_EQ(modal.error, "The application did not respond.");
    EXPECT_EQ(until_interaction_expires(host.actions_, host.now_), std::nullopt) << "nothing waits now";
}

// A form's files still uploading are not timed out: the wait starts with the post.
TEST(ModalOpen, TheTimeOutCountsFromThePostNotFromTheUpload) {
    FakeActionHost host;
    host.store_.session_id = "sess";
    interaction_dispatch(host, "INTERACTION_MODAL_CREATE", boost::json::parse(R"({
      "id": "55", "custom_id": "report", "title": "Report", "channel_id": "10",
      "application": {"id": "800", "name": "Helper"},
      "components": [{"type": 18, "label": "Log", "component": {"type": 19, "custom_id": "log", "min_values": 1, "max_values": 1}}]})"));
    ASSERT_TRUE(host.actions_.modal);
    add_files(std::get<FileUploadField>(host.actions_.modal->fields[0]), {"/tmp/run.log"});
    ASSERT_TRUE(submit_modal(host));
    host.now_ += std::chrono::seconds(60);
    expire_interaction(host.actions_, host.now_);
    EXPECT_TRUE(host.actions_.modal->submission_nonce) << "a long upload is no time-out";
    finish_form_upload(host, boost::json::parse(R"([{"id": "0", "uploaded_filename": "up/a"}])"));
    expire_interaction(host.actions_, host.now_ + std::chrono::seconds(10));
    EXPECT_TRUE(host.actions_.modal->submission_nonce);
    expire_interaction(host.actions_, host.now_ + std::chrono::seconds(16));
    EXPECT_FALSE(host.actions_.modal->submission_nonce);
}

TEST(ModalOpen, AFormWithFilesUploadsThemFirstThenPostsWithTheirAttachments) {
    FakeActionHost host;
    host.store_.session_id = "sess";
    interaction_dispatch(host, "INTERACTION_MODAL_CREATE", boost::json::parse(R"({
      "id": "55", "custom_id": "report", "title": "Report", "channel_id": "10",
      "application": {"id": "800", "name": "Helper"},
      "components": [
        {"type": 18, "label": "Screens", "component": {"type": 19, "custom_id": "shots", "min_values": 1, "max_values": 2}},
        {"type": 18, "label": "Log", "component": {"type": 19, "custom_id": "log", "min_values": 1, "max_values": 1}}
      ]})"));
    ASSERT_TRUE(host.actions_.modal);
    auto& fields = host.actions_.modal->fields;
    add_files(std::get<FileUploadField>(fields[0]), {"/tmp/a.png", "/tmp/b.png"});
    add_files(std::get<FileUploadField>(fields[1]), {"/tmp/run.log"});
    ASSERT_EQ(fields.size(), 2u);

    ASSERT_TRUE(submit_modal(host));
    EXPECT_TRUE(host.requests.empty()) << "nothing is posted before the upload";
    ASSERT_EQ(host.commands.size(), 1u);
    const auto& upload = std::get<backend::Command::SendAttachments>(host.commands[0].value);
    const std::string nonce = *host.actions_.modal->submission_nonce;
    EXPECT_EQ(upload.key, form_files_key(nonce));
    EXPECT_EQ(upload.channel_id, Id{10});
    ASSERT_EQ(upload.files.size(), 3u) << "one upload with the files of both fields";
    EXPECT_EQ(upload.files[2].name, "run.log");
    EXPECT_FALSE(submit_modal(host)) << "one submission at a time";

    // A failed upload shows in the form; another submit uploads again.
    finish_form_upload(host, std::unexpected(std::string("Too big")));
    EXPECT_EQ(host.actions_.modal->error, "Too big");
    EXPECT_FALSE(host.actions_.modal->submission_nonce);
    EXPECT_TRUE(host.requests.empty());

    ASSERT_TRUE(submit_modal(host));
    const std::string second = *host.actions_.modal->submission_nonce;
    finish_form_upload(host, boost::json::parse(R"([{"id": "0", "uploaded_filename": "up/a"}])"));
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].key, "interact:" + second);
    EXPECT_EQ(host.requests[0].body->at("data").at("attachments"),
              boost::json::parse(R"([{"id": "0", "uploaded_filename": "up/a"}])"));
    EXPECT_FALSE(host.actions_.modal->pending_body);
}

TEST(ModalOpen, UploadLimit) {
    Store store;
    EXPECT_EQ(upload_limit_mib(store, Id{1}), 20u);
    store.me = discord::model::User{};
    store.me->premium_type = 2;
    EXPECT_EQ(upload_limit_mib(store, Id{1}), 500u);
    store.me->premium_type = 0;
    discord::model::Guild guild;
    guild.id = Id{5};
    guild.features = std::vector<std::string>{"MAX_FILE_SIZE_100_MB"};
    store.guilds.insert_or_assign(guild.id, guild);
    discord::model::Channel channel;
    channel.id = Id{1};
    channel.guild_id = guild.id;
    store.channels.insert_or_assign(channel.id, channel);
    EXPECT_EQ(upload_limit_mib(store, Id{1}), 100u);
}

}  // namespace
}  // namespace kestrava::content
