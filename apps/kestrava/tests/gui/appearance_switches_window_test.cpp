// Appearance's chat switches as a person flips them, against the fake
// service: with "When posted as links to chat" and "When uploaded directly to
// Discord" off, a link's picture leaves the chat and an uploaded picture
// becomes a file row; with "Automatically convert emoticons" off, a typed
// ":)" reaches the service as typed instead of as its emoji.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "app/app.hpp"
#include "settings/host.hpp"
#include "drawn_texts.hpp"
#include "real_backend_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using Drawn = window_test::DrawnTexts::Drawn;

// #general's history, newest first: a line, an uploaded picture, a line, a
// link with its picture, a line. The pictures' addresses lead nowhere: their
// tiles keep their size while they load.
constexpr std::string_view kHistory = R"([
  {"id": "305", "channel_id": "200", "content": "below the upload", "timestamp": "2026-12-18T12:05:00Z",
   "author": {"id": "77", "username": "bea"}, "attachments": [], "embeds": []},
  {"id": "304", "channel_id": "200", "content": "", "timestamp": "2026-12-18T12:04:00Z",
   "author": {"id": "77", "username": "bea"}, "embeds": [],
   "attachments": [{"id": "904", "filename": "photo.png", "size": 52000, "content_type": "image/png",
                    "width": 400, "height": 300, "url": "http://127.0.0.1:9/photo.png",
                    "proxy_url": "http://127.0.0.1:9/photo.png"}]},
  {"id": "303", "channel_id": "200", "content": "below the link", "timestamp": "2026-12-18T12:03:00Z",
   "author": {"id": "77", "username": "bea"}, "attachments": [], "embeds": []},
  {"id": "302", "channel_id": "200", "content": "http://127.0.0.1:9/cat.png", "timestamp": "2026-12-18T12:02:00Z",
   "author": {"id": "77", "username": "bea"}, "attachments": [],
   "embeds": [{"type": "image", "url": "http://127.0.0.1:9/cat.png",
               "thumbnail": {"url": "http://127.0.0.1:9/cat.png", "proxy_url": "http://127.0.0.1:9/cat.png",
                             "width": 400, "height": 300}}]},
  {"id": "301", "channel_id": "200", "content": "above the link", "timestamp": "2026-12-18T12:01:00Z",
   "author": {"id": "77", "username": "bea"}, "attachments": [], "embeds": []}
])";

constexpr std::string_view kSettings =
    R"({"inline_embed_media": true, "inline_attachment_media": true, "render_embeds": true, "convert_emoticons": true})";

// The last drawn place of `text` among `drawn`, inside `within`.
std::optional<ImVec4> last_drawn(const std::vector<Drawn>& drawn, std::string_view text, const ImVec4& within) {
    std::optional<ImVec4> found;
    for (const auto& d : drawn)
        if (d.text == text && d.rect.x >= within.x && d.rect.z <= within.z && d.rect.y >= within.y && d.rect.w <= within.w)
            found = d.rect;
    return found;
}

void wheel_down() {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = -3;
    SDL_PushEvent(&event);
}

