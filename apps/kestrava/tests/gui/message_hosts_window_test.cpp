// The hosts around messages over the demo world's busiest channel under a
// virtual X server: the message menu, the pins pop-up, the poll and schedule
// dialogs, the group dialog and a bot form, each saved as a picture in the
// working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>

#include <boost/json/parse.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/app.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "app/conversation_steps.hpp"
#include "chat/inline_video.hpp"
#include "content/modal_open.hpp"
#include "discord/model/message.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "drawn_texts.hpp"
#include "window_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;

using window_test::kGeneral;

using window_test::nudge;
using window_test::quit;

// Runs the demo window on the general channel; once its history is in,
// `open` sets the host up, and `frames` later, once the layers stand still,
// the picture is saved and `check` reads App before the window closes.
struct Scene {
    // Serves twice: as the stem of the PNG and, after "kestrava-", as the scene's own data
    // directory. Two scenes with one name would share both, so each test picks its own.
    std::string picture;
    // Called once, on the first frame where we are signed in, connected and the general channel's
    // history is loaded; it may therefore read messages from the store straight away.
    std::function<void(App&)> open;
    // Called once, right after the picture is written and before the quit. If the picture is never
    // saved it doesn't run, so what a test collects here must start out at a value that fails.
    std::function<void(App&)> check;
    // The default does nothing, because run_scene calls it without testing for an empty function.
    // Scenes use it to replace content after a request made in `open` has had some frames to be
    // answered.
    std::function<void(App&)> midway = [](App&) {};  // halfway to the picture
    // A minimum, not an exact count: the picture also waits until the layers stand still. With 10,
    // midway runs at count 5 and the picture is taken at count 10 or later.
    int frames = 10;
    // In window coordinates. Without a value the scene nudges at no particular place.
    std::optional<std::pair<int, int>> pointer = std::nullopt;  // where the pointer is moved to and rests, if anywhere
};

// Runs one scene from start to end and returns whether its picture was saved. The hook holds
// references to the locals here and to the scene, which works because run_window doesn't return
// before the run is over.
bool run_scene(const Scene& scene) {
    const auto data_dir = window_test::data_home() / ("kestrava-" + scene.picture);
    const auto bound = window_test::run_deadline();
    // -1 means `open` hasn't run. It is set to 0 and then raised in the same frame, so the frame
    // that opens the host already counts as 1.
    int since_open = -1;
    bool saved = false;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        // While the simulated person is still acting, the frame isn't counted and the pointer
        // isn't moved. A click started in midway can finish undisturbed, and the picture isn't
        // taken in the middle of it.
        if (window_test::person_acting(window, app)) return true;
        // Repeated on each frame that gets here, even before the channel is loaded, so the pointer
        // is already in place when the host appears and stays there until the picture.
        if (scene.pointer) {
            SDL_WarpMouseInWindow(window.sdl(), scene.pointer->first, scene.pointer->second);
            nudge(scene.pointer->first, scene.pointer->second);
        } else {
            nudge();
        }
        // The demo backend signs in over several frames; until our own user is known and the
        // connection stands, the store has nothing to open a host over.
        if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
        if (since_open < 0) {
            if (app.place().channel != kGeneral) window_test::open_channel(app, kGeneral);
            // The channel may have no entry yet, or one whose history is still on its way. Both
            // wait for a later frame, since the scenes pick their messages from this list.
            const auto list = app.store().messages.find(kGeneral);
            if (list == app.store().messages.end() || !list->second.loaded) return true;
            scene.open(app);
            since_open = 0;
        }
        // Tested for equality so that it fires once. The division is whole: 16 frames give 8, and
        // a scene of 1 frame would give 0, which the count never equals here, so its midway
        // wouldn't run.
        if (++since_open == scene.frames / 2) scene.midway(app);
        // `saved` keeps this to one pass, since the hook can be called again after quit() has
        // asked for the end.
        if (since_open >= scene.frames && !saved && window_test::layers_still(window)) {
            // The picture is written before `check`, so it shows the host as it stood even if
            // `check` then changes the language or other state.
            window_test::write_png(window, scene.picture + ".png");
            saved = true;
            scene.check(app);
            quit();
        }
        // A scene whose layers never stand still ends here at the deadline, with `saved` still
        // false, and the test fails at its EXPECT_TRUE around run_scene.
        return std::chrono::steady_clock::now() < bound;
    };
    // The error is read only when the expectation fails, as googletest evaluates the streamed
    // message just in that case.
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    EXPECT_TRUE(ended) << ended.error();
    // True only if the picture was written, which also means that `check` has run.
    return saved;
}

