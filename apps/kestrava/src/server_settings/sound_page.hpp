#pragma once
// The Soundboard page: sound slots by boost level, the upload button, the
// server's sounds as a table with preview, related emoji, uploader and
// volume, what the next levels add, and its upload, edit and delete dialogs.
// Like the Stickers page it keeps its own calls and applies their answers
// when next drawn.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "discord/model/guild.hpp"
#include "server_settings/page_requests.hpp"
#include "server_settings/sticker_page.hpp"
#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

struct SoundDraft {
    std::string name, emoji;  // as typed
    float volume = 100;       // percent, as typed
    std::string saved_name, saved_emoji;
    float saved_volume = 100;
    std::optional<std::string> uploader;
    Id id;
};

struct SoundPageState {
    struct Call {
        enum class Kind : std::uint8_t { upload, edit, remove };
        Kind kind = Kind::upload;
        Id sound;
    };
    struct UploadDialog {
        SoundDraft form;
    };
    struct EditDialog {
        SoundDraft form;
    };
    struct DeleteDialog {
        std::string name;
        Id id;
    };
    PageCalls<Call> pending;
    std::variant<std::monostate, UploadDialog, EditDialog, DeleteDialog> dialog;
    std::optional<UploadFile> chosen;
    std::uint64_t drawn_in_pass = 0;
};

inline constexpr std::chrono::milliseconds kLongestSound{5200};

// Sound slots by boost level: 8, 24, 36, 48.
std::uint32_t sound_slots(int level);
// MP3 for "ID3" or an MPEG frame start, Ogg for "OggS"; none for anything else.
std::optional<SniffedType> sniff_sound(std::span<const std::uint8_t> bytes);
// How long the encoded sound plays; the English refusal when it cannot be decoded.
using MeasureSound = std::function<std::expected<std::chrono::milliseconds, std::string>(const std::vector<std::uint8_t>&)>;
std::expected<std::chrono::milliseconds, std::string> decoded_length(const std::vector<std::uint8_t>& bytes);
// Reads a chosen sound: refused (translated) when it cannot be read, is over
// 512 KB, is neither MP3 nor OGG by its first bytes, or plays longer than 5.2 s
// (a length the decoder cannot tell passes).
// Size and type are checked before anything is decoded.
std::expected<UploadFile, std::string> read_sound_file(const std::filesystem::path& path,
                                                       const MeasureSound& measure = decoded_length);
// The name a chosen file suggests: its stem, trimmed, at most 32 characters; empty under 2.
std::string sound_name_from_file(std::string_view file_name);

// Name 2..32 after trimming; the related emoji empty or readable (parse_emoji_input with the server's emoji).
bool sound_draft_valid(const SoundDraft& form, std::span<const discord::model::GuildEmoji> custom);
// {"name", "volume" (0..1), "emoji_id", "emoji_name"} of the form.
boost::json::object sound_body(const SoundDraft& form, std::span<const discord::model::GuildEmoji> custom);
// The edit form of a listed sound: its related emoji as ":{name}:" of the
// server's emoji (empty when not found) or the Unicode emoji.
SoundDraft sound_edit_from_json(const boost::json::value& sound, std::span<const discord::model::GuildEmoji> custom);
// Removes every listed sound whose "sound_id" is `id`, keeping the others in order.
void remove_sound(boost::json::array& sounds, Id id);
// A sound's "volume" (0..1; 1 when absent or not a number).
double sound_volume(const boost::json::value& sound);
// "50%": the volume as a whole percentage.
std::string volume_text(double volume);
// The edit changes nothing the service keeps.
bool sound_edit_unchanged(const SoundDraft& form);

// Completes the page's answered calls: a toast for a refusal, else the list updated and its dialog closed.
void settle_sound_calls(Host& host, Id guild, SoundPageState& state);
void take_sound_file(Host& host, SoundPageState& state, const std::filesystem::path& path);

void soundboard_page(const PageView& view, SoundPageState& state, std::uint64_t pass);

}  // namespace kestrava::server_settings
