#include "server_settings/sound_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>

#include "i18n/i18n.hpp"
#include "media/audio_source.hpp"
#include "server_settings/dialogs.hpp"
#include "server_settings/emoji_page.hpp"
#include "server_settings/expression_fields.hpp"
#include "server_settings/expression_parts.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/moderation_pages.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/window_loop.hpp"
#include "store/store.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/theme_palette.hpp"
#include "ui/tooltip.hpp"
#include "util/base64.hpp"
#include "util/utf8.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;
using SoundCall = SoundPageState::Call;
using discord::model::GuildEmoji;

std::uint32_t sound_slots(int level) {
    switch (level) {
        case 1: return 24;
        case 2: return 36;
        case 3: return 48;
        default: return 8;
    }
}

std::optional<SniffedType> sniff_sound(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 3 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') return SniffedType{"audio/mpeg", "mp3"};
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] >= 0xE0) return SniffedType{"audio/mpeg", "mp3"};
    if (bytes.size() >= 4 && bytes[0] == 'O' && bytes[1] == 'g' && bytes[2] == 'g' && bytes[3] == 'S')
        return SniffedType{"audio/ogg", "ogg"};
    return std::nullopt;
}

std::expected<std::chrono::milliseconds, std::string> decoded_length(const std::vector<std::uint8_t>& bytes) {
    auto source = audio::decode(media::SharedBytes::adopt(std::string(bytes.begin(), bytes.end())));
    if (!source) return std::unexpected(source.error());
    if (const auto known = (*source)->duration()) return *known;
    // No length in the stream's header: count the frames it decodes to.
    const unsigned rate = (*source)->rate(), channels = std::max((*source)->channels(), 1u);
    if (rate == 0) return std::unexpected(std::string("no sample rate"));
    std::vector<float> buffer(4096 * channels);
    std::size_t frames = 0;
    while (const std::size_t got = (*source)->read(buffer.data(), 4096)) {
        frames += got;
        if (frames > static_cast<std::size_t>(rate) * 60) break;  // far past any limit
    }
    return std::chrono::milliseconds(frames * 1000 / rate);
}

std::expected<UploadFile, std::string> read_sound_file(const std::filesystem::path& path, const MeasureSound& measure) {
    auto file = read_upload_file(path, sniff_sound, i18n::marked("Sounds must be MP3 or OGG files."));
    if (!file) return file;
    // A clip the decoder cannot measure goes unchecked; the service judges it.
    const auto length = measure(*file->bytes);
    if (length && *length > kLongestSound) return std::unexpected(std::string(i18n::tr("Sounds can be up to 5.2 seconds long.")));
    return file;
}

std::string sound_name_from_file(std::string_view file_name) { return name_from_file(file_name, 32); }

bool sound_draft_valid(const SoundDraft& form, std::span<const GuildEmoji> custom) {
    return char_count_within(form.name, 2, 32) &&
           (trimmed(form.emoji).empty() || parse_emoji_input(form.emoji, custom).kind != EmojiInput::Kind::none);
}

json::object sound_body(const SoundDraft& form, std::span<const GuildEmoji> custom) {
    json::object body{{"name", trimmed(form.name)},
                      {"volume", std::clamp(static_cast<double>(form.volume) / 100.0, 0.0, 1.0)},
                      {"emoji_id", nullptr},
                      {"emoji_name", nullptr}};
    const EmojiInput emoji = parse_emoji_input(form.emoji, custom);
    if (emoji.kind == EmojiInput::Kind::custom) body["emoji_id"] = emoji.id->to_string();
    else if (emoji.kind == EmojiInput::Kind::unicode) body["emoji_name"] = emoji.emoji;
    return body;
}

void remove_sound(json::array& sounds, Id id) {
    const auto gone = std::remove_if(sounds.begin(), sounds.end(),
                                     [id](const json::value& sound) { return fields::get_id(sound, "sound_id") == id; });
    sounds.erase(gone, sounds.end());
}

double sound_volume(const json::value& sound) {
    const json::value* volume = fields::find(sound, "volume");
    if (!volume || !volume->is_number()) return 1.0;
    return std::clamp(volume->to_number<double>(), 0.0, 1.0);
}

std::string volume_text(double volume) { return std::to_string(static_cast<int>(std::lround(volume * 100))) + "%"; }

