// Message rows of the demo world under a virtual X server, driven as a person
// does: a spoiler covered until clicked, a relative timestamp, a custom emoji,
// mention pills, "(edited)" at the end of the last line; clicks on the avatar,
// the name and a mention open the profile pop-out, a right-click on the name
// opens the member menu instead of the message menu (its Mention fills the
// composer); a message edited in its row and Escape;
// the compact layout; a channel mention that opens its channel. Pictures land
// in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image_write.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "cached_picture.hpp"
#include "media/image_disk_cache.hpp"
#include "media/animation_player.hpp"
#include "media/loader.hpp"
#include "media/registry.hpp"
#include "media/pipeline.hpp"
#include "persistence/app_dirs.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/image_url.hpp"
#include "util/wall_clock.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;

using window_test::kGeneral;
constexpr std::uint64_t kEmojiId = 777000111;

struct Point {
    int x = 0;
    int y = 0;
};

// The custom emoji's picture, in the image cache as if it had been fetched once.
void seed_emoji_picture() {
    std::vector<std::uint8_t> rgba(32 * 32 * 4);
    for (std::size_t i = 0; i < 32 * 32; ++i) {
        const bool ring = (i % 32) < 4 || (i % 32) > 27 || i / 32 < 4 || i / 32 > 27;
        rgba[i * 4 + 0] = ring ? 40 : 250;
        rgba[i * 4 + 1] = ring ? 160 : 170;
        rgba[i * 4 + 2] = ring ? 60 : 20;
        rgba[i * 4 + 3] = 255;
    }
    window_test::seed_cached_picture(kestrava::ui::emoji_url(kEmojiId, false, 96), rgba, 32);
}

// The first pixel near `rgb` scanning rows from `bottom` up, within [x0, x1),
// that starts a run of `run` such pixels in its row.
std::optional<Point> find_up(const ondrel::image::ColorImage& image, std::array<int, 3> rgb, int bottom, int top, int x0,
                             int x1, int run = 1) {
    const auto near = [&](int x, int y) {
        const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
        return std::abs(p[0] - rgb[0]) <= 4 && std::abs(p[1] - rgb[1]) <= 4 && std::abs(p[2] - rgb[2]) <= 4;
    };
    for (int y = bottom; y >= top; --y)
        for (int x = x0; x + run <= x1; ++x) {
            int length = 0;
            while (length < run && near(x + length, y)) ++length;
            if (length == run) return Point{x, y};
        }
    return std::nullopt;
}

// The leftmost pixel near `rgb` in the rows [top, bottom] within [x0, x1).
std::optional<Point> find_leftmost(const ondrel::image::ColorImage& image, std::array<int, 3> rgb, int bottom, int top,
                                   int x0, int x1) {
    std::optional<Point> best;
    for (int y = bottom; y >= top; --y)
        if (const auto found = find_up(image, rgb, y, y, x0, best ? best->x : x1); found) best = found;
    return best;
}

// Where the pointer rests; every frame moves it there again, which keeps frames
// coming. The toolkit reads the pointer's place from the display, so it is warped.
Point pointer{900, 200};
SDL_Window* sdl_window = nullptr;

void press(int x, int y, Uint8 which, bool down) { window_test::button(down, x, y, which); }

void hover(int x, int y) {
    pointer = {x, y};
    if (sdl_window) SDL_WarpMouseInWindow(sdl_window, x, y);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = x;
    motion.motion.y = y;
    SDL_PushEvent(&motion);
}