// Counts back from the newest message, which is last in the list: of 50 messages, n = 1 gives
// index 48. With too few it falls back to index 0, the oldest. The list must hold at least one
// message. The result refers into the store, so copy it before changing it or keeping it past a
// change to the list.
const discord::model::Message& nth_message(App& app, std::size_t n) {
    const auto& messages = app.store().messages[kGeneral].messages;
    return messages[messages.size() > n ? messages.size() - 1 - n : 0];
}

TEST(MessageHostsWindow, MessageMenuOpensOverAMessage) {
    bool open = false;
    EXPECT_TRUE(run_scene({.picture = "kestrava-message-menu",
                           .open = [](App& app) {
                               const auto& message = nth_message(app, 1);
                               // The menu is opened by setting App's state, not by a right click,
                               // so the scene depends on neither the message's place on screen nor
                               // a pointer.
                               app.chat().message_actions.message_menu =
                                   kestrava::content::MessageMenu{kGeneral, message.id, {620, 260}, 0};
                           },
                           .check = [&](App& app) { open = app.chat().message_actions.message_menu.has_value(); }}));
    EXPECT_TRUE(open) << "the menu stays open while nothing is pressed";
}

// The menu at (620, 260): its frame's 8 points, then the quick reactions'
// cells (46.5 wide, 6 apart) centred in its rows' 220 points.
constexpr int kMenuX = 620, kMenuY = 260;
// The x of a quick reaction's middle, cells counted from 0. Four cells and three gaps take 4 *
// 46.5 + 3 * 6 = 204 of the 220 points, which leaves 8 on each side; that is the second 8, after
// the frame's own. A cell starts 52.5 after the one before it, and 23 is about half its width.
// Cell 0 gives 659, cell 1 gives 620 + 16 + 52 + 23 = 711.
int quick_reaction_x(int cell) { return kMenuX + 8 + 8 + static_cast<int>(52.5f * static_cast<float>(cell)) + 23; }

// Four emoji used before, which the menu offers as its quick reactions.
void use_four_emoji(App& app) { app.expressions().sync.state.frequent_emoji = {"thumbsup", "heart", "joy", "fire"}; }

// Counts the emoji we reacted with, not the people: a reaction with five users, us among them,
// adds 1, and one without us adds 0.
std::size_t own_reactions(const discord::model::Message& message) {
    std::size_t own = 0;
    for (const auto& reaction : message.reactions) own += reaction.me ? 1 : 0;
    return own;
}

// The second quick reaction under the pointer: its cell lit, its emoji larger.
TEST(MessageHostsWindow, MessageMenuQuickReactionUnderThePointer) {
    // The pointer rests at (711, 290) from before the menu opens and nothing is pressed, so a menu
    // that is gone at the end was closed by hovering alone.
    bool open = false;
    EXPECT_TRUE(run_scene({.picture = "kestrava-message-menu-quick-reaction-hovered",
                           .open = [](App& app) {
                               // Set before the menu, so that its row has the four cells
                               // quick_reaction_x counts on; with another number the centred row
                               // would start elsewhere and the pointer could miss the cell.
                               use_four_emoji(app);
                               app.chat().message_actions.message_menu =
                                   kestrava::content::MessageMenu{kGeneral, nth_message(app, 1).id, {kMenuX, kMenuY}, 0};
                           },
                           .check = [&](App& app) { open = app.chat().message_actions.message_menu.has_value(); },
                           .pointer = std::pair{quick_reaction_x(1), kMenuY + 8 + 22}}));
    EXPECT_TRUE(open) << "hovering chooses nothing";
}

