// A channel whose messages carry an image, a spoiler, a file, an audio file,
// reactions, polls, system lines and service cards, drawn in a hidden window
// and saved as PNGs beside the test binary for looking at; clicks on the
// pieces become the expected actions. Rows with their decorations: the hover
// toolbar, the time beside a grouped message, the connector lines and the
// picking mode.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "chat/message_decorations.hpp"
#include "chat/attachments.hpp"
#include "chat/body_extras.hpp"
#include "chat/message_row.hpp"
#include "chat/poll_view.hpp"
#include "chat/reactions.hpp"
#include "chat/spam_warning.hpp"
#include "chat/system_notices.hpp"
#include "chat/thread_preview.hpp"
#include "chat/tests/chat_fixture.hpp"
#include "content/sticker_anchor.hpp"
#include "chat/tests/gui/chat_gui.hpp"

namespace kestrava::chat {
namespace {

using content::ChatAction;
using discord::model::Attachment;
using discord::model::Embed;
using discord::model::EmbedField;
using testing::message_at;
using testing::user;

constexpr const char* kHash = "3OcRJYB4d3h/iIeHeEh3eIhw+j3A";

using test::save_png;
using test::shared_gui;

// The sizes are optional because files such as the PDF and the song have none. The id also goes
// into the URL, so two attachments of the same name still get different URLs.
Attachment attachment(std::uint64_t id, std::string name, std::optional<std::uint32_t> w = {},
                      std::optional<std::uint32_t> h = {}, std::uint64_t size = 0) {
    Attachment a;
    a.id = Id(id);
    a.filename = std::move(name);
    // The URL ends in the plain file name, and World's audio_status recognises the song by that
    // ending.
    a.url = "https://cdn.discordapp.com/attachments/1/" + std::to_string(id) + "/" + a.filename;
    a.width = w;
    a.height = h;
    a.size = size;
    // The width alone decides whether there is a placeholder, so pass width and height together: a
    // picture of 1000 × 500 gets one, the PDF does not.
    if (w) a.placeholder = kHash;
    return a;
}

// Without an id the emoji is a Unicode one and its name holds the character itself, which is what
// the tests compare against.
discord::model::Reaction reaction(std::optional<std::uint64_t> id, std::string name, std::uint32_t count, bool me) {
    discord::model::Reaction r;
    if (id) r.emoji.id = Id(*id);
    r.emoji.name = std::move(name);
    r.count = count;
    r.me = me;
    return r;
}

// Builds a poll with one answer per entry of `counts`, and results that refer to the answers by
// id. Ids start at 1, and `mine` is such an id, not an index: poll({1, 2, 0}, 2, true) gives the
// second answer two votes and marks it as the user's own.
discord::model::Poll poll(std::vector<std::uint32_t> counts, std::optional<std::uint32_t> mine, bool multi) {
    discord::model::Poll p;
    p.question.text = "Where do we eat on Friday?";
    p.allow_multiselect = multi;
    // Far enough ahead that the poll has not run out when a test votes in it.
    p.expiry = "2099-01-01T00:00:00+00:00";
    const char* names[] = {"The noodle place", "Pizza by the river", "Tacos"};
    discord::model::PollResults results;
    for (std::uint32_t i = 0; i < counts.size(); ++i) {
        discord::model::PollAnswer answer;
        answer.answer_id = i + 1;
        // The names repeat from the fourth answer on, so a longer list of counts does not read
        // past the three texts.
        answer.poll_media.text = names[i % 3];
        p.answers.push_back(answer);
        // An empty `mine` equals no number, so without a vote of the user's every answer is marked
        // as not theirs.
        results.answer_counts.push_back({i + 1, counts[i], mine == i + 1});
    }
    p.results = results;
    return p;
}

// Each field is a name, a value and whether it stands inline. The cards below carry their facts in
// these fields, numbers included, as text.
Embed embed(std::string type, std::vector<EmbedField> fields, std::optional<std::string> description = {}) {
    Embed e;
    e.type = std::move(type);
    e.fields = std::move(fields);
    e.description = std::move(description);
    return e;
}

// The channel of the pictures, one message per piece.
std::vector<discord::model::Message> channel_messages() {
    const auto ann = user(9, "ann");
    // The tests pick messages by position: 1 holds the files, 2 the reactions and 3 the open poll,
    // and draw_channel begins its second column at 4. A new piece therefore belongs at the end.
    std::vector<discord::model::Message> out;
    out.reserve(16);  // the pointers below stay valid
    std::uint64_t ms = 1'000'000;
    const auto next = [&](std::string text = "") {
        // `ms` grows before it is used, so the first message gets 1,600,000 and the next
        // 2,200,000: no two share a value, and they stand in rising order.
        out.push_back(message_at(ms += 600'000, ann, std::move(text)));
        return &out.back();
    };
    auto* image = next("Look at this view");
    image->attachments = {attachment(11, "view.png", 1000, 500)};
    image->attachments[0].description = "A valley at dawn";
    auto* files = next("The notes and a song");
    // Nothing but the SPOILER_ prefix of its name marks the third file as a spoiler, and the
    // spoiler test counts its pixels against this 400 × 300 size.
    files->attachments = {attachment(12, "notes.pdf", {}, {}, 48'213), attachment(13, "song.mp3", {}, {}, 3'214'000),
                          attachment(14, "SPOILER_ending.png", 400, 300)};
    auto* reacted = next("Reactions below");
    // The counts differ so that a pill can be told by its number: the card test expects 7 together
    // with 🎉. The first reaction alone is the user's own.
    reacted->reactions = {reaction(std::nullopt, "👍", 3, true), reaction(std::nullopt, "🎉", 7, false),
                          reaction(std::nullopt, "❤️", 1000, false)};
    auto* choice = next();
    // No answer is the user's own yet, so the card still offers a choice and a Vote button, which
    // the voting test clicks.
    choice->poll = poll({1, 1, 1}, std::nullopt, false);
    auto* joined = next();
    joined->type = 7;
    auto* call = next();
    call->type = 3;
    call->call = discord::model::MessageCall{{Id(9)}, "2026-12-18T10:30:00+00:00"};
    auto* automod = next();
    automod->type = 24;
    automod->embeds = {embed("auto_moderation_message",
                             {{"rule_name", "No spam", false}, {"keyword", "free nitro", false},
                              {"timeout_duration", "600", false}, {"channel_id", std::to_string(testing::kChannel.value), false}},
                             "get your free nitro here")};
    automod->reactions = {reaction(std::nullopt, "👍", 1, false)};  // a card stands for the whole message
    auto* result = next();
    result->type = 46;
    result->message_reference = discord::model::IncomingReference{};
    // Points back at the poll above. `choice` is read here after four more messages were added,
    // which works because the reserve kept the vector from moving them.
    result->message_reference->message_id = choice->id;
    // The figures differ on purpose from those of the poll referred to, which has one vote per
    // answer: a card reading 8 votes and 3 for Tacos took them from these fields.
    result->embeds = {embed("poll_result", {{"poll_question_text", "Where do we eat on Friday?", false},
                                            {"total_votes", "8", false},
                                            {"victor_answer_votes", "3", false},
                                            {"victor_answer_text", "Tacos", false}})};
    auto* voted = next("Voted already");
    // The counterpart of the open poll: the user has voted for answer 2, and several answers are
    // allowed.
    voted->poll = poll({1, 2, 0}, 2, true);
    return out;
}

struct World : test::BodyWorld {
    // Two of the people have just a username and one just a global_name, so the picture of the
    // card shows how each kind is named.
    boost::json::value reactors = boost::json::parse(
        R"([{"id": "21", "username": "bo"}, {"id": "22", "global_name": "Cy"}, {"id": "23", "username": "di"}])");

    World() {
        // A URL that does not end in song.mp3 gets the default status.
        services.audio_status = [](std::string_view url) {
            return url.ends_with("song.mp3") ? AudioStatus{75, 3725, true, false} : AudioStatus{};
        };
        // Every key that begins with "rx:" gets the same three people, whatever follows it, and
        // other keys get null. The lambda holds `this`, so a World must stay where it was built: a
        // copy would go on answering from the first one's reactors.
        services.answer = [this](std::string_view key) -> const boost::json::value* {
            return key.starts_with("rx:") ? &reactors : nullptr;
        };
    }
};

// Draws the messages in two columns of rows 700 wide.
void draw_channel(World& world, const std::vector<discord::model::Message>& messages) {
    // The context's own width is left at 0 here; the rows get their 700 through message_row's
    // argument.
    const BodyContext body = world.body(0);
    const i18n::Clock clock;  // UTC
    ImGui::SetCursorScreenPos({0, 8});
    // A group keeps the left edge at which it began, so each next row starts there. Without it the
    // rows of the second column would fall back to the window's left edge after the first one.
    ImGui::BeginGroup();
    for (std::size_t i = 0; i < messages.size(); ++i) {
        // Messages 0 to 3 make the left column and the rest the right one, which starts at 750 and
        // so leaves 50 points beside the 700 wide rows. Tests that click at fixed places in a
        // column depend on this split.
        if (i == 4) {
            ImGui::EndGroup();
            ImGui::SetCursorScreenPos({750, 8});
            ImGui::BeginGroup();
        }
        // The rows draw the same widgets again and again; the index in the id stack keeps a button
        // of one row from being taken for its twin in another.
        ImGui::PushID(static_cast<int>(i));
        message_row({.store = world.store,
                     .palette = world.palette,
                     .width = 700,
                     .clock = clock,
                     .state = world.state,
                     .actions = world.actions,
                     .body = &body},
                    RowPlan{messages[i], true, false, 0, 0});
        ImGui::PopID();
        ImGui::Dummy({0, 16});
    }
    ImGui::EndGroup();
}

TEST(MessagePieces, AChannelOfEveryKind) {
    World world;
    const auto messages = channel_messages();
    auto& gui = shared_gui();
    // The window is shared by the tests in this process and keeps the pointer where the last one
    // left it. Moving it outside keeps hover looks and hover actions out of the picture.
    gui.pointer({-100, -100}, false);
    // A first frame lets sizes that are known after drawing settle; the second is the one read
    // back.
    gui.frame([&] { draw_channel(world, messages); });
    const auto image = gui.frame([&] { draw_channel(world, messages); }, true);
    save_png(image, "chat_message_pieces.png");
    EXPECT_TRUE(world.actions.empty()) << "nothing was clicked";
}

// A spoiler cover is the fixed grey (103, 102, 112), drawn 40 % of the way
// towards the tint of a client colour theme.
TEST(MessagePieces, ASpoilerCoverLeansTowardsTheThemesTint) {
    const auto messages = channel_messages();
    const auto& files = messages[1];  // its third file is a spoiler
    // Draws the files in a fresh World with the given tint and counts the pixels close to `rgb`.
    // The PDF and the song are drawn as well, but the limit below is too high for stray pixels of
    // theirs to matter.
    const auto covered_in = [&](std::array<int, 3> rgb, std::optional<ondrel::Color32> tint) {
        World world;
        world.palette.custom_tint = tint;
        auto& gui = shared_gui();
        gui.pointer({-100, -100}, false);
        const auto draw = [&] {
            ImGui::SetCursorScreenPos({20, 20});
            attachments(world.body(700), files);
        };
        gui.frame(draw);
        const auto image = gui.frame(draw, true);
        std::size_t count = 0;
        for (std::size_t y = 0; y < 800; ++y)
            for (std::size_t x = 0; x < 800; ++x) {
                // Two steps of slack in each channel allow for rounding when the colour is mixed
                // and drawn.
                const auto p = image.pixel(x, y);
                count += std::abs(p[0] - rgb[0]) <= 2 && std::abs(p[1] - rgb[1]) <= 2 && std::abs(p[2] - rgb[2]) <= 2;
            }
        return count;
    };
    // That is 60,000 of 120,000 pixels, which leaves room for rounded corners and for the label on
    // the cover.
    const std::size_t tile = 400 * 300 / 2;  // well over half the cover's pixels
    EXPECT_GT(covered_in({103, 102, 112}, std::nullopt), tile);
    // Red: 0.4 × 255 + 0.6 × 103 = 163.8, so 164. Green and blue get nothing from the tint: 0.6 ×
    // 102 = 61.2 and 0.6 × 112 = 67.2, so 61 and 67.
    EXPECT_GT(covered_in({164, 61, 67}, ondrel::Color32::from_rgb(255, 0, 0)), tile) << "0.4 × tint + 0.6 × grey";
}

TEST(MessagePieces, AThreadPreviewAndAPaceWarning) {
    World world;
    discord::model::Channel thread;
    // The shift puts 555 into the time part of a snowflake id, whose low 22 bits hold other
    // things.
    thread.id = Id(555ull << 22);
    thread.name = "Friday plans";
    thread.type = discord::model::ChannelType::public_thread;
    thread.message_count = 12;
    // The preview is handed just an id and a name, so the count of 12 messages has to come from
    // the channel in the store.
    world.store.channels[thread.id] = thread;
    SpamWarnings warnings;
    warnings.take({{discord::guard::Kind::Messages, 6, 5}}, true, {});
    auto& gui = shared_gui();
    const auto draw = [&] {
        ImGui::SetCursorScreenPos({40, 40});
        ImGui::BeginGroup();
        thread_preview(world.body(600), thread.id, "Friday plans");
        ImGui::Dummy({0, 16});
        spam_warning_cards(warnings, world.palette);
        ImGui::EndGroup();
    };
    // A window draws before the pointer arrives and presses.
    gui.pointer({900, 900}, false);
    gui.frame(draw);
    // The preview starts at (40, 40), so this is 20 points inside its corner. Hover, press and
    // release each get a frame of their own, because a click is recognised from the change between
    // frames.
    gui.pointer({60, 60}, false);
    gui.frame(draw);
    gui.pointer({60, 60}, true);
    gui.frame(draw);
    gui.pointer({60, 60}, false);
    const auto image = gui.frame(draw, true);
    save_png(image, "chat_thread_and_warning.png");
    // Exactly one action also shows that hovering the preview and holding the button down record
    // nothing.
    ASSERT_EQ(world.actions.size(), 1u);
    const auto* open = std::get_if<ChatAction::OpenThread>(&world.actions[0].value);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->channel_id, thread.id);
    // The click landed on the preview, so the warning below it has not been dismissed.
    EXPECT_EQ(warnings.shown().size(), 1u);
}

// The friend line's name: hovering it fetches the person's profile ahead,
// a click opens their pop-out beside the pointer.
TEST(MessagePieces, TheFriendLineNameIsThePersonsLink) {
    World world;
    // The text is empty: the line's words, the name among them, are made by system_notice from the
    // type and the author.
    auto accepted = message_at(5'000'000, user(2, "bob"), "");
    accepted.type = 67;
    auto& gui = shared_gui();
    const auto draw = [&] {
        ImGui::SetCursorScreenPos({40, 40});
        system_notice(world.body(600), accepted);
    };
    // The line starts at (40, 40) with the name, so 8 points in and down is on its first letters.
    const ImVec2 on_name{48, 48};
    gui.pointer({900, 900}, false);
    gui.frame(draw);
    gui.pointer(on_name, false);
    gui.frame(draw);
    // The emptiness check comes first because back() on an empty vector is undefined; a missing
    // action then fails the assertion below instead of crashing the test.
    const auto* hover = world.actions.empty() ? nullptr : std::get_if<ChatAction::HoverAuthor>(&world.actions.back().value);
    ASSERT_NE(hover, nullptr) << "hovering the name prefetches the person";
    EXPECT_EQ(hover->user_id, Id(2));
    EXPECT_FALSE(hover->guild_id);
    // Drops the hover's actions, so that what follows comes from the frames of the click.
    world.actions.clear();
    gui.pointer(on_name, true);
    gui.frame(draw);
    gui.pointer(on_name, false);
    gui.frame(draw);
    // The frames of the click may record hover actions too, so the list is searched and not just
    // its end. The pointer leads into world.actions; drawing another frame before the checks could
    // leave it dangling.
    const ChatAction::ToggleUserPopout* popout = nullptr;
    for (auto& action : world.actions)
        if (auto* p = std::get_if<ChatAction::ToggleUserPopout>(&action.value)) popout = p;
    ASSERT_NE(popout, nullptr);
    EXPECT_EQ(popout->user->id, Id(2));
    EXPECT_FALSE(popout->guild_id);
    // With the pointer at (48, 48) the pop-out goes to (60, 8): 12 to the right of it and 40
    // above.
    EXPECT_FLOAT_EQ(popout->position.x, on_name.x + 12);
    EXPECT_FLOAT_EQ(popout->position.y, on_name.y - 40);
}

TEST(MessagePieces, PillsToggleAndTheirCardNamesWhoReacted) {
    // The image loader it sets is shared by the whole process. Its destructor resets the loader
    // when the test ends, so the tests after this one do not draw with it.
    const test::ColourEmojiPictures pictures;  // the picture shows what the window shows offline
    World world;
    const auto messages = channel_messages();
    const auto& reacted = messages[2];
    auto& gui = shared_gui();
    const auto draw = [&] {
        ImGui::SetCursorScreenPos({100, 200});
        const BodyContext body = world.body(600);
        reactions_row(body, reacted);
    };
    // A window draws before the pointer arrives.
    gui.pointer({900, 900}, false);
    gui.frame(draw);
    gui.frame(draw);
    // The second pill starts after the first ("3": about 48 wide) and 4 points.
    gui.pointer({170, 215}, false);
    // With the row at (100, 200) the second pill starts near 100 + 48 + 4 = 152, so x = 170 is
    // about 18 inside it. The pointer rests there for three frames, which gives the card time to
    // open before the picture.
    gui.frame(draw);
    gui.frame(draw);
    const auto image = gui.frame(draw, true);
    save_png(image, "chat_reaction_card.png");
    ASSERT_FALSE(world.actions.empty());
    // Hovering asks for the people who reacted, with the emoji and its count. This is read before
    // the clear below, which ends the life of what `load` points to.
    const auto* load = std::get_if<ChatAction::LoadReactors>(&world.actions.back().value);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->emoji.name, "🎉");
    EXPECT_EQ(load->number, 7u);

    world.actions.clear();
    gui.pointer({170, 215}, true);
    gui.frame(draw);
    gui.pointer({170, 215}, false);
    gui.frame(draw);
    const bool toggled = std::any_of(world.actions.begin(), world.actions.end(), [](const ChatAction& a) {
        const auto* toggle = std::get_if<ChatAction::ToggleReaction>(&a.value);
        return toggle && toggle->emoji.name == "🎉";
    });
    EXPECT_TRUE(toggled);

    // The pointer travels up into the card over the pill; a click there opens
    // the reactions window on that reaction.
    world.actions.clear();
    // The row's top is at 200: 205 is still on the pill, 195 just above it and 180 on the card. A
    // frame at each step tests that the card stays open on the way; one jump to the card would
    // skip that.
    for (const float y : {205.0f, 195.0f, 180.0f}) {
        gui.pointer({170, y}, false);
        gui.frame(draw);
    }
    gui.pointer({170, 180}, true);
    gui.frame(draw);
    gui.pointer({170, 180}, false);
    gui.frame(draw);
    const auto opened = std::find_if(world.actions.begin(), world.actions.end(), [](const ChatAction& a) {
        return std::holds_alternative<ChatAction::OpenReactions>(a.value);
    });
    ASSERT_NE(opened, world.actions.end()) << "a click on the card opens the reactions window";
    // Refers into world.actions, so it must be used before another frame is drawn or the list is
    // cleared.
    const auto& open = std::get<ChatAction::OpenReactions>(opened->value);
    EXPECT_EQ(open.emoji.name, "🎉");
    EXPECT_EQ(open.message_id, reacted.id);
}

// Pixels in [x0, x1) × [y0, y1) that pass `test`.
template <class Test>
int count_pixels(const ondrel::image::ColorImage& image, int x0, int x1, int y0, int y1, Test test) {
    // The test's answer is added as 0 or 1, and the upper bounds are left out, so x from 107 to
    // 127 is exactly 20 pixels wide.
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) count += test(image.pixel(x, y));
    return count;
}

// Offline, a pill's Unicode emoji is the colour font's picture, and with no
// picture at all the font's glyph: never an empty gap.
TEST(MessagePieces, ReactionPillsDrawTheirEmojiOffline) {
    World world;
    const auto messages = channel_messages();
    const auto& reacted = messages[2];  // 👍 3 (mine), 🎉 7, ❤️ 1000
    auto& gui = shared_gui();
    const auto draw = [&] {
        ImGui::SetCursorScreenPos({100, 200});
        const BodyContext body = world.body(600);
        reactions_row(body, reacted);
    };
    // The three tests cannot overlap: yellow and red both need blue below 90, light needs it above
    // 120, and green is above 150 for yellow but below 70 for red. Coloured pictures are thus
    // never counted as the plain glyph.
    const auto yellow = [](auto p) { return p[0] > 200 && p[1] > 150 && p[2] < 90; };
    const auto red = [](auto p) { return p[0] > 180 && p[1] < 70 && p[2] < 90; };
    const auto light = [](auto p) { return p[0] > 120 && p[1] > 120 && p[2] > 120; };
    gui.pointer({900, 900}, false);
    {
        // The braces matter: at their end the loader is reset, and the frames after them are drawn
        // with no picture source at all.
        const test::ColourEmojiPictures pictures;
        gui.frame(draw);
        const auto image = gui.frame(draw, true);
        save_png(image, "chat_reaction_pills.png");
        // The pills' band, from the first pill's left edge past the third.
        EXPECT_GT(count_pixels(image, 100, 330, 203, 227, yellow), 60) << "👍 and 🎉 are drawn";
        EXPECT_GT(count_pixels(image, 100, 330, 203, 227, red), 30) << "❤️ is drawn";
    }
    // The first frame without the loader; the one read back comes after it, when nothing of the
    // pictures is left.
    gui.frame(draw);
    const auto glyphs = gui.frame(draw, true);
    save_png(glyphs, "chat_reaction_pills_glyphs.png");
    // The first pill's 20 × 20 emoji square, centred 17 points from its left edge.
    EXPECT_GT(count_pixels(glyphs, 107, 127, 205, 225, light), 10) << "the font's glyph stands in for the picture";
}

TEST(MessagePieces, APollVotesForTheChosenAnswer) {
    World world;
    const auto messages = channel_messages();
    const auto& choice = messages[3];
    auto& gui = shared_gui();
    const auto draw = [&] {
        ImGui::SetCursorScreenPos({100, 100});
        const BodyContext body = world.body(600);
        poll_card(body, choice);
    };
    // Press and release at one place, a frame for each. It leaves the pointer there, so a second
    // click moves it and presses in the same frame.
    const auto click = [&](ImVec2 at) {
        gui.pointer(at, true);
        gui.frame(draw);
        gui.pointer(at, false);
        gui.frame(draw);
    };
    gui.pointer({-100, -100}, false);
    gui.frame(draw);
    // The second answer's row lies below the question, the hint and the first row.
    click({300, 250});
    const auto image = gui.frame(draw, true);
    save_png(image, "chat_poll_choice.png");
    // Choosing an answer just marks it in the card; the vote is recorded when the button is
    // clicked.
    EXPECT_TRUE(world.actions.empty());
    click({508, 349});  // "Vote", at the footer's right end
    ASSERT_EQ(world.actions.size(), 1u);
    const auto* vote = std::get_if<ChatAction::VotePoll>(&world.actions.front().value);
    ASSERT_NE(vote, nullptr);
    // The second row's id is 2, as poll() numbers the answers from 1; an index would have given 1.
    EXPECT_EQ(vote->answer_ids, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(vote->message_id, choice.id);
}

// Three rows as the list draws them: a message that started a thread, a
// grouped one after it, and a reply to the first; each block's height is the
// one measured in the frame before.
struct DecoratedRows {
    World world;
    const i18n::Clock clock;  // UTC
    std::vector<discord::model::Message> messages;
    // One entry per message, filled by draw(). A height of 0 means that the block has not been
    // measured yet.
    std::vector<float> tops, heights;
    // Where the toolbar stood in the last frame, or empty if none was drawn. The next draw() hands
    // it to the backgrounds, so that a pointer on the toolbar still counts for the toolbar's
    // message.
    std::optional<ToolbarPlace> toolbar;
    static constexpr float kWidth = 900;

    DecoratedRows() {
        const auto bob = user(2, "bob"), ann = user(9, "ann");
        messages.push_back(message_at(1'000'000, bob, "Plans for Friday?", "2026-12-18T10:00:00+00:00"));
        messages.back().flags = 32;  // started a thread
        messages.push_back(message_at(1'060'000, bob, "anyone?", "2026-12-18T10:01:00+00:00"));
        messages.push_back(message_at(1'120'000, ann, "Tacos, surely", "2026-12-18T10:02:00+00:00"));
        messages.back().type = 19;
        messages.back().message_reference = discord::model::IncomingReference{};
        messages.back().message_reference->message_id = messages[0].id;
        // The store gets a copy, so this comes after the last change to the messages. A test that
        // alters them later has to assign them again, as the one on mentions does.
        world.store.messages[testing::kChannel].messages = messages;
        discord::model::Channel thread;
        // A thread started from a message has that message's id, and this is how the row finds the
        // thread to preview.
        thread.id = messages[0].id;
        thread.name = "Friday plans";
        thread.type = discord::model::ChannelType::public_thread;
        thread.message_count = 4;
        world.store.channels[thread.id] = thread;
        heights.assign(messages.size(), 0);
        tops.assign(messages.size(), 0);
    }

    void draw() {
        const BodyContext body = world.body(0);
        const DecorationFrame frame{.store = world.store,
                                    .palette = world.palette,
                                    .channel_id = testing::kChannel,
                                    .clip_min = {0, 0},
                                    .clip_max = {kWidth, 1400},
                                    .clock = &clock,
                                    .quick_reactions =
                                        [] {
                                            return std::vector{discord::model::ReactionEmoji::unicode("👍"),
                                                               discord::model::ReactionEmoji::unicode("🎉")};
                                        },
                                    .pick = &world.state.pick};
        // Gathered apart from `toolbar`, so that all blocks of this frame see the place from the
        // frame before, whichever of them draws the new one.
        std::optional<ToolbarPlace> drawn;
        // Leaves room above the first block, since a toolbar reaches 16 points over the top of its
        // own.
        float y = 40;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            // The second message follows one by the same author a minute earlier, so it is drawn
            // grouped, without a header.
            const bool header = i != 1;
            const float spacing = row_spacing(header, 16);
            // The background lies under the row and has to be drawn before it, when the row's new
            // height is not known yet; hence the height of the frame before. A changed height
            // shows in the background one frame late.
            const Block block{.min = {0, y}, .max = {kWidth, y + heights[i]}, .grouped = !header};
            // In the first frame the blocks have no height, so neither backgrounds nor toolbar are
            // drawn. That is why the tests draw once before they ask for a position.
            const BlockState looks = heights[i] > 0
                                         ? block_background(frame, messages[i], block, toolbar, world.actions)
                                         : BlockState{};
            // The spacing belongs to the block, so the background covers it and a pointer there
            // hovers this message and not the one above.
            ImGui::SetCursorScreenPos({0, y + spacing});
            const float row = message_row({.store = world.store,
                                           .palette = world.palette,
                                           .width = kWidth,
                                           .clock = clock,
                                           .state = world.state,
                                           .actions = world.actions,
                                           .body = &body},
                                          RowPlan{messages[i], header, false, false, 0, 0});
            // Comes after the row, so that the toolbar and the other decorations lie over its
            // content.
            if (heights[i] > 0)
                if (auto place = block_decorations(frame, messages[i], block, looks, world.actions)) drawn = place;
            tops[i] = y;
            // Whole numbers keep the next block from starting between two pixels.
            heights[i] = std::round(spacing + row);
            y += heights[i];
            ImGui::PopID();
        }
        // Also clears the place when no block drew a toolbar, for example once the pointer has
        // left the rows.
        toolbar = drawn;
    }
    // Means something after the first draw(); before it the tops and heights are all 0.
    ImVec2 middle_of(std::size_t i) const { return {kWidth / 2, tops[i] + heights[i] / 2}; }
};

TEST(MessageDecorations, TheToolbarOffersQuickReactionsOverAGroupedMessage) {
    DecoratedRows rows;
    auto& gui = shared_gui();
    const auto draw = [&] { rows.draw(); };
    gui.pointer({-100, -100}, false);
    gui.frame(draw);
    gui.pointer(rows.middle_of(1), false);
    gui.frame(draw);
    const auto image = gui.frame(draw, true);
    save_png(image, "chat_hover_toolbar.png");
    ASSERT_TRUE(rows.toolbar);
    EXPECT_EQ(rows.toolbar->message_id, rows.messages[1].id);
    // Two reactions, add reaction, reply, forward, more: 6 × 32 + 4 wide, 16 in from the right.
    EXPECT_FLOAT_EQ(rows.toolbar->max.x, DecoratedRows::kWidth - 16);
    EXPECT_FLOAT_EQ(rows.toolbar->max.x - rows.toolbar->min.x, 6 * 32 + 4);
    // The toolbar straddles the upper edge of its block, so part of it covers the message above,
    // which the next steps make use of.
    EXPECT_FLOAT_EQ(rows.toolbar->min.y, rows.tops[1] - 16);
    EXPECT_TRUE(rows.world.actions.empty());

    // Onto the toolbar, which lies over the message above: the toolbar stays with its message.
    const ImVec2 first_button{rows.toolbar->min.x + 2 + 16, rows.toolbar->min.y + 6};  // its upper part
    // The point is 16 - 6 = 10 above the second block, over the first one. If the layout changed
    // so that it fell inside its own block, the check after the move would prove nothing.
    ASSERT_LT(first_button.y, rows.tops[1]);
    gui.pointer(first_button, false);
    gui.frame(draw);
    ASSERT_TRUE(rows.toolbar);
    EXPECT_EQ(rows.toolbar->message_id, rows.messages[1].id);
    gui.pointer(first_button, true);
    gui.frame(draw);
    gui.pointer(first_button, false);
    gui.frame(draw);
    // One action in all, so moving from the message onto the button recorded nothing.
    ASSERT_EQ(rows.world.actions.size(), 1u);
    const auto* react = std::get_if<ChatAction::ToggleReaction>(&rows.world.actions[0].value);
    ASSERT_NE(react, nullptr);
    EXPECT_EQ(react->emoji.name, "👍");
    EXPECT_EQ(react->message_id, rows.messages[1].id);
}

// The hovered and the mentioned block take the theme's colours, and a
// mention outweighs the hover.
TEST(MessageDecorations, HoveredAndMentionedBlocksTakeTheThemeColours) {
    DecoratedRows rows;
    // Pure colours that the rest of the row does not use, so that the pixel tests below cannot
    // mistake text or the mention bar for a background.
    rows.world.palette.bg_message_hover = ondrel::Color32::from_rgb(0, 0, 255);
    rows.world.palette.bg_mentioned = ondrel::Color32::from_rgb(0, 255, 0);
    rows.messages[0].mention_everyone = true;
    // The store holds its own copy of the messages, so the mention has to reach it as well.
    rows.world.store.messages[testing::kChannel].messages = rows.messages;
    auto& gui = shared_gui();
    const auto draw = [&] { rows.draw(); };
    const auto blue = [](auto p) { return p[0] < 40 && p[1] < 40 && p[2] > 200; };
    const auto green = [](auto p) { return p[0] < 40 && p[1] > 200 && p[2] < 40; };
    // A strip inside a block, clear of its avatar, text and the mention bar.
    const auto strip = [&](std::size_t i) {
        // Two points are left out at each end, which keeps the neighbouring block's colour and the
        // rounded edge out of the count. It reads the tops of the latest draw, so call it after
        // the frame that was read back.
        return std::pair{static_cast<int>(rows.tops[i]) + 2, static_cast<int>(rows.tops[i] + rows.heights[i]) - 2};
    };
    struct Case {
        std::size_t hovered;
        bool mentioned_green, hovered_blue;
    };
    // First the pointer is on the mentioned block, which must stay green while the other shows no
    // blue; then it is on the second block, which turns blue while the first stays green.
    for (const Case c : {Case{0, true, false}, Case{1, true, true}}) {
        // The frame with the pointer outside drops the hover and the toolbar left by the case
        // before, and in the first case it also measures the blocks.
        gui.pointer({-100, -100}, false);
        gui.frame(draw);
        gui.pointer(rows.middle_of(c.hovered), false);
        gui.frame(draw);
        const auto image = gui.frame(draw, true);
        const auto [top0, bottom0] = strip(0);
        const auto [top1, bottom1] = strip(1);
        EXPECT_EQ(count_pixels(image, 4, 10, top0, bottom0, green) > 0, c.mentioned_green) << c.hovered;
        EXPECT_EQ(count_pixels(image, 4, 10, top0, bottom0, blue), 0) << "the mention wins over the hover";
        EXPECT_EQ(count_pixels(image, 4, 10, top1, bottom1, blue) > 0, c.hovered_blue) << c.hovered;
    }
}

TEST(MessageDecorations, PickingMarksTheBlocksAndAClickPicks) {
    DecoratedRows rows;
    // Picking is on, with the third message already picked, so the picture shows a marked block
    // beside unmarked ones. draw() passes a pointer to this state, so setting it after
    // construction is enough.
    rows.world.state.pick = {testing::kChannel, {rows.messages[2].id}, true};
    auto& gui = shared_gui();
    const auto draw = [&] { rows.draw(); };
    gui.pointer({-100, -100}, false);
    gui.frame(draw);
    gui.pointer(rows.middle_of(0), false);
    gui.frame(draw);
    const auto image = gui.frame(draw, true);
    save_png(image, "chat_picking.png");
    EXPECT_FALSE(rows.toolbar) << "no toolbar while picking";
    // A click in the block picks its message.
    gui.pointer(rows.middle_of(0), true);
    gui.frame(draw);
    gui.pointer(rows.middle_of(0), false);
    gui.frame(draw);
    // The same press and release on a block outside the picking mode would pick nothing; here it
    // gives one action for the whole click.
    ASSERT_EQ(rows.world.actions.size(), 1u);
    const auto* pick = std::get_if<ChatAction::TogglePick>(&rows.world.actions[0].value);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->message_id, rows.messages[0].id);
}

// Inside the sticker of the second column's third row.
const ImVec2 kStickerSpot{900, 300};

TEST(MessagePieces, EarlierVersionsForwardsUploadsAndStickers) {
    World world;
    const auto ann = user(9, "ann");
    std::vector<discord::model::Message> messages;
    // Seven messages fit into the eight places. One added past the eighth would move them all and
    // leave `tooltip` and the other references dangling.
    messages.reserve(8);  // the rows below are kept by reference
    std::uint64_t ms = 2'000'000;
    const auto next = [&](std::string text) -> discord::model::Message& {
        messages.push_back(message_at(ms += 600'000, ann, std::move(text)));
        return messages.back();
    };
    const std::vector<discord::model::EditVersion> versions{{"Frist try", "2026-12-18T10:00:00+00:00"},
                                                            {"Second **try**", "2026-12-18T10:01:00+00:00"}};
    auto& tooltip = next("Third try, kept versions in the tooltip");
    tooltip.edited_timestamp = "2026-12-18T10:02:00+00:00";
    tooltip.edit_history = versions;
    auto& inline_versions = next("Third try, kept versions above");
    inline_versions.edited_timestamp = "2026-12-18T10:02:00+00:00";
    inline_versions.edit_history = versions;
    // The two edited messages carry the same versions and differ in this flag, which moves the
    // versions from the tooltip into the message.
    inline_versions.inline_edits = true;
    auto& forward = next("");
    forward.message_reference = discord::model::IncomingReference{discord::model::ReferenceType::forward, Id(1),
                                                                  testing::kChannel, std::nullopt};
    // The forward itself has no text; its words and its picture live in this snapshot. The
    // attachment is added first, because the snapshot is moved away afterwards.
    discord::model::Message snapshot = message_at(1'000'000, ann, "The original words, forwarded");
    snapshot.attachments = {attachment(31, "map.png", 600, 300)};
    forward.message_snapshots.push_back({discord::model::Indirect<discord::model::Message>(std::move(snapshot))});
    auto& uploading = next("Three files on their way");
    uploading.pending = true;
    uploading.uploading_files = 3;
    auto& failed = next("This one did not go out");
    failed.failed = true;
    auto& deleted = next("Deleted on the service, kept here");
    deleted.deleted = true;
    // The seventh message, hence the third in draw_channel's right column. One added before it
    // would shift it away from kStickerSpot.
    auto& sticker = next("");
    sticker.sticker_items = {{Id(823974530686648440ull), "Screaming", 1}};

    auto& gui = shared_gui();
    const auto draw = [&] {
        draw_channel(world, messages);
        ImGui::SetCursorScreenPos({750, 1100});
        ImGui::BeginGroup();
        // The tooltip's content is drawn straight into the window below the rows, so the picture
        // shows it without a pointer resting on the message.
        previous_versions_tooltip(tooltip);
        ImGui::EndGroup();
    };
    gui.pointer({-100, -100}, false);
    gui.frame(draw);
    const auto image = gui.frame(draw, true);
    save_png(image, "chat_versions_forwards_uploads.png");
    EXPECT_TRUE(world.actions.empty());
    // A click on the sticker asks for its pop-up.
    gui.pointer(kStickerSpot, true);
    gui.frame(draw);
    gui.pointer(kStickerSpot, false);
    gui.frame(draw);
    const bool asked = std::any_of(world.actions.begin(), world.actions.end(), [](const ChatAction& a) {
        const auto* open = std::get_if<ChatAction::ToggleStickerPopup>(&a.value);
        return open && open->popup.name == "Screaming";
    });
    EXPECT_TRUE(asked);
}

// The open pop-up's sticker tells where it was drawn each frame, so the
// pop-up follows it as the list scrolls; other stickers tell nothing.
TEST(MessagePieces, TheOpenStickerSavesWhereItIsDrawn) {
    World world;
    auto message = message_at(3'000'000, user(9, "ann"), "");
    message.sticker_items = {{Id(823974530686648440ull), "Screaming", 1}};
    auto& gui = shared_gui();
    float top = 100;
    std::optional<content::StickerAnchor> saved;  // saved in the frame just drawn
    const auto draw = [&] {
        ImGui::SetCursorScreenPos({40, top});
        stickers(world.body(600), message);
        // The anchor is read from the shared memory of the GUI context, where drawing the open
        // sticker leaves it, and not from a return value.
        const auto* anchor = ui::context().memory().get<content::StickerAnchor>(content::kStickerAnchorId);
        // The memory keeps an anchor from earlier frames. It counts just when its pass is the
        // current frame's number; otherwise `saved` stays empty.
        saved.reset();
        if (anchor && anchor->pass == static_cast<std::uint64_t>(ImGui::GetFrameCount())) saved = *anchor;
    };
    gui.frame(draw);
    EXPECT_FALSE(saved) << "no pop-up is open";
    // Message and sticker ids match those of the drawn message, which makes this sticker the open
    // one. The empty anchor shows that the place has to come from drawing.
    world.state.sticker_popup = content::OpenStickerPopup{
        content::StickerPopup{.name = "Screaming",
                              .sticker_id = message.sticker_items[0].id,
                              .channel_id = Id(),
                              .message_id = message.id,
                              .anchor = {}}, 1};
    // Two heights stand for the list being scrolled: the saved rect must go from 100–260 to
    // 340–500, not stay where the pop-up was opened.
    for (const float y : {100.0f, 340.0f}) {
        top = y;
        gui.frame(draw);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->rect.min.x, 40);
        EXPECT_EQ(saved->rect.min.y, y);
        EXPECT_EQ(saved->rect.max.y, y + 160);
    }
    // The sticker's id is still the same, so this shows that the message has to match too. The
    // anchor of the last frame is still in memory, and its old pass keeps it from counting.
    world.state.sticker_popup->popup.message_id = Id(1);  // another message's sticker
    gui.frame(draw);
    EXPECT_FALSE(saved);
}

}  // namespace
}  // namespace kestrava::chat
