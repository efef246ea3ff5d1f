// Message rows and their text in a hidden window, saved as PNGs beside the
// test binary: spans as pills, boxes and covered spoilers, "(edited)" at the
// end of the last line, the compact layout and the edit box. The pointer's
// clicks on the avatar, the name, the pills and a spoiler become the actions
// that open pop-outs, menus and channels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/json/parse.hpp>

#include "chat/message_names.hpp"
#include "chat/message_row.hpp"
#include "chat/tests/chat_fixture.hpp"
#include "content/inline_spans.hpp"
#include "persistence/prefs_globals.hpp"
#include "text_render/text/layout_types.hpp"
#include "ui/drawn_text.hpp"
#include "chat/tests/gui/chat_gui.hpp"

namespace kestrava::chat {
namespace {

using content::ChatAction;
using testing::message_at;
using testing::user;

// The first pixel (top to bottom, left to right) near `rgb` inside [x0, x1)
// that starts a run of `run` such pixels in its row (a filled shape, not the
// edge of a letter).
std::optional<ImVec2> find_colour(const ondrel::image::ColorImage& image, std::array<int, 3> rgb, int x0 = 0,
                                  int x1 = 100000, int run = 1) {
    const auto near = [&](std::size_t x, std::size_t y) {
        const auto p = image.pixel(x, y);
        return std::abs(p[0] - rgb[0]) <= 3 && std::abs(p[1] - rgb[1]) <= 3 && std::abs(p[2] - rgb[2]) <= 3;
    };
    const std::size_t end = std::min<std::size_t>(image.width(), static_cast<std::size_t>(x1));
    for (std::size_t y = 0; y < image.height(); ++y)
        for (std::size_t x = static_cast<std::size_t>(x0); x + static_cast<std::size_t>(run) <= end; ++x) {
            int length = 0;
            while (length < run && near(x + static_cast<std::size_t>(length), y)) ++length;
            if (length == run) return ImVec2{static_cast<float>(x), static_cast<float>(y)};
        }
    return std::nullopt;
}

struct RowWorld : test::BodyWorld {
    std::optional<content::EditState> edit;
    bool compact = false;
    float width = 860;
    std::vector<discord::model::Message> messages;

    RowWorld() {
        auto& channel = store.channels[testing::kChannel];
        channel.name = "general";
        auto ann = user(9, "ann");
        ann.global_name = "Ann";
        store.users[ann.id] = ann;
        // Server messages: the author has a server to open a member menu in.
        auto first = message_at(1'000'000, ann,
                                "Hi <@2>, see <#201> and ||the secret ending|| at <t:1766000000:F>, "
                                "<t:4102444800:D> <:blob:555> and `a longer piece of inline code that has to wrap "
                                "onto the next line of the row` **bold** *italic*");
        first.guild_id = testing::kGuild;
        first.mentions = {user(2, "bob")};
        first.edited_timestamp = "2026-12-18T10:05:00+00:00";
        messages.push_back(first);
        auto second = message_at(1'900'000, ann, "# A heading\n-# and its subtext\ncode ends it:\n```\nint x;\n```");
        second.guild_id = testing::kGuild;
        second.edited_timestamp = "2026-12-18T10:06:00+00:00";
        messages.push_back(second);
    }

    void draw() {
        const BodyContext body = this->body(0);
        const i18n::Clock clock;  // UTC
        ImGui::SetCursorScreenPos({0, 8});
        ImGui::BeginGroup();
        for (std::size_t i = 0; i < messages.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            message_row({.store = store,
                         .palette = palette,
                         .width = width,
                         .clock = clock,
                         .state = state,
                         .actions = actions,
                         .body = &body,
                         .edit = edit ? &*edit : nullptr,
                         .compact = compact},
                        RowPlan{messages[i], true, false, false, 0, 0});
            ImGui::PopID();
            ImGui::Dummy({0, 16});
        }
        ImGui::EndGroup();
    }

    ondrel::image::ColorImage frame(bool read = true) {
        return test::shared_gui().frame([&] { draw(); }, read);
    }

