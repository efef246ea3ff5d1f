// Changes the pages send at once (the server patch, the widget, the perk
// images), the start-once loads, and the emoji the pop-up hands back.

#include "server_settings/tests/settings_fixture.hpp"

#include "discord/model/channel.hpp"
#include "server_settings/page_calls.hpp"
#include "server_settings/page_requests.hpp"
#include "server_settings/integrations_page.hpp"
#include "server_settings/sound_page.hpp"
#include "server_settings/sticker_page.hpp"
#include "server_settings/template_page.hpp"
#include "server_settings/window_loop.hpp"
#include "ui/text_edit_state.hpp"
#include "server_settings/permission_grid.hpp"
#include "server_settings/rules.hpp"

namespace settings_test {
namespace {

using PageCalls = OpenServerWindow;

// Follows a patch through its whole life: queued, sent, answered, applied. The answer is a full
// server record, so it replaces the stored one, and the store that the rest of the app reads is
// updated with it.
TEST_F(PageCalls, AGuildPatchAnswerIsTakenOnceIntoTheStoreAndTheServerRecord) {
    ss::Actions actions;
    ss::queue_guild_patch(actions, Id(kGuild), boost::json::parse(R"({"premium_progress_bar_enabled":true})").as_object());
    run(std::move(actions));
    auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, "ss:guild-patch:10");
    EXPECT_EQ(requests[0].method, backend::HttpMethod::patch);
    EXPECT_EQ(requests[0].path, "/guilds/10");

    // Asking for the result while the request is out must be harmless, because it may happen on
    // any frame.
    ss::Actions waiting;
    ss::queue_guild_patch_result(*host, waiting, Id(kGuild));
    EXPECT_TRUE(waiting.empty()) << "nothing to apply while the patch is on its way";

    // PATCH /guilds/{id} answers the whole server record.
    answer_json("ss:guild-patch:10", R"({"id":"10","name":"Crab Harbor","premium_tier":2,"banner":"b1",
        "premium_progress_bar_enabled":true,"features":["BANNER"]})");
    ss::Actions applying;
    ss::queue_guild_patch_result(*host, applying, Id(kGuild));
    ASSERT_EQ(applying.size(), 1u);
    run(std::move(applying));
    EXPECT_FALSE(app->result("ss:guild-patch:10")) << "the answer is taken";
    const auto* stored = app->result("ss:guild:10");
    // The pointer tells whether anything is stored under the key, the second test whether that is
    // a success; both are needed before the record is read.
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ((**stored).at("banner"), "b1");
    // These fields live in the store apart from the JSON record, and have to follow it.
    const auto& guild = app->store().guilds.at(Id(kGuild));
    EXPECT_EQ(guild.premium_tier, std::optional<std::uint8_t>(2));
    EXPECT_EQ(guild.banner, std::optional<std::string>("b1"));
    EXPECT_TRUE(guild.premium_progress_bar_enabled);
    // Applying the answer removed it from the results, so a second pass finds nothing and cannot
    // apply it twice.
    ss::Actions again;
    ss::queue_guild_patch_result(*host, again, Id(kGuild));
    EXPECT_TRUE(again.empty());
    EXPECT_TRUE(toasts().empty());
}

// The same answer, applied with no explicit call: drawing one frame of the open window is enough
// to take it in.
TEST_F(PageCalls, TheOpenWindowTakesAGuildPatchAnswerAfterItsFrame) {
    answer_json("ss:guild-patch:10", R"({"id":"10","name":"Crab Harbor","premium_tier":1})");
    frame();
    EXPECT_FALSE(app->result("ss:guild-patch:10"));
    EXPECT_EQ(app->store().guilds.at(Id(kGuild)).premium_tier, std::optional<std::uint8_t>(1));
    const auto* stored = app->result("ss:guild:10");
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ((**stored).at("premium_tier"), 1);
}