TEST(AppearanceSwitches, InlineMediaAndEmoticonsChangeTheChatAndWhatIsSent) {
    // The account's settings as the service keeps them (a change answers with all of them), kept
    // while the fake that answers with them lives.
    std::mutex settings_lock;
    boost::json::object settings = boost::json::parse(kSettings).as_object();
    const auto all_settings = [&] {
        std::lock_guard lock(settings_lock);
        return test_support::HttpReply::json(200, boost::json::serialize(settings));
    };
    window_test::RealBackendScene scene("kestrava-appearance-switches");
    const auto json = [](std::string_view body) {
        return [body = std::string(body)](const test_support::HttpRequestSeen&) { return test_support::HttpReply::json(200, body); };
    };
    scene.http().on("GET", "/api/v9/channels/200/messages", json(kHistory));
    scene.http().on("GET", "/api/v9/users/@me/settings", [&](const test_support::HttpRequestSeen&) { return all_settings(); });
    scene.http().on("PATCH", "/api/v9/users/@me/settings", [&](const test_support::HttpRequestSeen& request) {
        {
            std::lock_guard lock(settings_lock);
            const boost::json::value change = boost::json::parse(request.body);
            for (const auto& [key, value] : change.as_object()) settings[key] = value;
        }
        return all_settings();
    });
    scene.http().on("POST", "/api/v9/channels/200/messages",
                    json(R"({"id": "400", "channel_id": "200", "content": "", "timestamp": "2026-12-18T13:00:00Z",
                             "author": {"id": "4242", "username": "ana"}})"));
    const std::string posts = "/api/v9/channels/200/messages", patches = "/api/v9/users/@me/settings";
    // The user panel's gear, the composer's text; the switches' column on the Appearance page, and
    // the page's rows well inside the settings window.
    constexpr SDL_Point kGear{345, 763}, kComposer{700, 752};
    constexpr int kSwitchX = 1087;
    const ImVec4 kChat{320, 0, 1280, 800}, kSidebar{0, 0, 320, 800}, kPage{320, 90, 1240, 700};

    window_test::DrawnTexts texts;
    window_test::Awaits awaits;
    std::vector<Drawn> drawn;
    enum class Phase { chat_before, send_before, open_settings, open_appearance, embeds_switch, uploads_switch,
                       emoticons_switch, close_settings, chat_after, send_after, done };
    Phase phase = Phase::chat_before;
    SDL_Point pointer{900, 200};
    int since = 0;
    bool aimed = false;
    std::size_t patches_before = 0;
    float link_gap_before = 0, link_gap_after = 0, upload_gap_before = 0, upload_gap_after = 0;
    bool file_row_before = true, file_row_after = false;
    std::vector<std::string> sent;
    scene.run([&](Window& window, App& app, int) {
        for (auto& d : window_test::DrawnTexts::take()) drawn.push_back(std::move(d));
        SDL_WarpMouseInWindow(window.sdl(), pointer.x, pointer.y);
        ++since;
        const auto next = [&](Phase to) { phase = to, since = 0; };
        const auto click = [&](SDL_Point at) {
            if (since == 1) pointer = at;
            if (since == 3) window_test::person().click({at.x, at.y});
        };
        // The gaps between the plain lines around each picture, as #general shows them now.
        const auto gaps = [&](float& link_gap, float& upload_gap) {
            const auto above = last_drawn(drawn, "above the link", kChat), link = last_drawn(drawn, "below the link", kChat),
                       upload = last_drawn(drawn, "below the upload", kChat);
            if (!above || !link || !upload || !window_test::layers_still(window)) return false;
            link_gap = link->y - above->y;
            upload_gap = upload->y - link->y;
            return true;
        };
        const auto send = [&](Phase then) {
            click(kComposer);
            if (since == 6) window_test::person().type("hi :)");
            if (since == 8) {
                window_test::person().key(SDLK_RETURN);
            }
            const auto seen = scene.requests_to("POST", posts);
            if (since > 8 && awaits.until(seen.size() > sent.size(), "the message at the service")) {
                sent.push_back(std::string(boost::json::parse(seen.back().body).at("content").as_string()));
                next(then);
            }
        };
        // The switch on the row titled `title`: scrolled to while below the
        // page, then pointed at and clicked once the page stands still.
        const auto flip = [&](std::string_view title, Phase then) {
            const auto row = last_drawn(drawn, title, kPage);
            if (!aimed) {
                if (row && window_test::layers_still(window)) {
                    aimed = true;
                    since = 0;
                } else {
                    awaits.until(false, title);
                    pointer = {800, 500};
                    if (since % 8 == 0) {
                        wheel_down();
                        drawn.clear();
                    }
                }
                return;
            }
            if (since == 6 && row) pointer = {kSwitchX, static_cast<int>(row->y) + 12};
            if (since == 8) window_test::person().click({pointer.x, pointer.y});
            if (since > 8 && awaits.until(scene.requests_to("PATCH", patches).size() > patches_before, "the switch's save")) {
                patches_before = scene.requests_to("PATCH", patches).size();
                aimed = false;
                next(then);
            }
        };
        switch (phase) {
        case Phase::chat_before:
            if (!awaits.until(gaps(link_gap_before, upload_gap_before), "#general's history")) break;
            file_row_before = last_drawn(drawn, "photo.png", kChat).has_value();
            window_test::write_png(window, "kestrava-appearance-switches-before.png");
            next(Phase::send_before);
            break;
        case Phase::send_before: send(Phase::open_settings); break;
        case Phase::open_settings:
            click(kGear);
            if (since > 3 && awaits.until(app.settings_window().settings_open, "the settings window")) next(Phase::open_appearance);
            break;
        case Phase::open_appearance: {
            const auto entry = last_drawn(drawn, "Appearance", kSidebar);
            if (!awaits.until(entry.has_value(), "Appearance in the sidebar")) break;
            click({static_cast<int>((entry->x + entry->z) / 2), static_cast<int>((entry->y + entry->w) / 2)});
            if (since > 3 && app.settings_window().settings_page == kestrava::settings::UserSettingsPage::appearance) {
                drawn.clear();
                next(Phase::embeds_switch);
            }
            break;
        }
        case Phase::embeds_switch: flip("When posted as links to chat", Phase::uploads_switch); break;
        case Phase::uploads_switch: flip("When uploaded directly to Discord", Phase::emoticons_switch); break;
        case Phase::emoticons_switch:
            flip("Automatically convert emoticons in your messages to emojis", Phase::close_settings);
            break;
        case Phase::close_settings:
            // Once the switches' knobs have moved over.
            if (since == 20) window_test::write_png(window, "kestrava-appearance-switches-page.png");
            if (since == 22) window_test::key(SDLK_ESCAPE, true);
            if (since == 23) window_test::key(SDLK_ESCAPE, false);
            if (since > 23 && awaits.until(!app.settings_window().settings_open, "the settings window closed"))
                next(Phase::chat_after);
            break;
        case Phase::chat_after:
            if (!awaits.until(gaps(link_gap_after, upload_gap_after) && last_drawn(drawn, "photo.png", kChat),
                              "#general with the switches off"))
                break;
            file_row_after = true;
            window_test::write_png(window, "kestrava-appearance-switches-after.png");
            next(Phase::send_after);
            break;
        case Phase::send_after: send(Phase::done); break;
        case Phase::done: return false;
        }
        return true;
    });
    EXPECT_EQ(phase, Phase::done);
    EXPECT_FALSE(file_row_before) << "the uploaded picture is shown as a picture";
    EXPECT_TRUE(file_row_after) << "then as a file row with its name";
    EXPECT_GT(link_gap_before - link_gap_after, 150) << "the link's picture left the chat: " << link_gap_before << " → "
                                                     << link_gap_after;
    EXPECT_GT(upload_gap_before - upload_gap_after, 100) << "a file row is lower than the picture: " << upload_gap_before
                                                         << " → " << upload_gap_after;
    EXPECT_EQ(sent, (std::vector<std::string>{"hi 🙂", "hi :)"})) << "converted while the switch is on, as typed after";
    const auto saved = scene.requests_to("PATCH", patches);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(boost::json::parse(saved[0].body), boost::json::parse(R"({"inline_embed_media": false})"));
    EXPECT_EQ(boost::json::parse(saved[1].body), boost::json::parse(R"({"inline_attachment_media": false})"));
    EXPECT_EQ(boost::json::parse(saved[2].body), boost::json::parse(R"({"convert_emoticons": false})"));
}

}  // namespace
