#pragma once
// A server seen from outside its own pages: the profile card that opens on a
// server reference, and the prompt that offers to show a server's tag beside
// the user's name. Their states in App and the choices each frame makes.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "discord/model/guild.hpp"
#include "discord/model/user.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/palette.hpp"

namespace kestrava::overlays {

struct GuildProfilePopup {
    discord::model::Id guild_id;
    ImVec2 anchor{0, 0};  // where the click happened
    std::uint64_t opened_frame = 0;
};

// A server's public profile as the service answered, or why it did not.
using GuildProfileEntry = std::expected<discord::model::GuildProfile, std::string>;

struct GuildCardInput {
    const GuildProfileEntry* profile = nullptr;  // none: still loading
    bool member = false;                         // the store knows the server
    const style::Theme& theme;
    const ui::Palette& palette;
};

struct GuildCardReport {
    bool open_server = false;
    bool pressed_outside = false;
};

// The card in a pop-up whose top-left corner is 8 points right of and 60
// points above the anchor.
GuildCardReport server_profile_popup(const GuildProfilePopup& popup, const GuildCardInput& input);

// "Est. Mar 2021": the month (in English) and year of the server's creation, from its id, in UTC.
std::string established_text(discord::model::Id guild);

struct ServerCardColours {
    ui::Color32 title;
    ui::Color32 description;
    ui::Color32 detail;  // the counts and the age
};
// The card's lower half, 268 wide: the name and tag, the counts, the age, the
// description, the traits and, for a member, "Go to Server"; true when that was clicked.
bool server_card_body(const discord::model::GuildProfile& server, const ServerCardColours& colours,
                      const style::Theme& theme, bool show_button);

// The banner's lower tint of its colour: each byte x becomes 0.65 x + 89.25.
style::Colour banner_tint(style::Colour c);
// The server's icon (".gif" for an "a_" hash, to be shown still) and its banner splash.
std::string guild_profile_icon_url(discord::model::Id guild, std::string_view hash);
std::string guild_splash_url(discord::model::Id guild, std::string_view hash);
// Escape closes at once; a press elsewhere only from the second frame after
// the opening one, so the opening click never closes it.
bool guild_popup_closes(bool escape, bool pressed_outside, std::uint64_t frame, std::uint64_t opened_frame);

struct TagAdoptPrompt {
    discord::model::Id guild_id;
    bool adopting = false;  // the change is being saved
};

// What the prompt shows of a server; none when it has no tag to adopt.
struct TagPromptView {
    std::string tag;
    std::optional<std::string> badge_url;
    std::string guild_name;
    std::optional<std::string> icon_url;
    bool adopted = false;  // the user shows this server's tag already
};

std::optional<TagPromptView> tag_prompt_view(const discord::model::Guild& guild, const discord::model::User* me);

// Whether the prompt is drawn this frame: the server is known and, while the
// change is saved, only as long as the save is in flight.
bool tag_prompt_stays(bool guild_known, bool adopting, bool save_in_flight);

struct TagPromptChoice {
    bool adopt = false;
    bool open_settings = false;
    bool dismiss = false;  // the content's own dismissal
};

enum class TagPromptOutcome { keep, close, adopt, open_settings };

// The frame's outcome: adopting first, then the profile settings; Escape and
// a dismissal (the backdrop's or the content's) close.
TagPromptOutcome settle_tag_prompt(const TagPromptChoice& choice, bool backdrop_dismissed, bool escape);

}  // namespace kestrava::overlays