// Opens the menu, clicks its first quick reaction at (659, 290) halfway through, and compares our
// reactions on that message before and after. With 30 frames the click comes at count 15, which
// leaves as many again for the reaction to reach the store. The resting pointer has the same
// coordinates as the click, so moving it back each frame doesn't pull it off the cell.
TEST(MessageHostsWindow, MessageMenuQuickReactionClickReacts) {
    Id message_id;
    std::size_t before = 0, after = 0;
    bool closed = false;
    EXPECT_TRUE(run_scene({.picture = "kestrava-message-menu-quick-reaction-clicked",
                           .open = [&](App& app) {
                               const auto& message = nth_message(app, 1);
                               // The id is kept, not the reference, because the message is looked
                               // up again many frames later.
                               message_id = message.id;
                               // Taken before the click, as the demo's message may already carry
                               // reactions of ours; the test expects one more than this, not
                               // exactly one.
                               before = own_reactions(message);
                               use_four_emoji(app);
                               app.chat().message_actions.message_menu =
                                   kestrava::content::MessageMenu{kGeneral, message.id, {kMenuX, kMenuY}, 0};
                           },
                           .check = [&](App& app) {
                               closed = !app.chat().message_actions.message_menu.has_value();
                               // Found by id, so a newer message arriving meanwhile doesn't shift
                               // the test to another one. If the message is gone, `after` stays 0
                               // and can't equal `before + 1`.
                               if (const auto* message = app.store().message(kGeneral, message_id))
                                   after = own_reactions(*message);
                           },
                           .midway = [](App&) { window_test::person().click({quick_reaction_x(0), kMenuY + 8 + 22}); },
                           .frames = 30,
                           .pointer = std::pair{quick_reaction_x(0), kMenuY + 8 + 22}}));
    EXPECT_TRUE(closed) << "a quick reaction closes the menu";
    EXPECT_EQ(after, before + 1) << "and adds our reaction to the message";
}

TEST(MessageHostsWindow, ReactionsPopupOfAMessageWithReactions) {
    bool open = false;
    EXPECT_TRUE(run_scene({.picture = "kestrava-reactions-popup",
                           .open = [](App& app) {
                               // The newest message of the channel with reactions.
                               const auto& messages = app.store().messages[kGeneral].messages;
                               // Walks from the end of the list, where the newest messages are. If
                               // none has a reaction, no window is set and the expectation at the
                               // end fails.
                               for (auto it = messages.rbegin(); it != messages.rend(); ++it)
                                   if (!it->reactions.empty()) {
                                       app.chat().message_actions.reactions_window =
                                           kestrava::content::ReactionsWindow{kGeneral, it->id, 0};
                                       // Without it the loop would go on to older messages and
                                       // leave the window on the oldest one with reactions.
                                       break;
                                   }
                           },
                           .check = [&](App& app) { open = app.chat().message_actions.reactions_window.has_value(); }}));
    EXPECT_TRUE(open) << "the demo's general channel has a message with reactions";
}

TEST(MessageHostsWindow, PinsPopupListsTwoPins) {
    bool open = false;
    EXPECT_TRUE(run_scene({.picture = "kestrava-pins-popup",
                           .open = [](App& app) { app.conversation_dialogs().open_pins_popup(kGeneral, app.commands()); },
                           .check = [&](App& app) { open = app.conversation_dialogs().pins.has_value(); },
                           // After the backend's own answer, two pins of ours.
                           .midway = [](App& app) {
                               // Copies, so marking them as pinned leaves the channel's own
                               // messages in the store as they were.
                               auto first = nth_message(app, 0), second = nth_message(app, 2);
                               first.pinned = second.pinned = true;
                               // Relies on `open` having created the pop-up's state, since `pins`
                               // is dereferenced without a test. Set any earlier, this list could
                               // be replaced by the backend's answer.
                               app.conversation_dialogs().pins->content = std::vector{first, second};
                               app.conversation_dialogs().pins->x = 1180;
                               app.conversation_dialogs().pins->y = 60;
                           }}));
    EXPECT_TRUE(open);
}

