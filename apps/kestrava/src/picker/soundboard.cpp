/*
 * Decides which sounds appear, in what order, and when one may be sent or played, mostly in
 * functions that keep no state and get the call, the time and the lists as arguments. Dispatches
 * from the service update the per-server lists through apply_sound_dispatch, and incoming effects
 * go through read_sound_effect and then effect_plays. SoundPreviews alone holds state here:
 * preview either plays cached bytes or records a wait, and fetched settles that wait.
 */
#include "picker/soundboard.hpp"

#include <algorithm>
#include <cmath>

#include "discord/model/origins.hpp"
#include "picker/text_rules.hpp"
#include "util/log.hpp"

namespace kestrava::ui::soundboard {
using expression::contains_lower;

float loudness(float sound_volume, float soundboard_volume, float output_volume) {
    // Only the sound's own volume is clamped; the two percentages are used as given. A sound at
    // 0.5 with the soundboard at 80 and the output at 50 gives 0.5 × 0.8 × 0.5 = 0.2.
    return std::clamp(sound_volume, 0.0f, 1.0f) * (soundboard_volume / 100.0f) * (output_volume / 100.0f);
}

namespace {
constexpr std::string_view kSoundsPath = "/soundboard-sounds/";
}

std::string sound_url(std::uint64_t sound_id) {
    return std::string(discord::model::origins::cdn) + std::string(kSoundsPath) + std::to_string(sound_id);
}

bool is_sound_url(std::string_view url) {
    return url.starts_with(discord::model::origins::cdn) && url.substr(discord::model::origins::cdn.size()).starts_with(kSoundsPath);
}

bool sound_usable(const SoundboardSound& sound, std::optional<std::uint64_t> call_server, bool zovar) {
    if (!sound.available) return false;
    // A sound without a guild_id is a default one and passes without a call. Outside a call
    // call_server is empty, so a server's sound then needs zovar.
    return !sound.guild_id || (call_server && sound.guild_id->value == *call_server) || zovar;
}

namespace {

const SoundboardSound* find_sound(std::span<const SoundboardSound> sounds, std::uint64_t id) {
    const auto sound = std::ranges::find(sounds, id, [](const SoundboardSound& s) { return s.sound_id.value; });
    return sound == sounds.end() ? nullptr : &*sound;
}

// The first match wins, defaults before servers, so an id present in several lists still yields
// one entry.
const SoundboardSound* find_known(std::span<const SoundboardSound> defaults,
                                  std::span<const std::vector<SoundboardSound>> servers, std::uint64_t id) {
    if (const auto* sound = find_sound(defaults, id)) return sound;
    for (const auto& server : servers)
        if (const auto* sound = find_sound(server, id)) return sound;
    return nullptr;
}

}  // namespace

std::vector<std::pair<std::uint32_t, SoundboardSound>> frequently_used(
    const std::unordered_map<std::uint64_t, std::uint32_t>& uses, std::span<const SoundboardSound> defaults,
    std::span<const std::vector<SoundboardSound>> servers) {
    std::vector<std::pair<std::uint32_t, SoundboardSound>> list;
    // Ids that no list knows are skipped, so old use counts cannot produce empty tiles. The map
    // has no defined order; the sort below supplies it, except between sounds equal in both count
    // and name.
    for (const auto& [id, count] : uses)
        if (const auto* sound = find_known(defaults, servers, id)) list.emplace_back(count, *sound);
    std::ranges::sort(list, [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return a.second.name < b.second.name;
    });
    if (list.size() > kMaxFrequentSounds) list.resize(kMaxFrequentSounds);
    return list;
}

bool server_before(const ServerSounds& a, const ServerSounds& b, std::optional<std::uint64_t> pinned) {
    // An empty `pinned` equals no id, so both flags are false and the names decide.
    const bool a_pinned = pinned == a.id, b_pinned = pinned == b.id;
    if (a_pinned != b_pinned) return a_pinned;
    return expression::lower_unicode(a.name) < expression::lower_unicode(b.name);
}

void sort_server_sections(std::vector<ServerSounds>& servers, std::optional<std::uint64_t> call_server) {
    std::ranges::stable_sort(servers, [&](const ServerSounds& a, const ServerSounds& b) { return server_before(a, b, call_server); });
}

// The pointers refer to the caller's sounds and hold only while that storage stays alive and
// unchanged. The filter must already be lower-case; an empty one passes every sound.
std::vector<const SoundboardSound*> filter_sounds(std::span<const SoundboardSound> sounds, std::string_view filter) {
    std::vector<const SoundboardSound*> out;
    for (const SoundboardSound& sound : sounds)
        if (filter.empty() || contains_lower(sound.name, filter)) out.push_back(&sound);
    return out;
}

bool default_sounds_wanted(bool popup_open, bool have_answer, bool in_flight) {
    return popup_open && !have_answer && !in_flight;
}

float popup_left(float control_left, float control_right, float screen_left, float screen_right) {
    const float centre = (control_left + control_right) / 2.0f;
    // The reach to the right is 250 + 250 + 8 = 508. On a screen from 0 to 1000, a control centred
    // at 650 gives 400, while one centred at 950 is held at 492. The left limit is applied last,
    // so it wins on a screen too narrow for both.
    return std::max(std::min(centre - 250.0f, screen_right - 508.0f), screen_left + 8.0f);
}

boost::json::object send_body(const SoundboardSound& sound) {
    boost::json::object body{{"sound_id", sound.sound_id.to_string()}};
    if (sound.guild_id) body["source_guild_id"] = sound.guild_id->to_string();
    return body;
}

bool is_own_echo(const std::optional<LastSent>& last, std::uint64_t event_user, std::uint64_t me,
                 std::uint64_t sound_id, Instant now) {
    return last && event_user == me && last->sound_id == sound_id && now >= last->at &&
           now - last->at < std::chrono::seconds(4);
}

SendRefusal send_refusal(const std::optional<SoundboardCall>& call) {
    // Checked before deafening, so a call that is both unconnected and deafened reports
    // not_connected.
    if (!call || !call->connected) return SendRefusal::not_connected;
    return call->self_deafened ? SendRefusal::deafened : SendRefusal::none;
}

bool effect_plays(const SoundEffect& effect, const std::optional<SoundboardCall>& call,
                  const std::unordered_set<std::uint64_t>& local_mutes, const std::optional<LastSent>& last,
                  std::uint64_t me, Instant now) {
    if (!call || call->channel != effect.channel || call->self_deafened) return false;
    if (local_mutes.contains(effect.user)) return false;
    return !is_own_echo(last, effect.user, me, effect.sound, now);
}

std::optional<SoundEffect> read_sound_effect(const boost::json::value& data) {
    const auto* object = data.if_object();
    if (!object) return std::nullopt;
    const auto id = [&](std::string_view key) -> std::optional<std::uint64_t> {
        const auto* v = object->if_contains(key);
        if (!v) return std::nullopt;
        return discord::model::Id::from_value(*v).transform([](discord::model::Id i) { return i.get(); });
    };
    const auto sound = id("sound_id");
    if (!sound) return std::nullopt;
    // Only the sound id is required. A missing or unreadable channel or user becomes 0, and a
    // volume that is absent or not a number stays at 1.
    SoundEffect effect{.channel = id("channel_id").value_or(0), .user = id("user_id").value_or(0), .sound = *sound};
    if (const auto* v = object->if_contains("sound_volume"); v && v->is_number()) effect.volume = static_cast<float>(v->to_number<double>());
    return effect;
}

bool apply_sound_dispatch(ServerSoundLists& lists, std::string_view name, const boost::json::value& data) {
    using discord::model::Id;
    const auto* object = data.if_object();
    if (!object) return false;
    const auto read_id = [&](std::string_view key) -> std::optional<Id> {
        const auto* v = object->if_contains(key);
        return v ? Id::from_value(*v) : std::nullopt;
    };
    const std::optional<Id> guild = read_id("guild_id");
    if (!guild) return false;
    if (name == "SOUNDBOARD_SOUNDS" || name == "GUILD_SOUNDBOARD_SOUNDS_UPDATE") {
        std::vector<SoundboardSound> sounds;
        // Elements that cannot be read are dropped one by one. If the array itself is missing, the
        // server ends up with an empty list, which differs from having no entry at all.
        if (const auto* array = object->if_contains("soundboard_sounds"); array && array->is_array())
            for (const auto& element : array->get_array())
                if (auto sound = SoundboardSound::from_value(element, guild)) sounds.push_back(std::move(*sound));
        lists[guild->get()] = std::move(sounds);
        return true;
    }
    if (name == "GUILD_SOUNDBOARD_SOUND_CREATE" || name == "GUILD_SOUNDBOARD_SOUND_UPDATE") {
        auto sound = SoundboardSound::from_value(data, guild);
        if (!sound) return false;
        auto& list = lists[guild->get()];
        // A match is overwritten where it stands, so an update keeps the sound's place in the
        // list. Create and update share this path: an update for an unknown id appends, and a
        // repeated create makes no duplicate.
        const auto same = std::ranges::find(list, sound->sound_id, &SoundboardSound::sound_id);
        if (same != list.end()) *same = std::move(*sound);
        else list.push_back(std::move(*sound));
        return true;
    }
    if (name == "GUILD_SOUNDBOARD_SOUND_DELETE") {
        const std::optional<Id> sound = read_id("sound_id");
        if (!sound) return false;
        // Uses find because indexing the map would create an empty list for a server it doesn't
        // hold. The result is true even when nothing was removed: the dispatch was still
        // recognised.
        if (const auto it = lists.find(guild->get()); it != lists.end())
            std::erase_if(it->second, [&](const SoundboardSound& s) { return s.sound_id == *sound; });
        return true;
    }
    return false;
}

void SoundPreviews::preview(std::uint64_t sound_id, float level) {
    std::string url = sound_url(sound_id);
    if (auto bytes = hooks_.cached(url)) return hooks_.play(std::move(*bytes), level);
    // The wait is recorded before the fetch, so a hook that answers at once through fetched still
    // finds it. Previewing the same sound again while it waits replaces the level, leaving one
    // entry and one playback.
    pending_.insert_or_assign(url, level);
    hooks_.fetch(std::move(url));
}

void SoundPreviews::fetched(std::string_view url, const std::optional<media::SharedBytes>& bytes) {
    const auto it = pending_.find(url);
    // Answers for addresses that no preview waits for are ignored, so the caller may pass on other
    // downloads too.
    if (it == pending_.end()) return;
    const float level = it->second;
    // The level is copied out first because erasing invalidates the iterator. The entry goes
    // whether or not the download succeeded, so a failed preview can be asked for again.
    pending_.erase(it);
    if (bytes) return hooks_.play(*bytes, level);
    util::log::logger("kestrava::ui::soundboard")
        ->warn("soundboard: couldn't download {}", url.substr(0, url.find_first_of("?#")));
}

}  // namespace kestrava::ui::soundboard
