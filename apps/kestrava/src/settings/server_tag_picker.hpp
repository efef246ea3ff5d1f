#pragma once
// Choosing the server tag shown beside one's name: the profile editor's row
// with the tag shown now, and the pop-up listing the servers that have a tag
// and "Don't show a tag".

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "discord/model/guild.hpp"
#include "settings/host.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"
#include "ui/response.hpp"

namespace kestrava::settings {


// The tag a server's row shows: none loaded yet, none to show (no row), or the tag.
struct ServerTagShown {
    enum class Kind { loading, skipped, shown } kind = Kind::loading;
    std::string tag;
    std::optional<std::string> badge_url;
};
ServerTagShown server_tag_shown(discord::model::Id server, const ServerProfileCache& profiles);
// What the editor's row shows for the tag worn now: the cached profile's,
// else the tag the user's own record carries.
ServerTagShown tag_worn(const discord::model::User& me, discord::model::Id server, const ServerProfileCache& profiles);

// A click's record: the outer none is "nothing clicked", the inner one "show no tag".
using ServerTagChoice = std::optional<std::optional<discord::model::Id>>;

struct ServerTagMenuInput {
    const style::Theme& theme;
    std::span<const discord::model::Id> servers;
    const RecordMap<discord::model::Id, discord::model::Guild>& records;
    const ServerProfileCache& profiles;
    std::optional<discord::model::Id> current;
    ServerTagChoice& choice;
};

// One selectable row, the full width and 38 high.
ui::Response server_tag_row(const style::Theme& theme, bool selected);
void server_tag_list(const ServerTagMenuInput& in);
// The pop-up's content: the caption, then the list in a scroll area at most 320 high.
void server_tag_menu(const ServerTagMenuInput& in);

// The servers offered: those of `order` (the store's server order) whose
// records have tags; servers the table does not know are left out.
std::vector<discord::model::Id> tag_picker_guilds(std::span<const discord::model::Id> order,
                                                  const RecordMap<discord::model::Id, discord::model::Guild>& guilds);

// The profile editor's row; nothing in a host without server profiles.
void server_tag_picker_row(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
