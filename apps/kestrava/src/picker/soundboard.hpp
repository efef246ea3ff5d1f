#pragma once
// The soundboard's logic: which sounds show where and who may play them, the
// loudness of a local playback, the sound previews waiting for a download,
// the send request and the echo of one's own sound.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "discord/model/soundboard.hpp"
#include "media/loader.hpp"

namespace kestrava::ui::soundboard {

using discord::model::SoundboardSound;
using Instant = std::chrono::steady_clock::time_point;

inline constexpr std::size_t kMaxFrequentSounds = 6;
inline constexpr std::string_view kDefaultsKey = "soundboard-defaults";
inline constexpr std::string_view kDefaultsPath = "/soundboard-default-sounds";

// clamp(v, 0, 1) × soundboard % × output %, in this order, in floats.
float loudness(float sound_volume, float soundboard_volume, float output_volume);

// The sound file's address: the CDN's "soundboard-sounds/" and the id.
std::string sound_url(std::uint64_t sound_id);
bool is_sound_url(std::string_view url);

// Usable here: available, and a default sound, a sound of the call's server, or any with Zovar.
bool sound_usable(const SoundboardSound& sound, std::optional<std::uint64_t> call_server, bool zovar);

// Up to 6 known sounds (a default one or one of a server's) by use count,
// then by name (byte order).
std::vector<std::pair<std::uint32_t, SoundboardSound>> frequently_used(
    const std::unordered_map<std::uint64_t, std::uint32_t>& uses, std::span<const SoundboardSound> defaults,
    std::span<const std::vector<SoundboardSound>> servers);

struct ServerSounds {
    std::uint64_t id = 0;
    std::string name;
    std::optional<std::string> icon_uri;
};
// The pinned server (the call's) first, the rest by their names lower-cased
// by the Unicode rules, compared byte by byte (a prefix first).
bool server_before(const ServerSounds& a, const ServerSounds& b, std::optional<std::uint64_t> pinned);
// The servers stably in that order: equal names keep theirs.
void sort_server_sections(std::vector<ServerSounds>& servers, std::optional<std::uint64_t> call_server);

// The sounds of a section that pass the lower-case search filter, in order.
std::vector<const SoundboardSound*> filter_sounds(std::span<const SoundboardSound> sounds, std::string_view filter);

// The default sounds are asked for once the pop-up is open and neither an
// answer nor a request exists, so a call without server sounds is not left loading.
bool default_sounds_wanted(bool popup_open, bool have_answer, bool in_flight);

// The pop-up's left edge: centred over the control, 8 points inside the screen.
float popup_left(float control_left, float control_right, float screen_left, float screen_right);

// The body of the send request.
boost::json::object send_body(const SoundboardSound& sound);

// Another user's sound event is played unless it echoes one's own send within 4 s.
struct LastSent {
    std::uint64_t sound_id = 0;
    Instant at;
};
bool is_own_echo(const std::optional<LastSent>& last, std::uint64_t event_user, std::uint64_t me,
                 std::uint64_t sound_id, Instant now);

// The call the soundboard plays into, as the call's state tells it.
struct SoundboardCall {
    bool connected = false;
    bool self_deafened = false;
    std::uint64_t channel = 0;
    std::optional<std::uint64_t> server{};
};

// Why a send does not reach the service: no connected call, or self-deafened.
enum class SendRefusal { none, not_connected, deafened };
SendRefusal send_refusal(const std::optional<SoundboardCall>& call);

// Another user's sound ("VOICE_CHANNEL_EFFECT_SEND") in the current call.
struct SoundEffect {
    std::uint64_t channel = 0;
    std::uint64_t user = 0;
    std::uint64_t sound = 0;
    float volume = 1.0f;
};
// Played when it is in the call's channel, the user is not deafened and has not
// muted its sender locally, and it is not the echo of one's own send.
bool effect_plays(const SoundEffect& effect, const std::optional<SoundboardCall>& call,
                  const std::unordered_set<std::uint64_t>& local_mutes, const std::optional<LastSent>& last,
                  std::uint64_t me, Instant now);
// The event's fields; none without a sound id.
std::optional<SoundEffect> read_sound_effect(const boost::json::value& data);

// Each server's sounds, by server id.
using ServerSoundLists = std::map<std::uint64_t, std::vector<SoundboardSound>>;
// A soundboard dispatch applied to the lists: a server's whole list replaced,
// one sound created or updated in place, or removed. False for any other
// dispatch or one without a readable server.
bool apply_sound_dispatch(ServerSoundLists& lists, std::string_view name, const boost::json::value& data);

// Local playback of sounds: at once from the cache, else after the download.
class SoundPreviews {
public:
    struct Hooks {
        std::function<std::optional<media::SharedBytes>(std::string_view url)> cached;
        std::function<void(media::SharedBytes bytes, float loudness)> play;
        std::function<void(std::string url)> fetch;
    };
    explicit SoundPreviews(Hooks hooks) : hooks_(std::move(hooks)) {}

    void preview(std::uint64_t sound_id, float loudness);
    // A download's answer; plays it when a preview waits for it.
    void fetched(std::string_view url, const std::optional<media::SharedBytes>& bytes);
    std::size_t pending() const { return pending_.size(); }

private:
    Hooks hooks_;
    std::map<std::string, float, std::less<>> pending_;
};

}  // namespace kestrava::ui::soundboard