// A GIF of `side` × `side` solid frames, one colour each, every frame shown
// `delay_cs` hundredths of a second, looping. Its pixels go uncompressed: a
// clear code every 250 codes keeps every code 9 bits wide.
std::string solid_gif(int side, const std::vector<std::array<std::uint8_t, 3>>& colours, int delay_cs) {
    std::string out = "GIF89a";
    const auto u16 = [&](int v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    u16(side);
    u16(side);
    out += {static_cast<char>(0xF7), 0, 0};  // a 256-entry global table
    for (std::size_t i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) out += static_cast<char>(i < colours.size() ? colours[i][c] : 0);
    out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (std::size_t f = 0; f < colours.size(); ++f) {
        out += {'\x21', static_cast<char>(0xF9), 4, 4};
        u16(delay_cs);
        out += {0, 0};
        out += '\x2C';
        u16(0);
        u16(0);
        u16(side);
        u16(side);
        out += {0, 8};
        std::string packed;
        std::uint32_t bits = 0, count = 0;
        const auto code = [&](std::uint32_t c) {
            bits |= c << count;
            count += 9;
            while (count >= 8) {
                packed += static_cast<char>(bits & 0xFF);
                bits >>= 8;
                count -= 8;
            }
        };
        for (int i = 0; i < side * side; ++i) {
            if (i % 250 == 0) code(256);
            code(static_cast<std::uint32_t>(f));
        }
        code(257);
        if (count > 0) packed += static_cast<char>(bits & 0xFF);
        for (std::size_t at = 0; at < packed.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
            out += static_cast<char>(n);
            out += packed.substr(at, n);
        }
        out += '\0';
    }
    out += '\x3B';
    return out;
}

// Answers the addresses that start with `prefix` with `bytes`.
class FixedBytes final : public kestrava::media::BytesLoader {
public:
    FixedBytes(std::string prefix, std::string bytes) : prefix_(std::move(prefix)), bytes_(std::move(bytes)) {}
    std::string_view id() const override { return "test::fixed_bytes"; }
    kestrava::media::BytesPoll load(kestrava::media::Registry&, std::string_view uri) override {
        if (!uri.starts_with(prefix_)) return kestrava::media::NotSupported{};
        return kestrava::media::BytesReady{kestrava::media::SharedBytes::borrow_static(bytes_), std::nullopt};
    }
    void forget(std::string_view) override {}
    void forget_all() override {}
    std::size_t byte_size() const override { return 0; }

private:
    std::string prefix_, bytes_;
};

discord::model::Message message_after(const App& app, std::uint64_t seconds_later) {
    const auto& list = app.store().messages.at(kGeneral).messages;
    discord::model::Message m;
    m.id = Id(list.back().id.get() + ((1ull << 22) * 1000 * seconds_later));
    m.channel_id = kGeneral;
    m.guild_id = app.store().channels.at(kGeneral).guild_id;
    m.timestamp = list.back().timestamp;
    return m;
}

TEST(MessageRowWindow, SpansAuthorsEditingAndCompactRows) {
    window_test::data_home();
    seed_emoji_picture();
    std::optional<Id> other_channel, other_author, first_id, mine_id;
    std::optional<Point> spoiler, cover_before, user_pill, channel_pill, avatar, name, mention_row;
    std::string mine_text;
    bool revealed = false, avatar_opens = false, name_opens = false, menu_stays_shut = false, mention_opens = false;
    bool edit_in_row = false, escape_cancels = false, composer_kept_draft = false, channel_opened = false;
    bool member_menu_opens = false, mention_typed = false, mention_closes = false;
    bool profile_asked = false, profile_loaded = false, popout_inside = false;
    int card_still_for = 0;
    float card_bottom = 0;
    int width = 0, height = 0;
    const auto chat_bottom = [&] { return height - 62; };  // above the typing line and the composer

    // Frames spent waiting for #general to come back to its end, which the steps after it don't count.
    int waited = 0;
    bool returning = false;
    int at_end_for = 0;
    int returning_for = 0;
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-message-rows", kGeneral, [&](Window& window, App& app, int frame) {
        SDL_GetWindowSize(window.sdl(), &width, &height);
        sdl_window = window.sdl();
        hover(pointer.x, pointer.y);
        if (returning) {
            auto& tracking = app.chat().scroll_tracking;
            const bool at_end = tracking.at_bottom(kGeneral).value_or(false) && !tracking.restore();
            at_end_for = at_end ? at_end_for + 1 : 0;
            if (at_end_for < 6) {
                ++waited;
                EXPECT_LT(++returning_for, 600) << "#general came back above its end and stays there";
                return returning_for < 600;
            }
            returning = false;
        }
        // A pop-out's or menu's picture waits for it to have faded in; the wait is not counted either.
        const auto still = [&] {
            if (window_test::layers_still(window)) return true;
            ++waited;
            return false;
        };
        switch (frame - waited) {
        case 1: {
            const auto guild = app.store().channels.at(kGeneral).guild_id;
            // The lowest ids, not the hash maps' last: the same channel and person in every run.
            for (const auto& [id, channel] : app.store().channels)
                if (id != kGeneral && channel.guild_id == guild && channel.type == discord::model::ChannelType::guild_text &&
                    (!other_channel || id < *other_channel))
                    other_channel = id;
            for (const auto& [id, user] : app.store().users)
                if (!app.store().is_me(id) && !user.bot && (!other_author || id < *other_author)) other_author = id;
            EXPECT_TRUE(other_channel && other_author) << "the demo world has a second channel and a person";
            if (!other_channel || !other_author) return false;
            auto first = message_after(app, 600);
            first.author = app.store().users.at(*other_author);
            first.content = "<@" + other_author->to_string() + "> ||the ending is a twist|| in <t:" +
                            std::to_string(util::wall_clock::now_unix_ms() / 1000 + 7200) + ":R>, <:crab:" + std::to_string(kEmojiId) + ">";
            first.mentions = {first.author};
            first_id = first.id;
            app.store().push_message(std::move(first));
            auto mine = message_after(app, 1200);
            mine.author = *app.store().me;
            mine.content = "Over in <#" + other_channel->to_string() + "> with `code`";
            mine.edited_timestamp = mine.timestamp;
            mine_id = mine.id;
            mine_text = mine.content;
            app.store().push_message(std::move(mine));
            return true;
        }
        // The channel mention first: it opens its channel, and the general channel is opened again.
        case 10: {
            const auto image = window.read_pixels();
            channel_pill = find_up(image, {169, 187, 255}, chat_bottom(), 60, 330, width - 20);
            EXPECT_TRUE(channel_pill) << "the channel mention is a pill";
            if (!channel_pill) return false;
            hover(channel_pill->x, channel_pill->y);
            return true;
        }
        case 11: press(channel_pill->x, channel_pill->y, SDL_BUTTON_LEFT, true); return true;
        case 12:
            press(channel_pill->x, channel_pill->y, SDL_BUTTON_LEFT, false);
            // The demo leaves that channel's history unanswered: its picture shows the
            // loading skeleton, held still (it shimmers with the clock).
            kestrava::prefs::REDUCED_MOTION = true;
            return true;
        case 16:
            channel_opened = app.place().channel == other_channel;
            window_test::write_png(window, "kestrava-message-row-channel-opened.png");
            kestrava::prefs::REDUCED_MOTION = false;
            window_test::open_channel(app, kGeneral);
            hover(900, 200);
            returning = true;
            return true;
        case 26: {
            window_test::write_png(window, "kestrava-message-row-spans.png");
            const auto image = window.read_pixels();
            spoiler = find_up(image, {103, 102, 112}, chat_bottom(), 60, 330, width - 20, 12);
            if (spoiler) {
                // The found pixel is on the cover's bottom edge: the line of text ends there, the
                // header line is above it, the avatar left of both.
                const int bottom = spoiler->y;
                spoiler->x += 10;
                spoiler->y -= 6;
                const auto pill_text = find_leftmost(image, {169, 187, 255}, bottom, bottom - 22, 330, spoiler->x);
                if (pill_text) {
                    const int text_left = pill_text->x - 3;
                    user_pill = Point{pill_text->x + 4, bottom - 11};
                    avatar = Point{text_left - 36, bottom - 19};
                    name = Point{text_left + 6, bottom - 32};
                }
            }
            // #general's rows settle after its return: the page its reopening asked for lands
            // (replacing the rows above, which moves the list for a frame) and pictures decode on
            // their threads. The spoiler's cover and the mention's pill are waited for, each frame
            // read again, until the page is in and the cover stands where it stood the frame before.
            const bool page_in = !app.store().messages.at(kGeneral).loading;
            const bool settled = spoiler && cover_before && spoiler->x == cover_before->x && spoiler->y == cover_before->y;
            cover_before = spoiler;
            if (!awaits.until(page_in && settled && user_pill,
                              "#general's page, the spoiler's cover in its place and the mention's pill")) {
                spoiler.reset();
                user_pill.reset();
                ++waited;
                return !awaits.failed();
            }
            hover(spoiler->x, spoiler->y);
            return true;
        }
        case 27: press(spoiler->x, spoiler->y, SDL_BUTTON_LEFT, true); return true;
        case 28: press(spoiler->x, spoiler->y, SDL_BUTTON_LEFT, false); return true;
        case 32:
            revealed = app.chat().message_actions.revealed_spoilers.contains({first_id->value, 0});
            window_test::write_png(window, "kestrava-message-row-spoiler-revealed.png");
            // The avatar: left of the text column, level with the first line.
            hover(avatar->x, avatar->y);
            return true;
        case 33: press(avatar->x, avatar->y, SDL_BUTTON_LEFT, true); return true;
        case 34: press(avatar->x, avatar->y, SDL_BUTTON_LEFT, false); return true;
        case 38: {
            if (!still()) return true;
            // The author's profile and games land on the demo's thread and make the card taller, and
            // the card is placed anew after it grew: measure it once it has kept its place three frames.
            if (const auto card = window_test::area_rect("##user_popout")) {
                card_still_for = card->w == card_bottom ? card_still_for + 1 : 0;
                card_bottom = card->w;
            }
            if (!awaits.until(card_still_for >= 3, "the pop-out's card in its place with the demo's profile")) {
                ++waited;
                return !awaits.failed();
            }
            const auto& popout = app.profiles().popout;
            avatar_opens = popout && popout->user.id == *other_author;
            // Hovering the avatar asked for the author's profile in this server.
            profile_asked = app.profile_data().map.asked({*other_author, app.store().channels.at(kGeneral).guild_id});
            // Opened from a row near the bottom, the card is lifted to stay inside the window.
            if (const auto card = window_test::area_rect("##user_popout")) popout_inside = card->w <= height;
            window_test::write_png(window, "kestrava-message-row-avatar-popout.png");
            window_test::key(SDLK_ESCAPE, true);
            return true;
        }
        case 39: window_test::key(SDLK_ESCAPE, false); return true;
        // The name, on the header line above the text.
        case 42: hover(name->x, name->y); return true;
        case 43: press(name->x, name->y, SDL_BUTTON_LEFT, true); return true;
        case 44: press(name->x, name->y, SDL_BUTTON_LEFT, false); return true;
        case 48: {
            const auto& popout = app.profiles().popout;
            name_opens = popout && popout->user.id == *other_author;
            window_test::key(SDLK_ESCAPE, true);
            return true;
        }
        case 49: window_test::key(SDLK_ESCAPE, false); return true;
        case 52: press(name->x, name->y, SDL_BUTTON_RIGHT, true); return true;
        case 53: press(name->x, name->y, SDL_BUTTON_RIGHT, false); return true;
        case 56: {
            if (!still()) return true;
            menu_stays_shut = !app.chat().message_actions.message_menu && !app.profiles().popout;
            const auto& open = app.member_menu().open;
            member_menu_opens = open && open->user.id == *other_author;
            window_test::write_png(window, "kestrava-message-row-member-menu.png");
            const auto shown = window_test::area_rect("##member_menu");
            if (!open || !shown) return false;
            // The second row, under 8 points of padding and the 34-point "Profile".
            mention_row = Point{static_cast<int>(shown->x) + 60, static_cast<int>(shown->y) + 8 + 34 + 17};
            hover(mention_row->x, mention_row->y);
            return true;
        }
        case 57: press(mention_row->x, mention_row->y, SDL_BUTTON_LEFT, true); return true;
        case 58: press(mention_row->x, mention_row->y, SDL_BUTTON_LEFT, false); return true;
        case 62: {
            auto& draft = app.chat().message_actions.drafts[kGeneral];
            mention_typed = draft == "<@" + other_author->to_string() + "> ";
            mention_closes = !app.member_menu().open;
            draft.clear();
            hover(user_pill->x, user_pill->y);
            return true;
        }
        case 67: press(user_pill->x, user_pill->y, SDL_BUTTON_LEFT, true); return true;
        case 68: press(user_pill->x, user_pill->y, SDL_BUTTON_LEFT, false); return true;
        case 72: {
            if (!still()) return true;
            const auto& popout = app.profiles().popout;
            mention_opens = popout && popout->user.id == *other_author;
            window_test::write_png(window, "kestrava-message-row-mention-popout.png");
            window_test::key(SDLK_ESCAPE, true);
            return true;
        }
        case 73: window_test::key(SDLK_ESCAPE, false); return true;
        // Into the composer, then Up edits my newest message in its row.
        case 76: hover(700, height - 27); return true;
        case 77: press(700, height - 27, SDL_BUTTON_LEFT, true); return true;
        case 78: press(700, height - 27, SDL_BUTTON_LEFT, false); return true;
        case 80: window_test::key(SDLK_UP, true); return true;
        case 81: window_test::key(SDLK_UP, false); return true;
        case 84: {
            const auto& edit = app.chat().message_actions.edit;
            edit_in_row = edit && edit->message_id == *mine_id;
            return true;
        }
        case 85: window_test::person().type(" and more"); return true;
        case 100: {
            window_test::write_png(window, "kestrava-message-row-editing.png");
            const auto& edit = app.chat().message_actions.edit;
            EXPECT_TRUE(edit && edit->content == mine_text + " and more") << "typing goes into the row's box";
            composer_kept_draft = app.chat().message_actions.drafts[kGeneral].empty();
            window_test::key(SDLK_ESCAPE, true);
            return true;
        }
        case 101: window_test::key(SDLK_ESCAPE, false); return true;
        case 104: {
            const auto* message = app.store().message(kGeneral, *mine_id);
            escape_cancels = !app.chat().message_actions.edit && message && message->content == mine_text;
            kestrava::prefs::COMPACT_CHAT.store(true);
            return true;
        }
        case 112:
            window_test::write_png(window, "kestrava-message-row-compact.png");
            return true;
        case 113:
            // The demo answers the hover's request on its own thread: wait for it.
            profile_loaded = app.profile_data().map.exact(*other_author, app.store().channels.at(kGeneral).guild_id);
            if (!awaits.until(profile_loaded, "the demo's answer to the hover's profile request")) {
                ++waited;
                return !awaits.failed();
            }
            kestrava::prefs::COMPACT_CHAT.store(false);
            return false;
        default: return true;
        }
    });
    EXPECT_TRUE(revealed) << "a click reveals the spoiler";
    EXPECT_TRUE(avatar_opens) << "a click on the avatar opens the author's pop-out";
    EXPECT_TRUE(popout_inside) << "the pop-out ends inside the window";
    EXPECT_TRUE(profile_asked) << "hovering the avatar asks for the author's profile";
    EXPECT_TRUE(profile_loaded) << "the demo's answer is kept with the other profiles";
    EXPECT_TRUE(name_opens) << "a click on the name opens it too";
    EXPECT_TRUE(menu_stays_shut) << "a right-click on the name opens the member menu, not the message menu";
    EXPECT_TRUE(member_menu_opens) << "the member menu opens for the author";
    EXPECT_TRUE(mention_typed) << "its Mention puts the author's mention in the composer";
    EXPECT_TRUE(mention_closes) << "and the menu closes";
    EXPECT_TRUE(mention_opens) << "a click on the mention opens the mentioned user's pop-out";
    EXPECT_TRUE(edit_in_row) << "Up in an empty composer edits my newest message";
    EXPECT_TRUE(composer_kept_draft) << "the composer's draft stays out of the edit";
    EXPECT_TRUE(escape_cancels) << "Escape leaves the message as it was";
    EXPECT_TRUE(channel_opened) << "a click on the channel mention opens the channel";
}

