// The share picker's rules and sources: which qualities the account and the
// server allow with the notice a refused one gives, the names under the
// cards, the source thread's messages and its end when the picker closes,
// and opening the picker from a call.

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app_harness.hpp"
#include "call/share_choices.hpp"
#include "call/share_picker_view.hpp"
#include "call/share_sources.hpp"
#include "call/voice_call.hpp"
#include "hosts/share_picker.hpp"
#include "i18n/i18n.hpp"
#include "voice/screen/x11_sources.hpp"

namespace {

namespace call = kestrava::call;
namespace hosts = kestrava::hosts;
using call::ShareAllowance;
using discord::model::Id;

// It goes through the same resolution argument as 720, 1080 and 1440, so the loops below can ask
// about it like any other height.
constexpr std::uint32_t kSource = call::kSourceResolution;
// The notices are compared word for word, so a change to their text must be made here as well.
constexpr std::string_view k60Notice = "Streaming at 60 FPS needs Zovar, or a server boosted to Level 1.";
constexpr std::string_view kAbove720Notice = "Streaming above 720p needs Zovar, or a server boosted to Level 2.";
constexpr std::string_view kSourceNotice = "Streaming at Source resolution needs Zovar.";

// The resolutions a chip click takes from 720p at 30, and the frame rates it takes at each resolution.
struct QualityCase {
    // Printed when a check fails, since all rows run through the same lines.
    const char* who;
    ShareAllowance allowance;
    // Held in the order the loop asks, because vectors are equal only when their order matches
    // too. An empty list means every choice is refused.
    std::vector<std::uint32_t> resolutions_at_30;
    std::vector<std::uint32_t> resolutions_at_60;
    std::vector<std::uint32_t> rates_at_720;
    std::vector<std::uint32_t> rates_at_1080;
};

TEST(ShareQuality, WhatEachAccountAndServerMayChoose) {
    const QualityCase cases[] = {
        {"no premium, no boost", {0, 0}, {720}, {}, {15, 30}, {}},
        {"boost 1", {0, 1}, {720}, {720}, {15, 30, 60}, {}},
        {"boost 2", {0, 2}, {720, 1080, 1440}, {720, 1080, 1440}, {15, 30, 60}, {15, 30, 60}},
        {"premium 1", {1, 0}, {720, 1080, 1440}, {720, 1080, 1440}, {15, 30, 60}, {15, 30, 60}},
        {"premium 2", {2, 0}, {720, 1080, 1440, kSource}, {720, 1080, 1440, kSource}, {15, 30, 60}, {15, 30, 60}},
        {"premium 3 counts as none", {3, 0}, {720}, {}, {15, 30}, {}},
    };
    // Each allowed value is collected and the whole list compared, so one wrongly allowed fails as
    // surely as one wrongly refused. For "boost 1", 720 passes at both rates and 1080 at neither,
    // which gives {720} twice and no rates at 1080.
    for (const auto& c : cases) {
        std::vector<std::uint32_t> at_30, at_60, rates_720, rates_1080;
        for (const std::uint32_t r : {720u, 1080u, 1440u, kSource}) {
            if (call::resolution_allowed(r, 30, c.allowance)) at_30.push_back(r);
            if (call::resolution_allowed(r, 60, c.allowance)) at_60.push_back(r);
        }
        for (const std::uint32_t f : {15u, 30u, 60u}) {
            if (call::frame_rate_allowed(f, 720, c.allowance)) rates_720.push_back(f);
            if (call::frame_rate_allowed(f, 1080, c.allowance)) rates_1080.push_back(f);
        }
        EXPECT_EQ(at_30, c.resolutions_at_30) << c.who;
        EXPECT_EQ(at_60, c.resolutions_at_60) << c.who;
        EXPECT_EQ(rates_720, c.rates_at_720) << c.who;
        EXPECT_EQ(rates_1080, c.rates_at_1080) << c.who;
    }
    // The table tries rates only at 720 and 1080. Here premium 1 and boost 2, each enough for 1440
    // at 60, still do not add up to Source.
    EXPECT_FALSE(call::frame_rate_allowed(60, kSource, {1, 2})) << "Source at 60 needs premium type 2";
    EXPECT_TRUE(call::frame_rate_allowed(60, kSource, {2, 0}));
}

TEST(ShareQuality, ARefusedChipKeepsTheChoiceAndGivesTheNoticeOfWhatIsMissing) {
    struct Case {
        ShareAllowance allowance;
        std::uint32_t resolution, frame_rate;  // before
        // Chooses which of the two functions the row calls, and so which value may change.
        bool pick_rate;                        // else a resolution
        std::uint32_t wanted;
        // Empty when the choice is accepted.
        std::optional<std::string_view> notice;
    };
    // Some rows start from a state the account does not allow. At 1080 without premium or boost,
    // even 15 FPS is refused, though 720 would allow it, and at Source with premium 1, picking the
    // current 30 again is refused too. Picking the current value where it is allowed gives no
    // notice.
    const Case cases[] = {
        {{0, 0}, 720, 30, true, 60, k60Notice},
        {{0, 0}, 720, 30, false, 1080, kAbove720Notice},
        {{0, 0}, 720, 30, false, 1440, kAbove720Notice},
        {{0, 0}, 720, 30, false, kSource, kSourceNotice},
        {{0, 2}, 1080, 60, false, kSource, kSourceNotice},
        {{0, 0}, 1080, 30, true, 15, kAbove720Notice},  // the rate's notice follows the resolution
        {{1, 0}, kSource, 30, true, 30, kSourceNotice},
        {{0, 1}, 720, 60, false, 720, std::nullopt},
        {{0, 2}, 720, 30, true, 60, std::nullopt},
        {{0, 2}, 720, 60, false, 1080, std::nullopt},
    };
    for (const auto& c : cases) {
        // Fresh copies, because the chosen value is changed in place and the row's own values are
        // needed afterwards for comparison.
        std::uint32_t resolution = c.resolution, frame_rate = c.frame_rate;
        // The value to change comes first and the one it is judged against second. Both have the
        // same type, so swapping them would still compile.
        const auto notice = c.pick_rate ? call::choose_frame_rate(frame_rate, resolution, c.wanted, c.allowance)
                                        : call::choose_resolution(resolution, frame_rate, c.wanted, c.allowance);
        EXPECT_EQ(notice, c.notice) << c.wanted << (c.pick_rate ? " FPS" : "p");
        const auto& changed = c.pick_rate ? frame_rate : resolution;
        const auto& kept = c.pick_rate ? resolution : frame_rate;
        // A refusal must leave the old value: the first row stays at 30 FPS after asking for 60.
        // The last row has no notice, so its resolution becomes 1080.
        EXPECT_EQ(changed, c.notice ? (c.pick_rate ? c.frame_rate : c.resolution) : c.wanted);
        // The other value never moves, even on a refusal: no choice is made to fit by lowering its
        // partner.
        EXPECT_EQ(kept, c.pick_rate ? c.resolution : c.frame_rate);
    }
}

TEST(ShareQuality, NamesUnderTheCards) {
    // The language stays set from one test to the next, so it is set here before English labels
    // are expected.
    kestrava::i18n::set_language("xx");
    // Only a name that is "Screen " and a whole number is rebuilt from that number, which is why
    // "+2" comes back as "2". No digits, trailing letters or a number too large for 64 bits leave
    // the name as it was.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Entire screen", "Entire screen"}, {"Screen 2", "Screen 2"},   {"Screen +2", "Screen 2"},
        {"Screen two", "Screen two"},       {"Screen ", "Screen "},     {"Screen 2b", "Screen 2b"},
        {"Screen 99999999999999999999", "Screen 99999999999999999999"}, {"Notes", "Notes"},
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(call::source_label(name), shown) << name;
}

TEST(ShareSources, AFailedListingReadsInTheInterfaceLanguage) {
    kestrava::i18n::set_language("pt-BR");
    // The sentence has a fixed opening and then the reason. The first two reasons are known texts
    // with a translation; the third is not and is passed through.
    EXPECT_EQ(call::listing_failure(voice::screen::x11::kListFailed),
              "O compartilhamento de tela não está disponível: Não foi possível listar as telas e janelas");
    EXPECT_EQ(call::listing_failure("the source list could not start"),
              "O compartilhamento de tela não está disponível: não foi possível iniciar a lista de fontes");
    EXPECT_EQ(call::listing_failure("XCB: connection refused"),
              "O compartilhamento de tela não está disponível: XCB: connection refused")
        << "the system's own words stay as they are";
    // The checks above are EXPECT, so this line is reached even when one fails and later tests do
    // not inherit Portuguese.
    kestrava::i18n::set_language("xx");
}

TEST(SharePickerLayout, TabsSplitScreensFromWindowsAndTheGridWraps) {
    const std::vector<hosts::StreamSource> sources{{"display:1", "Entire screen", false},
                                                   {"window:5", "Notes", true},
                                                   {"window:6", "Mail", true}};
    const auto screens = kestrava::call_ui::sources_on_tab(sources, 0);
    const auto windows = kestrava::call_ui::sources_on_tab(sources, 1);
    // ASSERT, because the next line would index an empty vector if the count were wrong.
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0]->id, "display:1");
    ASSERT_EQ(windows.size(), 2u);
    // The windows keep the order of the source list.
    EXPECT_EQ(windows[1]->id, "window:6");
    // Three 190-point cards with 12 between them fit 620; seven take three rows.
    const auto shape = kestrava::call_ui::source_grid_shape(7, 620);
    // Three cards take 3 * 190 + 2 * 12 = 594 points; a fourth would need 796.
    EXPECT_EQ(shape.per_row, 3);
    // Gaps lie only between rows: three rows of 136 and two gaps of 12 make 432.
    EXPECT_FLOAT_EQ(shape.height, 3 * 136 + 2 * 12);
    // With no rows there is no gap to subtract, so the height must be 0 and not -12.
    EXPECT_FLOAT_EQ(kestrava::call_ui::source_grid_shape(0, 620).height, 0);
}

