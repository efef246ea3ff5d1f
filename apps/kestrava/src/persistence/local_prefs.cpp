/*
 * Maps the preference records to and from JSON through one table of fields per record, so that no
 * key is handled by hand in a reader or a writer. The tables are specializations in the model's
 * namespace, where the templates they specialize live. Reading hands the text to read_file_value
 * for the record type; writing hands the record to table_to_object, with PrefsWriter choosing the
 * JSON form by member type. Nested records go through their own to_json_value and so through their
 * own table. A new preference needs a member in the struct, a row in the table and, for a new
 * member type, a write overload.
 */
#include "persistence/local_prefs.hpp"

#include "persistence/file_records.hpp"
#include "persistence/float_values.hpp"

namespace discord::model::detail {

using kestrava::Experiments;
using kestrava::ForumView;
using kestrava::LocalPrefs;
using kestrava::persistence::F32;
using kestrava::persistence::FixedArray;

// These specializations must stand before the first use that would instantiate the template for
// the same type, which is why they and the tables come ahead of the deserialize functions at the
// end.
template <>
inline constexpr bool reads_by_table<Experiments> = true;
template <>
inline constexpr bool reads_by_table<ForumView> = true;
template <>
inline constexpr bool reads_by_table<LocalPrefs> = true;

// Each row ties a member pointer to its key text. The key is what stands in stored files, so a
// member can be renamed freely while its key string stays the same, but a changed key no longer
// matches the files already written.
template <>
struct FieldTable<Experiments> {
    static constexpr std::string_view record_name = "Experiments";
    static constexpr auto fields = std::tuple{
        field<&Experiments::spam_warnings>("spam_warnings"),   field<&Experiments::request_log>("request_log"),
        field<&Experiments::spotify_player>("spotify_player"), field<&Experiments::emoji_sync>("emoji_sync"),
        field<&Experiments::macos_cameras>("macos_cameras"),
    };
};

template <>
struct FieldTable<ForumView> {
    static constexpr std::string_view record_name = "ForumView";
    // All three members are optional, and an unset one is written as null, so a view with only
    // gallery on gives by_creation null, gallery true and match_all null.
    static constexpr auto fields = std::tuple{
        field<&ForumView::by_creation>("by_creation"),
        field<&ForumView::gallery>("gallery"),
        field<&ForumView::match_all>("match_all"),
    };
};

// Declaration order: the element order of the array form.
template <>
struct FieldTable<LocalPrefs> {
    static constexpr std::string_view record_name = "LocalPrefs";
    // The second template argument replaces the default rule for members that need another one:
    // F32 on the five float members, and a fixed length of 3 on the two colors, matching the size
    // of Rgb. A new float or color member needs the same argument in its row. Because the order
    // also defines the array form, a row put in the middle shifts the position of every element
    // after it; new members belong in the same place here and in the struct.
    static constexpr auto fields = std::tuple{
        field<&LocalPrefs::zoom, F32>("zoom"),
        field<&LocalPrefs::reduced_motion>("reduced_motion"),
        field<&LocalPrefs::hour24>("hour24"),
        field<&LocalPrefs::sidebar_width, F32>("sidebar_width"),
        field<&LocalPrefs::animate_stickers>("animate_stickers"),
        field<&LocalPrefs::theme_color>("theme_color"),
        field<&LocalPrefs::spellcheck>("spellcheck"),
        field<&LocalPrefs::self_mute>("self_mute"),
        field<&LocalPrefs::self_deaf>("self_deaf"),
        field<&LocalPrefs::share_kestrava>("share_kestrava"),
        field<&LocalPrefs::skin_tone>("skin_tone"),
        field<&LocalPrefs::minimize_to_tray>("minimize_to_tray"),
        field<&LocalPrefs::windows_title_bar>("windows_title_bar"),
        field<&LocalPrefs::frame_checked>("frame_checked"),
        field<&LocalPrefs::desktop_notifications>("desktop_notifications"),
        field<&LocalPrefs::unread_badge>("unread_badge"),
        field<&LocalPrefs::sound_message>("sound_message"),
        field<&LocalPrefs::sound_current_channel>("sound_current_channel"),
        field<&LocalPrefs::sound_ring>("sound_ring"),
        field<&LocalPrefs::sounds_off>("sounds_off"),
        field<&LocalPrefs::muted_cues>("muted_cues"),
        field<&LocalPrefs::theme_follow_device>("theme_follow_device"),
        field<&LocalPrefs::theme_dark>("theme_dark"),
        field<&LocalPrefs::sync_theme>("sync_theme"),
        field<&LocalPrefs::send_button>("send_button"),
        field<&LocalPrefs::streamer_mode>("streamer_mode"),
        field<&LocalPrefs::streamer_hide_personal>("streamer_hide_personal"),
        field<&LocalPrefs::streamer_hide_invites>("streamer_hide_invites"),
        field<&LocalPrefs::streamer_no_sounds>("streamer_no_sounds"),
        field<&LocalPrefs::streamer_no_notifications>("streamer_no_notifications"),
        field<&LocalPrefs::chat_font_size, F32>("chat_font_size"),
        field<&LocalPrefs::group_spacing, F32>("group_spacing"),
        field<&LocalPrefs::underline_links>("underline_links"),
        field<&LocalPrefs::saturation, F32>("saturation"),
        field<&LocalPrefs::role_colors>("role_colors"),
        field<&LocalPrefs::switch_icons>("switch_icons"),
        field<&LocalPrefs::reduced_motion_sync>("reduced_motion_sync"),
        field<&LocalPrefs::name_styles>("name_styles"),
        field<&LocalPrefs::open_animations>("open_animations"),
        field<&LocalPrefs::typing_animation>("typing_animation"),
        field<&LocalPrefs::typing_color_mode>("typing_color_mode"),
        field<&LocalPrefs::typing_color_anim>("typing_color_anim"),
        field<&LocalPrefs::typing_color_a, FixedArray<DefaultRule, 3>>("typing_color_a"),
        field<&LocalPrefs::typing_color_b, FixedArray<DefaultRule, 3>>("typing_color_b"),
        field<&LocalPrefs::compact_chat>("compact_chat"),
        field<&LocalPrefs::compact_avatars>("compact_avatars"),
        field<&LocalPrefs::profile_themes>("profile_themes"),
        field<&LocalPrefs::saturation_custom>("saturation_custom"),
        field<&LocalPrefs::high_contrast>("high_contrast"),
        field<&LocalPrefs::contrast_sync>("contrast_sync"),
        field<&LocalPrefs::tts_rate>("tts_rate"),
        field<&LocalPrefs::image_descriptions>("image_descriptions"),
        field<&LocalPrefs::legacy_chat_input>("legacy_chat_input"),
        field<&LocalPrefs::debug_logging>("debug_logging"),
        field<&LocalPrefs::ui_density>("ui_density"),
        field<&LocalPrefs::toast_seconds>("toast_seconds"),
        field<&LocalPrefs::experiments>("experiments"),
        field<&LocalPrefs::trusted_domains>("trusted_domains"),
        field<&LocalPrefs::forum_views>("forum_views"),
        field<&LocalPrefs::forum_setup_hidden>("forum_setup_hidden"),
    };
};

}  // namespace discord::model::detail

