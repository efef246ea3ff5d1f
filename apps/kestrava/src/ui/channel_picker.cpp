/*
 * Builds one-row channel labels and a drop-down that edits an optional channel id in place. The
 * button and the list rows share the same label builder, so a choice looks alike in both. The
 * response is marked changed only when a click really altered the id. A separate helper picks an
 * image address according to whether the image has loaded.
 */
#include "ui/channel_picker.hpp"

#include <imgui/imgui_internal.h>

#include "i18n/upper_case.hpp"
#include "ui/context.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_url.hpp"

namespace kestrava::ui {

namespace {

using ondrel::text::text_layout_types::TextFormat;

}  // namespace

LayoutJob icon_text_job(const Palette& palette, const ChannelChoice& channel, bool voice) {
    LayoutJob job;
    // Without a wrap limit a long name or category stays on the one row.
    job.wrap.max_width = std::numeric_limits<float>::infinity();
    // Space before the name: it stays 0 without the icon font, so the name then starts at the
    // row's left edge.
    float gap = 0.0f;
    if (has_family("icons")) {
        TextFormat icon = TextFormat::simple(family_font("icons", 14.0f), palette.text_muted);
        icon.valign = 1;
        job.append(voice ? "\U000F1010" : "\U000F1001", 0.0f, icon);
        gap = 6.0f;
    }
    job.append(channel.name, gap, TextFormat::simple(default_font(14.0f), palette.text_normal));
    if (channel.category_name)
        job.append(i18n::upper_case(*channel.category_name), 8.0f, TextFormat::simple(family_font("bold", 11.0f), palette.text_muted));
    return job;
}

Response dropdown_row(const Palette& palette, std::string_view id_salt, std::optional<std::uint64_t>& current,
                      const std::vector<ChannelChoice>& channels, std::string_view placeholder, bool voice_icons,
                      std::optional<float> list_width, std::optional<float> width) {
    Dropdown settings = Dropdown::make(id_salt);
    settings.list_width = list_width;
    settings.width = width;
    settings.max_height = 320.0f;
    // Three channels give the height of four rows.
    settings.content_height = option_rows_height(channels.size() + 1);  // the placeholder's row first
    // An id that matches no channel finds nothing, and the button then shows the placeholder
    // although `current` is still set.
    const auto selected = std::find_if(channels.begin(), channels.end(),
                                       [&](const ChannelChoice& c) { return current && c.id == *current; });
    LayoutJob placeholder_job;
    placeholder_job.append(tr(placeholder), 0.0f, TextFormat::simple(default_font(16.0f), palette.text_normal));
    settings.job = selected != channels.end() ? icon_text_job(palette, *selected, voice_icons) : placeholder_job;
    bool changed = false;
    Response r = dropdown(palette, settings, [&] {
                     // option_row comes first in the condition so that the row is drawn in every
                     // case; a click while nothing is chosen changes nothing.
                     if (option_row(palette, !current, placeholder_job).clicked && current) {
                         current.reset();
                         changed = true;
                     }
                     for (const ChannelChoice& channel : channels) {
                         const bool is_current = current && *current == channel.id;
                         // Again the row is drawn before the test, and a click on the channel
                         // already chosen does not count as a change.
                         if (option_row(palette, is_current, icon_text_job(palette, channel, voice_icons)).clicked &&
                             !is_current) {
                             current = channel.id;
                             changed = true;
                         }
                     }
                 }).response;
    if (changed) r.mark_changed();
    return r;
}

std::string ready_still_url_or(const std::optional<std::string>& url, std::string_view fallback, float width,
                               float height) {
    if (!url) return std::string(fallback);
    std::string still = still_image_url(*url);
    return load_image(still, {width, height}).state == ImageState::ready ? still : std::string(fallback);
}

}  // namespace kestrava::ui
