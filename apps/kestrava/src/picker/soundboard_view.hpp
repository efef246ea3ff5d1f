#pragma once
// The soundboard pop-up's body: search row, the sections of sounds in their
// order (frequently used, the call's server, the default sounds before or
// after the other servers) and tiles three to a row.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picker/section_view.hpp"
#include "picker/soundboard.hpp"

namespace kestrava::ui::soundboard {

struct SoundSection {
    std::string title;
    std::optional<std::string> icon_uri;
    std::vector<SoundboardSound> sounds;
    const char* glyph = nullptr;  // the header's glyph where there is no icon image
};

struct SoundboardLists {
    std::vector<std::pair<std::uint32_t, SoundboardSound>> frequent;
    std::vector<ServerSounds> servers;  // sorted, the call's server first
    std::vector<std::vector<SoundboardSound>> server_sounds;  // by the index in `servers`
    std::vector<SoundboardSound> defaults;
    std::optional<std::uint64_t> call_server;
    bool zovar = false;
    bool loading = false;  // no server's sounds and no default sounds have arrived
};

// The sections in display order; titles are not yet translated.
std::vector<SoundSection> soundboard_sections(const SoundboardLists& lists);

struct SoundboardActions {
    std::optional<SoundboardSound> preview;
    std::optional<SoundboardSound> send;
    bool volume_changed = false;  // the slider moved in this frame
};

// The volume button's row: shown while `open`; `percent` is 0 to 100.
struct VolumeRow {
    bool& open;
    float& percent;
};

// The body in a 480 × 460 region at `origin`; `focus` gives the search box the focus at first.
// Without a volume row the volume button is not shown.
SoundboardActions soundboard_body(const expression::PickerColors& colors, ImVec2 origin, const SoundboardLists& lists,
                                  std::string& search, bool focus, const VolumeRow* volume = nullptr);

}  // namespace kestrava::ui::soundboard
