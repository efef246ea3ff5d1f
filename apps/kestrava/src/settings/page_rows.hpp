#pragma once
// The rows the settings pages share: switches bound to the local
// preferences, to the account's settings object and to the synced settings,
// the rows of settings the program can't change, and the muted notes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <imgui/imgui.h>

#include "discord/settings_proto/raw_settings.hpp"
#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

// The local preferences written and copied into the running program.
void save_and_apply(Host& host);
// A switch over a local preference: saved (and applied with `apply`) when flipped; true then.
bool local_switch(Host& host, std::string_view title, std::string_view description, bool& field, bool apply);

// The synced settings can be read and changed: demo mode, or a loaded copy that is not empty.
bool synced_available(Host& host);
// The number at `path`; none while absent or not loaded.
std::optional<std::uint64_t> synced_uint(Host& host, discord::settings_proto::Path path);
bool synced_bool(Host& host, discord::settings_proto::Path path, bool fallback);
// A switch over a synced bool (written wrapped).
void synced_switch(Host& host, const style::Theme& theme, std::string_view title, std::string_view description,
                   discord::settings_proto::Path path, bool fallback);
// The same, drawn as a web-link row while the synced settings are not available.
void synced_switch_or_link(Host& host, const style::Theme& theme, std::string_view title,
                           std::string_view description, discord::settings_proto::Path path, bool fallback);
// A switch that shows the opposite of the stored bool, shown on while the path is absent or 0.
void inverted_synced_switch_or_link(Host& host, const style::Theme& theme, std::string_view title,
                                    std::string_view description, discord::settings_proto::Path path);
// The text at `path`; empty when absent or not a text.
std::string synced_text(Host& host, discord::settings_proto::Path path);

// A switch over a bool of the account's settings object.
void account_switch(Host& host, const style::Theme& theme, std::string_view title, std::string_view description,
                    std::string_view key, bool fallback = true);

enum class Locked : std::uint8_t { web_only, not_yet, always_on };
// A row the program can't change: a link to the web app, "Not in Kestrava yet" or "Always on".
void locked_row(const style::Theme& theme, std::string_view title, std::string_view description, Locked mode);

// A wrapped line in 14-point muted text, then 8 points of space.
void note(const style::Theme& theme, std::string_view text);

// A row's title and description on the left and a muted 13-point text on its right.
void described_value_row(const style::Theme& theme, std::string_view title, std::string_view description,
                         std::string_view value);

// A framed card as wide as the area around what `body` draws (given the
// inner width), `margin` inside its border, then 8 points of space.
void framed_card(const style::Theme& theme, ImVec2 margin, const std::function<void(float inner_width)>& body);

}  // namespace kestrava::settings