SoundDraft sound_edit_from_json(const json::value& sound, std::span<const GuildEmoji> custom) {
    SoundDraft form;
    form.name = form.saved_name = fields::get_text(sound, "name");
    if (const auto emoji_id = fields::get_id(sound, "emoji_id")) {
        for (const auto& emoji : custom)
            if (emoji.id == emoji_id && emoji.name) form.emoji = ":" + *emoji.name + ":";
    } else {
        form.emoji = fields::get_text(sound, "emoji_name");
    }
    form.saved_emoji = form.emoji;
    form.volume = form.saved_volume = static_cast<float>(std::lround(sound_volume(sound) * 100));
    if (const auto user = read_user(fields::find(sound, "user"))) form.uploader = shown_user_name(*user);
    form.id = fields::get_id(sound, "sound_id").value_or(Id(0));
    return form;
}

bool sound_edit_unchanged(const SoundDraft& form) {
    return form.volume == form.saved_volume && form.name == form.saved_name && form.emoji == form.saved_emoji;
}

namespace {

std::string sounds_key(Id guild) { return "ss:sounds:" + guild.to_string(); }
std::string sounds_path(Id guild) { return "/guilds/" + guild.to_string() + "/soundboard-sounds"; }

std::string_view sound_refusal(SoundCall::Kind kind) {
    switch (kind) {
        case SoundCall::Kind::upload: return i18n::marked("Couldn't upload the sound");
        case SoundCall::Kind::edit: return i18n::marked("Couldn't save the sound");
        case SoundCall::Kind::remove: break;
    }
    return i18n::marked("Couldn't delete the sound");
}

bool sound_call_pending(const SoundPageState& state, SoundCall::Kind kind, std::optional<Id> sound = std::nullopt) {
    return page_call_open(state.pending, [&](const SoundCall& call) { return call.kind == kind && (!sound || call.sound == *sound); });
}

const json::array* listed_sounds(const json::value& answer) {
    const json::value* items = fields::find(answer, "items");
    return items ? items->if_array() : nullptr;
}

// The stored list with the sound `id` replaced by `sound` (appended when new), or removed without one.
void change_listed_sound(Host& host, Id guild, Id id, const json::value* sound) {
    const Answer* stored = host.result(sounds_key(guild));
    if (!stored || !*stored || !(*stored)->is_object()) return;
    json::value updated = **stored;
    const json::array* listed = listed_sounds(updated);
    json::array kept = listed ? *listed : json::array();
    if (!sound) {
        remove_sound(kept, id);
    } else {
        const auto same = std::find_if(kept.begin(), kept.end(),
                                       [id](const json::value& element) { return fields::get_id(element, "sound_id") == id; });
        if (same != kept.end()) *same = *sound;
        else kept.push_back(*sound);
    }
    updated.as_object()["items"] = std::move(kept);
    host.replace_result(sounds_key(guild), std::move(updated));
}

void sound_form(const PageView& view, SoundDraft& form, std::span<const GuildEmoji> custom, float width) {
    labelled_text_field(view, i18n::marked("Sound Name*"), "ss_sound_name", form.name, 32, {}, width);
    emoji_field(view, i18n::marked("Related Emoji"), "ss_sound_emoji", form.emoji, custom, width);
    ui::label(std::string(i18n::tr("Sound Volume")), ui::family_font("bold", 12), view.theme.header_secondary);
    space(8);
    volume_row(view, form.volume, width);
}

std::span<const GuildEmoji> server_emoji(const PageView& view) {
    const auto& guilds = view.host.store().guilds;
    const auto guild = guilds.find(view.draft.target_id);
    if (guild == guilds.end()) return {};
    return guild->second.emojis;
}

// Plays a listed sound at `volume` (0..1).
act::Call action_preview_sound(Id sound, float volume) {
    return act::Call{[sound, volume](Host& host) { host.preview_soundboard_sound(sound, volume); }};
}

// Plays a chosen file's clip at `volume` (0..1).
act::Call action_play_clip(std::shared_ptr<const std::vector<std::uint8_t>> clip, float volume) {
    return act::Call{[clip = std::move(clip), volume](Host& host) { host.play_sound_file(clip, volume); }};
}

bool preview_link(const PageView& view) {
    return ui::bold_label(std::string(i18n::tr_contextual(i18n::marked("a button that plays a sound to hear it first\x04" "Preview"))), view.theme.text_link).clicked;
}

void sound_upload_dialog(const PageView& view, SoundPageState& state, SoundPageState::UploadDialog& dialog) {
    const auto custom = server_emoji(view);
    const bool uploading = sound_call_pending(state, SoundCall::Kind::upload);
    const bool ready = !uploading && state.chosen && sound_draft_valid(dialog.form, custom);
    const auto answer = confirm_dialog(
        view.theme,
        {.title = i18n::marked("Upload Sound"), .confirm_label = uploading ? i18n::marked("Uploading…") : i18n::marked("Upload"),
         .kind = ui::ButtonKind::primary, .enabled = ready},
        [&](float width) {
            if (file_field(view, state.chosen ? std::optional(state.chosen->name) : std::nullopt,
                           i18n::marked("MP3 or OGG, up to 512 KB and 5.2 seconds long.")))
                view.actions.push_back(act::PickSoundFile{});
            if (state.chosen) {
                if (preview_link(view))
                    view.actions.push_back(action_play_clip(state.chosen->bytes, dialog.form.volume / 100.0f));
                space(12);
            }
            sound_form(view, dialog.form, custom, width);
        });
    if (answer == true) {
        json::object body = sound_body(dialog.form, custom);
        body["sound"] = "data:" + state.chosen->media_type + ";base64," +
                        util::base64_encode(std::string_view(reinterpret_cast<const char*>(state.chosen->bytes->data()),
                                                             state.chosen->bytes->size()));
        page_call(state.pending, view.actions, {.kind = SoundCall::Kind::upload, .sound = Id(0)},
                  [path = sounds_path(view.draft.target_id), body = json::value(std::move(body))](Host& host, const std::string& key) {
                      host.start_request(key, backend::HttpMethod::post, path, body);
                  });
    } else if (answer == false) {
        state.dialog = std::monostate{};
        state.chosen.reset();
    }
}

void sound_edit_dialog(const PageView& view, SoundPageState& state, SoundPageState::EditDialog& dialog) {
    const auto custom = server_emoji(view);
    SoundDraft& form = dialog.form;
    const bool saving = sound_call_pending(state, SoundCall::Kind::edit, form.id);
    const auto answer = confirm_dialog(
        view.theme,
        {.title = i18n::marked("Edit Sound"), .confirm_label = saving ? i18n::marked("Saving…") : i18n::marked("Save"),
         .kind = ui::ButtonKind::primary, .enabled = !saving && sound_draft_valid(form, custom)},
        [&](float width) {
            if (preview_link(view))
                view.actions.push_back(action_preview_sound(form.id, form.volume / 100.0f));
            space(12);
            sound_form(view, form, custom, width);
        });
    if (answer == false) state.dialog = std::monostate{};
    if (answer != true) return;
    if (sound_edit_unchanged(form)) {
        state.dialog = std::monostate{};
        return;
    }
    page_call(state.pending, view.actions, {.kind = SoundCall::Kind::edit, .sound = form.id},
              [path = sounds_path(view.draft.target_id) + "/" + form.id.to_string(),
               body = json::value(sound_body(form, custom))](Host& host, const std::string& key) {
                  host.start_request(key, backend::HttpMethod::patch, path, body);
              });
}

void sound_delete_dialog(const PageView& view, SoundPageState& state, const SoundPageState::DeleteDialog& dialog) {
    const auto answer = delete_expression_dialog(view, i18n::marked("Delete Sound"), dialog.name);
    if (!answer) return;
    if (*answer)
        page_call(state.pending, view.actions, {.kind = SoundCall::Kind::remove, .sound = dialog.id},
                  [path = sounds_path(view.draft.target_id) + "/" + dialog.id.to_string()](Host& host, const std::string& key) {
                      host.start_request(key, backend::HttpMethod::del, path);
                  });
    state.dialog = std::monostate{};
}

// A round icon button of radius 14 centred at `centre`; true when clicked.
bool circle_icon_button(const PageView& view, std::string_view id, std::string_view glyph, ImVec2 centre, float size,
                 std::string_view hover_text) {
    const ImVec2 after = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({centre.x - 14, centre.y - 14});
    ImGui::PushID(std::string(id).c_str());
    const ui::Response r = ui::allocate({28, 28}, ui::Sense::click);
    ImGui::PopID();
    ImGui::SetCursorScreenPos(after);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddCircleFilled(centre, 14, ui::imgui(r.hovered ? ondrel::Color32{0x20, 0x1E, 0x1D, 0x33} : ondrel::Color32{0x13, 0x12, 0x11, 0x1F}),
                         20);
    ui::paint_text(list, centre, ui::Align2::center_center(), std::string(glyph), ui::family_font("icons", size),
                   r.hovered ? view.theme.interactive_hover : view.theme.interactive_normal);
    ui::tooltip_text_on_hover(r, std::string(i18n::tr_contextual(hover_text)));
    return r.clicked;
}

void sound_row(const PageView& view, SoundPageState& state, const json::value& sound, std::span<const GuildEmoji> custom,
               std::uint64_t permissions, std::optional<Id> me, float width) {
    const auto id = fields::get_id(sound, "sound_id");
    if (!id) return;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::PushID(id->to_string().c_str());
    const ui::Response row = ui::allocate({width, 56}, ui::Sense::hover);
    ImGui::PopID();
    if (!row.visible) return;
    auto& list = *ImGui::GetWindowDrawList();
    if (row.hovered) list.AddRectFilled({at.x, at.y + 2}, {at.x + width, at.y + 54}, IM_COL32(128, 128, 128, 15), 6);
    const float cy = at.y + 28;
    const double volume = sound_volume(sound);
    const std::string sid = id->to_string();
    if (circle_icon_button(view, "ss_sound_play" + sid, "\uE768", {at.x + 18, cy}, 16, i18n::marked("a button that plays a sound to hear it first\x04" "Preview")))
        view.actions.push_back(action_preview_sound(*id, static_cast<float>(volume)));
    float text_x = at.x + 46;
    if (const auto emoji_id = fields::get_id(sound, "emoji_id")) {
        ui::paint_image_cover(list, {text_x, cy - 11}, {text_x + 22, cy + 11}, ui::emoji_url(emoji_id->value, false, 48), 0);
        text_x += 30;
    } else if (const std::string unicode = fields::get_text(sound, "emoji_name"); !unicode.empty()) {
        ui::paint_emoji(list, unicode, {text_x, cy - 11}, {text_x + 22, cy + 11}, 22, view.theme.text_normal);
        text_x += 30;
    }
    ui::paint_text(list, {text_x, cy}, ui::Align2::left_center(), fields::get_text(sound, "name"), ui::family_font("bold", 15),
                   view.theme.header_primary);
    const json::value* user_json = fields::find(sound, "user");
    const auto user = read_user(user_json);
    if (user) {
        const float column = at.x + width * 0.48f;
        person_avatar(list, *user, {column + 12, cy}, 24);
        ui::paint_text(list, {column + 32, cy}, ui::Align2::left_center(), shown_user_name(*user), ui::default_font(14),
                       view.theme.text_normal);
    }
    ui::paint_text(list, {at.x + width * 0.76f, cy}, ui::Align2::left_center(), volume_text(volume), ui::default_font(14),
                   view.theme.text_normal);
    const std::optional<Id> uploader = user ? std::optional(user->id) : std::nullopt;
    if (may_change_expression(permissions, me, uploader)) {
        if (circle_icon_button(view, "ss_sound_edit" + sid, "\uE70F", {at.x + width - 54, cy}, 14, i18n::marked("Edit")))
            state.dialog = SoundPageState::EditDialog{.form = sound_edit_from_json(sound, custom)};
        if (expression_delete_button(view, "ss_sound_delete" + sid, {at.x + width - 18, cy}, row.hovered,
                                     sound_call_pending(state, SoundCall::Kind::remove, *id)))
            state.dialog = SoundPageState::DeleteDialog{.name = fields::get_text(sound, "name"), .id = *id};
    }
    list.AddLine({at.x, at.y + 56}, {at.x + width, at.y + 56}, ui::imgui(view.theme.border), 1);
}

void sound_table(const PageView& view, SoundPageState& state, const json::array& sounds, std::span<const GuildEmoji> custom,
                 std::uint64_t permissions, std::optional<Id> me) {
    const float width = std::min(view.width, ui::available_width());
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::allocate({width, 26}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    const std::pair<float, std::string_view> columns[] = {
        {0.0f, i18n::marked("SOUND")}, {0.48f, i18n::marked("UPLOADED BY")}, {0.76f, i18n::marked("VOLUME")}};
    for (const auto& [x, title] : columns)
        ui::paint_text(list, {at.x + x * width, at.y + 13}, ui::Align2::left_center(), std::string(i18n::tr_runtime(title)),
                       ui::family_font("bold", 12), view.theme.text_muted);
    list.AddLine({at.x, at.y + 26}, {at.x + width, at.y + 26}, ui::imgui(view.theme.border), 1);
    for (const auto& sound : sounds) sound_row(view, state, sound, custom, permissions, me, width);
}

void sound_request_done(Host& host, Id guild, SoundPageState& state, const SoundCall& call, const Answer& answer) {
    if (!answer) {
        host.push_toast(i18n::with_reason(sound_refusal(call.kind), answer.error().text), true);
        return;
    }
    switch (call.kind) {
        case SoundCall::Kind::upload: {
            const auto id = fields::get_id(*answer, "sound_id");
            if (id) change_listed_sound(host, guild, *id, &*answer);
            if (std::holds_alternative<SoundPageState::UploadDialog>(state.dialog)) state.dialog = std::monostate{};
            state.chosen.reset();
            break;
        }
        case SoundCall::Kind::edit:
            change_listed_sound(host, guild, call.sound, &*answer);
            if (const auto* edit = std::get_if<SoundPageState::EditDialog>(&state.dialog); edit && edit->form.id == call.sound)
                state.dialog = std::monostate{};
            break;
        case SoundCall::Kind::remove: change_listed_sound(host, guild, call.sound, nullptr); break;
    }
}

}  // namespace

void settle_sound_calls(Host& host, Id guild, SoundPageState& state) {
    settle_answered<SoundCall>(host, state.pending, [guild, &state](Host& h, const SoundCall& call, Answer answer) {
        sound_request_done(h, guild, state, call, answer);
    });
}

void take_sound_file(Host& host, SoundPageState& state, const std::filesystem::path& path) {
    auto file = read_sound_file(path);
    if (!file) {
        host.push_toast(file.error(), true);
        return;
    }
    if (auto* upload = std::get_if<SoundPageState::UploadDialog>(&state.dialog))
        propose_name(upload->form.name, sound_name_from_file(file->name));
    state.chosen = std::move(*file);
}

void soundboard_page(const PageView& view, SoundPageState& state, std::uint64_t pass) {
    const Id guild_id = view.draft.target_id;
    page_title(view.theme, i18n::marked("Soundboard"));
    section_note(view.theme, i18n::marked("Upload custom sound reactions that anyone in this server can use. Zovar members "
                                          "will be able to access these sounds in any server on Discord."));
    space(20);
    const Store& store = view.host.store();
    const auto guild = store.guilds.find(guild_id);
    if (guild == store.guilds.end()) return;
    const std::string key = sounds_key(guild_id), path = sounds_path(guild_id);
    const bool fresh_visit = newly_shown(state.drawn_in_pass, pass);
    if (fresh_visit) {
        state.dialog = std::monostate{};
        state.chosen.reset();
        view.actions.push_back(act::Fetch{.key = key, .path = path});
    }
    const int level = guild_boost_level(guild->second);
    const std::uint32_t slots = sound_slots(level);
    const std::uint64_t permissions = store.guild_permissions(guild_id);
    const std::optional<Id> me = store.me ? std::optional(store.me->id) : std::nullopt;
    if (const json::value* loaded = fresh_visit ? nullptr : loaded_or_status(view, key, path)) {
        static const json::array kNone;
        const json::array* listed = listed_sounds(*loaded);
        const json::array& sounds = listed ? *listed : kNone;
        slots_header(view, level, sounds.size(), slots);
        space(12);
        const bool uploading = sound_call_pending(state, SoundCall::Kind::upload);
        const bool may_upload = (permissions & (kPermCreateExpressions | kPermManageExpressions)) && sounds.size() < slots;
        if (ui::button(view.palette, ui::ButtonKind::primary, uploading ? i18n::marked("Uploading…") : i18n::marked("Upload Sound"),
                       may_upload && !uploading)
                .clicked)
            state.dialog = SoundPageState::UploadDialog{};
        space(16);
        if (sounds.empty()) {
            ui::label(std::string(i18n::tr("No Sounds")), ui::family_font("bold", 16), view.theme.header_primary);
            space(4);
            section_note(view.theme, i18n::marked("Get the party started by uploading a sound"));
        } else {
            sound_table(view, state, sounds, guild->second.emojis, permissions, me);
        }
    }
    space(24);
    static constexpr LevelPerk kPerks[] = {{2, 1, 16}, {7, 2, 12}, {14, 3, 12}};
    locked_levels(view, level, kPerks, i18n::marked("+{more} Sound Slots ({total} total)"), [](int at) { return sound_slots(at); });
    if (auto* upload = std::get_if<SoundPageState::UploadDialog>(&state.dialog)) sound_upload_dialog(view, state, *upload);
    else if (auto* edit = std::get_if<SoundPageState::EditDialog>(&state.dialog)) sound_edit_dialog(view, state, *edit);
    else if (auto* remove = std::get_if<SoundPageState::DeleteDialog>(&state.dialog)) sound_delete_dialog(view, state, *remove);
}

}  // namespace kestrava::server_settings