TEST_F(PageCalls, ARefusedGuildPatchIsOneToastAndLeavesTheServerRecord) {
    // Stores a server record first, so that the end of the test can show it was left alone.
    load_server_form();
    ss::Actions actions;
    ss::queue_guild_patch(actions, Id(kGuild), boost::json::parse(R"({"verification_level":2})").as_object());
    run(std::move(actions));
    // Takes the patch out of the list of sent requests; its content does not matter here.
    sent();
    answer("ss:guild-patch:10", refusal("Missing Permissions", 403, 50013));
    ss::Actions applying;
    ss::queue_guild_patch_result(*host, applying, Id(kGuild));
    run(std::move(applying));
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].text, "Couldn't save the server settings: Missing Permissions");
    EXPECT_TRUE(toasts()[0].is_error);
    EXPECT_EQ((**app->result("ss:guild:10")).at("name"), "Crab Harbor");
    // A refusal is taken as well. Left in place it would be toasted again on the next pass.
    EXPECT_FALSE(app->result("ss:guild-patch:10"));
}

// A page calls this on each draw, so the key's state is what prevents repeats: nothing stored
// gives one request, while a request in flight or an answer gives none.
TEST_F(PageCalls, EnsureFetchQueuesOneReadOnlyWhileTheKeyHasNothing) {
    ss::Actions first;
    ss::ensure_fetch(*host, first, "ss:widget:10", "/guilds/10/widget");
    ASSERT_EQ(first.size(), 1u);
    run(std::move(first));
    auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, backend::HttpMethod::get);
    EXPECT_EQ(requests[0].path, "/guilds/10/widget");
    // Two separate lists, so that each of the two later calls is judged by itself.
    ss::Actions while_out, after;
    ss::ensure_fetch(*host, while_out, "ss:widget:10", "/guilds/10/widget");
    EXPECT_TRUE(while_out.empty()) << "in flight";
    answer_json("ss:widget:10", R"({"enabled":false,"channel_id":null})");
    ss::ensure_fetch(*host, after, "ss:widget:10", "/guilds/10/widget");
    EXPECT_TRUE(after.empty()) << "answered";
}

// The patch uses the key of the page's own read, so its answer lands where the page looks and no
// second read is needed.
TEST_F(PageCalls, WidgetChangesGoOutUnderTheKeyThePageReads) {
    act(ss::patch_widget(Id(kGuild), ss::widget_body(true, std::nullopt)));
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, "ss:widget:10");
    EXPECT_EQ(requests[0].method, backend::HttpMethod::patch);
    EXPECT_EQ(requests[0].path, "/guilds/10/widget");
    // "No Invite" has to be sent as an explicit null; leaving the key out would not clear the
    // channel.
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"enabled":true,"channel_id":null})")) << "\"No Invite\"";
    // The channel id goes out as a string, the form in which the service writes its ids.
    EXPECT_EQ(ss::widget_body(false, Id(11)), boost::json::parse(R"({"enabled":false,"channel_id":"11"})"));
    EXPECT_EQ(ss::widget_json_address(Id(kGuild)), "https://discord.com/api/guilds/10/widget.json");
}

// The upload goes as its own call: the server record the other pages read
// changes only with the answer, and a refusal is a toast.
TEST_F(PageCalls, AnInviteBackgroundUploadIsADataAddressWhoseRefusalLeavesTheServerRecord) {
    load_server_form(R"(,"premium_tier":1,"splash":"old")");
    // Stands in for the system's file dialog: it hands over a small PNG at once and returns true
    // for a dialog that was opened.
    app->server_settings().file_chooser = [](const ss::FileAsk& ask, ss::FilesChosen chosen) {
        EXPECT_EQ(ask.title, "Choose an image");
        chosen({write_file("splash.png", png_bytes())});
        return true;
    };
    // The chosen file arrives through the chosen callback, and the frame after it is what turns
    // the file into a request.
    act(ss::upload_perk_image("splash", Id(kGuild), app->server_settings().chosen));
    frame();
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    // The key is that of a single action and not "ss:guild:10". Under the record's key, the
    // request would take the place of the record the other pages are reading.
    EXPECT_TRUE(requests[0].key.starts_with("ss:act:")) << requests[0].key;
    EXPECT_EQ(requests[0].method, backend::HttpMethod::patch);
    EXPECT_EQ(requests[0].path, "/guilds/10");
    ASSERT_TRUE(requests[0].body && requests[0].body->is_object());
    EXPECT_TRUE(requests[0].body->at("splash").as_string().starts_with("data:image/png;base64,"));
    const auto* before = app->result("ss:guild:10");
    ASSERT_TRUE(before && *before) << "the record stays while the upload is out";

    // The refusal text is passed on to the user after the page's own opening words.
    answer(requests[0].key, refusal("File cannot be larger than 10240.0 kb.", 400, 50035));
    frame();
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].text, "Couldn't upload the image: File cannot be larger than 10240.0 kb.");
    EXPECT_TRUE(toasts()[0].is_error);
    const auto* after = app->result("ss:guild:10");
    ASSERT_TRUE(after && *after) << "Safety Setup and Emoji still read the server";
    EXPECT_EQ((**after).at("premium_tier"), 1);
    EXPECT_EQ((**after).at("splash"), "old");
}