// A mention in the inbox is drawn as the chat draws it, and what is clicked
// in it is carried out: its user pill opens that person's pop-out.
TEST(MessageRowWindow, AMentionInTheInboxAnswersClicksAsInTheChat) {
    std::optional<Id> author;
    std::optional<Point> pill;
    bool popout_opens = false, inbox_stays = false, card_in_front = false;
    // The inbox's picture and pill colour once it has faded in, the pop-out's once it has.
    window_test::StillPictures still{8, 14};
    window_test::run_in_channel("kestrava-inbox-cards", kGeneral, [&](Window& window, App& app, int shown) {
        sdl_window = window.sdl();
        hover(pointer.x, pointer.y);
        const auto held = still.frame(window, shown);
        if (!held) return true;
        const int frame = *held;
        if (frame == 1) {
            // The person of the lowest id: the same in every run.
            for (const auto& [id, user] : app.store().users)
                if (!app.store().is_me(id) && !user.bot && (!author || id < *author)) author = id;
            if (!author) return false;
            auto mention = message_after(app, 600);
            mention.author = app.store().users.at(*author);
            mention.content = "<@" + author->to_string() + "> look at this";
            mention.mentions = {mention.author};
            app.conversation_dialogs().mentions = kestrava::hosts::MentionsPopup{
                .x = 1268, .y = 40, .opened_pass = 0, .content = std::vector{mention}};
        }
        if (frame == 8) {
            window_test::write_png(window, "kestrava-inbox-card.png");
            const auto inbox = window_test::area_rect("mentions_inbox");
            if (!inbox) return false;
            pill = find_up(window.read_pixels(), {169, 187, 255}, static_cast<int>(inbox->w) - 10,
                           static_cast<int>(inbox->y), static_cast<int>(inbox->x), static_cast<int>(inbox->z));
            if (!pill) return false;
            hover(pill->x, pill->y);
        }
        if (frame == 9) press(pill->x, pill->y, SDL_BUTTON_LEFT, true);
        if (frame == 10) press(pill->x, pill->y, SDL_BUTTON_LEFT, false);
        if (frame == 14) {
            const auto& popout = app.profiles().popout;
            popout_opens = popout && popout->user.id == *author;
            inbox_stays = app.conversation_dialogs().mentions.has_value();
            // The card's top lies under the inbox's bottom: the card is in front there.
            const auto card = window_test::area_rect("##user_popout"), inbox = window_test::area_rect("mentions_inbox");
            if (card && inbox && card->y + 5 < inbox->w)
                card_in_front = window_test::front_window_at({card->x + 20, card->y + 5}) == "##user_popout";
            window_test::write_png(window, "kestrava-inbox-card-popout.png");
            return false;
        }
        return true;
    });
    ASSERT_TRUE(author) << "the demo world has a person";
    ASSERT_TRUE(pill) << "the mention in the inbox is a pill";
    EXPECT_TRUE(popout_opens) << "a click on it opens the mentioned person's pop-out";
    EXPECT_TRUE(inbox_stays) << "the pill takes the click: the card does not jump to the message";
    EXPECT_TRUE(card_in_front) << "the pop-out lies over the inbox it was opened from";
}


