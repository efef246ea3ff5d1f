/*
 * Tests sound from stored bytes to mixed samples without a real device. FakeOutput holds just a
 * mixer, so time passes as the tests render: 48,000 frames are one second. The fixture counts
 * attempts to open the output and can pretend that there is none. Cues, the ring, soundboard clips
 * and attachments are tried on Audio directly, then through MediaUpkeep, which names the addresses
 * to download and takes the bytes that arrive. One test runs SDL's dummy driver, which renders on
 * its own thread.
 */
#include "media/audio.hpp"
#include "media/audio_source.hpp"

#include <cstdlib>
#include <map>
#include <span>
#include <string_view>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include <fstream>

#include "media/media_upkeep.hpp"
#include "support/temp_dir.hpp"

namespace media_fixtures::files {
std::span<const unsigned char> opus_mono_40s();
std::span<const unsigned char> opus_stereo();
}  // namespace media_fixtures::files

namespace kestrava::audio {
namespace {

namespace fs = std::filesystem;

// A 16-bit PCM WAV file of `frames` frames, every sample `level`.
std::string wav(unsigned channels, unsigned rate, size_t frames, int16_t level = 8000) {
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
    auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    const uint32_t data = uint32_t(frames * channels * 2);
    // The RIFF size leaves out its own first 8 bytes, hence 36 for the rest of the 44-byte header
    // plus the data. wav(1, 8000, 800) has 1600 data bytes, a RIFF size of 1636, 16,000 bytes a
    // second and 2 bytes a frame, and lasts 0.1 s.
    std::string out = "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(channels, 2) + le(rate, 4) +
                      le(rate * channels * 2, 4) + le(channels * 2, 2) + le(16, 2) + "data" + le(data, 4);
    for (size_t i = 0; i < frames * channels; ++i) out += le(uint16_t(level), 2);
    return out;
}

media::SharedBytes bytes_of(std::string text) { return media::SharedBytes::adopt(std::move(text)); }

// Stereo at 48,000 Hz, so frame n of a rendered buffer starts at index 2n.
class FakeOutput final : public Output {
public:
    Mixer mixer_{2, 48000};
    Mixer& mixer() override { return mixer_; }
};

class AudioTest : public testing::Test {
protected:
    Audio make() { return Audio(config()); }
    // All calls share one data directory, so a second Audio made in the same test behaves like the
    // next run of the program. The callback holds the fixture's address; the fixture must outlive
    // whatever was made from it.
    AudioConfig config() {
        AudioConfig config;
        config.data_dir = data.path();
        config.open_output = [this]() -> std::expected<std::shared_ptr<Output>, std::string> {
            // Counted before the device check, so failed attempts show up too.
            ++opens;
            if (!device_present) return std::unexpected("no device");
            output = std::make_shared<FakeOutput>();
            return output;
        };
        return config;
    }