    void click(ImVec2 at, int button = 0) {
        ImGuiIO& io = ImGui::GetIO();
        test::shared_gui().pointer(at, false);
        frame(false);
        io.MouseDown[button] = true;
        frame(false);
        io.MouseDown[button] = false;
        frame(false);
    }
};

template <class T>
const T* only_action(const std::vector<ChatAction>& actions) {
    if (actions.size() != 1) return nullptr;
    return std::get_if<T>(&actions.front().value);
}

// Takes the hover records out of `actions`: the authors the pointer was over.
std::vector<std::pair<Id, std::optional<Id>>> take_hovered_authors(std::vector<ChatAction>& actions) {
    std::vector<std::pair<Id, std::optional<Id>>> hovered;
    std::erase_if(actions, [&](const ChatAction& a) {
        const auto* hover = std::get_if<ChatAction::HoverAuthor>(&a.value);
        if (hover) hovered.emplace_back(hover->user_id, hover->guild_id);
        return hover != nullptr;
    });
    return hovered;
}

TEST(MessageTextRow, SpansDrawAsPillsBoxesAndCoveredSpoilers) {
    RowWorld world;
    test::shared_gui().pointer({-100, -100}, false);
    world.frame(false);
    const auto image = world.frame();
    test::save_png(image, "chat_message_text_spans.png");
    EXPECT_TRUE(world.actions.empty()) << "nothing was clicked";
    EXPECT_TRUE(find_colour(image, {103, 102, 112}, 0, 100000, 12)) << "the spoiler is covered";

    // A click on the cover reveals that spoiler of that message.
    const ImVec2 cover = *find_colour(image, {103, 102, 112}, 0, 100000, 12);
    world.click({cover.x + 20, cover.y + 8});  // inside, clear of the rounded corner
    const auto* reveal = only_action<ChatAction::RevealSpoiler>(world.actions);
    ASSERT_NE(reveal, nullptr) << world.actions.size() << " actions, the first of kind "
                               << (world.actions.empty() ? -1 : static_cast<int>(world.actions.front().value.index()))
                               << " after a click at " << cover.x + 20 << "," << cover.y + 8;
    EXPECT_EQ(reveal->id, world.messages[0].id.value);
    world.state.revealed_spoilers.emplace(reveal->id, reveal->key);
    world.actions.clear();
    test::shared_gui().pointer({-100, -100}, false);
    const auto revealed = world.frame();
    test::save_png(revealed, "chat_message_text_spoiler_revealed.png");
    EXPECT_FALSE(find_colour(revealed, {103, 102, 112}, 0, 100000, 12)) << "revealed, the text shows";
}

TEST(MessageTextRow, AuthorAndMentionClicksOpenWhatTheyName) {
    RowWorld world;
    test::shared_gui().pointer({-100, -100}, false);
    world.frame(false);
    const auto image = world.frame();

    // The pointer over the avatar or the name asks for the author's profile ahead of a click.
    const std::pair<Id, std::optional<Id>> author{Id(9), testing::kGuild};
    world.click({36, 30});  // the avatar
    EXPECT_THAT(take_hovered_authors(world.actions), ::testing::Contains(author));
    const auto* avatar = only_action<ChatAction::ToggleUserPopout>(world.actions);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->user->id, Id(9));
    EXPECT_EQ(avatar->guild_id, testing::kGuild);
    world.actions.clear();

    world.click({80, 16});  // the name
    EXPECT_THAT(take_hovered_authors(world.actions), ::testing::Contains(author));
    const auto* name = only_action<ChatAction::ToggleUserPopout>(world.actions);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->user->id, Id(9));
    world.actions.clear();

    world.click({80, 16}, 1);  // a secondary click on the name
    take_hovered_authors(world.actions);
    const auto* menu = only_action<ChatAction::OpenMemberMenu>(world.actions);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->member->id, Id(9));
    EXPECT_EQ(menu->guild_id, testing::kGuild);
    world.actions.clear();

    // The pills' text colour: the user's pill first on the line, the channel's after it.
    const auto user_pill = find_colour(image, {169, 187, 255}, 72, 160);
    ASSERT_TRUE(user_pill);
    world.click(*user_pill);
    EXPECT_TRUE(take_hovered_authors(world.actions).empty()) << "a mention is no author";
    const auto* mention = only_action<ChatAction::ToggleUserPopout>(world.actions);
    ASSERT_NE(mention, nullptr);
    EXPECT_EQ(mention->user->id, Id(2));
    world.actions.clear();

    const auto channel_pill = find_colour(image, {169, 187, 255}, static_cast<int>(user_pill->x) + 60);
    ASSERT_TRUE(channel_pill);
    world.click(*channel_pill);
    const auto* open = only_action<ChatAction::GoToChannel>(world.actions);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->channel_id, Id(201));
}

