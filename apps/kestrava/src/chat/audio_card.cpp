#include "chat/audio_card.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "chat/attachment_rules.hpp"
#include "chat/attachments.hpp"
#include "chat/card_frame.hpp"
#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/glyphs.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::chat {
namespace {

using content::ChatAction;

constexpr float kBarHeight = 32;
constexpr float kButton = 28;
constexpr Color32 kTrack{77, 77, 77, 77};

// A 28-point square button centred on `centre` with a glyph and a tooltip.
ui::Response glyph_button(const BodyContext& body, ImVec2 centre, ui::Id id, std::string_view glyph,
                          const std::string& tip) {
    const ui::Response r = ui::interact({centre.x - kButton / 2, centre.y - kButton / 2},
                                        {centre.x + kButton / 2, centre.y + kButton / 2}, id, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    if (!glyph.empty())
        ui::paint_icon_glyph(*ImGui::GetWindowDrawList(), centre, glyph, 16,
                             r.hovered ? body.palette.header_primary : body.palette.interactive_normal);
    ui::tooltip_text_on_hover(r, tip);
    return r;
}

}  // namespace

std::optional<SeekTrack> seek_track(float play_right, float time_width, float mute_left) {
    const SeekTrack track{play_right + 18 + time_width, mute_left - 10};
    if (track.length() <= 20) return std::nullopt;
    return track;
}

void audio_player(const BodyContext& body, const discord::model::Attachment& attachment, float width) {
    const AudioStatus status = body.services.audio_status ? body.services.audio_status(attachment.url) : AudioStatus{};
    const std::string& url = attachment.url;
    const std::uint64_t key = std::hash<std::string>{}(url);
    ImDrawList& list = *ImGui::GetWindowDrawList();

    const ui::Response icon = ui::allocate({24, 40}, ui::Sense::hover);
    ui::paint_icon_glyph(list, icon.center(), "\uE8D6", 26, body.palette.interactive_normal);
    ImGui::SameLine(0, 8);
    file_attachment_text(body, attachment);
    ImGui::Dummy({0, 4});

    const ui::Response bar = ui::allocate({width, kBarHeight}, ui::Sense::hover);
    list.AddRectFilled(bar.min, bar.max, IM_COL32(0, 0, 0, 102), 8.0f);
    const float cy = bar.center().y;

    const ImVec2 play_centre{bar.min.x + 20, cy};
    const ui::Response play = glyph_button(body, play_centre, widget_id("audio_play", key),
                                           status.loading ? "" : (status.playing ? "\uE769" : "\uE768"),
                                           std::string(status.playing ? i18n::tr("Pause") : i18n::tr("Play")));
    if (status.loading) paint_spinner(list, play_centre, 16, body.palette.interactive_normal);
    if (play.clicked) body.actions.push_back({ChatAction::ToggleAudio{url}});

    const auto time_font = ui::default_font(12.0f);
    const std::string time = audio_time_text(status.position, status.duration);
    const ImVec4 time_rect = ui::paint_text(list, {play.max.x + 8, cy}, ui::Align2::left_center(), time, time_font,
                                            body.palette.header_primary);

    const bool muted = body.services.audio_muted;
    const std::string_view mute_key =
        muted ? i18n::marked("a media player's button that turns the sound of what it plays back on\x04" "Unmute")
              : i18n::marked("a media player's button that silences what it plays\x04" "Mute");
    const ui::Response mute = glyph_button(body, {bar.max.x - 20, cy}, widget_id("audio_vol", key),
                                           muted ? "\uE74F" : "\uE767", std::string(i18n::tr_contextual(mute_key)));
    if (mute.clicked) body.actions.push_back({ChatAction::ToggleAudioMute{}});

    const auto track = seek_track(play.max.x, time_rect.z - time_rect.x, mute.min.x);
    if (!track) return;
    const ui::Response seek =
        ui::interact({track->left, cy - 11}, {track->right, cy + 11}, widget_id("audio_seek", key), ui::Sense::click);
    ui::pointing_hand_on_hover(seek);
    const float pointer = std::clamp((ImGui::GetIO().MousePos.x - track->left) / track->length(), 0.0f, 1.0f);
    float fraction = 0;
    if (status.duration && *status.duration > 0)
        fraction = static_cast<float>(std::min(1.0, status.position / *status.duration));
    if (seek.held) fraction = pointer;
    const float knob = track->left + fraction * track->length();
    list.AddRectFilled({track->left, cy - 3}, {track->right, cy + 3}, ui::imgui(kTrack), 3.0f);
    list.AddRectFilled({track->left, cy - 3}, {knob, cy + 3}, ui::imgui(body.palette.accent), 3.0f);
    if (seek.hovered || seek.held) list.AddCircleFilled({knob, cy}, 6, IM_COL32_WHITE);
    // A drag seeks where it ends, on the track or past one of its ends.
    // Without a pointer position there is nowhere to seek to.
    const bool pointer_known = ImGui::IsMousePosValid();
    if (pointer_known && (seek.clicked || ui::released_after_press(seek.id)))
        body.actions.push_back({ChatAction::SeekAudio{url, pointer}});
}

}  // namespace kestrava::chat