// The own newest message edited in its row while a draft waits in the
// composer: Enter in the composer, or its send button, sends the draft and
// leaves the edit open and unsaved.
TEST(MessageRowWindow, TheDraftSendsWhileAMessageIsEditedInItsRow) {
    for (const bool by_button : {false, true}) {
        SCOPED_TRACE(by_button ? "send button" : "Enter");
        const std::string draft_text = by_button ? "sent with the button" : "sent with Enter";
        std::optional<Id> mine_id;
        std::string mine_text;
        bool editing = false, draft_typed = false, sent = false, edit_open = false, edit_unsaved = false;
        std::optional<Point> send;
        int width = 0, height = 0, sent_at = 0;
        const std::string folder = std::string("kestrava-row-edit-send-") + (by_button ? "button" : "enter");
        window_test::run_in_channel(folder.c_str(), kGeneral, [&](Window& window, App& app, int frame) {
            SDL_GetWindowSize(window.sdl(), &width, &height);
            sdl_window = window.sdl();
            hover(pointer.x, pointer.y);
            const Point composer{700, height - 27};
            switch (frame) {
            case 1: {
                app.prefs().send_button = by_button;
                auto mine = message_after(app, 600);
                mine.author = *app.store().me;
                mine.content = "a message of mine";
                mine_id = mine.id;
                mine_text = mine.content;
                app.store().push_message(std::move(mine));
                hover(composer.x, composer.y);
                return true;
            }
            // Into the composer, then Up edits the newest own message in its row.
            case 4: press(composer.x, composer.y, SDL_BUTTON_LEFT, true); return true;
            case 5: press(composer.x, composer.y, SDL_BUTTON_LEFT, false); return true;
            case 8: window_test::key(SDLK_UP, true); return true;
            case 9: window_test::key(SDLK_UP, false); return true;
            case 12: {
                const auto& edit = app.chat().message_actions.edit;
                editing = edit && edit->message_id == *mine_id;
                // Back into the composer for the draft; the row keeps its edit box.
                press(composer.x, composer.y, SDL_BUTTON_LEFT, true);
                return true;
            }
            case 13: press(composer.x, composer.y, SDL_BUTTON_LEFT, false); return true;
            case 16: window_test::person().type(draft_text); return true;
            // A key a frame: the draft is in after 40.
            case 56: {
                draft_typed = app.chat().message_actions.drafts[kGeneral] == draft_text;
                window_test::write_png(window, std::string("kestrava-row-edit-draft-") + (by_button ? "button" : "enter") + ".png");
                if (!by_button) {
                    window_test::key(SDLK_RETURN, true);
                    return true;
                }
                // The send button: the orange square at the composer's right end.
                const auto image = window.read_pixels();
                send = find_up(image, {0xC4, 0x51, 0x1F}, height - 10, height - 60, width - 120, width - 10, 28);
                EXPECT_TRUE(send) << "the send button shows beside the typed text";
                if (!send) return false;
                send->x += 14;
                send->y -= 4;
                hover(send->x, send->y);
                return true;
            }
            case 57:
                if (!by_button) window_test::key(SDLK_RETURN, false);
                else press(send->x, send->y, SDL_BUTTON_LEFT, true);
                return true;
            case 58:
                if (by_button) press(send->x, send->y, SDL_BUTTON_LEFT, false);
                return true;
            case 66: {
                for (const auto& message : app.store().messages.at(kGeneral).messages)
                    sent = sent || (message.content == draft_text && app.store().is_me(message.author.id));
                const auto& edit = app.chat().message_actions.edit;
                edit_open = edit && edit->message_id == *mine_id;
                const auto* message = app.store().message(kGeneral, *mine_id);
                edit_unsaved = message && message->content == mine_text;
                sent_at = frame;
                window_test::write_png(window, std::string("kestrava-row-edit-sent-") + (by_button ? "button" : "enter") + ".png");
                return false;
            }
            default: return true;
            }
        });
        EXPECT_TRUE(editing) << "Up in the empty composer edits the message in its row";
        EXPECT_TRUE(draft_typed) << "the typing went into the composer";
        EXPECT_GT(sent_at, 0);
        EXPECT_TRUE(sent) << "the composer's draft was sent";
        EXPECT_TRUE(edit_open) << "the row's edit stays open";
        EXPECT_TRUE(edit_unsaved) << "and is not saved by the send";
    }
}


