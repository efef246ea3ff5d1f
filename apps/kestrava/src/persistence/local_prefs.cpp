#include "persistence/local_prefs.hpp"

#include "persistence/float_values.hpp"
#include "persistence/record_fields.hpp"

namespace kestrava {
namespace {

using persistence::FieldSpec;
using persistence::JsonReader;
using persistence::ReadResult;
using persistence::assign;
namespace json = boost::json;

template <class Record, size_t N>
ReadResult read_nested(JsonReader& reader, const std::array<FieldSpec<Record>, N>& fields, Record& record) {
    Record fresh;  // a nested record's missing keys take its own defaults
    if (auto read = persistence::read_fields(reader, fields, fresh); !read) return std::unexpected(read.error());
    record = std::move(fresh);
    return {};
}

struct PrefsCodec;
extern const std::array<FieldSpec<Experiments>, 5> kExperimentFields;
extern const std::array<FieldSpec<ForumView>, 3> kForumViewFields;

// The JSON form of each member type of the preference records.
struct PrefsCodec : persistence::BasicCodec {
    using BasicCodec::read;
    using BasicCodec::write;

    static ReadResult read(JsonReader& r, std::optional<bool>& v) {
        if (r.take_null()) return v.reset(), ReadResult{};
        auto b = r.read_bool();
        if (!b) return std::unexpected(b.error());
        v = *b;
        return {};
    }
    static json::value write(const std::optional<bool>& v) { return v ? json::value(*v) : json::value(nullptr); }

    static ReadResult read(JsonReader& r, float& v) { return assign(persistence::read_f32(r), v); }
    static json::value write(float v) { return persistence::f32_widened_value(v); }

    static ReadResult read(JsonReader& r, std::string& v) { return assign(r.read_string(), v); }
    static json::value write(const std::string& v) { return json::value(v); }

    static ReadResult read(JsonReader& r, std::vector<std::string>& v) { return assign(persistence::read_string_list(r), v); }
    static json::value write(const std::vector<std::string>& v) {
        json::array array;
        for (const auto& s : v) array.emplace_back(s);
        return array;
    }

    static ReadResult read(JsonReader& r, Rgb& v) {
        if (auto begun = r.begin_array(); !begun) return begun;
        Rgb rgb{};
        size_t count = 0;
        while (r.next_element()) {
            if (count == 3) return std::unexpected("a colour has three components");
            if (auto got = read(r, rgb[count++]); !got) return got;
        }
        if (count != 3) return std::unexpected("a colour has three components");
        v = rgb;
        return {};
    }
    static json::value write(const Rgb& v) { return json::array{v[0], v[1], v[2]}; }

    static ReadResult read(JsonReader& r, Experiments& v) { return read_nested(r, kExperimentFields, v); }
    static json::value write(const Experiments& v) { return v.to_json_value(); }

    static ReadResult read(JsonReader& r, ForumView& v) { return read_nested(r, kForumViewFields, v); }
    static json::value write(const ForumView& v) { return v.to_json_value(); }

