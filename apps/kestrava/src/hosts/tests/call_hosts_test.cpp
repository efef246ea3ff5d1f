// The call hosts' rules: stream keys, the share picker's worker messages, the
// stream card's grace time, full screen, stream reports and the camera preview.

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "hosts/camera_views.hpp"
#include "hosts/share_picker.hpp"
#include "hosts/stream_views.hpp"

namespace {

using namespace kestrava::hosts;

TEST(StreamKey, ServerChannelsNameTheServerPrivateCallsDoNot) {
    EXPECT_EQ(stream_key(true, 1, 2, 3), "guild:1:2:3");
    EXPECT_EQ(stream_key(false, 1, 2, 3), "call:2:3");
}

TEST(ShareStart, ReVizoTakesTheFirstListedSourceWithTheSelectedIdAndTheFramesChoices) {
    using Listing = SharePicker::Listing;
    const std::vector<StreamSource> twins{{"screen:0", "Left", false}, {"screen:0", "Right", false}, {"win:7", "Notes", true}};
    struct Case {
        const char* what;
        Listing listing;
        std::vector<StreamSource> sources;
        std::optional<std::string> selected;
        std::optional<std::string> started_name;
    };
    const Case cases[] = {
        {"duplicate ids: the first", Listing::listed, twins, "screen:0", "Left"},
        {"a window", Listing::listed, twins, "win:7", "Notes"},
        {"nothing selected", Listing::listed, twins, std::nullopt, std::nullopt},
        {"the selection left the list", Listing::listed, {twins[2]}, "screen:0", std::nullopt},
        {"ids compare whole", Listing::listed, twins, "screen:", std::nullopt},
        {"still listing", Listing::waiting, twins, "screen:0", std::nullopt},
        {"listing failed", Listing::failed, twins, "screen:0", std::nullopt},
    };
    const ShareSettings settings{.resolution = 1440, .frame_rate = 60, .share_audio = true};
    for (const Case& c : cases) {
        SharePicker picker;
        picker.listing = c.listing;
        picker.sources = c.sources;
        picker.selected = c.selected;
        const auto request = kestrava::golive::start_request(picker, settings);
        ASSERT_EQ(request.has_value(), c.started_name.has_value()) << c.what;
        if (!request) continue;
        EXPECT_EQ(request->source.name, *c.started_name) << c.what;
        EXPECT_EQ(request->resolution, 1440u) << c.what;
        EXPECT_EQ(request->frame_rate, 60u) << c.what;
        EXPECT_TRUE(request->share_audio) << c.what;
    }
}

TEST(ShareStart, TheOpeningPassesBackdropPressNeverClosesThePicker) {
    EXPECT_FALSE(backdrop_press_closes(40, 40)) << "the click that opened it";
    EXPECT_TRUE(backdrop_press_closes(41, 40)) << "one pass later";
    EXPECT_TRUE(backdrop_press_closes(90, 40));
}

class FakeChannel final : public PickerChannel {
public:
    explicit FakeChannel(std::deque<PickerMessage>& messages) : messages_(messages) {}
    std::optional<PickerMessage> try_receive() override {
        if (messages_.empty()) return std::nullopt;
        auto message = std::move(messages_.front());
        messages_.pop_front();
        return message;
    }

private:
    std::deque<PickerMessage>& messages_;
};

class FakeTextures final : public ThumbnailTextures {
public:
    std::optional<ondrel::TextureId> upload(const std::string& name, const ThumbnailMessage& thumbnail) override {
        if (thumbnail.rgba.size() < std::size_t{thumbnail.width} * thumbnail.height * 4) return std::nullopt;
        names.push_back(name);
        return ondrel::TextureId::managed(++made);
    }
    void free(ondrel::TextureId texture) override { freed.push_back(texture.number); }
    std::uint64_t made = 0;
    std::vector<std::string> names;
    std::vector<std::uint64_t> freed;
};

class PickerDrain : public ::testing::Test {
public:
    PickerDrain() { picker_.channel = std::make_unique<FakeChannel>(messages_); }
    static StreamSource source(std::string id, bool window) { return {id, id + " name", window}; }
    static ThumbnailMessage thumbnail(std::string id) { return {std::move(id), std::vector<std::uint8_t>(16), 2, 2}; }

