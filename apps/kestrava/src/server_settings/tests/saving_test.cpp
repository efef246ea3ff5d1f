// Saving a page: validation, the changed fields only, one save at a time.

#include "server_settings/tests/settings_fixture.hpp"

#include "server_settings/save.hpp"

namespace settings_test {
namespace {

// Opens the server window with its form filled from the loaded record, and no request left in the
// queue. A test changes the form through edit(), saves, and reads what went out.
class Saving : public SettingsWindow {
protected:
    void SetUp() override {
        set_permissions(kManageGuild | kManageChannels | kManageRoles);
        kestrava::app::open_server_settings(*app, Id(kGuild));
        load_server_form();
        sent();
    }
    // The half of the form the user changes. The saved half beside it is what the save compares
    // against, so tests leave that one alone.
    ss::ServerForm& edit() { return draft().server_form->edit; }
};

// Length is taken after trimming and in characters, not bytes. " a " trims to one character and is
// refused; a hundred "é" are 200 bytes yet pass; 104 bytes with two spaces at each end trim to 100
// and pass.
TEST_F(Saving, ServerNamesAreCountedInCharactersAfterTrimming) {
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {" a ", false},
        {std::string(100, 'a'), true},
        {[] { std::string s; for (int i = 0; i < 100; ++i) s += "é"; return s; }(), true},
        {std::string(101, 'a'), false},
        {"  " + std::string(100, 'b') + "  ", true},
    };
    for (const auto& c : cases) {
        edit().name = c.name;
        // Planning only decides between a request and a refusal. It sends nothing, so the loop can
        // plan again and again on one draft.
        const auto plan = ss::plan_save(draft());
        EXPECT_EQ(std::holds_alternative<ss::SaveRequest>(plan), c.accepted) << c.name.size() << " bytes";
        EXPECT_EQ(std::holds_alternative<ss::SaveRefused>(plan), !c.accepted);
    }
    // The same refusal through the real action: the reason becomes a toast and no request is
    // queued.
    edit().name = "x";
    act(ss::act::Save{});
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back().text, "Server names must be between 2 and 100 characters long.");
    EXPECT_TRUE(sent().empty());
}

// The loaded form has the description "crabs" and a timeout of 300. Both differ now, so both go,
// and the untouched name stays out of the body. A description of spaces only counts as cleared and
// is sent as null, not as text.
TEST_F(Saving, OnlyChangedFieldsGoAndABlankDescriptionIsNull) {
    edit().description = "   ";
    edit().afk_timeout = 900;
    act(ss::act::Save{});
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, backend::HttpMethod::patch);
    EXPECT_EQ(requests[0].path, "/guilds/10");
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"description":null,"afk_timeout":900})"));
    // Only the prefix is checked, as the rest of the key is not part of what this test promises.
    EXPECT_TRUE(requests[0].key.starts_with("ss:act:"));
}

// No answer arrives between the two saves, so the first is still pending and the second must be
// dropped rather than queued.
TEST_F(Saving, TwoSavesInOneFrameStartOneRequest) {
    edit().name = "Crab Harbour";
    act(ss::act::Save{});
    act(ss::act::Save{});
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(Saving, NothingChangedSendsNothing) {
    act(ss::act::Save{});
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(ss::draft_changed(draft()));
}

// The icon edit lives beside the form and not in it, so both the unsaved-change check and the save
// have to look at it separately. With the form untouched, the body holds the icon alone: a data
// URL when set, null when removed.
TEST_F(Saving, AChosenIconIsAnUnsavedChangeAndGoesAlone) {
    draft().icon_edit.value = ss::IconEdit::Set{.preview_key = "bytes://ss-icon-1.png",
                                                    .data_url = std::make_shared<const std::string>("data:image/png;base64,AA"),
                                                    .bytes = std::make_shared<const std::vector<std::uint8_t>>()};
    EXPECT_TRUE(ss::draft_changed(draft()));
    act(ss::act::Save{});
    auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"icon":"data:image/png;base64,AA"})"));
    // Takes the place of an answer to the first save. Without it that save would still be out and
    // hold back the next one.
    draft().pending.clear();
    draft().icon_edit.value = ss::IconEdit::Remove{};
    act(ss::act::Save{});
    requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"icon":null})"));
    // A reset has to drop the icon edit as well as the form's changes, or the draft would still
    // count as changed.
    draft().reset();
    EXPECT_FALSE(ss::draft_changed(draft()));
}

// Removing depends on the server having an icon. With one saved, the edit becomes a removal
// whether or not an image was picked; with none saved, the picked image is dropped and no edit is
// left, so nothing would be sent.
TEST(IconEditRemove, APickedImageOverASavedIconRemovesTheSavedOneToo) {
    const ss::IconEdit::Set picked{.preview_key = "bytes://ss-icon-2.png", .data_url = {}, .bytes = {}};
    struct Case {
        bool saved_icon;
        bool picked;
        bool removed;  // else unchanged
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, true}, Case{false, true, false}}) {
        ss::IconEdit icon;
        if (c.picked) icon.value = picked;
        icon.remove(c.saved_icon);
        EXPECT_EQ(std::holds_alternative<ss::IconEdit::Remove>(icon.value), c.removed) << c.saved_icon << c.picked;
        EXPECT_EQ(icon.none(), !c.removed) << "the picked image is dropped either way";
    }
}