    static ReadResult read(JsonReader& r, std::unordered_map<std::string, ForumView>& v) {
        if (auto begun = r.begin_object(); !begun) return begun;
        std::unordered_map<std::string, ForumView> views;
        for (;;) {
            auto key = r.next_key();
            if (!key) return std::unexpected(key.error());
            if (!*key) break;
            ForumView view;
            if (auto got = read_nested(r, kForumViewFields, view); !got) return got;
            views.insert_or_assign(std::move(**key), view);  // a repeated key keeps the later value
        }
        v = std::move(views);
        return {};
    }
    static json::value write(const std::unordered_map<std::string, ForumView>& v) {
        json::object object;
        for (const auto& [id, view] : v) object[id] = view.to_json_value();
        return object;
    }
};

template <auto Member>
constexpr auto pref(std::string_view key) {
    return persistence::field<PrefsCodec, Member>(key);
}

const std::array<FieldSpec<Experiments>, 5> kExperimentFields{
    pref<&Experiments::spam_warnings>("spam_warnings"),   pref<&Experiments::request_log>("request_log"),
    pref<&Experiments::spotify_player>("spotify_player"), pref<&Experiments::emoji_sync>("emoji_sync"),
    pref<&Experiments::macos_cameras>("macos_cameras"),
};

const std::array<FieldSpec<ForumView>, 3> kForumViewFields{
    pref<&ForumView::by_creation>("by_creation"),
    pref<&ForumView::gallery>("gallery"),
    pref<&ForumView::match_all>("match_all"),
};

// Declaration order: the element order of the array form.
const std::array<FieldSpec<LocalPrefs>, 60> kPrefFields{
    pref<&LocalPrefs::zoom>("zoom"),
    pref<&LocalPrefs::reduced_motion>("reduced_motion"),
    pref<&LocalPrefs::hour24>("hour24"),
    pref<&LocalPrefs::sidebar_width>("sidebar_width"),
    pref<&LocalPrefs::animate_stickers>("animate_stickers"),
    pref<&LocalPrefs::theme_color>("theme_color"),
    pref<&LocalPrefs::spellcheck>("spellcheck"),
    pref<&LocalPrefs::self_mute>("self_mute"),
    pref<&LocalPrefs::self_deaf>("self_deaf"),
    pref<&LocalPrefs::share_kestrava>("share_kestrava"),
    pref<&LocalPrefs::skin_tone>("skin_tone"),
    pref<&LocalPrefs::minimize_to_tray>("minimize_to_tray"),
    pref<&LocalPrefs::windows_title_bar>("windows_title_bar"),
    pref<&LocalPrefs::frame_checked>("frame_checked"),
    pref<&LocalPrefs::desktop_notifications>("desktop_notifications"),
    pref<&LocalPrefs::unread_badge>("unread_badge"),
    pref<&LocalPrefs::sound_message>("sound_message"),
    pref<&LocalPrefs::sound_current_channel>("sound_current_channel"),
    pref<&LocalPrefs::sound_ring>("sound_ring"),
    pref<&LocalPrefs::sounds_off>("sounds_off"),
    pref<&LocalPrefs::muted_cues>("muted_cues"),
    pref<&LocalPrefs::theme_follow_device>("theme_follow_device"),
    pref<&LocalPrefs::theme_dark>("theme_dark"),
    pref<&LocalPrefs::sync_theme>("sync_theme"),
    pref<&LocalPrefs::send_button>("send_button"),
    pref<&LocalPrefs::streamer_mode>("streamer_mode"),
    pref<&LocalPrefs::streamer_hide_personal>("streamer_hide_personal"),
    pref<&LocalPrefs::streamer_hide_invites>("streamer_hide_invites"),
    pref<&LocalPrefs::streamer_no_sounds>("streamer_no_sounds"),
    pref<&LocalPrefs::streamer_no_notifications>("streamer_no_notifications"),
    pref<&LocalPrefs::chat_font_size>("chat_font_size"),
    pref<&LocalPrefs::group_spacing>("group_spacing"),
    pref<&LocalPrefs::underline_links>("underline_links"),
    pref<&LocalPrefs::saturation>("saturation"),
    pref<&LocalPrefs::role_colors>("role_colors"),
    pref<&LocalPrefs::switch_icons>("switch_icons"),
    pref<&LocalPrefs::reduced_motion_sync>("reduced_motion_sync"),
    pref<&LocalPrefs::name_styles>("name_styles"),
    pref<&LocalPrefs::open_animations>("open_animations"),
    pref<&LocalPrefs::typing_animation>("typing_animation"),
    pref<&LocalPrefs::typing_color_mode>("typing_color_mode"),
    pref<&LocalPrefs::typing_color_anim>("typing_color_anim"),
    pref<&LocalPrefs::typing_color_a>("typing_color_a"),
    pref<&LocalPrefs::typing_color_b>("typing_color_b"),
    pref<&LocalPrefs::compact_chat>("compact_chat"),
    pref<&LocalPrefs::compact_avatars>("compact_avatars"),
    pref<&LocalPrefs::profile_themes>("profile_themes"),
    pref<&LocalPrefs::saturation_custom>("saturation_custom"),
    pref<&LocalPrefs::high_contrast>("high_contrast"),
    pref<&LocalPrefs::contrast_sync>("contrast_sync"),
    pref<&LocalPrefs::tts_rate>("tts_rate"),
    pref<&LocalPrefs::image_descriptions>("image_descriptions"),
    pref<&LocalPrefs::legacy_chat_input>("legacy_chat_input"),
    pref<&LocalPrefs::debug_logging>("debug_logging"),
    pref<&LocalPrefs::ui_density>("ui_density"),
    pref<&LocalPrefs::toast_seconds>("toast_seconds"),
    pref<&LocalPrefs::experiments>("experiments"),
    pref<&LocalPrefs::trusted_domains>("trusted_domains"),
    pref<&LocalPrefs::forum_views>("forum_views"),
    pref<&LocalPrefs::forum_setup_hidden>("forum_setup_hidden"),
};

}  // namespace

std::expected<Experiments, std::string> Experiments::deserialize(std::string_view text) {
    return persistence::read_fields_text(text, kExperimentFields, Experiments{});
}

json::object Experiments::to_json_value() const { return persistence::fields_to_object(kExperimentFields, *this); }

std::expected<ForumView, std::string> ForumView::deserialize(std::string_view text) {
    return persistence::read_fields_text(text, kForumViewFields, ForumView{});
}

json::object ForumView::to_json_value() const { return persistence::fields_to_object(kForumViewFields, *this); }

std::expected<LocalPrefs, std::string> LocalPrefs::deserialize(std::string_view text) {
    return persistence::read_fields_text(text, kPrefFields, LocalPrefs{});
}

json::object LocalPrefs::to_json_value() const { return persistence::fields_to_object(kPrefFields, *this); }

}  // namespace kestrava
