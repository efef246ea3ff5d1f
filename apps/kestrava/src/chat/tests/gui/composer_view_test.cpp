// The composer in a hidden window: the mention pop-up, the slash pop-up, two
// waiting files with an emoji in the text and the typing line, each saved as
// a PNG beside the test binary; keys accept what the pop-ups offer.
#include <algorithm>
#include <gtest/gtest.h>


#include <filesystem>

#include <boost/json/parse.hpp>
#include <functional>

#include "chat/chat_view.hpp"
#include "chat/tests/chat_fixture.hpp"
#include "hosts/connection_commands.hpp"
#include "hosts/slash_popup.hpp"
#include "ui/image_codec.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "persistence/prefs_globals.hpp"
#include "spellcheck/spellcheck.hpp"
#include "ui/context.hpp"
#include "ui/text_edit.hpp"
#include "support/png_file.hpp"

namespace kestrava::chat {
namespace {

using namespace testing;

constexpr int kWidth = 900, kHeight = 700;
// Places in the composer of an empty channel's window.
constexpr float kFieldY = 672;
constexpr float kSpellingWordX = 88;
const ImVec2 kAppsButton{852, 672};
// The emoji button, left of Apps: the last of the GIF, sticker and emoji buttons.
const ImVec2 kEmojiButton{822, 672};
// The reply bar over the composer: a point of its fill, its close circle and its "@ ON".
constexpr float kReplyBarX = 400, kReplyBarY = 624;
const ImVec2 kReplyClose{852, 624};
const ImVec2 kReplyToggle{800, 624};

class ComposerWindow {
public:
    ComposerWindow() {
        store_.users[Id(5)] = user(5, "alice");
        store_.members[GuildUser{kGuild, Id(5)}] = GuildMember{};
        for (std::uint64_t i = 0; i < 3; ++i)
            store_.messages[kChannel].messages.push_back(message_at(1000 + i, user(2 + i, i == 1 ? "mod" : "bob"),
                                                                   "message " + std::to_string(i)));
        store_.messages[kChannel].loaded = true;
        store_.clocks.monotonic = [this] { return now_; };
    }

    ChatFrameResult frame(bool save = false, const std::string& name = "") {
        ChatFrameResult result;
        const auto draw = [&] {
            field_id_ = ImGui::GetID("composer");
            if (before_) std::exchange(before_, {})();
            const ChatFrame frame{.store = store_,
                                  .channel_id = kChannel,
                                  .palette = palette_,
                                  .message_state = messages_,
                                  .now_seconds = seconds_,
                                  .slash_commands = slash_ ? &*slash_ : nullptr,
                                  .desktop = desktop_,
                                  .tracking = tracking_,
                                  .reply = reply_,
                                  .typing_effects = effects_,
                                  .keyboard_elsewhere = keyboard_elsewhere_,
                                  .send_button = send_button_,
                                  .picker_tab = picker_tab_};
            result = view_.show(frame);
        };
        const auto image = gui().frame(draw, save);
        if (save) picture_ = image;
        if (save && !name.empty()) {
            const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / name;
            EXPECT_TRUE(test_support::write_png(path.c_str(), kWidth, kHeight, image.rgba.data(), kWidth * 4));
        }
        return result;
    }
    // Types `text` into the composer with the caret at its end.
    void set_text(std::string text) {
        draft() = std::move(text);
        frame();
        before_ = [this] {
            ui::focus_text_edit(field_id_);
            if (auto* state = ui::text_edit_state(field_id_)) state->set_cursor(ui::char_count(draft()));
        };
        frame();
        frame();
    }
    std::string& draft() { return messages_.drafts[kChannel]; }
    ui::test::GuiFrame& gui() {
        static auto* frame = new ui::test::GuiFrame(kWidth, kHeight);
        return *frame;
    }

