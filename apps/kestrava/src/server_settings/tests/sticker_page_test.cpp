// The Stickers page: slots and grid columns, the files it takes, the form's
// rule, the edit body, and its own calls' answers.

#include "server_settings/tests/settings_fixture.hpp"

#include "server_settings/sticker_page.hpp"

namespace settings_test {
namespace {

namespace json = boost::json;

TEST(StickerPage, SlotsAndColumns) {
    EXPECT_EQ(ss::sticker_slots(0), 5u);
    EXPECT_EQ(ss::sticker_slots(1), 15u);
    EXPECT_EQ(ss::sticker_slots(2), 30u);
    EXPECT_EQ(ss::sticker_slots(3), 60u);
    // Widths too narrow for one sticker, even 0, still give one column. Extra width counts once
    // another whole column fits: 400 gives 2, 548 gives 4 and 740 gives 5.
    const std::pair<float, int> widths[] = {{400, 2}, {128, 1}, {40, 1}, {0, 1}, {548, 4}, {740, 5}};
    for (const auto& [width, columns] : widths) EXPECT_EQ(ss::sticker_columns(width), columns) << width;
}

TEST(StickerPage, FilesByTheirFirstBytesAndSize) {
    const auto bytes = [](std::string text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    const auto sniffed = [&](std::string text) {
        const auto type = ss::sniff_sticker(bytes(std::move(text)));
        return type ? std::string(type->media_type) + " ." + std::string(type->extension) : std::string("none");
    };
    EXPECT_EQ(sniffed(png_bytes()), "image/png .png");
    EXPECT_EQ(sniffed("GIF89a...."), "image/gif .gif");
    // The first bytes of a JPEG, a picture type that stickers do not take.
    EXPECT_EQ(sniffed("\xff\xd8\xff\xe0 jpeg"), "none");
    // Three letters are short of a full GIF signature, so a cut-off header is not taken for a GIF.
    EXPECT_EQ(sniffed("GIF"), "none");

    const auto read = ss::read_sticker_file(write_file("crab wave.png", png_bytes()));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->name, "crab wave.png");
    EXPECT_EQ(read->media_type, "image/png");
    // The name claims PNG and the content is JPEG. The content decides.
    const auto jpeg = ss::read_sticker_file(write_file("photo.png", "\xff\xd8\xff\xe0 a jpeg named png"));
    ASSERT_FALSE(jpeg);
    EXPECT_EQ(jpeg.error(), "Stickers must be PNG, APNG or GIF files.");
    // The padding alone fills the limit, so the PNG bytes in front push the file over it.
    const auto big = ss::read_sticker_file(write_file("big.png", png_bytes() + std::string(ss::kUploadFileLimit, '\0')));
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error(), "That file is too big (the limit is 512 KB).");
    // A file that cannot be opened comes back as an error value, as the other refusals do.
    EXPECT_FALSE(ss::read_sticker_file(std::filesystem::path(::testing::TempDir()) / "missing.png"));
    // At the limit of 524,288 bytes a file passes; one byte more does not.
    const auto of_size = [&](std::size_t size) {
        // Pads the PNG bytes up to the exact size. The size must not be less than theirs, or the
        // unsigned subtraction would wrap round.
        return ss::read_sticker_file(write_file("sized.png", png_bytes() + std::string(size - png_bytes().size(), '\0')));
    };
    EXPECT_TRUE(of_size(524'288));
    EXPECT_FALSE(of_size(524'289));

    // The extension goes first and the trimming follows, which also removes the space left before
    // the dot.
    EXPECT_EQ(ss::sticker_name_from_file(" crab wave .png"), "crab wave");
    EXPECT_EQ(ss::sticker_name_from_file("a.png"), "") << "under 2 characters: nothing";
    // Sticker names end at 30 characters, two fewer than sound names.
    EXPECT_EQ(ss::sticker_name_from_file(std::string(40, 'x') + ".gif"), std::string(30, 'x'));
}

TEST(StickerPage, TheFormRule) {
    struct Case {
        std::string name, tags, description;
        bool valid;
    };
    // Lengths count after trimming: "  c  " is one character and fails, " cr " is two and passes.
    // A name takes 2 to 30 characters. A description may be empty, and three spaces count as
    // empty, but one character is too short and 101 are too many. The emoji is required, and a
    // plain word such as "crab" is accepted for it.
    const Case cases[] = {
        {"crab", "🦀", "", true},           {"c", "🦀", "", false},
        {std::string(30, 'c'), "🦀", "", true}, {std::string(31, 'c'), "🦀", "", false},
        {"  c  ", "🦀", "", false},         {"crab", "", "", false},
        {"crab", "🦀", "x", false},         {"crab", "🦀", "a crab", true},
        {"crab", "🦀", std::string(101, 'd'), false}, {" cr ", "🦀", "", true},
        {"crab", "🦀", "   ", true},       {"crab", "crab", "", true},
        {"crab", "not an emoji", "", false},
    };
    for (const auto& c : cases) {
        ss::StickerEdit form;
        form.name = c.name;
        form.tags = c.tags;
        form.description = c.description;
        EXPECT_EQ(ss::sticker_draft_valid(form), c.valid) << c.name << " / " << c.tags << " / " << c.description;
    }
}

TEST(StickerPage, EditSendsOnlyWhatChanged) {
    ss::StickerEdit form;
    // The saved fields hold what the server has. The body is the difference between them and the
    // edited ones.
    form.name = form.saved_name = "crab";
    form.tags = form.saved_tags = "🦀";
    form.description = form.saved_description = "a crab";
    EXPECT_FALSE(ss::sticker_edit_body(form)) << "nothing changed: nothing sent";
    // The new text is trimmed before it goes into the body, and the unchanged name and tags are
    // left out.
    form.description = " a happy crab ";
    EXPECT_EQ(json::value(*ss::sticker_edit_body(form)), json::parse(R"({"description":"a happy crab"})"));
    // Restoring the description drops it from the next body, so the comparison is with the saved
    // value and not with the last body built.
    form.description = form.saved_description;
    form.tags = ":fire:";
    form.name = "Crab ";
    EXPECT_EQ(json::value(*ss::sticker_edit_body(form)), json::parse(R"({"name":"Crab","tags":"fire"})"))
        << "tags name the emoji";
}

// Keeps a page state of its own, apart from the window's, so a test can write the pending calls
// and the dialog by hand and then settle them.
class StickerCalls : public SettingsWindow {
protected:
    // The answered calls are completed.
    void apply() {
        auto host = kestrava::app::server_settings_host(*app);
        ss::settle_sticker_calls(*host, Id(kGuild), state);
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& sticker : app->result("ss:stickers:10")->value().as_array())
            out.emplace_back(sticker.at("name").as_string());
        return out;
    }
    ss::StickerPageState state;
};

TEST_F(StickerCalls, AnswersUpdateTheListAndCloseTheirDialogs) {
    // GET /guilds/{id}/stickers: sticker objects.
    answer_json("ss:stickers:10", R"([{"id":"70","name":"crab","tags":"🦀","format_type":1,"type":2},
                                      {"id":"71","name":"wave","tags":"🌊","format_type":1,"type":2}])");
    using Kind = ss::StickerPageState::Call::Kind;
    // Each entry ties a request key to what its answer means. The upload has no sticker id yet,
    // hence the zero. The removal must carry one, because its answer is null.
    state.pending = {{.key = "ss:page-call:1", .handler = {.kind = Kind::upload, .sticker = Id(0)}},
                     {.key = "ss:page-call:2", .handler = {.kind = Kind::remove, .sticker = Id(71)}},
                     {.key = "ss:page-call:3", .handler = {.kind = Kind::edit, .sticker = Id(70)}}};
    state.dialog = ss::StickerPageState::UploadDialog{};
    state.chosen.emplace();
    state.chosen->name = "shell.png";
    answer_json("ss:page-call:1", R"({"id":"72","name":"shell","tags":"🐚","format_type":1,"type":2})");
    answer_json("ss:page-call:2", "null");
    // Two of the three calls have answers. Settling must finish those and leave the third in
    // place: sticker 71 goes, 72 is added at the end.
    apply();
    EXPECT_EQ(names(), (std::vector<std::string>{"crab", "shell"}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(state.dialog)) << "an upload closes its dialog";
    EXPECT_FALSE(state.chosen) << "and forgets the file";
    ASSERT_EQ(state.pending.size(), 1u) << "the edit still waits";

    // A refusal finishes its call as well. The entry leaves the pending list, one toast is shown,
    // and the stickers stay as they were.
    answer("ss:page-call:3", refusal("Invalid Form Body", 400, 50035));
    apply();
    EXPECT_TRUE(state.pending.empty());
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].text, "Couldn't save the sticker: Invalid Form Body");
    EXPECT_EQ(names(), (std::vector<std::string>{"crab", "shell"}));
}

}  // namespace
}  // namespace settings_test