// An author with an animated avatar: the row shows the still picture until
// the pointer is over the row, then the animation's frames in turn.
TEST(MessageRowWindow, AnAnimatedAvatarMovesWhileItsRowIsHovered) {
    constexpr std::uint64_t kAuthor = 4040;
    const std::string base = kestrava::ui::cdn_prefix() + "avatars/" + std::to_string(kAuthor) + "/a_feed";
    constexpr std::array<std::uint8_t, 3> kStill{40, 60, 220}, kFirst{250, 0, 250}, kSecond{0, 230, 40};
    std::set<std::string> at_rest, hovered;
    std::optional<Point> centre;
    bool asked_at_rest = true, asked_hovered = false;
    int width = 0, height = 0, found_at = 0;
    const auto colour_name = [&](const std::array<std::uint8_t, 4>& p) {
        const auto near = [&](const std::array<std::uint8_t, 3>& c) {
            return std::abs(p[0] - c[0]) <= 12 && std::abs(p[1] - c[1]) <= 12 && std::abs(p[2] - c[2]) <= 12;
        };
        return near(kStill) ? "still" : near(kFirst) ? "first" : near(kSecond) ? "second" : "other";
    };
    window_test::run_in_channel("kestrava-row-animated-avatar", kGeneral, [&](Window& window, App& app, int frame) {
        SDL_GetWindowSize(window.sdl(), &width, &height);
        sdl_window = window.sdl();
        hover(pointer.x, pointer.y);
        if (frame == 1) {
            if (!window.media()) return false;
            std::string png;
            std::vector<std::uint8_t> rgba(80 * 80 * 4);
            for (std::size_t i = 0; i < 80 * 80; ++i) {
                rgba[i * 4 + 0] = kStill[0];
                rgba[i * 4 + 1] = kStill[1];
                rgba[i * 4 + 2] = kStill[2];
                rgba[i * 4 + 3] = 255;
            }
            stbi_write_png_to_func([](void* out, void* data, int size) {
                static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            }, &png, 80, 80, 4, rgba.data(), 80 * 4);
            window.media()->registry().add(std::make_shared<FixedBytes>(base + ".png", png));
            window.media()->registry().add(std::make_shared<FixedBytes>(base + ".gif", solid_gif(80, {kFirst, kSecond}, 10)));
            auto message = message_after(app, 600);
            message.author.id = Id(kAuthor);
            message.author.username = "flicker";
            message.author.avatar = "a_feed";
            message.content = "my avatar moves";
            app.store().push_message(std::move(message));
            hover(1200, 120);  // the pointer away from the rows
            return true;
        }
        if (!centre) {
            // The still picture's blue at the newest row's avatar, above the composer.
            if (const auto still = find_up(window.read_pixels(), {kStill[0], kStill[1], kStill[2]}, height - 62, 60, 380, 460, 20))
                centre = Point{still->x + 20, still->y - 20}, found_at = frame;
            EXPECT_LT(frame, 200) << "the still avatar shows";
            return frame < 200;
        }
        const auto p = window.read_pixels().pixel(static_cast<std::size_t>(centre->x), static_cast<std::size_t>(centre->y));
        if (frame < found_at + 30) {
            at_rest.insert(colour_name(p));
            asked_at_rest = asked_at_rest && !window.media()->player().is_requested(base + ".gif?size=80");
            if (frame == found_at + 29) {
                window_test::write_png(window, "kestrava-row-avatar-at-rest.png");
                hover(centre->x + 300, centre->y);  // over the row's text
            }
            return true;
        }
        hovered.insert(colour_name(p));
        asked_hovered = asked_hovered || window.media()->player().is_requested(base + ".gif?size=80");
        if (frame == found_at + 60) window_test::write_png(window, "kestrava-row-avatar-hovered.png");
        return frame < found_at + 90;
    });
    ASSERT_TRUE(centre);
    EXPECT_EQ(at_rest, std::set<std::string>{"still"}) << "at rest the still picture stays";
    EXPECT_TRUE(asked_at_rest) << "and the animation is not asked for";
    EXPECT_TRUE(asked_hovered) << "the hovered row asks for the animation";
    EXPECT_TRUE(hovered.contains("first") && hovered.contains("second")) << "whose frames show in turn";
}

}  // namespace