// Removing an image sends its field as null. The answer comes under the action's key, but is a
// whole server record and so replaces the stored one.
TEST_F(PageCalls, AnAnsweredRemovalReplacesTheServerRecord) {
    load_server_form(R"(,"banner":"b1")");
    act(ss::act::RemovePerkImage{.field = "banner"});
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"banner":null})"));
    answer_json(requests[0].key, R"({"id":"10","name":"Crab Harbor","banner":null})");
    frame();
    EXPECT_TRUE((**app->result("ss:guild:10")).at("banner").is_null());
    EXPECT_TRUE(toasts().empty());
}

// Closing the window leaves its calls out: a refusal still shows, a success still lands.
TEST_F(PageCalls, CallsOfAClosedWindowAreStillAnswered) {
    load_server_form(R"(,"banner":"b1")");
    act(ss::act::RemovePerkImage{.field = "banner"});
    // A second call of another kind, so that one can be refused and the other succeed after the
    // window is gone.
    act(ss::act::DeleteRole{.role = Id(77)});
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 2u);
    // Both calls are still out at this point; closing must not forget their keys.
    act(ss::act::Close{});
    frame();
    ASSERT_FALSE(open());
    // Answered in the reverse of the order they were sent, so each answer has to be matched to its
    // call by key.
    answer(requests[1].key, refusal("Missing Permissions", 403, 50013));
    answer_json(requests[0].key, R"({"id":"10","name":"Crab Harbor","banner":null})");
    frame();
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].text, "Couldn't delete the role: Missing Permissions");
    EXPECT_TRUE((**app->result("ss:guild:10")).at("banner").is_null()) << "the removal's answer is the server record";
    EXPECT_FALSE(app->result(requests[0].key)) << "taken";
    EXPECT_FALSE(app->result(requests[1].key));
}

// Masks are stored as decimal text. A leading plus is accepted; a trailing letter, a minus sign or
// an empty text gives 0. The largest 64-bit number is kept in full, and one more than that gives 0
// and does not wrap round or stop at the maximum.
TEST(OverwriteBits, MasksOfStoredTexts) {
    struct Case {
        const char* allow;
        const char* deny;
        std::uint64_t want_allow, want_deny;
    };
    for (const Case& c : {Case{"1024", "2048", 1024, 2048}, Case{"+3072", "", 3072, 0}, Case{"12a", "-1", 0, 0},
                          Case{"18446744073709551615", "18446744073709551616", ~std::uint64_t{0}, 0}}) {
        discord::model::PermissionOverwrite overwrite{.id = Id(5), .type = 0, .allow = c.allow, .deny = c.deny};
        EXPECT_EQ(ss::overwrite_bits(&overwrite), std::make_pair(c.want_allow, c.want_deny)) << c.allow << " " << c.deny;
    }
    // A role or member without an overwrite is passed as null and reads as nothing allowed and
    // nothing denied.
    EXPECT_EQ(ss::overwrite_bits(nullptr), std::make_pair(std::uint64_t{0}, std::uint64_t{0}));
}

