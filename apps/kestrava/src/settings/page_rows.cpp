/*
 * Draws the rows the settings pages share and carries each flip back to its store: local
 * preferences, synced settings or the account's settings object. The switch functions read the
 * current state, draw the row, and write only when the row call hands back a new value. The layout
 * helpers at the end place items by hand and leave ImGui's cursor below what they drew.
 */
#include "settings/page_rows.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <string>

#include <boost/json/value.hpp>

#include "discord/settings_proto/wire.hpp"
#include "i18n/i18n.hpp"
#include "persistence/local_prefs.hpp"
#include "settings/account_settings.hpp"
#include "settings/host.hpp"
#include "ui/colors.hpp"
#include "ui/narrowed_layout.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::settings {

namespace proto = discord::settings_proto;

void save_and_apply(Host& host) {
    host.save_prefs();
    LocalPrefs::apply_globals(host.prefs());
}

// `field` has to be a member of host.prefs(), because that object, not the reference, is what gets
// saved.
bool local_switch(Host& host, std::string_view title, std::string_view description, bool& field, bool apply) {
    const auto flipped = ui::settings::row(style::current_theme(), title, description, field);
    if (!flipped) return false;
    field = *flipped;
    if (apply) save_and_apply(host);
    else host.save_prefs();
    return true;
}

// Demo mode counts as available even without a loaded copy, so synced_uint still has to test for
// null.
bool synced_available(Host& host) {
    const auto* raw = host.raw_settings();
    return host.demo() || (raw && !raw->empty());
}

std::optional<std::uint64_t> synced_uint(Host& host, proto::Path path) {
    const auto* raw = host.raw_settings();
    return raw ? raw->uint(path) : std::nullopt;
}

// Absent and 0 differ: with a fallback of true, an absent path shows on and a stored 0 shows off.
bool synced_bool(Host& host, proto::Path path, bool fallback) {
    const auto value = synced_uint(host, path);
    return value ? *value != 0 : fallback;
}

void synced_switch(Host& host, const style::Theme& theme, std::string_view title, std::string_view description,
                   proto::Path path, bool fallback) {
    if (const auto flipped = ui::settings::row(theme, title, description, synced_bool(host, path, fallback)))
        set_synced_setting(host, path, {proto::SettingValue::WrappedBool{*flipped}});
}

void synced_switch_or_link(Host& host, const style::Theme& theme, std::string_view title, std::string_view description,
                           proto::Path path, bool fallback) {
    if (!synced_available(host)) return locked_row(theme, title, description, Locked::web_only);
    synced_switch(host, theme, title, description, path, fallback);
}

void inverted_synced_switch_or_link(Host& host, const style::Theme& theme, std::string_view title,
                                    std::string_view description, proto::Path path) {
    if (!synced_available(host)) return locked_row(theme, title, description, Locked::web_only);
    // Both the read and the write are negated, so switching the row on stores false.
    if (const auto flipped = ui::settings::row(theme, title, description, !synced_bool(host, path, false)))
        set_synced_setting(host, path, {proto::SettingValue::WrappedBool{!*flipped}});
}

// The first path number picks the top-level payload and the rest is looked up inside it, so `path`
// must not be empty. Wire type 2 is protobuf's length-delimited kind, the one strings use.
std::string synced_text(Host& host, proto::Path path) {
    const auto* raw = host.raw_settings();
    const auto* top = raw ? raw->payload(path.front()) : nullptr;
    const auto field = top ? proto::field_at(*top, path.subspan(1)) : std::nullopt;
    if (!field || field->wire_type != 2) return {};
    return proto::string_value(field->value).value_or(std::string());
}

void account_switch(Host& host, const style::Theme& theme, std::string_view title, std::string_view description,
                    std::string_view key, bool fallback) {
    if (const auto flipped = ui::settings::row(theme, title, description, user_setting_bool(host, key, fallback)))
        set_account_setting(host, key, boost::json::value(*flipped));
}

// The mode is passed on as its number, so the order of Locked's values matters: web_only is 0,
// not_yet 1, always_on 2.
void locked_row(const style::Theme& theme, std::string_view title, std::string_view description, Locked mode) {
    ui::settings::service_only_row(theme, title, description, static_cast<std::uint8_t>(mode));
}

void note(const style::Theme& theme, std::string_view text) {
    ui::wrapped(std::string(i18n::tr_runtime(text)), ui::default_font(14), theme.text_muted);
    ImGui::Dummy({1, 8});
}

// The value is laid out first because its width decides the room for the text: with 600 available
// and a value 100 wide, the text gets 600 - 100 - 16 = 484, and never less than 120.
void described_value_row(const style::Theme& theme, std::string_view title, std::string_view description,
                         std::string_view value) {
    const float available = ImGui::GetContentRegionAvail().x;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const ui::GalleyPtr shown = ui::layout(std::string(value), ui::default_font(13), theme.text_muted, available / 2);
    const float value_width = ui::galley_size(*shown).x;
    ui::settings::described_row(theme, title, description, std::max(available - value_width - 16, 120.0f));
    // Read before the value is drawn, as ImGui reports the rectangle of the last item only. The
    // cursor later goes below the taller side.
    const float bottom = ImGui::GetItemRectMax().y;
    ImGui::SetCursorScreenPos({start.x + available - value_width, start.y + 2});
    ui::galley_widget(shown);
    ImGui::SetCursorScreenPos({start.x, std::max(bottom, ImGui::GetItemRectMax().y)});
    ImGui::Dummy({1, 16});
}

// The frame's height is known only after `body` has drawn, so the body goes to channel 1 and the
// frame, drawn later, to channel 0, which the merge puts underneath. ImGui does not nest splits on
// one draw list, so `body` must not split this one or hold another framed card.
void framed_card(const style::Theme& theme, ImVec2 margin, const std::function<void(float inner_width)>& body) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    list.ChannelsSplit(2);
    list.ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos({top.x + margin.x, top.y + margin.y});
    {
        ui::NarrowedLayout narrowed(top.x + width - margin.x);
        ImGui::BeginGroup();
        body(width - 2 * margin.x);
        ImGui::EndGroup();
    }
    const float bottom = ImGui::GetItemRectMax().y + margin.y;
    list.ChannelsSetCurrent(0);
    list.AddRectFilled(top, {top.x + width, bottom}, ui::imgui(ui::Color32{12, 12, 11, 20}), 8);
    list.AddRect(top, {top.x + width, bottom}, ui::imgui(theme.border), 8, 0, 1);
    list.ChannelsMerge();
    ImGui::SetCursorScreenPos({top.x, bottom});
    ImGui::Dummy({width, 8});
}

}  // namespace kestrava::settings