// A pin of an earlier day beside a long name: its date and time stay inside
// the card, whole or ending in "…", never cut mid-letter.
TEST(MessageHostsWindow, APinsDateStaysInsideItsCard) {
    // Declared before the run and alive through it; the texts themselves are fetched with the
    // static take() while `check` runs.
    window_test::DrawnTexts drawn;
    std::vector<window_test::DrawnTexts::Drawn> texts;
    std::optional<ImVec4> popup;
    std::string stamp;
    EXPECT_TRUE(run_scene({.picture = "kestrava-pins-popup-dated",
                           .open = [](App& app) {
                               // Changed before the pop-up opens, so the date is drawn in
                               // Portuguese from its first frame on.
                               kestrava::i18n::set_language("pt-BR");
                               app.conversation_dialogs().open_pins_popup(kGeneral, app.commands());
                           },
                           .check = [&](App& app) {
                               texts = window_test::DrawnTexts::take();
                               popup = window_test::area_rect("pins_popup");
                               const auto& pins = app.conversation_dialogs().pins;
                               // Null when the pop-up is closed, and also when its content is
                               // something other than a list of messages. `stamp` then stays empty
                               // and the test stops at its first ASSERT.
                               const auto* shown = pins ? std::get_if<std::vector<discord::model::Message>>(&pins->content) : nullptr;
                               if (shown && !shown->empty())
                                   stamp = kestrava::i18n::message_timestamp(shown->front().timestamp, kestrava::i18n::system_clock());
                           },
                           .midway = [](App& app) {
                               auto first = nth_message(app, 0);
                               first.pinned = true;
                               // Only the copy gets this time; the message in the channel behind
                               // the pop-up keeps its own.
                               first.timestamp = "2026-12-24T12:56:00+00:00";
                               app.conversation_dialogs().pins->content = std::vector{first};
                               app.conversation_dialogs().pins->x = 1180;
                               app.conversation_dialogs().pins->y = 60;
                           }}));
    // Put back before the ASSERTs, because a failing one leaves the test at once and the tests
    // after it would run in Portuguese. `stamp` was already made in `check`, under the language
    // the pop-up was drawn in.
    kestrava::i18n::set_language("");
    ASSERT_FALSE(stamp.empty());
    // Looks for the same wording the pop-up should draw, as `stamp` comes from the pinned
    // message's own timestamp and the system clock.
    const auto* time = window_test::DrawnTexts::find(texts, stamp);
    ASSERT_TRUE(time) << "the pin's time is drawn";
    ASSERT_TRUE(popup);
    // The card ends 16 inside the pop-up.
    EXPECT_LE(time->rect.z, popup->z - 16) << "the time runs out of its card";
}

// No pins: the empty state's texts centred, the hint wrapped onto centred lines.
TEST(MessageHostsWindow, PinsPopupWithoutPinsShowsItsEmptyState) {
    bool empty = false;
    EXPECT_TRUE(run_scene({.picture = "kestrava-pins-popup-empty",
                           .open = [](App& app) { app.conversation_dialogs().open_pins_popup(kGeneral, app.commands()); },
                           .check = [&](App& app) {
                               const auto& pins = app.conversation_dialogs().pins;
                               const auto* shown = pins ? std::get_if<std::vector<discord::model::Message>>(&pins->content) : nullptr;
                               // An empty list and no list are different things here: content that
                               // isn't a list gives null and doesn't pass for the empty state.
                               empty = shown && shown->empty();
                           },
                           .midway = [](App& app) {
                               // A list with no elements, given explicitly, so that the scene
                               // doesn't depend on whether the demo's channel has pins.
                               app.conversation_dialogs().pins->content = std::vector<discord::model::Message>{};
                               app.conversation_dialogs().pins->x = 1180;
                               app.conversation_dialogs().pins->y = 60;
                           }}));
    EXPECT_TRUE(empty);
}