    Store store_ = world();
    content::MessageActions messages_;
    ui::Palette palette_ = ui::Palette::dark();
    ChatView view_;
    ScrollTracking tracking_;
    std::optional<SlashCommands> slash_;
    MonotonicTime now_{std::chrono::hours(100)};
    ImGuiID field_id_ = 0;
    std::function<void()> before_;  // runs in the next frame, before the view
    DesktopFiles desktop_;
    double seconds_ = 1.0;  // the frame's GUI time
    TypingEffects effects_;
    bool keyboard_elsewhere_ = false;
    bool send_button_ = false;
    std::optional<ui::expression::PickerTab> picker_tab_;
    std::optional<ReplyTarget>* reply_ = nullptr;
    ondrel::image::ColorImage picture_;  // of the last frame read back
};

// A primary click at `at`: down in one frame, up in the next.
void click(ComposerWindow& window, ImVec2 at) {
    window.gui().pointer(at, false);
    window.frame();
    window.gui().pointer(at, true);
    window.frame();
    window.gui().pointer(at, false);
    window.frame();
}

// From the next frame on every emoji image is a ready yellow square, until
// the image loader is reset.
void yellow_emoji_images(ComposerWindow& window, ui::TextureSlot& yellow) {
    window.before_ = [&] {
        std::vector<std::uint8_t> square;
        for (int i = 0; i < 20 * 20; ++i) square.insert(square.end(), {250, 200, 40, 255});
        ui::texture_from_rgba(yellow, "test-emoji", square.data(), square.size(), 20, 20);
    };
    window.frame();
    ui::set_image_loader([&yellow](std::string_view, ImVec2) {
        return ui::ImageResult{ui::ImageState::ready, *yellow.texture, {20, 20}};
    });
}

TEST(ComposerWindow, MentionPopUpAcceptsWithEnter) {
    ComposerWindow window;
    window.set_text("hi @al");
    window.frame(true, "chat_composer_mention.png");
    window.gui().press(SDL_SCANCODE_RETURN);
    const ChatFrameResult result = window.frame();
    EXPECT_FALSE(result.send);  // Enter took the suggestion, nothing was sent
    EXPECT_EQ(window.draft(), "hi @alice ");
}

TEST(ComposerWindow, SlashPopUpOpensTheCommandForm) {
    ComposerWindow window;
    window.slash_ = SlashCommands{hosts::builtin_entries(), false, std::nullopt};
    window.set_text("/sh");
    window.frame(true, "chat_composer_slash.png");
    window.gui().press(SDL_SCANCODE_RETURN);
    window.frame();
    EXPECT_EQ(window.draft(), "");  // the chosen command empties the text and opens its form
    window.frame();
    window.frame();  // the composer settles at the form's height
    window.frame(true, "chat_composer_command_form.png");
    window.gui().press(SDL_SCANCODE_RETURN);
    const ChatFrameResult run = window.frame();
    ASSERT_TRUE(run.run_command);
    EXPECT_EQ(run.run_command->selection.command.at("name").as_string(), "shrug");
    EXPECT_FALSE(run.send);
}

// The form's Send is a 64 × 30 chip at its right edge, the close glyph before it: a
// click on the chip runs the command, one on the glyph closes the form.
TEST(ComposerWindow, TheCommandFormsSendChipRunsItAndItsCloseGlyphCancels) {
    const auto open_form = [](ComposerWindow& window) {
        window.slash_ = SlashCommands{hosts::builtin_entries(), false, std::nullopt};
        window.set_text("/sh");
        window.frame();
        window.gui().press(SDL_SCANCODE_RETURN);
        for (int i = 0; i < 3; ++i) window.frame();  // the composer settles at the form's height
    };
    // A primary click at `at`; what the frame of the release reported.
    const auto click_at = [](ComposerWindow& window, ImVec2 at) {
        window.gui().pointer(at, false);
        window.frame();
        window.gui().pointer(at, true);
        window.frame();
        window.gui().pointer(at, false);
        return window.frame();
    };
    {
        ComposerWindow window;
        open_form(window);
        const ChatFrameResult run = click_at(window, {830, 578});
        ASSERT_TRUE(run.run_command) << "the chip's centre, 4 + 14 + 64 / 2 in from the form's right";
        EXPECT_EQ(run.run_command->selection.command.at("name").as_string(), "shrug");
    }
    {
        ComposerWindow window;
        open_form(window);
        EXPECT_FALSE(click_at(window, {778, 578}).run_command);
        // Closed: Enter, which runs an open form, now runs nothing.
        window.gui().press(SDL_SCANCODE_RETURN);
        EXPECT_FALSE(window.frame().run_command) << "the glyph 8 before the chip closes the form";
    }
}

TEST(ComposerWindow, FilesEmojiAndTheTypingLine) {
    ComposerWindow window;
    ui::image_codec::RgbaImage picture{64, 48, std::vector<std::uint8_t>(64 * 48 * 4)};
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = static_cast<std::uint8_t>(i % 256);
        picture.rgba[i + 1] = 120;
        picture.rgba[i + 2] = 200;
        picture.rgba[i + 3] = 255;
    }
    auto png = ui::image_codec::encode_png(picture);
    ASSERT_TRUE(png);
    auto& files = window.view_.tools().attachments();
    EXPECT_FALSE(files.add_image(window.store_, kChannel, std::make_shared<const std::vector<std::uint8_t>>(*png)));
    EXPECT_FALSE(files.add(window.store_, kChannel, "notes.txt",
                           discord::model::UploadSource{discord::model::UploadSource::Path{"/nonexistent/notes.txt"}}, 2048));
    window.store_.typing[kChannel] = {{"Ana", window.now_, Id(2)}, {"Ben", window.now_, Id(3)}};
    ui::TextureSlot yellow;
    yellow_emoji_images(window, yellow);
    window.set_text("party 😀 <:x:+5> time");
    for (int i = 0; i < 3; ++i) window.frame();  // the composer settles at its new height
    window.frame(true, "chat_composer_files.png");
    ui::set_image_loader(nullptr);
    window.gui().press(SDL_SCANCODE_RETURN);
    const ChatFrameResult sent = window.frame();
    ASSERT_TRUE(sent.send);
    EXPECT_EQ(sent.uploads.size(), 2u);
    EXPECT_EQ(sent.uploads[0].name, "image.png");
    EXPECT_TRUE(window.view_.tools().attachments().list(kChannel).empty());
}

TEST(ComposerWindow, PlusMenuOpensTheFileChooser) {
    ComposerWindow window;
    std::vector<Id> asked;
    window.desktop_.choose_files = [&](Id channel) {
        asked.push_back(channel);
        return true;
    };
    window.set_text("");
    click(window, {28, 672});  // the "+" left of the field
    window.frame(true, "chat_composer_plus_menu.png");
    click(window, {60, 474});  // its first entry, "Upload a File"
    EXPECT_EQ(asked, std::vector<Id>{kChannel});
}

TEST(ComposerWindow, APassedScheduleKeepsTheText) {
    ComposerWindow window;
    window.view_.tools().set_scheduled(
        ScheduledSend{kChannel, std::chrono::floor<std::chrono::seconds>(window.store_.clocks.utc()) - std::chrono::minutes(1)});
    window.set_text("later");
    window.gui().press(SDL_SCANCODE_RETURN);
    const ChatFrameResult result = window.frame();
    EXPECT_FALSE(result.schedule);
    EXPECT_FALSE(result.send);
    EXPECT_EQ(result.toasts, std::vector<std::string>{"That time has already passed."});
    EXPECT_EQ(window.draft(), "later");
    EXPECT_FALSE(window.view_.tools().scheduled());
}

// A secondary click at `at`, pressed for one frame.
void right_click(ComposerWindow& window, ImVec2 at) {
    window.gui().pointer(at, false);
    window.frame();
    ImGui::GetIO().MouseDown[1] = true;
    window.frame();
    ImGui::GetIO().MouseDown[1] = false;
    window.frame();
}

TEST(ComposerWindow, MisspelledWordsAreMarkedAndASuggestionReplacesOne) {
    using namespace std::chrono_literals;
    ComposerWindow window;
    prefs::SPELLCHECK = true;
    window.set_text("a wrld here");
    ASSERT_TRUE(spellcheck::shared().wait_idle(10s));
    window.frame(true, "chat_composer_spelling.png");
    right_click(window, {kSpellingWordX, kFieldY});
    ASSERT_TRUE(spellcheck::shared().wait_idle(10s));
    // The menu settles at the height the suggestions give it in the next frame.
    window.frame();
    window.frame();
    window.frame(true, "chat_composer_spelling_menu.png");
    // The menu goes up from the field; its suggestion rows start 8 inside its
    // top, one every 35 points (34 high, 1 apart).
    const auto offered = spellcheck::suggestions("wrld");
    ASSERT_TRUE(offered);
    const auto world = std::find(offered->begin(), offered->end(), "world");
    ASSERT_NE(world, offered->end());
    click(window, {120, 313 + 35.0f * static_cast<float>(world - offered->begin())});
    EXPECT_EQ(window.draft(), "a world here");
}

// The placeholder of an empty composer is dimmed, with or without typing
// effects (under them the field's own text is drawn invisible).
TEST(ComposerWindow, ThePlaceholderIsDimmedAlsoUnderTypingEffects) {
    for (const std::uint8_t animation : {std::uint8_t{0}, std::uint8_t{1}}) {
        ComposerWindow window;
        window.effects_.animation = animation;
        window.set_text("");
        window.frame(true, animation ? "chat_composer_placeholder_fx.png" : "chat_composer_placeholder.png");
        int lit = 0, bright = 0;
        for (int y = static_cast<int>(kFieldY) - 8; y < static_cast<int>(kFieldY) + 8; ++y)
            for (int x = 60; x < 200; ++x) {
                const auto p = window.picture_.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
                const int level = std::max({p[0], p[1], p[2]});
                lit += level > 80;
                bright += level > 170;
            }
        EXPECT_GT(lit, 30) << int(animation) << ": \"Message #general\" is drawn";
        EXPECT_EQ(bright, 0) << int(animation) << ": in the dimmed colour, not the text's";
    }
}

TEST(ComposerWindow, TypingEffectsColourAndPopTheNewLetter) {
    ComposerWindow window;
    window.effects_.animation = 5;
    window.effects_.colour_mode = 2;
    window.effects_.colour_a = {250, 90, 40};
    window.effects_.colour_b = {60, 140, 255};
    window.set_text("colourful typing");
    window.seconds_ = 2.0;
    window.gui().sdl_text_input("W");
    window.frame();
    window.seconds_ = 2.1;  // the new letter is a third of the way in
    const ChatFrameResult moving = window.frame(true, "chat_composer_typing_fx.png");
    EXPECT_EQ(window.draft(), "colourful typingW");
    EXPECT_TRUE(moving.redraw_now);
    window.seconds_ = 3.0;
    EXPECT_FALSE(window.frame().redraw_now);  // at rest
}

TEST(ComposerWindow, TypingAfterAClickElsewhereReturnsToTheComposer) {
    ComposerWindow window;
    window.set_text("hi");
    click(window, {450, 200});  // on the message list
    window.gui().sdl_text_input("!");
    window.frame();
    window.frame();
    EXPECT_EQ(window.draft(), "hi!");
    // While a message is edited the letter does not go to the composer.
    click(window, {450, 200});
    window.messages_.edit = content::EditState{"old text", kChannel, Id(77), false};
    window.gui().sdl_text_input("?");
    window.frame();
    EXPECT_EQ(window.draft(), "hi!");
}

// With no field holding the keyboard the composer takes it, so the first
// letter typed lands there, unless something else wants the keyboard.
TEST(ComposerWindow, TakesTheKeyboardWhenNothingElseWantsIt) {
    struct Case {
        const char* name;
        std::function<void(ComposerWindow&)> set_up;
        bool takes;
    };
    const Case cases[] = {
        {"nothing else", [](ComposerWindow&) {}, true},
        {"a dialog of the shell", [](ComposerWindow& w) { w.keyboard_elsewhere_ = true; }, false},
        {"the message menu",
         [](ComposerWindow& w) { w.messages_.message_menu = content::MessageMenu{kChannel, Id(1001), {10, 10}}; }, false},
        {"the reaction picker",
         [](ComposerWindow& w) { w.messages_.reaction_picker = content::ReactionPicker{kChannel, Id(1001), {10, 10}, {}, 0}; },
         false},
        {"a message edited in another channel",
         [](ComposerWindow& w) { w.messages_.edit = content::EditState{"old text", Id(999), Id(77), false}; }, false},
        {"another field", [](ComposerWindow& w) { w.before_ = [] { ui::focus_text_edit(ImGui::GetID("elsewhere")); }; },
         false},
    };
    for (const Case& c : cases) {
        ComposerWindow window;
        c.set_up(window);
        window.before_ = [then = std::move(window.before_)] {
            ui::context().set_focused_edit(std::nullopt);
            if (then) then();
        };
        window.frame();
        window.frame();
        window.gui().sdl_text_input("x");
        window.frame();
        window.frame();
        EXPECT_EQ(window.draft(), c.takes ? "x" : "") << c.name;
    }
    ComposerWindow().gui().context().set_focused_edit(std::nullopt);
}

// Holding the keyboard, the composer lets it go while something in front
// holds it: typing and Enter neither change the draft nor send; once nothing
// is in front it takes the keyboard again.
TEST(ComposerWindow, TakesNoKeysWhileSomethingInFrontHoldsTheKeyboard) {
    ComposerWindow window;
    window.set_text("hi");
    window.keyboard_elsewhere_ = true;
    window.frame();
    window.gui().sdl_text_input("x");
    window.gui().press(SDL_SCANCODE_RETURN);
    const ChatFrameResult covered = window.frame();
    EXPECT_FALSE(covered.send) << "Enter sent from under what is in front";
    EXPECT_EQ(window.draft(), "hi");
    window.keyboard_elsewhere_ = false;
    window.frame();
    window.frame();
    window.gui().sdl_text_input("y");
    window.frame();
    window.frame();
    EXPECT_EQ(window.draft(), "hiy");
    window.gui().context().set_focused_edit(std::nullopt);
}

TEST(ComposerWindow, AConnectionEntryPutsItsTextInTheComposer) {
    ComposerWindow window;
    const boost::json::value accounts = boost::json::parse(R"([{"type": "github", "id": "9", "name": "kestdev"}])");
    auto entries = hosts::share_items({.present = true, .error = std::nullopt, .value = &accounts}, {});
    for (auto& builtin : hosts::builtin_entries()) entries.push_back(std::move(builtin));
    window.slash_ = SlashCommands{std::move(entries), false, std::nullopt};
    window.set_text("/github");
    window.frame(true, "chat_composer_connection_entry.png");
    window.gui().press(SDL_SCANCODE_RETURN);
    window.frame();
    EXPECT_EQ(window.draft(), "kestdev") << "the username replaces the typed command";
    window.frame();
    window.gui().press(SDL_SCANCODE_RETURN);
    const ChatFrameResult sent = window.frame();
    EXPECT_FALSE(sent.run_command) << "a connection entry opened a command form";
    ASSERT_TRUE(sent.send) << "Enter after the inserted text did not send it";
    EXPECT_EQ(*sent.send, "kestdev");
}

TEST(ComposerWindow, TheAppsButtonStartsACommand) {
    ComposerWindow window;
    window.slash_ = SlashCommands{hosts::builtin_entries(), false, std::nullopt};
    window.set_text("");
    click(window, kAppsButton);
    window.frame();
    window.frame(true, "chat_composer_apps.png");
    EXPECT_EQ(window.draft(), "/");
}

TEST(ComposerWindow, TheClosingColonOfAShortcodeTypesItsEmoji) {
    ComposerWindow window;
    window.set_text("hi :smile");
    window.gui().sdl_text_input(":");
    window.frame();
    EXPECT_EQ(window.draft(), "hi \U0001F604");
    window.gui().sdl_text_input("!");
    window.frame();
    window.frame();
    EXPECT_EQ(window.draft(), "hi \U0001F604!") << "the caret stood right after the emoji";
    window.set_text("see :nosuchthing");
    window.gui().sdl_text_input(":");
    window.frame();
    EXPECT_EQ(window.draft(), "see :nosuchthing:") << "a shortcode that names no emoji stays as typed";
}

TEST(ComposerWindow, EscapeTakesBackAReplyFirstThenMarksTheChannelRead) {
    ComposerWindow window;
    window.set_text("");
    const auto marks_read = [](const ChatFrameResult& result) {
        return std::ranges::any_of(result.actions, [](const content::ChatAction& action) {
            const auto* mark = std::get_if<content::ChatAction::MarkRead>(&action.value);
            return mark && mark->channel_id == kChannel;
        });
    };
    std::optional<ReplyTarget> reply = ReplyTarget{.author_name = "", .channel_id = Id(999), .message_id = Id()};  // started in another channel
    window.reply_ = &reply;
    window.gui().press(SDL_SCANCODE_ESCAPE);
    const ChatFrameResult first = window.frame();
    EXPECT_FALSE(reply) << "Escape took back the reply, whichever channel it was for";
    EXPECT_FALSE(marks_read(first));
    window.gui().press(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(marks_read(window.frame())) << "with no reply Escape marks the channel read";
}

TEST(ComposerWindow, TheSendButtonSendsAsEnterDoes) {
    ComposerWindow window;
    window.set_text("hello");
    window.send_button_ = true;
    window.frame();
    window.frame(true, "chat_composer_send_button.png");
    // The buttons move 40 points left for it: it takes the Apps button's place.
    const ImVec2 send = kAppsButton;
    window.gui().pointer(send, false);
    window.frame();
    window.gui().pointer(send, true);
    window.frame();
    window.gui().pointer(send, false);
    const ChatFrameResult result = window.frame();
    EXPECT_EQ(result.send, "hello");
    EXPECT_EQ(window.draft(), "");
}

// The bar over the composer: its fill and circle in the theme's colours, the
// author's emoji as a picture; the toggle flips the ping, the circle cancels.
TEST(ComposerWindow, TheReplyBarNamesTheAuthorTogglesThePingAndCancels) {
    ComposerWindow window;
    ui::TextureSlot yellow;
    yellow_emoji_images(window, yellow);
    std::optional<ReplyTarget> reply = ReplyTarget{.author_name = "bob \U0001F3AE",
                                                   .channel_id = kChannel,
                                                   .message_id = window.store_.messages[kChannel].messages[0].id,
                                                   .mention = true};
    window.reply_ = &reply;
    window.set_text("");
    for (int i = 0; i < 3; ++i) window.frame();  // the composer settles at its new height
    window.frame(true, "chat_composer_reply_bar.png");
    ui::set_image_loader(nullptr);
    const auto& image = window.picture_;
    const auto colour = [&](ImVec2 at) {
        const auto p = image.pixel(static_cast<std::size_t>(at.x), static_cast<std::size_t>(at.y));
        return ui::Color32{p[0], p[1], p[2], 255};
    };
    const ui::Palette& palette = window.palette_;
    EXPECT_EQ(colour({kReplyBarX, kReplyBarY}), palette.bg_secondary) << "the bar's fill";
    // Beside the X cut out of its middle.
    EXPECT_EQ(colour({kReplyClose.x + 6, kReplyClose.y}), palette.header_secondary) << "the close circle, not hovered";
    // The author's emoji is drawn as a colourful picture after the name.
    int coloured = 0;
    for (int y = static_cast<int>(kReplyBarY) - 8; y < static_cast<int>(kReplyBarY) + 8; ++y)
        for (int x = 100; x < 200; ++x) {
            const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            coloured += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60;
        }
    EXPECT_GT(coloured, 100) << "the emoji in the name is a picture, not a missing glyph";

    click(window, kReplyToggle);
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->mention) << "the toggle turned the ping off";
    click(window, kReplyClose);
    EXPECT_FALSE(reply) << "the circle cancelled the reply";
}

// The button of the tab the picker shows for this composer stays lit, as if
// hovered, while the pointer is elsewhere; the other two keep their resting colour.
TEST(ComposerWindow, TheEmojiButtonStaysLitWhileThePickerShowsItsTab) {
    const auto lit_pixels = [](ComposerWindow& window, ui::Color32 wanted, float centre_x) {
        int count = 0;
        for (int y = static_cast<int>(kEmojiButton.y) - 12; y < static_cast<int>(kEmojiButton.y) + 12; ++y)
            for (int x = static_cast<int>(centre_x) - 12; x < static_cast<int>(centre_x) + 12; ++x) {
                const auto p = window.picture_.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
                count += std::abs(p[0] - wanted.r) + std::abs(p[1] - wanted.g) + std::abs(p[2] - wanted.b) < 12;
            }
        return count;
    };
    const float gif_x = kEmojiButton.x - 56;
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "picker open on the emoji tab" : "picker closed");
        ComposerWindow window;
        window.picker_tab_ = open ? std::optional(ui::expression::PickerTab::Emoji) : std::nullopt;
        window.set_text("");
        window.gui().pointer({100, 100}, false);
        window.frame();
        window.frame(true, open ? "chat_composer_emoji_lit.png" : "");
        const ui::Palette& palette = window.palette_;
        EXPECT_EQ(lit_pixels(window, palette.interactive_hover, kEmojiButton.x) > 10, open);
        EXPECT_EQ(lit_pixels(window, palette.interactive_normal, kEmojiButton.x) > 10, !open);
        EXPECT_GT(lit_pixels(window, palette.interactive_normal, gif_x), 10) << "the GIF button rests";
        EXPECT_LE(lit_pixels(window, palette.interactive_hover, gif_x), 10);
    }
}

}  // namespace
}  // namespace kestrava::chat
