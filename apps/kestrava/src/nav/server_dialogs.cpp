#include "nav/server_dialogs.hpp"

#include <boost/json/array.hpp>

#include "i18n/i18n.hpp"
#include "picker/text_rules.hpp"
#include "store/store.hpp"
#include "util/utf8.hpp"

namespace kestrava::nav {

namespace {

constexpr std::uint64_t kAdministrator = 0x8;
constexpr std::string_view kViewChannel = "1024";

}  // namespace

std::string normalised_channel_name(std::string_view typed, std::uint8_t type, bool category) {
    if (category || type == kVoiceChannel) return std::string(typed);
    std::string name = ui::expression::lower_unicode(typed);
    for (char& c : name)
        if (c == ' ') c = '-';
    return name;
}

bool can_create_channel(const CreateChannelDialog& dialog) {
    return !util::trim_white_space(dialog.name).empty();
}

boost::json::object create_channel_body(const CreateChannelDialog& dialog, const Store& store) {
    boost::json::object body;
    body["name"] = util::trim_white_space(dialog.name);
    body["type"] = dialog.category ? 4 : dialog.type;
    if (dialog.parent && !dialog.category) body["parent_id"] = dialog.parent->to_string();
    if (dialog.is_private) {
        boost::json::array overwrites;
        // The everyone role has the server's id.
        overwrites.push_back(boost::json::object{
            {"id", dialog.guild.to_string()}, {"type", 0}, {"allow", "0"}, {"deny", kViewChannel}});
        if (store.me && (store.guild_permissions(dialog.guild) & kAdministrator) == 0)
            overwrites.push_back(boost::json::object{
                {"id", store.me->id.to_string()}, {"type", 1}, {"allow", kViewChannel}, {"deny", "0"}});
        body["permission_overwrites"] = std::move(overwrites);
    }
    return body;
}

std::optional<DeleteWording> delete_wording(const DeleteChannelDialog& dialog, const Store& store) {
    const auto found = store.channels.find(dialog.channel);
    if (found == store.channels.end()) return std::nullopt;
    const std::string title = store.channel_title(found->second);
    if (dialog.category) return DeleteWording{std::string(i18n::tr("Delete Category")), title};
    return DeleteWording{std::string(i18n::tr("Delete Channel")), "#" + title};
}

}  // namespace kestrava::nav