// The three choices are kept in two places, the nsfw switch and bit 21 of flags, so each choice
// has to write both. Otherwise the former one would stay on beneath the new one.
TEST(ContentVisibility, ChoosingOneMovesOnlyNsfwAndTheSpoilerBit) {
    ss::ChannelForm form;
    form.nsfw = true;
    // 16 is the bit that requires a tag on new posts. It shares the field with the spoiler bit and
    // must come through each change.
    form.flags = 16;
    EXPECT_EQ(ss::content_visibility(form), ss::ChannelContentVisibility::age_restricted);
    ss::set_content_visibility(form, ss::ChannelContentVisibility::spoiler);
    EXPECT_FALSE(form.nsfw);
    EXPECT_EQ(form.flags, 16u | (1u << 21)) << "the tag requirement stays";
    EXPECT_EQ(ss::content_visibility(form), ss::ChannelContentVisibility::spoiler);
    ss::set_content_visibility(form, ss::ChannelContentVisibility::shown);
    EXPECT_FALSE(form.nsfw);
    EXPECT_EQ(form.flags, 16u);
    // Goes back to the first choice, closing the round trip: nsfw is on again and flags is 16, as
    // at the start.
    ss::set_content_visibility(form, ss::ChannelContentVisibility::age_restricted);
    EXPECT_TRUE(form.nsfw);
    EXPECT_EQ(form.flags, 16u);
}

TEST(GuidelinesText, MarkersWrapTheSelectionWithinTheLimit) {
    struct Case {
        std::string text;
        std::size_t start, end;
        std::string marker;
        std::string want;
    };
    // Positions count characters, not bytes: in "héllo" the é takes two bytes, so a byte count of
    // 5 would close the marker before the o. A selection made backwards, 9 to 5, gives the same
    // result as 5 to 9, and an empty one gets a pair of markers with nothing between.
    for (const Case& c : {Case{"make this bold", 5, 9, "**", "make **this** bold"},
                          Case{"make this bold", 9, 5, "~~", "make ~~this~~ bold"},
                          Case{"héllo wörld", 0, 5, "||", "||héllo|| wörld"},
                          Case{"", 0, 0, "`", "``"}}) {
        std::string text = c.text;
        EXPECT_TRUE(ss::wrap_selection(text, c.start, c.end, c.marker, 4096));
        EXPECT_EQ(text, c.want);
    }
    std::string full(4095, 'a');
    // Two markers of two characters make 4095 + 4. The text is refused as a whole and left
    // untouched, not cut to fit.
    EXPECT_FALSE(ss::wrap_selection(full, 0, 3, "**", 4096)) << "4099 characters would pass the limit";
    EXPECT_EQ(full.size(), 4095u);
}

// The picker remembers just the last text it looked up, in trimmed form. That is why returning to
// "crab" after "crabs" asks again, while added spaces do not.
TEST(MemberPicker, OneLookupPerDistinctTrimmedText) {
    ss::MemberPicker picker;
    std::size_t queued = 0;
    for (const char* typed : {"", "  ", " crab ", "crab", "crab  ", "crabs", "crab"}) {
        // A new list for each text, so that the sum counts what this call alone has queued.
        ss::Actions actions;
        picker.typed = typed;
        ss::look_up_members(actions, picker, Id(kGuild));
        queued += actions.size();
    }
    EXPECT_EQ(queued, 3u) << "\"crab\", \"crabs\", then \"crab\" again";
    EXPECT_EQ(picker.searched, "crab");
}

TEST(GuidelinesText, QuotePrefixesEachLineTheSelectionTouches) {
    struct Case {
        std::size_t start, end;
        std::string want;
        std::size_t lines;
    };
    // "two" starts at 4, so a selection from 0 to 4 just touches the second line and quotes it as
    // well. A bare caret at 6 quotes the line it is in, and 13 to 1 works like 1 to 13. The return
    // value is the number of lines quoted.
    for (const Case& c : {Case{6, 6, "one\n> two\nthree", 1}, Case{0, 13, "> one\n> two\n> three", 3},
                          Case{13, 1, "> one\n> two\n> three", 3}, Case{0, 4, "> one\n> two\nthree", 2}}) {
        std::string text = "one\ntwo\nthree";
        EXPECT_EQ(ss::quote_lines(text, c.start, c.end, 4096), std::optional<std::size_t>(c.lines)) << c.start << "-" << c.end;
        EXPECT_EQ(text, c.want) << c.start << "-" << c.end;
    }
    std::string full(4095, 'a');
    // One line gains "> ", which makes 4095 + 2.
    EXPECT_FALSE(ss::quote_lines(full, 0, 1, 4096)) << "4097 characters would pass the limit";
}