TEST(MessageHostsWindow, PollDialogOverTheChannel) {
    bool open = false;
    EXPECT_TRUE(run_scene({.picture = "kestrava-poll-dialog",
                           .open = [](App& app) {
                               kestrava::content::PollForm form;
                               form.channel_id = kGeneral;
                               form.question = "Where do we eat on Friday?";
                               // Writes into the answers a new form starts with, so the form must
                               // begin with at least two.
                               form.answers[0].text = "Pizza";
                               form.answers[1].text = "Noodles";
                               // The form is filled first and then moved in whole, so no frame
                               // shows it half written.
                               app.conversation_dialogs().poll = std::move(form);
                           },
                           .check = [&](App& app) { open = app.conversation_dialogs().poll.has_value(); }}));
    EXPECT_TRUE(open) << "a dialog with text in it stays open";
}

TEST(MessageHostsWindow, ScheduleDialogOverTheChannel) {
    bool open = false;
    EXPECT_TRUE(run_scene({.picture = "kestrava-schedule-dialog",
                           .open = [](App& app) {
                               // 10 * 60 + 30 is 630, half past ten counted in minutes. The typed
                               // year makes the slashes build a date, 21 December 2026, and not
                               // divide numbers.
                               app.conversation_dialogs().schedule =
                                   kestrava::hosts::ScheduleDialog{kGeneral, 10 * 60 + 30, date::year{2026} / 12 / 21};
                           },
                           .check = [&](App& app) { open = app.conversation_dialogs().schedule.has_value(); }}));
    EXPECT_TRUE(open);
}

TEST(MessageHostsWindow, GroupDialogListsTheFriends) {
    bool open = false;
    std::size_t friends = 0;
    EXPECT_TRUE(run_scene({.picture = "kestrava-group-dialog",
                           .open = [](App& app) { kestrava::app::open_group_invite(app, std::nullopt); },
                           .check = [&](App& app) {
                               open = app.conversation_dialogs().group_dm.has_value();
                               // Asked of the store, not read from the dialog, so the count tells
                               // whether there are friends to list even if the dialog failed to
                               // open.
                               friends = kestrava::hosts::group_candidates(app.store(), {}).size();
                           }}));
    EXPECT_TRUE(open);
    EXPECT_GT(friends, 0u) << "the demo world has friends to offer";
}

TEST(MessageHostsWindow, BotFormWithAFileField) {
    bool open = false;
    EXPECT_TRUE(run_scene({.picture = "kestrava-bot-form",
                           .open = [](App& app) {
                               // The form is built from a payload like the one a bot sends, so the
                               // scene goes through the parsing as well as the drawing: one
                               // required text and one file field that takes up to two pictures.
                               auto modal = kestrava::content::modal_from_dispatch(app.store(), boost::json::parse(R"({
                                   "id": "1", "custom_id": "report", "title": "Report a bug", "channel_id": "12",
                                   "application": {"id": "800", "name": "Solvane Bot"},
                                   "components": [
                                     {"type": 18, "label": "What happened?", "component":
                                       {"type": 4, "custom_id": "what", "style": 2, "required": true}},
                                     {"type": 18, "label": "Screenshots", "description": "Up to two pictures",
                                      "component": {"type": 19, "custom_id": "shots", "max_values": 2,
                                                    "file_types": [".png", ".jpg"]}}]})"));
                               // A failing ASSERT leaves only this lambda, not the test. The run
                               // goes on without a modal, `open` stays false, and the last
                               // expectation fails too.
                               ASSERT_TRUE(modal);
                               app.chat().message_actions.modal = std::move(*modal);
                           },
                           .check = [&](App& app) { open = app.chat().message_actions.modal.has_value(); }}));
    EXPECT_TRUE(open);
}

TEST(MessageHostsWindow, MessageMenuOfARightClickedImage) {
    bool open = false;
    EXPECT_TRUE(run_scene({.picture = "kestrava-message-menu-image",
                           .open = [](App& app) {
                               const auto& message = nth_message(app, 1);
                               kestrava::content::MessageMenu menu{kGeneral, message.id, {620, 160}, 0};
                               // The target is what sets this scene apart from the plain message
                               // menu: it names the image under the click and the link it carries,
                               // here the same address.
                               menu.target = kestrava::content::MessageMenuTarget{
                                   .image_url = "https://cdn.example/a.png", .link = "https://cdn.example/a.png"};
                               app.chat().message_actions.message_menu = std::move(menu);
                           },
                           .check = [&](App& app) { open = app.chat().message_actions.message_menu.has_value(); }}));
    EXPECT_TRUE(open);
}

