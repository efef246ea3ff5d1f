/*
 * Prepares the server dialogs' fields from stored records and turns the edited fields into JSON
 * request bodies. Channel settings are filled by channel_settings_for, compared with the store by
 * channel_settings_unchanged and sent through channel_settings_body. The server profile follows
 * the same path, except that its texts may arrive after the dialog opens, so its optional fields
 * stay empty until prefill_server_profile runs. Nothing here sends a request or changes the store;
 * the only object modified is the profile dialog being filled.
 */
#include "nav/server_dialogs.hpp"

#include <algorithm>
#include <iterator>

#include <boost/json/array.hpp>

#include "i18n/i18n.hpp"
#include "picker/text_rules.hpp"
#include "store/store.hpp"
#include "util/utf8.hpp"

namespace kestrava::nav {

namespace {

constexpr std::uint64_t kAdministrator = 0x8;
// Permission masks travel as decimal strings in overwrites, so this one is kept as text, unlike
// the administrator bit, which is tested as a number.
constexpr std::string_view kViewChannel = "1024";

}  // namespace

std::string normalised_channel_name(std::string_view typed, std::uint8_t type, bool category) {
    // Categories and voice channels keep their name as typed. Other names are lowercased and get
    // hyphens for spaces, so "My Room" becomes "my-room".
    if (category || type == kVoiceChannel) return std::string(typed);
    std::string name = ui::expression::lower_unicode(typed);
    // Replacing byte by byte is sound in UTF-8, because a space byte never occurs inside a
    // multi-byte character. Other white space is left as it is.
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
    // A category cannot sit inside another category, so a parent held by the dialog is left out
    // for one.
    if (dialog.parent && !dialog.category) body["parent_id"] = dialog.parent->to_string();
    if (dialog.is_private) {
        boost::json::array overwrites;
        // The everyone role has the server's id.
        overwrites.push_back(boost::json::object{
            {"id", dialog.guild.to_string()}, {"type", 0}, {"allow", "0"}, {"deny", kViewChannel}});
        // Denying the everyone role would also hide the channel from its creator, so the user gets
        // a member overwrite that allows viewing. Administrators bypass overwrites and need none.
        if (store.me && (store.guild_permissions(dialog.guild) & kAdministrator) == 0)
            overwrites.push_back(boost::json::object{
                {"id", store.me->id.to_string()}, {"type", 1}, {"allow", kViewChannel}, {"deny", "0"}});
        body["permission_overwrites"] = std::move(overwrites);
    }
    return body;
}

namespace {

// Channel type numbers for which channel_text_like answers true. That kind of answer, passed as
// `text_like`, decides whether a settings body carries the topic, slowmode and age restriction.
constexpr std::uint8_t kTextLike[] = {0, 1, 3, 5, 10, 11, 12, 19};

constexpr SlowmodeChoice kSlowmodes[] = {
    {i18n::marked("Off"), 0},     {i18n::marked("5s"), 5},      {i18n::marked("10s"), 10},
    {i18n::marked("15s"), 15},    {i18n::marked("30s"), 30},    {i18n::marked("1m"), 60},
    {i18n::marked("2m"), 120},    {i18n::marked("5m"), 300},    {i18n::marked("10m"), 600},
    {i18n::marked("15m"), 900},   {i18n::marked("30m"), 1800},  {i18n::marked("1h"), 3600},
    {i18n::marked("2h"), 7200},   {i18n::marked("6h"), 21600},
};

}  // namespace

ChannelSettingsDialog channel_settings_for(const Store& store, Id channel) {
    ChannelSettingsDialog dialog;
    dialog.channel = channel;
    const auto found = store.channels.find(channel);
    // An unknown channel yields a dialog with only its id set, so the other fields keep their
    // defaults.
    if (found == store.channels.end()) return dialog;
    const auto& record = found->second;
    dialog.name = record.name.value_or("");
    dialog.topic = record.topic.value_or("");
    dialog.slowmode = record.rate_limit_per_user;
    dialog.age_restricted = record.nsfw;
    return dialog;
}

bool channel_text_like(const Store& store, Id channel) {
    const auto found = store.channels.find(channel);
    if (found == store.channels.end()) return false;
    const auto type = static_cast<std::uint8_t>(found->second.type);
    return std::ranges::find(kTextLike, type) != std::end(kTextLike);
}

bool channel_settings_unchanged(const ChannelSettingsDialog& dialog, const Store& store) {
    const auto found = store.channels.find(dialog.channel);
    // A vanished channel or a pending dialog is reported as not unchanged, whatever its fields
    // hold.
    if (found == store.channels.end() || dialog.pending) return false;
    const auto& record = found->second;
    // A missing name or topic is read as empty text, just as channel_settings_for fills it. The
    // two must agree, or a freshly opened dialog would already look edited.
    return dialog.name == record.name.value_or("") && dialog.topic == record.topic.value_or("") &&
           dialog.slowmode == record.rate_limit_per_user && dialog.age_restricted == record.nsfw;
}

boost::json::object channel_settings_body(const ChannelSettingsDialog& dialog, bool text_like) {
    boost::json::object body{{"name", util::trim_white_space(dialog.name)}};
    if (text_like) {
        body["topic"] = util::trim_white_space(dialog.topic);
        body["rate_limit_per_user"] = dialog.slowmode;
        body["nsfw"] = dialog.age_restricted;
    }
    return body;
}

std::span<const SlowmodeChoice> slowmode_choices() { return kSlowmodes; }

void prefill_server_profile(ServerProfileDialog& dialog, const std::optional<ServerProfileTexts>& loaded) {
    // Filled pronouns mark the dialog as already prefilled, so a later load does not overwrite
    // what the user has typed. Both texts are set together for that reason.
    if (!loaded || dialog.pronouns) return;
    dialog.pronouns = loaded->pronouns;
    dialog.about_me = loaded->about_me;
}

bool server_profile_unchanged(const ServerProfileDialog& dialog, std::string_view nickname,
                              const std::optional<ServerProfileTexts>& loaded) {
    const ServerProfileTexts current = loaded.value_or(ServerProfileTexts{});
    // A text that was never filled counts as unchanged. Without a loaded profile, filled texts are
    // compared with empty ones.
    return dialog.nickname == nickname && (!dialog.pronouns || *dialog.pronouns == current.pronouns) &&
           (!dialog.about_me || *dialog.about_me == current.about_me);
}

boost::json::object server_profile_body(const ServerProfileDialog& dialog, bool can_change_nickname, bool premium,
                                        const ServerProfileTexts& current) {
    boost::json::object body;
    if (can_change_nickname) {
        const std::string_view nick = util::trim_white_space(dialog.nickname);
        // An empty or blank nickname is sent as null, which removes the nickname. The key is
        // present whenever the user may change it, even if the text is the same.
        if (nick.empty()) body["nick"] = nullptr;
        else body["nick"] = nick;
    }
    // Both texts must have been filled, so a profile that has not loaded cannot be overwritten
    // with blanks. Each is then sent only if it differs from `current`, and the body can end up
    // empty.
    if (premium && dialog.pronouns && dialog.about_me) {
        if (*dialog.pronouns != current.pronouns) body["pronouns"] = util::trim_white_space(*dialog.pronouns);
        if (*dialog.about_me != current.about_me) body["bio"] = util::trim_white_space(*dialog.about_me);
    }
    return body;
}

std::optional<DeleteWording> delete_wording(const DeleteChannelDialog& dialog, const Store& store) {
    const auto found = store.channels.find(dialog.channel);
    // A channel no longer in the store has no title to show, so the caller gets no wording.
    if (found == store.channels.end()) return std::nullopt;
    const std::string title = store.channel_title(found->second);
    if (dialog.category) return DeleteWording{std::string(i18n::tr("Delete Category")), title};
    return DeleteWording{std::string(i18n::tr("Delete Channel")), "#" + title};
}

}  // namespace kestrava::nav