TEST_F(SettingsWindow, AnEmojiFromThePopUpGoesIntoTheGuidelinesOrTheDefaultReaction) {
    set_permissions(kManageChannels);
    kestrava::app::open_channel_settings(*app, Id(kForum));
    // The form must exist before it is edited, and it is filled in while this frame is drawn.
    frame();
    auto& edit = draft().channel_form->edit;
    edit.topic = "Be kind ";
    const ss::EmojiPopup guidelines{.target = ss::EmojiPopup::Target::guidelines, .channel = Id(kForum), .ask = {}};
    // With no text field passed in, each emoji is appended. A Unicode emoji goes in as itself, a
    // custom one as a mark with its name and id, and an animated one with an extra a.
    ss::apply_picked_emoji(draft(), guidelines, {.id = std::nullopt, .name = "🦀", .animated = false});
    ss::apply_picked_emoji(draft(), guidelines, {.id = Id(55), .name = "crab_wave", .animated = false});
    ss::apply_picked_emoji(draft(), guidelines, {.id = Id(56), .name = "tide_spin", .animated = true});
    EXPECT_EQ(edit.topic, "Be kind 🦀<:crab_wave:55><a:tide_spin:56>");

    const ss::EmojiPopup reaction{.target = ss::EmojiPopup::Target::default_reaction, .channel = Id(kForum), .ask = {}};
    ss::apply_picked_emoji(draft(), reaction, {.id = Id(55), .name = "crab_wave", .animated = false});
    EXPECT_EQ(edit.default_reaction_emoji, (ss::ReactionEmoji{.id = Id(55), .name = std::nullopt}))
        << "a custom emoji by its id alone: the service's emoji_name is for a Unicode emoji";
    // The pick is written to the edited form alone, so it counts as an unsaved change like any
    // typing.
    EXPECT_TRUE(ss::draft_changed(draft()));

    // "<:crab_wave:55>" is 15 characters, so the text would reach 4110. It goes in whole or not at
    // all, because half a mark would show as plain text.
    edit.topic = std::string(4095, 'a');
    ss::apply_picked_emoji(draft(), guidelines, {.id = Id(55), .name = "crab_wave", .animated = false});
    EXPECT_EQ(edit.topic.size(), 4095u) << "no emoji past 4096 characters";
    // The pop-up remembers the channel it was opened for, and this one is not the channel now
    // being edited.
    const ss::EmojiPopup other{.target = ss::EmojiPopup::Target::default_reaction, .channel = Id(kText), .ask = {}};
    ss::apply_picked_emoji(draft(), other, {.id = std::nullopt, .name = "🐚", .animated = false});
    EXPECT_EQ(edit.default_reaction_emoji->id, std::optional<Id>(Id(55))) << "a pick for another channel is dropped";

    const ss::EmojiPopup tag{.target = ss::EmojiPopup::Target::tag, .channel = Id(kForum), .ask = {}};
    draft().dialog_slot = ss::ForumTagEditor{.tag_id = Id(771), .emoji_id = std::nullopt, .emoji_name = "🦀", .name = "Moulting"};
    ss::apply_picked_emoji(draft(), tag, {.id = Id(55), .name = "crab_wave", .animated = false});
    // Refers into the dialog slot, so it is good only until the slot is reset below. The second
    // pick changes this same editor.
    const auto& editor = std::get<ss::ForumTagEditor>(*draft().dialog_slot);
    EXPECT_EQ(editor.emoji_id, std::optional<Id>(Id(55)));
    EXPECT_FALSE(editor.emoji_name) << "a custom emoji goes by its id alone";
    // An id and a name exclude each other, so choosing a Unicode emoji has to clear the id left by
    // the custom one.
    ss::apply_picked_emoji(draft(), tag, {.id = std::nullopt, .name = "🐚", .animated = false});
    EXPECT_FALSE(editor.emoji_id);
    EXPECT_EQ(editor.emoji_name, std::optional<std::string>("🐚"));
    draft().dialog_slot.reset();
    ss::apply_picked_emoji(draft(), tag, {.id = std::nullopt, .name = "🦀", .animated = false});
    EXPECT_FALSE(draft().dialog_slot) << "with the editor closed the pick goes nowhere";
}