namespace kestrava {
namespace {

namespace json = boost::json;

// The JSON form of each member type of the preference records.
struct PrefsWriter : persistence::BasicWriter {
    using BasicWriter::write;
    // The overloads in this struct would hide those of the base, hence the using declaration
    // above. Without it a plain bool would convert to the float overload and come out as 1.0
    // instead of true. An empty optional becomes null rather than a missing key, so "not chosen"
    // stays distinct from false.
    static json::value write(const std::optional<bool>& v) { return v ? json::value(*v) : json::value(nullptr); }
    // Widening is exact, so casting the stored double back gives the same float, at the price of
    // longer digits: 0.1f is stored as 0.10000000149011612. Changing to f32_value would alter the
    // text of the file but not the float it stands for.
    static json::value write(float v) { return persistence::f32_widened_value(v); }
    static json::value write(const std::vector<std::string>& v) {
        json::array array;
        for (const auto& s : v) array.emplace_back(s);
        return array;
    }
    // Three plain numbers in the order of the array, so the default typing_color_a gives
    // [88,101,242].
    static json::value write(const Rgb& v) { return json::array{v[0], v[1], v[2]}; }
    // The nested record comes back as an object and converts to a value; its members then pass
    // through this same writer, driven by the nested record's table.
    static json::value write(const Experiments& v) { return v.to_json_value(); }
    static json::value write(const ForumView& v) { return v.to_json_value(); }
    static json::value write(const std::unordered_map<std::string, ForumView>& v) {
        json::object object;
        // An unordered_map has no fixed iteration order, so equal maps may list their forums
        // differently here. Whoever needs stable text has to sort the keys when writing it out.
        for (const auto& [id, view] : v) object[id] = view.to_json_value();
        return object;
    }
};

}  // namespace

// The caller gets either a complete record or an error text, never a half-filled record, so
// current values can be kept when reading fails.
std::expected<Experiments, std::string> Experiments::deserialize(std::string_view text) {
    return persistence::read_file_value<Experiments>(text);
}

json::object Experiments::to_json_value() const { return persistence::table_to_object<PrefsWriter>(*this); }

std::expected<ForumView, std::string> ForumView::deserialize(std::string_view text) {
    return persistence::read_file_value<ForumView>(text);
}

json::object ForumView::to_json_value() const { return persistence::table_to_object<PrefsWriter>(*this); }

std::expected<LocalPrefs, std::string> LocalPrefs::deserialize(std::string_view text) {
    return persistence::read_file_value<LocalPrefs>(text);
}

// Builds the object in memory only; style, key sorting and the file itself are up to the caller.
json::object LocalPrefs::to_json_value() const { return persistence::table_to_object<PrefsWriter>(*this); }

}  // namespace kestrava