// An embed's text is message text too: its channel pill opens the channel.
TEST(MessageTextRow, AChannelPillInAnEmbedOpensItsChannel) {
    RowWorld world;
    auto message = message_at(2'500'000, world.store.users[Id(9)], "");
    message.guild_id = testing::kGuild;
    discord::model::Embed embed;
    embed.type = "rich";
    embed.description = "Deploys now go to <#201> first";
    message.embeds.push_back(embed);
    world.messages = {message};
    test::shared_gui().pointer({-100, -100}, false);
    world.frame(false);
    const auto image = world.frame();
    test::save_png(image, "chat_message_text_embed_pill.png");
    const auto pill = find_colour(image, {169, 187, 255}, 60);
    ASSERT_TRUE(pill) << "the mention is a pill";
    world.click(*pill);
    const auto* open = only_action<ChatAction::GoToChannel>(world.actions);
    ASSERT_NE(open, nullptr) << world.actions.size() << " actions";
    EXPECT_EQ(open->channel_id, Id(201));
}

TEST(MessageTextRow, CompactRowsAndTheEditBox) {
    RowWorld world;
    world.compact = true;
    test::shared_gui().pointer({-100, -100}, false);
    world.frame(false);
    test::save_png(world.frame(), "chat_message_text_compact.png");
    EXPECT_TRUE(world.actions.empty());

    // Editing the first message: its row holds the box with the text, focused once.
    world.compact = false;
    world.edit = content::EditState{world.messages[0].content, world.messages[0].channel_id, world.messages[0].id, true};
    world.frame(false);
    EXPECT_FALSE(world.edit->focus_request) << "the focus was asked for once";
    test::save_png(world.frame(), "chat_message_text_editing.png");
    EXPECT_TRUE(world.actions.empty());

    // Enter in the focused box saves.
    test::shared_gui().press(SDL_SCANCODE_RETURN);
    world.frame(false);
    world.frame(false);
    ASSERT_FALSE(world.actions.empty());
    EXPECT_TRUE(std::holds_alternative<ChatAction::SaveEdit>(world.actions.front().value));
    world.actions.clear();

    // Escape anywhere cancels.
    test::shared_gui().press(SDL_SCANCODE_ESCAPE);
    world.frame(false);
    world.frame(false);
    ASSERT_FALSE(world.actions.empty());
    EXPECT_TRUE(std::holds_alternative<ChatAction::CancelEdit>(world.actions.front().value));
}

// The texts the painter draws while a test watches.
std::vector<std::string>& drawn_texts() {
    static std::vector<std::string> texts;
    return texts;
}
void note_drawn_text(const ondrel::text::text_layout_types::Galley& galley, float, float) {
    drawn_texts().push_back(galley.job->text);
}

// A reply's preview stands the placeholder in for a referenced text that is
// only a picture's link, and shows a text that is more than that.
TEST(MessageTextRow, AReplyToAPictureLinkShowsThePlaceholder) {
    struct Case {
        std::string content;
        std::optional<std::string> embed_type;
        bool placeholder;
    } cases[] = {
        {"https://example.com/page", "image", true},
        {"https://media.giphy.com/media/abc/giphy", std::nullopt, true},
        {"https://example.com/page", std::nullopt, false},
        {"see https://example.com/page", "gifv", false},
    };
    test::shared_gui().pointer({-100, -100}, false);
    ui::set_drawn_galley_observer(&note_drawn_text);
    for (const auto& c : cases) {
        RowWorld world;
        auto target = message_at(1'000'000, user(2, "bob"), c.content);
        if (c.embed_type) target.embeds.emplace_back().type = c.embed_type;
        auto reply = message_at(1'900'000, user(9, "ann"), "nice");
        reply.type = 19;
        reply.message_reference.emplace().message_id = target.id;
        reply.referenced_message = discord::model::Box<discord::model::Message>(target);
        world.messages = {reply};
        world.frame(false);
        drawn_texts().clear();
        const auto image = world.frame();
        if (&c == &cases[0]) test::save_png(image, "chat_message_reply_picture_link.png");
        const auto shown = [&](std::string_view text) { return std::ranges::find(drawn_texts(), text) != drawn_texts().end(); };
        EXPECT_EQ(shown("Click to see attachment"), c.placeholder) << c.content;
        EXPECT_EQ(shown(c.content), !c.placeholder) << c.content;
    }
    ui::set_drawn_galley_observer(nullptr);
}

// The leftmost x within `tolerance` of `rgb` in the rectangle [x0, x1) × [y0, y1).
std::optional<int> leftmost_near(const ondrel::image::ColorImage& image, std::array<int, 3> rgb, int tolerance, int x0,
                                 int x1, int y0, int y1) {
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            if (std::abs(p[0] - rgb[0]) <= tolerance && std::abs(p[1] - rgb[1]) <= tolerance &&
                std::abs(p[2] - rgb[2]) <= tolerance)
                return x;
        }
    return std::nullopt;
}