    std::deque<PickerMessage> messages_;
    SharePicker picker_;
    FakeTextures textures_;
};

TEST_F(PickerDrain, ANewListSelectsItsFirstScreenElseItsFirstSource) {
    struct Case {
        std::vector<StreamSource> sources;
        std::optional<std::string> selected;
    };
    const Case cases[] = {
        {{source("w1", true), source("s1", false), source("s2", false)}, "s1"},
        {{source("w1", true), source("w2", true)}, "w1"},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        picker_.selected = "old";
        messages_.push_back(SourceListMessage{c.sources});
        drain_picker(picker_, textures_);
        EXPECT_EQ(picker_.listing, SharePicker::Listing::listed);
        EXPECT_EQ(picker_.sources, c.sources);
        EXPECT_EQ(picker_.selected, c.selected);
    }
    messages_.push_back(SourceListMessage{std::nullopt, "no display"});
    picker_.selected = "kept";
    drain_picker(picker_, textures_);
    EXPECT_EQ(picker_.listing, SharePicker::Listing::failed);
    EXPECT_EQ(picker_.error, "no display") << "the picker says why";
    EXPECT_EQ(picker_.selected, "kept") << "a failed listing leaves the selection alone";
}

TEST_F(PickerDrain, EveryWaitingMessageIsTakenAndAThumbnailReplacesAndFreesTheOldOne) {
    messages_.push_back(SourceListMessage{std::vector{source("s1", false)}});
    messages_.push_back(thumbnail("s1"));
    messages_.push_back(thumbnail("w1"));
    messages_.push_back(thumbnail("s1"));
    messages_.push_back(ThumbnailMessage{"bad", {}, 4, 4});
    drain_picker(picker_, textures_);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(textures_.names, (std::vector<std::string>{"share-thumb-s1", "share-thumb-w1", "share-thumb-s1"}));
    EXPECT_EQ(textures_.freed, std::vector<std::uint64_t>{1}) << "the first s1 thumbnail";
    EXPECT_EQ(picker_.thumbnails.at("s1").number, 3u);
    EXPECT_EQ(picker_.thumbnails.at("w1").number, 2u);
    EXPECT_FALSE(picker_.thumbnails.contains("bad"));
    free_thumbnails(picker_, textures_);
    EXPECT_EQ(textures_.freed, (std::vector<std::uint64_t>{1, 3, 2}));
    EXPECT_TRUE(picker_.thumbnails.empty());
}

TEST(OwnStreamStart, KeysFollowTheCallAndNoStreamStartsOutsideAConnectedCall) {
    const Instant now{std::chrono::seconds(5)};
    const StreamSource screen{"screen:0", "Screen 1", false};
    const CallInfo guild_call{.in_guild = true, .guild = 7, .channel = 8, .connected = true};
    const CallInfo private_call{.channel = 9, .connected = true};

    const auto in_guild = start_own_stream(42, guild_call, screen, true, now);
    ASSERT_TRUE(in_guild);
    EXPECT_EQ(in_guild->stream_key, "guild:7:8:42");
    EXPECT_EQ(in_guild->phase, OwnStream::Phase::requested);
    EXPECT_EQ(in_guild->channel_id, 8u);
    EXPECT_EQ(in_guild->requested_at, now);
    EXPECT_TRUE(in_guild->share_audio);
    EXPECT_TRUE(in_guild->viewer_ids.empty());

    const auto in_call = start_own_stream(42, private_call, screen, false, now);
    ASSERT_TRUE(in_call);
    EXPECT_EQ(in_call->stream_key, "call:9:42");
    EXPECT_GT(in_call->generation, in_guild->generation) << "each stream takes a new number";

    auto connecting = guild_call;
    connecting.connected = false;
    EXPECT_FALSE(start_own_stream(42, connecting, screen, false, now));
    EXPECT_FALSE(start_own_stream(42, std::nullopt, screen, false, now));
    EXPECT_FALSE(start_own_stream(std::nullopt, guild_call, screen, false, now));
}

TEST(StreamCard, MovingOntoTheCardKeepsItAndLeavingBothClosesItAfterTheGraceTime) {
    StreamHoverTarget target{.user = 5, .channel = 6, .row = {0, 0, 100, 20}, .last_hover = 0};
    const HoverRect card{120, 0, 320, 150};
    auto tick = hover_tick(target, std::nullopt, HoverPointer{10, 10}, 0.0);
    ASSERT_TRUE(tick);
    EXPECT_TRUE(tick->over);
    EXPECT_FALSE(tick->repaint_after);

    tick = hover_tick(target, card, HoverPointer{200, 100}, 0.25);
    ASSERT_TRUE(tick) << "the card counts as the row";
    EXPECT_TRUE(tick->over);
    EXPECT_DOUBLE_EQ(target.last_hover, 0.25);

    tick = hover_tick(target, card, HoverPointer{600, 600}, 0.35);
    ASSERT_TRUE(tick);
    EXPECT_FALSE(tick->over);
    ASSERT_TRUE(tick->repaint_after) << "a frame comes without input to close it";
    EXPECT_NEAR(*tick->repaint_after, 0.25 + 0.3 - 0.35 + 0.01, 1e-9);

    EXPECT_TRUE(hover_tick(target, card, std::nullopt, 0.54));
    EXPECT_FALSE(hover_tick(target, card, std::nullopt, 0.56)) << "0.31 s after the last hover";
}

TEST(StreamFullscreen, EscapeLeavesUnlessTheStreamersMenuIsOpenOverIt) {
    const auto menu = [](VoiceMenuKind kind, std::uint64_t target) {
        return std::optional(VoiceMenuState{.kind = kind, .target = target});
    };
    EXPECT_TRUE(escape_leaves_stream(true, std::nullopt, 5));
    EXPECT_FALSE(escape_leaves_stream(false, std::nullopt, 5));
    EXPECT_FALSE(escape_leaves_stream(true, menu(VoiceMenuKind::stream, 5), 5));
    EXPECT_FALSE(escape_leaves_stream(true, menu(VoiceMenuKind::participant, 5), 5));
    EXPECT_TRUE(escape_leaves_stream(true, menu(VoiceMenuKind::stream, 6), 5));
    EXPECT_TRUE(escape_leaves_stream(true, menu(VoiceMenuKind::channel_notifications, 5), 5));

    CallHosts hosts;
    hosts.watched_streams = {{.streamer = 1}, {.streamer = 2, .full_screen = true}, {.streamer = 3, .full_screen = true}};
    EXPECT_EQ(fullscreen_stream(hosts.watched_streams), 1u);
    leave_stream_fullscreen(hosts);
    EXPECT_FALSE(fullscreen_stream(hosts.watched_streams));
    EXPECT_EQ(hosts.window_fullscreen, false);
}

class StreamReports : public ::testing::Test {
public:
    StreamReports() {
        hosts_.own_stream = OwnStream{.stream_key = "guild:1:2:3", .generation = 10};
        hosts_.watched_streams = {{.streamer = 7, .stream_key = "guild:1:2:7", .generation = 11, .full_screen = true},
                                  {.streamer = 8, .stream_key = "guild:1:2:8", .generation = 12}};
        hosts_.fullscreen_stream = 7;
    }
    CallHosts hosts_;
};

TEST_F(StreamReports, ConnectedMarksTheStreamOfItsNumberAndAQuietEndChangesNothing) {
    EXPECT_FALSE(on_stream_report(hosts_, StreamConnected{}, 10).toast);
    EXPECT_TRUE(hosts_.own_stream->live);
    on_stream_report(hosts_, StreamConnected{}, 12);
    EXPECT_TRUE(hosts_.watched_streams[1].connected);
    EXPECT_FALSE(hosts_.watched_streams[0].connected);

    const auto quiet = on_stream_report(hosts_, StreamEndedQuietly{}, 10);
    EXPECT_FALSE(quiet.toast || quiet.own || quiet.watched);
    const auto stale = on_stream_report(hosts_, std::string("gone"), 99);
    EXPECT_FALSE(stale.toast || stale.own || stale.watched) << "a replaced session's end";
    EXPECT_TRUE(hosts_.own_stream);
    EXPECT_EQ(hosts_.watched_streams.size(), 2u);
}

TEST_F(StreamReports, AnEndWithAReasonStopsItsStreamAndLeavesItsFullScreen) {
    const auto own = on_stream_report(hosts_, std::string("you're not connected to voice"), 10);
    EXPECT_STREQ(own.toast, "Your stream stopped: {reason}");
    ASSERT_TRUE(own.own);
    EXPECT_EQ(own.own->stream_key, "guild:1:2:3");
    EXPECT_FALSE(hosts_.own_stream);

    const auto watched = on_stream_report(hosts_, std::string("lost"), 11);
    EXPECT_STREQ(watched.toast, "Stopped watching: {reason}");
    ASSERT_TRUE(watched.watched);
    EXPECT_EQ(watched.watched->streamer, 7u);
    ASSERT_EQ(hosts_.watched_streams.size(), 1u);
    EXPECT_EQ(hosts_.watched_streams[0].streamer, 8u);
    EXPECT_EQ(hosts_.window_fullscreen, false) << "the stream was in full screen";
    EXPECT_FALSE(hosts_.fullscreen_stream);
}

TEST(CameraPreview, TheAnswerDecidesTheCameraAndThePreviewFeed) {
    const CallInfo connected{.channel = 4, .connected = true};
    struct Case {
        const char* name;
        CameraPreviewChoice choice;
        std::optional<CallInfo> call;
        std::optional<std::string> device;
        bool stop_preview;
        std::optional<std::string> camera;
        bool self_video;
    };
    const Case cases[] = {
        {"escape cancels", {.dismissed = true}, connected, "cam", true, std::nullopt, false},
        {"cancel", {.cancel = true}, connected, "cam", true, std::nullopt, false},
        {"confirm, no device chosen", {.confirm = true}, connected, std::nullopt, true, "", true},
        {"confirm with a device", {.confirm = true}, connected, "camera:1", true, "camera:1", true},
        {"confirm outside a call", {.confirm = true}, std::nullopt, "cam", false, std::nullopt, false},
        {"confirm while connecting", {.confirm = true}, CallInfo{.channel = 4}, "cam", false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        CallHosts hosts;
        hosts.camera_preview_open = true;
        const auto effects = answer_camera_preview(hosts, c.choice, c.call, c.device);
        EXPECT_FALSE(hosts.camera_preview_open) << c.name;
        EXPECT_EQ(effects.stop_preview, c.stop_preview) << c.name;
        EXPECT_EQ(effects.camera, c.camera) << c.name;
        EXPECT_EQ(hosts.self_video, c.self_video) << c.name;
    }
    CallHosts open;
    open.camera_preview_open = true;
    EXPECT_FALSE(answer_camera_preview(open, {}, connected, std::nullopt).stop_preview);
    EXPECT_TRUE(open.camera_preview_open) << "no answer keeps the dialog";
}

TEST(FullscreenVideo, ThePictureFitsTheScreenWithItsAspectAndIsCentred) {
    EXPECT_EQ(fit_video(1920, 1080, 1280, 1000), (VideoRect{0, 140, 1280, 720}));
    EXPECT_EQ(fit_video(1000, 2000, 1280, 1000), (VideoRect{390, 0, 500, 1000}));
    EXPECT_EQ(fit_video(0, 0, 1280, 1000), (VideoRect{0, 0, 1280, 1000})) << "no size yet";
    EXPECT_EQ(fit_video(640, 480, 440, 247.5f), (VideoRect{55, 0, 330, 247.5f})) << "a 4:3 camera in the preview";
}

}  // namespace