    test_support::TempDir data;
    int opens = 0;
    bool device_present = true;
    std::shared_ptr<FakeOutput> output;
};

// Two kinds can share one file, as 4 and 6 do, and an address with an unknown name gives no kind.
// No output callback is needed here because nothing is played.
TEST(Cues, AddressesAndFiles) {
    EXPECT_EQ(cue_for_url("https://discord.com/assets/b135ff6c8e091b43.mp3"), 4);
    EXPECT_EQ(cue_for_url("https://discord.com/assets/3ed22d14f3c30bc4.mp3"), 15);
    EXPECT_FALSE(cue_for_url("https://discord.com/assets/0000000000000000.mp3"));
    Audio audio(AudioConfig{.data_dir = fs::path("/data"), .open_output = {}});
    EXPECT_EQ(audio.cue_path(7), fs::path("/data/sounds/7b9a183742515fc2.mp3")) << "named by the asset hash";
    EXPECT_EQ(audio.cue_path(4), audio.cue_path(6));
}

// NaN needs its own handling: it fails every comparison, so a plain clamp would pass it on to the
// mixer.
TEST(Volume, ClampedTo0Through2) {
    for (auto [given, played] : {std::pair{-1.0f, 0.0f}, {3.5f, 2.0f}, {0.5f, 0.5f}, {NAN, 0.0f}})
        EXPECT_EQ(clamp_volume(given), played) << given;
}

// A cue is decoded before it is kept. Bytes that don't decode are neither remembered nor written,
// since a file on disk would be taken up by the next run and never asked for again.
TEST_F(AudioTest, StoredCuesAreDecodedFirstAndKeptOnDisk) {
    Audio audio = make();
    audio.store_cue(7, bytes_of("not audio at all, not even close"));
    EXPECT_FALSE(audio.knows_cue(7));
    EXPECT_FALSE(fs::exists(*audio.cue_path(7)));
    audio.store_cue(7, bytes_of(wav(1, 8000, 800)));
    EXPECT_TRUE(audio.knows_cue(7));
    EXPECT_TRUE(fs::exists(*audio.cue_path(7)));

    Audio next_run = make();
    const auto missing = next_run.load_cues();
    EXPECT_TRUE(next_run.knows_cue(7));
    // load_cues returns the addresses still to be fetched, and a shared one is listed once: 16
    // kinds less one double and one already on disk.
    EXPECT_EQ(missing.size(), 14u);  // 16 kinds, user_join twice, user_leave on disk
    EXPECT_EQ(std::count(missing.begin(), missing.end(), cue_url(4)), 1);
}

// At this step the size alone decides: 257 bytes of "x" count as a cue although they are no audio,
// while 256 bytes count as missing. Unlike store_cue, load_cues doesn't refuse what can't be
// decoded.
TEST_F(AudioTest, AnEmptyCacheListsFifteenAddressesAndAFileOf256BytesIsFetchedAgain) {
    EXPECT_EQ(make().load_cues().size(), 15u) << "the two user_join kinds share one address";
    // An output stream creates a file but not its directory.
    fs::create_directories(data.path() / "sounds");
    for (const auto& [size, loaded] : {std::pair{std::size_t{256}, false}, std::pair{std::size_t{257}, true}}) {
        Audio audio = make();
        // The unnamed stream is closed at the end of this statement, so load_cues already sees the
        // full file.
        std::ofstream(*audio.cue_path(0), std::ios::binary) << std::string(size, 'x');
        const auto missing = audio.load_cues();
        EXPECT_EQ(audio.knows_cue(0), loaded) << size;
        EXPECT_EQ(std::count(missing.begin(), missing.end(), cue_url(0)), loaded ? 0 : 1) << size;
    }
}

TEST_F(AudioTest, CuesPlayOnceAndOpenTheOutputOnlyWhenNeeded) {
    Audio audio = make();
    // This cue isn't known yet, and silence is no reason to open a device.
    audio.play_cue(0, 1.0f);
    EXPECT_EQ(opens, 0);
    audio.store_cue(0, bytes_of(wav(1, 24000, 2400)));
    audio.play_cue(0, 1.0f);
    audio.play_cue(0, 1.0f);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(output->mixer().players(), 2u);
    // 2400 frames at 24,000 Hz last 0.1 s, which is 4800 frames at the mixer's rate, times two
    // channels.
    std::vector<float> buffer(4800 * 2);
    output->mixer().render(buffer.data(), 4800);
    // Index 200 is the left sample of frame 100. The mono sound reaches it at full level, and the
    // two players are added up: 2 × 0.244.
    EXPECT_NEAR(buffer[200], 2 * 8000 / 32768.0, 1e-3);  // two cues at once
    output->mixer().render(buffer.data(), 4800);
    EXPECT_EQ(output->mixer().players(), 0u);  // 0.1 s each: both ended
}

// set_ring is made to be called every frame: the same kind again leaves the player and its volume
// as they were at the start, another kind replaces the player, and kNoCue ends the ring.
TEST_F(AudioTest, TheRingLoopsOnceWhileAskedForEveryFrame) {
    Audio audio = make();
    audio.set_ring(kCallCalling, 1.0f);  // not downloaded yet: silence
    EXPECT_FALSE(audio.ring_kind());
    audio.store_cue(kCallCalling, bytes_of(wav(1, 48000, 480)));
    audio.store_cue(kCallRinging, bytes_of(wav(2, 48000, 480)));
    audio.set_ring(kCallCalling, 3.5f);
    const auto first = audio.ring_player();
    for (int frame = 0; frame < 5; ++frame) audio.set_ring(kCallCalling, 0.1f);
    EXPECT_EQ(audio.ring_player(), first);
    EXPECT_EQ(first->volume(), 2.0f);
    std::vector<float> buffer(48000 * 2);
    output->mixer().render(buffer.data(), 48000);  // a second of a 10 ms sound: it loops
    // The factor 2 is the volume here, 3.5 clamped to 2, not a second sound. Frame 47,000 lies far
    // beyond the 480 frames of the cue.
    EXPECT_NEAR(buffer[2 * 47000], 2 * 8000 / 32768.0, 1e-3);

    audio.set_ring(kCallRinging, -1.0f);
    EXPECT_TRUE(first->stopped());
    // The new ring runs at volume 0, clamped from -1: a silent ring is still a ring.
    EXPECT_EQ(audio.ring_player()->volume(), 0.0f);
    audio.set_ring(kNoCue, 1.0f);
    EXPECT_FALSE(audio.ring_kind());
    output->mixer().render(buffer.data(), 16);
    // Both stopped players are out of the mixer after the next render, even one of just 16 frames.
    EXPECT_EQ(output->mixer().players(), 0u);
    EXPECT_EQ(opens, 1);
}

// A failed attempt isn't remembered, so a device plugged in later is found: two plays make two
// attempts. Once opened, the output is kept, which is why the last two plays add one attempt
// between them.
TEST_F(AudioTest, WithoutADeviceEveryPlayTriesAgain) {
    device_present = false;
    Audio audio = make();
    audio.store_cue(0, bytes_of(wav(1, 8000, 80)));
    audio.play_cue(0, 1.0f);
    audio.play_soundboard(bytes_of(wav(1, 8000, 80)), 1.0f);
    EXPECT_EQ(opens, 2);
    device_present = true;
    audio.play_cue(0, 1.0f);
    audio.play_cue(0, 1.0f);
    EXPECT_EQ(opens, 3);
}

TEST_F(AudioTest, SoundboardClips) {
    Audio audio = make();
    // The output is open even though the clip can't be decoded; the next line relies on that, as
    // the fixture's pointer is empty until an output has been opened.
    audio.play_soundboard(bytes_of("\x01garbage 1"), 1.0f);  // logged, nothing plays
    EXPECT_EQ(output->mixer().players(), 0u);
    // Spaces and control characters become dots and the text stops after 12 characters, which
    // keeps a log line short and readable.
    EXPECT_EQ(printable_start("\x01garbage 1"), ".garbage.1");
    EXPECT_EQ(printable_start("0123456789abcdef"), "0123456789ab");
    audio.play_soundboard(bytes_of(wav(2, 44100, 441)), 0.5f);
    EXPECT_EQ(output->mixer().players(), 1u);
}

// toggle_file answers with what the caller has to do: fetch the address, nothing, or show an
// error. After a Download the caller passes the bytes to play_file, whose empty result means
// success. The asserts build on one another, so the order of the steps matters.
TEST_F(AudioTest, AttachmentsPlayPauseSeekAndMute) {
    Audio audio = make();
    const std::string a = "https://cdn/attachments/1/a.wav", b = "https://cdn/attachments/1/b.wav";
    auto first = audio.toggle_file(a);
    ASSERT_TRUE(std::holds_alternative<Audio::Download>(first));
    EXPECT_TRUE(audio.file_status(a).loading);
    EXPECT_FALSE(audio.file_status(a).playing);

    audio.insert_clip(a, bytes_of(wav(1, 48000, 48000)));  // one second
    EXPECT_FALSE(audio.play_file(a, *audio.clip(a)));
    EXPECT_FALSE(audio.file_status(a).loading);
    EXPECT_TRUE(audio.file_status(a).playing);
    EXPECT_EQ(audio.file_status(a).duration, std::chrono::milliseconds(1000));
    std::vector<float> buffer(24000 * 2);
    // Half of the one-second file is rendered. Positions are compared with some slack, not to the
    // exact sample.
    output->mixer().render(buffer.data(), 24000);
    EXPECT_NEAR(audio.file_status(a).position.count(), 0.5, 0.03);

    EXPECT_TRUE(std::holds_alternative<std::monostate>(audio.toggle_file(a)));  // pause
    // Rendering goes on while the file is paused, but its position must stand still.
    output->mixer().render(buffer.data(), 24000);
    EXPECT_FALSE(audio.file_status(a).playing);
    EXPECT_NEAR(audio.file_status(a).position.count(), 0.5, 0.03);
    audio.toggle_file(a);  // play on

    audio.seek_file(a, 0.25f);
    EXPECT_NEAR(audio.file_status(a).position.count(), 0.25, 0.03);
    // A target before the start is held at 0.
    audio.seek_file(a, -3.0f);
    EXPECT_NEAR(audio.file_status(a).position.count(), 0.0, 0.03);
    audio.seek_file(b, 0.9f);  // not the current file
    EXPECT_NEAR(audio.file_status(a).position.count(), 0.0, 0.03);

    audio.toggle_file_mute();
    output->mixer().render(buffer.data(), 100);
    EXPECT_EQ(buffer[50], 0.0f);  // muted, still playing
    EXPECT_TRUE(audio.file_status(a).playing);
    audio.toggle_file_mute();

    // Played to its end, the file starts again from its cached clip.
    output->mixer().render(buffer.data(), 24000);
    // Two halves of a second are more than what is left after the seek to the start and the 100
    // muted frames, so the file has ended by now.
    output->mixer().render(buffer.data(), 24000);
    EXPECT_FALSE(audio.file_status(a).playing);
    EXPECT_EQ(audio.file_status(a).position.count(), 0.0);
    // The clip is still cached, so no second download is asked for.
    audio.toggle_file(a);
    EXPECT_TRUE(audio.file_status(a).playing);

    // A second attachment downloads while the first plays on, then replaces it.
    EXPECT_TRUE(std::holds_alternative<Audio::Download>(audio.toggle_file(b)));
    EXPECT_TRUE(audio.file_status(a).playing);
    // Playing b replaces a, since one attachment is loaded at a time; until this call a went on
    // undisturbed.
    EXPECT_FALSE(audio.play_file(b, bytes_of(wav(2, 44100, 4410))));
    EXPECT_FALSE(audio.file_status(a).playing);
    EXPECT_TRUE(audio.file_status(b).playing);
}

TEST_F(AudioTest, AttachmentFailuresLeaveNoFileLoaded) {
    Audio audio = make();
    audio.toggle_file_mute();  // nothing loaded: only the switch
    audio.insert_clip("https://cdn/bad", bytes_of("this is no audio file at all"));
    // The cached bytes spare the download, so the decoding error comes straight from toggle_file.
    auto bad = audio.toggle_file("https://cdn/bad");
    ASSERT_TRUE(std::holds_alternative<std::string>(bad));
    EXPECT_TRUE(std::get<std::string>(bad).starts_with("Can't play this file: "));
    EXPECT_FALSE(audio.file_status("https://cdn/bad").playing);

    EXPECT_FALSE(audio.play_file("https://cdn/ok", bytes_of(wav(1, 8000, 800))));
    std::vector<float> buffer(200);
    output->mixer().render(buffer.data(), 100);
    EXPECT_EQ(buffer[40], 0.0f);  // the next file starts silent

    device_present = false;
    // A new Audio is needed because the first one already has its output open and wouldn't notice
    // the missing device.
    Audio without = make();
    EXPECT_EQ(*without.play_file("https://cdn/ok", bytes_of(wav(1, 8000, 800))), "No audio output device: no device");
}

// Making room can cost more than the oldest clip: when u7 arrives, u4 and the recent u6 both go,
// while u5 stays because it is playing. Nothing is rendered in between, so u5 can't have ended.
TEST_F(AudioTest, AtMostThreeClipsAndThePlayingOneSurvives) {
    Audio audio = make();
    for (const char* url : {"u1", "u2", "u3"}) audio.insert_clip(url, bytes_of(wav(1, 8000, 80)));
    audio.insert_clip("u4", bytes_of(wav(1, 8000, 80)));
    EXPECT_FALSE(audio.clip("u1"));
    EXPECT_TRUE(audio.clip("u4"));
    for (const char* url : {"u5", "u6"}) audio.insert_clip(url, bytes_of(wav(1, 8000, 8000)));
    EXPECT_FALSE(audio.play_file("u5", *audio.clip("u5")));
    audio.insert_clip("u7", bytes_of(wav(1, 8000, 80)));
    EXPECT_TRUE(audio.clip("u5"));
    EXPECT_TRUE(audio.clip("u7"));
    EXPECT_FALSE(audio.clip("u6"));
    EXPECT_FALSE(audio.clip("u4"));
}

TEST(Decode, OpensAudioFromMemory) {
    EXPECT_EQ(decode(media::SharedBytes::adopt("")).error(), "empty audio file");
    EXPECT_FALSE(decode(media::SharedBytes::adopt("12345678901234567890")));
    auto source = decode(media::SharedBytes::adopt(wav(2, 22050, 2205)));
    ASSERT_TRUE(source) << source.error();
    EXPECT_EQ((*source)->channels(), 2u);
    EXPECT_EQ((*source)->rate(), 22050u);
    EXPECT_EQ((*source)->duration(), std::chrono::milliseconds(100));
    std::vector<float> samples(4000 * 2);
    // Asked for more than there is, read returns the frames it has, 2205 at the file's own rate.
    // It counts frames, not samples: the stereo file fills twice as many floats.
    EXPECT_EQ((*source)->read(samples.data(), 4000), 2205u);
    EXPECT_NEAR(samples[10], 8000 / 32768.0, 1e-4);
}

// Soundboard clips in Ogg Opus go through the call's decoder: mono and
// stereo, and a 40 s clip is cut after its first 30 s.
TEST(Decode, OggOpusClipsStopAt30Seconds) {
    const auto text = [](std::span<const unsigned char> bytes) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    const auto long_clip = decode_ogg_opus(text(media_fixtures::files::opus_mono_40s()));
    ASSERT_TRUE(long_clip) << long_clip.error();
    EXPECT_EQ(long_clip->channels, 1u);
    EXPECT_GE(long_clip->samples.size(), 30u * 48000);
    // The cut falls between packets, so the last one may run past 30 s. 5760 samples are 120 ms at
    // 48,000 Hz, the longest an Opus packet can be.
    EXPECT_LE(long_clip->samples.size(), 30u * 48000 + 5760) << "not the whole 40 s";
    const auto stereo = decode_ogg_opus(text(media_fixtures::files::opus_stereo()));
    ASSERT_TRUE(stereo) << stereo.error();
    EXPECT_EQ(stereo->channels, 2u);
    EXPECT_FALSE(decode_ogg_opus("OggS but not really")) << "refused, not guessed at";
}

// SDL's dummy driver pulls from the mixer on its own thread, as a device would.
TEST(SdlOutput, TheDummyDevicePlaysDetachedSoundsToTheirEnd) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL reads the driver's name when audio is started, so the variable has to be set before this
    // call.
    auto output = open_default_output();
    ASSERT_TRUE(output) << output.error();
    // Written on the device's thread and read by the test, hence the mutex. Source and test share
    // ownership, so it stays valid if the device thread still reads after the test has returned.
    struct Ended {
        std::mutex mutex;
        std::condition_variable done;
        bool ended = false;
    };
    // Tells when the device has read its inner source to the end.
    class Watched final : public Source {
    public:
        Watched(std::unique_ptr<Source> inner, std::shared_ptr<Ended> ended) : inner_(std::move(inner)), ended_(ended) {}
        unsigned channels() const override { return inner_->channels(); }
        unsigned rate() const override { return inner_->rate(); }
        std::size_t read(float* out, std::size_t frames) override {
            const std::size_t got = inner_->read(out, frames);
            // Zero frames mark the end; a short read alone doesn't, as more could follow.
            if (got == 0) {
                std::lock_guard lock(ended_->mutex);
                ended_->ended = true;
                ended_->done.notify_all();
            }
            return got;
        }