// PlatformIndicators' devices follow the name in both row kinds, tinted by
// their status; with its "messages" setting off they are gone.
TEST(MessageTextRow, TheAuthorsDevicesFollowTheNameInBothRowKinds) {
    constexpr std::array<int, 3> kDnd{229, 72, 77}, kOnline{76, 181, 155};
    RowWorld world;
    world.messages.resize(1);
    auto presence = Presence::from_value(boost::json::parse(
        R"({"user": {"id": "9"}, "status": "dnd", "client_status": {"desktop": "dnd", "mobile": "online"}})"));
    ASSERT_TRUE(presence);
    world.store.presences.insert_or_assign(presence->first, presence->second);
    test::shared_gui().pointer({-100, -100}, false);
    struct Case {
        bool compact;
        std::optional<bool> coloured;
        const char* picture;
    } cases[] = {
        {false, true, "chat_message_devices_cozy.png"},
        {true, true, "chat_message_devices_compact.png"},
        {true, std::nullopt, nullptr},
        {false, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        world.compact = c.compact;
        set_header_platform_icons(c.coloured);
        world.frame(false);
        const auto image = world.frame();
        if (c.picture) test::save_png(image, c.picture);
        // The row's first line, from where the name starts (after the cozy
        // gutter, or the compact time column) to the right.
        const int name_left = c.compact ? 8 + 54 + 6 : 72;
        const auto dnd = leftmost_near(image, kDnd, 8, name_left, 600, 8, 8 + 22);
        const auto online = leftmost_near(image, kOnline, 8, name_left, 600, 8, 8 + 22);
        const char* kind = c.compact ? "compact" : "cozy";
        if (!c.coloured) {
            EXPECT_FALSE(dnd || online) << kind << ": no devices with the setting off";
            continue;
        }
        ASSERT_TRUE(dnd && online) << kind << ": the desktop in red, the phone in green";
        EXPECT_GT(*dnd, name_left + 20) << kind << ": after the name";
        EXPECT_NEAR(*online - *dnd, 15, 3) << kind << ": the phone 15 points after the desktop";
    }
    set_header_platform_icons(std::nullopt);
    EXPECT_TRUE(world.actions.empty());
}

// The cozy body's column ends 24 points before the list's right edge, and is
// never narrower than 100 points: a code block takes nine tenths of it (its
// box min(0.9 × (column + 2), half the screen) − 2 wide).
TEST(MessageTextRow, TheCozyColumnKeepsItsRightMarginAndItsFloor) {
    // The block's translucent fill (16, 18, 30, 32) over the window's grey.
    constexpr std::array<int, 3> kCodeFill{39, 41, 53};
    const auto block_right = [](float column) { return 72 + 0.9f * (column + 2) - 2; };
    RowWorld world;
    world.messages = {message_at(1'000'000, user(9, "ann"), "```\nint x;\n```")};
    test::shared_gui().pointer({-100, -100}, false);
    for (const auto& [width, right] : {std::pair{860.0f, block_right(860 - 24 - 72)}, std::pair{150.0f, block_right(100)},
                                       std::pair{40.0f, block_right(100)}}) {
        world.width = width;
        world.frame(false);
        const auto image = world.frame();
        const auto top = find_colour(image, kCodeFill, 0, 100000, 20);
        ASSERT_TRUE(top) << width;
        // Below the rounded corners and above the code, the block's first and last pixels.
        const auto y = static_cast<std::size_t>(top->y) + 4;
        const auto fill = [&](int x) {
            const auto p = image.pixel(static_cast<std::size_t>(x), y);
            return std::abs(p[0] - kCodeFill[0]) <= 3 && std::abs(p[1] - kCodeFill[1]) <= 3 &&
                   std::abs(p[2] - kCodeFill[2]) <= 3;
        };
        int left = static_cast<int>(top->x), end = left;
        while (left > 0 && fill(left - 1)) --left;
        while (end + 1 < static_cast<int>(image.width()) && fill(end + 1)) ++end;
        // Inside the block's 1-point border.
        EXPECT_EQ(left, 72 + 1) << width;
        EXPECT_NEAR(end + 1, right - 1, 1) << width << ": the column ends 24 points in, 100 wide at least";
    }
}

}  // namespace
}  // namespace kestrava::chat