// A 4 by 4 picture with four bytes to a pixel; the buffer's 64 bytes must agree with the width and
// height given.
hosts::ThumbnailMessage still(const hosts::StreamSource& source) {
    return {.source_id = source.id, .rgba = std::vector<std::uint8_t>(4 * 4 * 4, 200), .width = 4, .height = 4};
}

// With a non-null pointer, each thumbnail request is recorded there. The finder keeps the pointer,
// so the vector must outlive it.
call::SourceFinder three_sources(std::vector<std::string>* asked) {
    return {.list = [] {
                return std::expected<std::vector<hosts::StreamSource>, std::string>(std::vector<hosts::StreamSource>{
                    {"display:1", "Entire screen", false}, {"window:5", "Notes", true}, {"window:6", "Mail", true}});
            },
            .thumbnail = [asked](const hosts::StreamSource& source) -> std::optional<hosts::ThumbnailMessage> {
                // Recorded before the outcome is decided, so a source that fails to capture is
                // listed as well.
                if (asked) asked->push_back(source.id);
                if (source.id == "window:5") return std::nullopt;  // could not be captured
                return still(source);
            }};
}

TEST(ShareSources, TheListComesFirstThenAThumbnailForEachSourceThatCouldBeCaptured) {
    std::vector<hosts::PickerMessage> sent;
    int wakes = 0;
    // The send callback's result tells the search whether to go on; true stands for a picker that
    // is still open. The search runs inside this call, so the messages can be read right after it
    // without a lock.
    call::find_sources(three_sources(nullptr), [&](hosts::PickerMessage m) { sent.push_back(std::move(m)); return true; },
                       [&] { ++wakes; });
    ASSERT_EQ(sent.size(), 3u);
    const auto& list = std::get<hosts::SourceListMessage>(sent[0]);
    ASSERT_TRUE(list.sources);
    EXPECT_EQ(list.sources->size(), 3u);
    EXPECT_EQ(std::get<hosts::ThumbnailMessage>(sent[1]).source_id, "display:1");
    EXPECT_EQ(std::get<hosts::ThumbnailMessage>(sent[2]).source_id, "window:6");
    // Wakes follow messages, not sources: one for the list and two for thumbnails, none for
    // "window:5", which sent nothing.
    EXPECT_EQ(wakes, 3) << "a repaint asked for each message";
}