    private:
        std::unique_ptr<Source> inner_;
        std::shared_ptr<Ended> ended_;
    };
    auto ended = std::make_shared<Ended>();
    auto player = std::make_shared<Player>();
    player->append(std::make_unique<Watched>(*decode(media::SharedBytes::adopt(wav(1, 48000, 2400))), ended));
    (*output)->mixer().add(player, true);
    std::unique_lock lock(ended->mutex);
    // The condition is checked before waiting, so an end reached earlier isn't missed. The sound
    // lasts 50 ms; the 10 seconds merely keep a stuck device from hanging the run.
    EXPECT_TRUE(ended->done.wait_for(lock, std::chrono::seconds(10), [&] { return ended->ended; }));
}

class MediaUpkeepTest : public AudioTest {
protected:
    // Built from the base fixture's config, which works because the base and its members are
    // constructed first.
    media::MediaUpkeep upkeep{nullptr, config()};
};

// on_ready returns the addresses to fetch, and on_bytes takes each answer. An empty result means
// there is nothing to tell the user, even when a cue's download failed. That failure does release
// the address, so the next on_ready names it again.
TEST_F(MediaUpkeepTest, CuesAskedAfterReadyAreKeptWhenTheyArrive) {
    const auto wanted = upkeep.on_ready();
    ASSERT_EQ(wanted.size(), 15u);  // two kinds share one sound
    EXPECT_EQ(upkeep.on_bytes(cue_url(4), bytes_of(wav(1, 8000, 800))), std::nullopt);
    EXPECT_EQ(upkeep.on_bytes(cue_url(7), std::unexpected(std::string("HTTP 404"))), std::nullopt);  // logged only
    EXPECT_TRUE(upkeep.audio().knows_cue(4));
    EXPECT_TRUE(upkeep.audio().knows_cue(6));  // the same file
    EXPECT_FALSE(upkeep.audio().knows_cue(7));
    // A later READY (a reconnection) asks again only for what failed; the rest is still on its way.
    EXPECT_EQ(upkeep.on_ready(), (std::vector<std::string>{cue_url(7)}));

    // The next run reads the kept one from disk and asks for the rest.
    media::MediaUpkeep next{nullptr, config()};
    EXPECT_EQ(next.on_ready().size(), 14u);
}

// MediaUpkeep does here what the caller did by hand in the tests above: bytes for the waiting
// address are cached and played at once. Failed downloads return the text to show.
TEST_F(MediaUpkeepTest, AnAttachmentPlaysWhenItsBytesArriveAndAFailedDownloadIsShown) {
    const std::string clip = "https://cdn.example/attachments/1/2/song.wav";
    const auto asked = upkeep.toggle_file(clip);
    ASSERT_TRUE(std::holds_alternative<Audio::Download>(asked));
    EXPECT_EQ(std::get<Audio::Download>(asked).url, clip);
    EXPECT_TRUE(upkeep.audio().file_status(clip).loading);
    EXPECT_EQ(upkeep.on_bytes(clip, bytes_of(wav(2, 48000, 48000))), std::nullopt);
    EXPECT_TRUE(upkeep.audio().file_status(clip).playing);
    EXPECT_TRUE(upkeep.audio().clip(clip));

    const std::string gone = "https://cdn.example/attachments/1/3/gone.mp3";
    upkeep.toggle_file(gone);
    const std::string other = "https://cdn.example/attachments/1/4/other.mp3";
    // A failure of another download leaves the waiting file waiting.
    EXPECT_EQ(upkeep.on_bytes(other, std::unexpected(std::string("HTTP 500"))), "Couldn't download the file: HTTP 500");
    // The waiting file is given up on its own failure, not on that of another address.
    EXPECT_EQ(upkeep.audio().pending_file(), gone);
    EXPECT_EQ(upkeep.on_bytes(gone, std::unexpected(std::string("HTTP 404"))), "Couldn't download the file: HTTP 404");
    EXPECT_FALSE(upkeep.audio().pending_file());
    // Bytes that don't decode: the player's own error.
    upkeep.toggle_file("https://cdn.example/attachments/1/5/bad.mp3");
    const auto bad = upkeep.on_bytes("https://cdn.example/attachments/1/5/bad.mp3", bytes_of("not audio"));
    ASSERT_TRUE(bad);
    EXPECT_TRUE(bad->starts_with("Can't play this file: ")) << *bad;
}

}  // namespace
}  // namespace kestrava::audio