// The pop-up takes the keyboard from the guidelines, whose caret stays where
// it was: the emoji goes in there, after the selection, and the caret after it.
TEST_F(SettingsWindow, AnEmojiGoesInAtTheGuidelinesCaret) {
    set_permissions(kManageChannels);
    kestrava::app::open_channel_settings(*app, Id(kForum));
    frame();
    auto& topic = draft().channel_form->edit.topic;
    const ss::EmojiPopup guidelines{.target = ss::EmojiPopup::Target::guidelines, .channel = Id(kForum), .ask = {}};
    // Positions count characters, so the caret moves on by 1 for a crab of four bytes. A selection
    // from 3 to 7 is not replaced: the emoji goes in behind its end, whichever way it was made. A
    // caret of 40 is beyond the seven characters and is taken as the end.
    const struct {
        std::size_t anchor, cursor;
        const char* want;
        std::size_t caret;
    } cases[] = {{4, 4, "Be k🦀ind", 5}, {3, 7, "Be kind🦀", 8}, {7, 3, "Be kind🦀", 8}, {40, 40, "Be kind🦀", 8}};
    for (const auto& c : cases) {
        // Set anew for each case, as the pick writes into the same text.
        topic = "Be kind";
        kestrava::ui::TextEditState field;
        field.select(c.anchor, c.cursor);
        ss::apply_picked_emoji(draft(), guidelines, {.id = std::nullopt, .name = "🦀", .animated = false}, &field);
        EXPECT_EQ(topic, c.want) << c.anchor << "-" << c.cursor;
        EXPECT_EQ(field.selection(), std::make_pair(c.caret, c.caret)) << c.anchor << "-" << c.cursor;
    }
    topic = std::string(4095, 'a');
    kestrava::ui::TextEditState field;
    field.select(2, 2);
    ss::apply_picked_emoji(draft(), guidelines, {.id = Id(55), .name = "crab_wave", .animated = false}, &field);
    EXPECT_EQ(topic.size(), 4095u);
    EXPECT_EQ(field.selection(), std::make_pair(std::size_t{2}, std::size_t{2})) << "nothing went in: the caret stays";
}

// This value is what gets stored for a reaction. A Unicode emoji is brought to one spelling first,
// so that two spellings of the same heart do not count as different choices.
TEST(EmojiValue, CustomByIdUnicodeInTheTablesForm) {
    EXPECT_EQ(ss::emoji_value({.id = Id(55), .name = "crab_wave", .animated = true}),
              (ss::ReactionEmoji{.id = Id(55), .name = std::nullopt}));
    EXPECT_EQ(ss::emoji_value({.id = std::nullopt, .name = "\u2764", .animated = false}).name,
              std::optional<std::string>("\u2764\uFE0F"))
        << "the heart without its presentation selector is the table's heart";
    EXPECT_EQ(ss::emoji_value({.id = std::nullopt, .name = "🦀", .animated = false}).name, std::optional<std::string>("🦀"));
    EXPECT_EQ(ss::emoji_value({.id = std::nullopt, .name = "not an emoji", .animated = false}).name,
              std::optional<std::string>("not an emoji"))
        << "unknown to the tables: kept as it came";
}