// The draft stays changed while the save is out, and settles only once the answer is in and a
// frame has run. The new name must then be in the store, and the pending list empty so that the
// next save can start.
TEST_F(Saving, TheSavedAnswerRebuildsTheFormAndTheBarGoes) {
    edit().name = "Crab Harbour";
    act(ss::act::Save{});
    // Copies the key out of the temporary list. With no request sent, at() throws instead of
    // reading past the end.
    const auto key = sent().at(0).key;
    EXPECT_TRUE(ss::draft_changed(draft()));
    answer_json(key, R"({"id":"10","name":"Crab Harbour","icon":null})");
    frame();
    EXPECT_FALSE(ss::draft_changed(draft()));
    EXPECT_EQ(app->store().guilds.at(Id(kGuild)).name, "Crab Harbour");
    EXPECT_TRUE(draft().pending.empty());
}

// Opens a channel's settings with the rights to edit both the channel and its permissions, and
// drops the requests made by opening.
class ChannelSaving : public SettingsWindow {
protected:
    void open_channel(std::uint64_t id) {
        set_permissions(kManageChannels | kManageRoles);
        kestrava::app::open_channel_settings(*app, Id(id));
        frame();
        sent();
    }
};

// Two empty fields, two meanings: an empty bitrate is left out of the body, while an empty region
// is sent as null to clear the saved "rotterdam".
TEST_F(ChannelSaving, ClearedBitrateIsNotSentAndAClearedRegionIsNull) {
    open_channel(kVoice);
    answer_json("ss:channel:12", R"({"id":"12","type":2,"name":"Lounge","bitrate":64000,"user_limit":5,"rtc_region":"rotterdam"})");
    frame();
    // Taken after the frame, when the fetched channel has filled the form.
    auto& form = *draft().channel_form;
    EXPECT_EQ(form.saved.bitrate, 64000u) << "bitrate, user limit and region come from the fetched channel";
    form.edit.bitrate.reset();
    form.edit.rtc_region.reset();
    act(ss::act::Save{});
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"rtc_region":null})"));
}

// Spaces only are trimmed to an empty name and refused, while 100 characters are still accepted.
TEST_F(ChannelSaving, ChannelNameLimits) {
    open_channel(kText);
    draft().channel_form->edit.name = "   ";
    EXPECT_TRUE(std::holds_alternative<ss::SaveRefused>(ss::plan_save(draft())));
    draft().channel_form->edit.name = std::string(100, 'a');
    EXPECT_TRUE(std::holds_alternative<ss::SaveRequest>(ss::plan_save(draft())));
}

// Unlike the other forms, an overwrite goes out complete even when edit and saved are equal. A
// pending save still blocks a second one.
TEST_F(ChannelSaving, TheOverwriteIsSentWholeAndOnlyOnceAtATime) {
    open_channel(kText);
    draft().page = ss::kChannelPermissions;
    // The target is the @everyone role, whose id is the server's own, so the path ends in 10. The
    // allow and deny bits are written as decimal strings in the body.
    draft().overwrite_form = ss::FormPair<ss::OverwriteForm>::of({.id = Id(kGuild), .allow = 0, .deny = 0, .type = 0});
    act(ss::act::Save{});
    act(ss::act::Save{});
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u) << "unchanged, it is sent again, but not twice at once";
    EXPECT_EQ(requests[0].method, backend::HttpMethod::put);
    EXPECT_EQ(requests[0].path, "/channels/11/permissions/10");
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"type":0,"allow":"0","deny":"0"})"));
}

// The name is checked only if it differs from the saved one, so a role with an odd saved name can
// still have its other settings changed.
TEST_F(SettingsWindow, RoleNamesAreCheckedOnlyWhenChanged) {
    set_permissions(kManageRoles);
    kestrava::app::open_server_settings(*app, Id(kGuild));
    draft().page = ss::kRoles;
    draft().selected_role = Id(55);
    draft().role_form = ss::FormPair<ss::RoleForm>::of({.name = "", .id = Id(55), .permissions = 0, .color = 0,
                                                        .hoist = false, .mentionable = false});
    draft().role_form->edit.hoist = true;
    auto plan = ss::plan_save(draft());
    ASSERT_TRUE(std::holds_alternative<ss::SaveRequest>(plan)) << "an empty saved name is not validated";
    EXPECT_EQ(std::get<ss::SaveRequest>(plan).body, boost::json::parse(R"({"hoist":true})"));
    // Three spaces differ from the saved empty name, so now the check runs, trims them to nothing
    // and refuses.
    draft().role_form->edit.name = "   ";
    plan = ss::plan_save(draft());
    ASSERT_TRUE(std::holds_alternative<ss::SaveRefused>(plan));
    EXPECT_EQ(std::get<ss::SaveRefused>(plan).toast, "Roles need a name.");
}

}  // namespace
}  // namespace settings_test