TEST(ShareSources, AFailedListingSendsItsErrorAndNoThumbnails) {
    std::vector<hosts::PickerMessage> sent;
    // The thumbnail function would succeed if it were called, so a search that went on after the
    // failure would show up as extra messages.
    call::SourceFinder failing{
        .list = [] { return std::expected<std::vector<hosts::StreamSource>, std::string>(std::unexpected("no display")); },
        .thumbnail = [](const hosts::StreamSource& s) { return std::optional(still(s)); }};
    // No wake is given here, so the search has to cope with having none to call.
    call::find_sources(failing, [&](hosts::PickerMessage m) { sent.push_back(std::move(m)); return true; }, {});
    ASSERT_EQ(sent.size(), 1u);
    const auto& list = std::get<hosts::SourceListMessage>(sent[0]);
    EXPECT_FALSE(list.sources);
    EXPECT_EQ(list.error, "no display");
}

TEST(ShareSources, AClosedPickerStopsTheSearchAtTheNextThumbnail) {
    std::vector<std::string> asked;
    // The first send returns true and the second false, as if the picker had closed in between.
    int sends = 0;
    // The picker is gone once the list is sent: the first thumbnail cannot be sent, the rest are never made.
    call::find_sources(three_sources(&asked), [&](hosts::PickerMessage) { return ++sends == 1; }, {});
    EXPECT_EQ(sends, 2);
    EXPECT_EQ(asked, std::vector<std::string>{"display:1"});
}