TEST_F(PageCalls, OneFramesPatchesGoAsOneBodyAndALaterOneWaitsForTheAnswer) {
    ss::Actions actions;
    ss::queue_guild_patch(actions, Id(kGuild), boost::json::parse(R"({"preferred_locale":"pt-BR","rules_channel_id":"11"})").as_object());
    // Names a channel that the first patch has already set, to show how the two bodies are merged.
    ss::queue_guild_patch(actions, Id(kGuild), boost::json::parse(R"({"rules_channel_id":"12"})").as_object());
    // The second call joins the patch already in the list: "preferred_locale" stays and
    // "rules_channel_id" goes from "11" to "12".
    ASSERT_EQ(actions.size(), 1u);
    run(std::move(actions));
    auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, "ss:guild-patch:10");
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"preferred_locale":"pt-BR","rules_channel_id":"12"})"))
        << "the later value of a key wins";

    // A new list, as on a later frame, so this patch cannot join the one that has already been
    // sent.
    ss::Actions later;
    ss::queue_guild_patch(later, Id(kGuild), boost::json::parse(R"({"description":"tide pools"})").as_object());
    run(std::move(later));
    EXPECT_TRUE(sent().empty()) << "one patch in flight per server";
    // Pending covers the held patch as well as the one in flight, and stays true until both are
    // answered.
    EXPECT_TRUE(ss::guild_patch_pending(*host, app->server_settings(), Id(kGuild)));

    answer_json("ss:guild-patch:10", R"({"id":"10","name":"Crab Harbor","preferred_locale":"pt-BR"})");
    // One frame does two things in order: it applies the first answer, which frees the key, and
    // then sends the patch that was waiting.
    frame();
    EXPECT_EQ((**app->result("ss:guild:10")).at("preferred_locale"), "pt-BR") << "the first answer is applied";
    requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    // Only the later change is in the body; the first one is not sent a second time.
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"description":"tide pools"})"));
    answer_json("ss:guild-patch:10", R"({"id":"10","name":"Crab Harbor","description":"tide pools"})");
    frame();
    EXPECT_FALSE(ss::guild_patch_pending(*host, app->server_settings(), Id(kGuild)));
    EXPECT_EQ((**app->result("ss:guild:10")).at("description"), "tide pools");
    EXPECT_TRUE(sent().empty());
}

// A page notes its call in pending at once and queues the sending, so the key is known before the
// request exists. The int stands for whatever the page needs to finish that call.
TEST_F(PageCalls, PageCallsGetConsecutiveKeysAndAreCompletedOnce) {
    ss::PageCalls<int> pending;
    ss::Actions filed;
    // The path is captured by value, because the inner function runs later, when the queued
    // actions do.
    const auto start = [](std::string path) {
        return [path](ss::Host& h, const std::string& key) { h.start_request(key, backend::HttpMethod::del, path); };
    };
    ss::page_call(pending, filed, 1, start("/guilds/10/stickers/70"));
    ss::page_call(pending, filed, 2, start("/guilds/10/stickers/71"));
    ASSERT_EQ(pending.size(), 2u);
    // The number behind the key's last colon, which tells one call from the next.
    const auto number = [](const std::string& key) { return std::stoull(key.substr(key.rfind(':') + 1)); };
    EXPECT_EQ(number(pending[1].key), number(pending[0].key) + 1);
    EXPECT_TRUE(sent().empty()) << "nothing is sent while the page draws";
    run(std::move(filed));
    auto requests = sent();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].key, pending[0].key);
    EXPECT_EQ(requests[1].path, "/guilds/10/stickers/71");

    std::vector<std::pair<int, bool>> done;
    const ss::CallDone<int> record = [&](ss::Host&, const int& kind, ss::Answer answer) { done.emplace_back(kind, answer.has_value()); };
    // Safe to run while calls are out: an unanswered one is left in the list and its function is
    // not called.
    ss::settle_answered(*host, pending, record);
    EXPECT_TRUE(done.empty()) << "no answer yet";
    ASSERT_EQ(pending.size(), 2u);
    // A copy, since settling removes the entry that holds the key.
    const std::string second = pending[1].key;
    answer(second, refusal("Unknown Sticker", 404, 10060));
    ss::settle_answered(*host, pending, record);
    ASSERT_EQ(pending.size(), 1u) << "the other call stays";
    // The call is completed with its own value, 2, and false for the refusal, so the page can tell
    // which call failed.
    EXPECT_EQ(done, (std::vector<std::pair<int, bool>>{{2, false}}));
    EXPECT_FALSE(app->result(second)) << "the answer leaves the results";
    ss::settle_answered(*host, pending, record);
    EXPECT_EQ(done.size(), 1u) << "completed once";

    // A page state reset with a call out: its answer is thrown away when it comes.
    const std::string first = pending[0].key;
    // Dropping moves the key to dropped_keys and so keeps a trace of the call. Without it the late
    // answer would find no owner and stay in the results.
    ss::drop_page_calls(pending, app->server_settings().dropped_keys);
    EXPECT_TRUE(pending.empty());
    answer_json(first, "null");
    frame();
    EXPECT_FALSE(app->result(first));
}