TEST(MessageHostsWindow, NewThreadPanelBesideTheChannel) {
    bool open = false;
    EXPECT_TRUE(run_scene({.picture = "kestrava-new-thread",
                           .open = [](App& app) {
                               app.conversation_dialogs().open_new_thread(kGeneral);
                               // open_new_thread comes first because it creates the state these
                               // two lines write into; without it `new_thread` would hold nothing
                               // to dereference.
                               app.conversation_dialogs().new_thread->name = "Weekend plans";
                               app.conversation_dialogs().new_thread->message = "Who is in for Saturday?";
                           },
                           .check = [&](App& app) { open = app.conversation_dialogs().new_thread.has_value(); }}));
    EXPECT_TRUE(open) << "the panel stays while nothing closes it";
}

TEST(MessageHostsWindow, ThreadsPopupListsTheChannelsThreads) {
    bool open = false;
    std::optional<ImVec4> popup;
    std::size_t threads = 0;
    window_test::DrawnTexts texts;
    EXPECT_TRUE(run_scene({.picture = "kestrava-threads-popup",
                           .open = [](App& app) {
                               // The first pair settles the list's type, so the second can be bare
                               // braces. Both threads take the general channel's guild, and their
                               // parent "12" has to be kGeneral's id, or the count in `check`
                               // would pass them by.
                               for (const auto& [id, name] : {std::pair{900001, "Trip photos"}, {900002, "Release notes"}})
                                   app.store().upsert_channel(boost::json::parse(
                                       R"({"id": ")" + std::to_string(id) + R"(", "type": 11, "guild_id": ")" +
                                       app.store().channels.at(kGeneral).guild_id->to_string() +
                                       R"(", "parent_id": "12", "name": ")" + name + R"("})"));
                               app.conversation_dialogs().toggle_threads_popup(kGeneral, 1260, 40);
                           },
                           .check = [&](App& app) {
                               open = app.conversation_dialogs().threads.has_value();
                               popup = window_test::area_rect("threads_popup");
                               // Counted from the store instead of assuming 2, since the demo
                               // world may have threads of its own under this channel.
                               for (const auto& [id, channel] : app.store().channels)
                                   if (channel.parent_id == kGeneral) ++threads;
                           }}));
    EXPECT_TRUE(open);
    // Stops here if the pop-up has no rectangle, as the next line dereferences it.
    ASSERT_TRUE(popup);
    EXPECT_FLOAT_EQ(popup->z - popup->x, 440.0f) << "the pop-up's width";
    // Over the rows, the count: "1 Active Thread", else "{n} Active Threads".
    const auto drawn = window_test::DrawnTexts::take();
    // The plural is the right form here: the two threads added in `open` make the count at least
    // 2.
    const auto* count = window_test::DrawnTexts::find(drawn, std::to_string(threads) + " Active Threads");
    ASSERT_TRUE(count) << threads << " threads";
    EXPECT_EQ(count->font, kestrava::ui::default_font(12));
    const auto* name = window_test::DrawnTexts::find(drawn, "Trip photos");
    ASSERT_TRUE(name);
    // The inner parentheses keep the comma between the braces from being read as one between the
    // macro's arguments.
    EXPECT_EQ(name->font, (kestrava::ui::FontId{16, kestrava::ui::FontFamily::name("medium")}));
    // y grows downwards, so the count's lower edge above the name's upper edge means that the two
    // don't overlap.
    EXPECT_LT(count->y1, name->y0);
}