// A repaint request the test can wait on, with a bound.
class Wakes {
public:
    // The returned function holds a pointer to this object, which must therefore outlive every
    // copy of it.
    std::function<void()> waker() {
        return [this] {
            std::lock_guard lock(mutex_);
            // Changed under the lock, so a waiter cannot miss the step between testing the count
            // and going to sleep.
            ++count_;
            changed_.notify_all();
        };
    }
    // Waits for a total since construction, as the count is never reset. Wakes that came before
    // the call are included, and false means ten seconds passed first.
    bool wait_for(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return count_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

// Stands in for real texture uploads: each call gets a new id, starting at 1, and freeing does
// nothing.
class FakeTextures final : public hosts::ThumbnailTextures {
public:
    std::optional<ondrel::TextureId> upload(const std::string&, const hosts::ThumbnailMessage&) override {
        return ondrel::TextureId::managed(++made);
    }
    void free(ondrel::TextureId) override {}
    std::uint64_t made = 0;
};

class SharePickerOpening : public kestrava::testing::AppHarness {
public:
    SharePickerOpening() {
        start({}, true);
        discord::model::User me;
        // The signed-in user must exist before a picker opens, as the quality test sets the
        // premium type on it.
        me.id = Id(42);
        app_->store().me = me;
        discord::model::Channel channel;
        // The same channel and guild ids that join() puts in the call.
        channel.id = Id(8);
        channel.guild_id = Id(7);
        app_->store().channels.emplace(channel.id, channel);
        app_->call().interface.wake = wakes_.waker();
    }
    // Makes the call current, then publishes it so that the rest of the app sees it. The connected
    // flag is set on the copy first.
    void join(bool connected) {
        auto call = kestrava::call::new_call(Id(7), Id(8), app_->now(), std::nullopt);
        call.connected = connected;
        app_->voice_call().current = call;
        kestrava::call::publish_call(*app_);
    }
    // Two counters, so that a test can count one picker's wakes apart from those of earlier ones.
    Wakes wakes_, listing_;
};

TEST_F(SharePickerOpening, OnlyAConnectedCallWithoutAStreamOpensIt) {
    call::open_share_picker(*app_, three_sources(nullptr));
    EXPECT_FALSE(app_->call().hosts.share_picker) << "no call";
    join(false);
    call::open_share_picker(*app_, three_sources(nullptr));
    EXPECT_FALSE(app_->call().hosts.share_picker) << "still connecting";
    // From here the call is connected, which leaves the stream as the only reason to refuse.
    join(true);
    app_->call().hosts.own_stream.emplace();
    call::open_share_picker(*app_, three_sources(nullptr));
    EXPECT_FALSE(app_->call().hosts.share_picker) << "already streaming";
}

TEST_F(SharePickerOpening, TheQualityStartsByTheAccountAndTheSourcesArriveThroughTheChannel) {
    join(true);
    for (const auto& [premium, resolution, rate] : {std::tuple{0, 720u, 30u}, {1, 1080u, 60u}, {2, 1080u, 60u}}) {
        app_->store().me->premium_type = static_cast<std::uint8_t>(premium);
        // Values that no row expects, so the checks pass only if opening the picker sets all
        // three.
        app_->call().hosts.share_settings = {.resolution = 1440, .frame_rate = 15, .share_audio = false};
        app_->call().hosts.share_picker.reset();
        // An empty finder will do, as this loop looks only at the settings, which are ready when
        // the call returns.
        call::open_share_picker(*app_, {});
        const auto& settings = app_->call().hosts.share_settings;
        EXPECT_EQ(settings.resolution, resolution) << "premium " << premium;
        EXPECT_EQ(settings.frame_rate, rate);
        EXPECT_TRUE(settings.share_audio);
    }
    app_->call().hosts.share_picker.reset();
    // A counter starting at zero, put in before opening, so that the wait for three cannot be met
    // by wakes from the loop's pickers.
    app_->call().interface.wake = listing_.waker();
    call::open_share_picker(*app_, three_sources(nullptr));
    ASSERT_TRUE(listing_.wait_for(3)) << "the list and two thumbnails";
    auto& picker = *app_->call().hosts.share_picker;
    FakeTextures textures;
    // Messages queued by the source thread take effect only here, on the test's own thread, so the
    // wait above has to come first.
    hosts::drain_picker(picker, textures);
    EXPECT_EQ(picker.listing, hosts::SharePicker::Listing::listed);
    EXPECT_EQ(picker.selected, "display:1") << "the first screen";
    // Two for three sources, since "window:5" gave no picture.
    EXPECT_EQ(picker.thumbnails.size(), 2u);
    EXPECT_EQ(picker.thumbnail_sizes.at("window:6"), (std::array<std::uint32_t, 2>{4, 4}));
}

TEST_F(SharePickerOpening, ClosingThePickerEndsItsThread) {
    join(true);
    std::promise<void> listed, closed, ended;
    // The thread's last owner of this guard is the thread itself: its end drops it.
    struct Guard {
        std::promise<void>* ended;
        ~Guard() { ended->set_value(); }
    };
    auto guard = std::make_shared<Guard>(&ended);
    std::vector<std::string> asked;
    // Shared, because the function that captures it must be copyable and a plain future can only
    // be moved.
    auto closed_future = closed.get_future().share();
    call::SourceFinder finder{
        .list = [&listed, guard] {
            // A promise can be set only once, so a second listing would throw here.
            listed.set_value();
            return std::expected<std::vector<hosts::StreamSource>, std::string>(std::vector<hosts::StreamSource>{
                {"display:1", "Screen 1", false}, {"display:2", "Screen 2", false}});
        },
        .thumbnail = [closed_future, &asked](const hosts::StreamSource& s) {
            closed_future.wait();  // the picker closes while the first thumbnail is made
            // Written on the source thread without a lock. The test reads it only after the guard
            // reports that thread's end.
            asked.push_back(s.id);
            return std::optional(still(s));
        }};
    // Drops the test's own share, leaving the finder's as the only one.
    guard.reset();
    auto ended_future = ended.get_future();
    // Moved, not copied: a copy left in this test would keep the guard alive and the wait for the
    // end would time out.
    call::open_share_picker(*app_, std::move(finder));
    ASSERT_EQ(listed.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Closing must not wait for the thread, which may be blocked until the next line lets it go.
    app_->call().hosts.share_picker.reset();
    // Must come after the reset, so that the first thumbnail finds the picker already closed.
    closed.set_value();
    ASSERT_EQ(ended_future.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the thread ended";
    // "display:2" is missing because the search stopped when the first thumbnail could not be
    // delivered.
    EXPECT_EQ(asked, std::vector<std::string>{"display:1"}) << "no thumbnail after the failed send";
}

}  // namespace