// A refused call of the Stickers, Soundboard, Server Template or Integrations
// page is toasted when its answer comes, though that page is not drawn: the
// window shows another page, or was closed after the calls were filed.
TEST_F(PageCalls, ARefusalIsToastedWhenItComesWhateverTheWindowShows) {
    // The second round adds its calls to the states the first one left behind, so the first must
    // have emptied its pending lists.
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "the window closed" : "the window on its first page");
        auto& settings = app->server_settings();
        // Toasts pile up over both rounds, so each round looks only at those added after this
        // count.
        const std::size_t earlier = toasts().size();
        // The calls are put in by hand with fixed keys. Nothing is sent: only what happens once
        // their answers are in is under test.
        settings.sticker_states[kGuild].pending.push_back(
            {.key = "ss:test-call:1", .handler = {.kind = ss::StickerPageState::Call::Kind::remove, .sticker = Id(70)}});
        settings.sound_states[kGuild].pending.push_back(
            {.key = "ss:test-call:2", .handler = {.kind = ss::SoundPageState::Call::Kind::edit, .sound = Id(80)}});
        settings.template_states[kGuild].pending.push_back({.key = "ss:test-call:3", .handler = ss::TemplateCall::sync});
        settings.integration_states[kGuild].pending.push_back(
            {.key = "ss:test-call:4", .handler = {.kind = ss::WebhookCallKind::remove, .item = Id(90)}});
        // Closing has to leave the page states alone, as they hold the keys of the calls still
        // out.
        if (closed) ss::close_window(settings);
        for (const char* key : {"ss:test-call:1", "ss:test-call:2", "ss:test-call:3", "ss:test-call:4"})
            answer(key, refusal("Missing Permissions", 403, 50013));
        frame();
        std::vector<std::string> shown;
        for (std::size_t i = earlier; i < toasts().size(); ++i) shown.push_back(toasts()[i].text);
        // The order is that of the pages, each with its own words for the action that failed.
        EXPECT_EQ(shown, (std::vector<std::string>{"Couldn't delete the sticker: Missing Permissions",
                                                   "Couldn't save the sound: Missing Permissions",
                                                   "Couldn't sync the template: Missing Permissions",
                                                   "Couldn't delete the webhook: Missing Permissions"}));
        EXPECT_TRUE(settings.sticker_states[kGuild].pending.empty());
        EXPECT_TRUE(settings.integration_states[kGuild].pending.empty());
        EXPECT_FALSE(app->result("ss:test-call:3")) << "the answers leave the results";
    }
}

TEST_F(PageCalls, AServerThatIsGoneLosesItsPageStatesAndTheirAnswers) {
    auto& settings = app->server_settings();
    ss::Actions filed;
    ss::page_call(settings.sticker_states[kGuild].pending, filed, ss::StickerPageState::Call{},
                  [](ss::Host& h, const std::string& key) { h.start_request(key, backend::HttpMethod::del, "/guilds/10/stickers/70"); });
    run(std::move(filed));
    // Copied now, because the state that holds the key is erased below.
    const std::string key = settings.sticker_states[kGuild].pending.front().key;
    // A frame with the server still in the store must not touch the state; otherwise the check
    // after the removal would prove nothing.
    frame();
    EXPECT_TRUE(settings.sticker_states.contains(kGuild)) << "the server is still there";
    app->store().guilds.erase(Id(kGuild));
    // This frame notices the missing server, erases its page state and remembers the key of the
    // call that is still out, so that the answer can be thrown away later.
    frame();
    EXPECT_FALSE(settings.sticker_states.contains(kGuild));
    answer_json(key, "null");
    frame();
    EXPECT_FALSE(app->result(key)) << "the answer is thrown away, not kept for ever";
}

}  // namespace
}  // namespace settings_test