TEST(MessageHostsWindow, ThreadsPopupOfAChannelWithoutThreadsInPortuguese) {
    bool open = false;
    EXPECT_TRUE(run_scene({.picture = "kestrava-threads-popup-empty-pt-BR",
                           .open = [](App& app) {
                               kestrava::i18n::set_language("pt-BR");
                               std::vector<Id> threads;
                               // The ids are collected first and removed in a second loop, because
                               // removing a channel changes the very container this loop walks.
                               for (const auto& [id, channel] : app.store().channels)
                                   if (channel.parent_id == kGeneral) threads.push_back(id);
                               // Done before the pop-up opens, so that it finds the channel
                               // without threads from the start.
                               for (const Id id : threads) app.store().remove_channel(id);
                               app.conversation_dialogs().toggle_threads_popup(kGeneral, 1260, 40);
                           },
                           .check = [&](App& app) {
                               open = app.conversation_dialogs().threads.has_value();
                               // The picture is already saved at this point, so going back to
                               // English doesn't show in it.
                               kestrava::i18n::set_language("en");
                           }}));
    EXPECT_TRUE(open);
}

TEST(MessageHostsWindow, MentionsInboxFromTheTitleBar) {
    bool loaded = false;
    EXPECT_TRUE(run_scene({.picture = "kestrava-mentions-inbox",
                           .open = [](App& app) { app.conversation_dialogs().toggle_mentions_inbox(1268, 40, app.commands()); },
                           .check = [&](App& app) {
                               // The inbox must be open before its content is looked at; a closed
                               // one gives false without being dereferenced.
                               loaded = app.conversation_dialogs().mentions &&
                                        std::holds_alternative<std::vector<discord::model::Message>>(
                                            app.conversation_dialogs().mentions->content);
                           },
                           // After the demo's answer, two mentions of one channel and one of another.
                           .midway = [](App& app) {
                               // A copy, so giving it another channel moves no message in the
                               // store. It goes last in the list, after the two of the general
                               // channel, which makes the inbox show a second channel.
                               auto elsewhere = nth_message(app, 2);
                               elsewhere.channel_id = Id(13);
                               app.conversation_dialogs().mentions->content =
                                   std::vector{nth_message(app, 0), nth_message(app, 1), elsewhere};
                           },
                           .frames = 16}));
    EXPECT_TRUE(loaded) << "the demo answers with its mentions";
}

// Nobody has mentioned me: the empty inbox, in Portuguese.
TEST(MessageHostsWindow, EmptyMentionsInboxInPortuguese) {
    bool empty = false;
    EXPECT_TRUE(run_scene({.picture = "kestrava-mentions-inbox-empty-pt-BR",
                           .open = [](App& app) {
                               kestrava::i18n::set_language("pt-BR");
                               app.conversation_dialogs().toggle_mentions_inbox(1268, 40, app.commands());
                           },
                           .check = [&](App& app) {
                               // Null for a closed inbox as well as for content that isn't a list,
                               // so only an open inbox with a list of no mentions passes.
                               const auto* list = app.conversation_dialogs().mentions
                                                      ? std::get_if<std::vector<discord::model::Message>>(
                                                            &app.conversation_dialogs().mentions->content)
                                                      : nullptr;
                               empty = list && list->empty();
                               kestrava::i18n::set_language("en");
                           },
                           .midway = [](App& app) {
                               // Comes at count 8 of 16, three frames later than in a scene with
                               // the default 10, which gives the demo more time to answer before
                               // its mentions are replaced.
                               app.conversation_dialogs().mentions->content = std::vector<discord::model::Message>{};
                           },
                           .frames = 16}));
    EXPECT_TRUE(empty);
}

TEST(MessageHostsWindow, InlineVideoInFullScreen) {
    bool full = false;
    EXPECT_TRUE(run_scene({.picture = "kestrava-fullscreen-video",
                           .open = [](App& app) {
                               // No playback layer in tests: the player shows its notice, over the whole window.
                               // It belongs to the channel shown, as a tile's click makes it.
                               app.chat().inline_video.toggle("https://cdn.example/clip.mp4", [] {}, app.place().channel);
                               // Follows the call that starts the video, as it is that player
                               // which is to fill the window.
                               app.chat().inline_video.toggle_full_window();
                           },
                           .check = [&](App& app) { full = app.chat().inline_video.full_window(); }}));
    EXPECT_TRUE(full) << "it stays until Escape or its own button";
}

}  // namespace
