/*
 * Turns the dialog's state into commands: a chosen template with the typed name and icon becomes a
 * create, a typed invite becomes a join. Nothing is sent here; the command is returned and the
 * state marked busy. An icon takes separate steps, because the chooser may answer on another
 * thread: pick_icon sets up a shared, locked slot, take_chosen_icon empties it, and load_icon
 * reads the file into the state. Template indexes refer to the order of one static table, which
 * both the labels and the creation bodies come from.
 */
#include "overlays/add_server.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>
#include <vector>

#include <boost/json/array.hpp>

#include "discord/http/calls.hpp"
#include "discord/http/server_base.hpp"
#include "i18n/i18n.hpp"
#include "ui/upload_image.hpp"
#include "util/utf8.hpp"

namespace kestrava::overlays {

namespace json = boost::json;

namespace {

struct ChannelRow {
    // Unique only within its template; it lets parent_id and system_channel_id point at a channel
    // inside the same body.
    std::string_view id;
    std::string_view name;
    int type;  // 4 category, 0 text, 2 voice
};

struct TemplateRow {
    ServerTemplate shown;
    std::vector<ChannelRow> channels;  // each category followed by its channels
    // Must be the id of a text channel in `channels`; Study Group uses "11", its "general", and
    // not the first text channel "01".
    std::optional<std::string_view> system_channel;
    std::string_view code;
};

// The table is built on the first call and then shared; initialization of a local static is
// thread-safe. Row order is the template index, so moving a row changes what an index held in a
// state means.
const std::array<TemplateRow, kServerTemplates>& templates() {
    static const std::array<TemplateRow, kServerTemplates> rows = {{
        {{i18n::marked("Create My Own"), "create"}, {}, std::nullopt, "2TffvPucqHkN"},
        {{i18n::marked("Gaming"), "gaming"},
         {{"00", "Text Channels", 4}, {"01", "general", 0}, {"02", "clips-and-highlights", 0},
          {"10", "Voice Channels", 4}, {"11", "Lobby", 2}, {"12", "Gaming", 2}},
         "01", "hvtBQMfw6uSJ"},
        {{i18n::marked("Friends"), "friends"},
         {{"00", "Text Channels", 4}, {"01", "general", 0}, {"02", "games", 0}, {"03", "music", 0},
          {"10", "Voice Channels", 4}, {"11", "Lounge", 2}, {"12", "Stream Room", 2}},
         "01", "hgM48av5Q69A"},
        {{i18n::marked("Study Group"), "study"},
         {{"00", "Information", 4}, {"01", "welcome-and-rules", 0}, {"02", "notes-resources", 0},
          {"10", "Text Channels", 4}, {"11", "general", 0}, {"12", "homework-help", 0}, {"13", "session-planning", 0},
          {"14", "off-topic", 0}, {"20", "Voice Channels", 4}, {"21", "Lounge", 2}, {"22", "Study Room 1", 2},
          {"23", "Study Room 2", 2}},
         "11", "FbwUwRp4j8Es"},
        {{i18n::marked("School Club"), "school"},
         {{"00", "Information", 4}, {"01", "welcome-and-rules", 0}, {"02", "announcements", 0}, {"03", "resources", 0},
          {"10", "Text Channels", 4}, {"11", "general", 0}, {"12", "meeting-plans", 0}, {"13", "off-topic", 0},
          {"20", "Voice Channels", 4}, {"21", "Lounge", 2}, {"22", "Meeting Room 1", 2}, {"23", "Meeting Room 2", 2}},
         "11", "Ctg7PUHcQmZu"},
        {{i18n::marked("Local Community"), "local"},
         {{"00", "Information", 4}, {"01", "welcome-and-rules", 0}, {"02", "announcements", 0}, {"03", "resources", 0},
          {"10", "Text Channels", 4}, {"11", "general", 0}, {"12", "meeting-plans", 0}, {"13", "off-topic", 0},
          {"20", "Voice Channels", 4}, {"21", "Lounge", 2}, {"22", "Meeting Room", 2}},
         "11", "64UDvRNCC52Y"},
        {{i18n::marked("Artists & Creators"), "creators"},
         {{"00", "Information", 4}, {"01", "welcome-and-rules", 0}, {"02", "announcements", 0},
          {"10", "Text Channels", 4}, {"11", "general", 0}, {"12", "events", 0}, {"13", "ideas-and-feedback", 0},
          {"20", "Voice Channels", 4}, {"21", "Lounge", 2}, {"22", "Community Hangout", 2}, {"23", "Stream Room", 2}},
         "11", "6exdzMgjZgah"},
    }};
    return rows;
}

// Role ids start again at "00", as the channel ids do; the two lists are separate members of the
// body.
json::array school_roles() {
    json::object everyone;
    everyone["id"] = "00";
    everyone["name"] = "@everyone";
    everyone["permissions"] = "1720707884502593";
    json::object officers;
    officers["id"] = "01";
    officers["name"] = "officers (example)";
    officers["mentionable"] = true;
    officers["hoist"] = true;
    officers["permissions"] = "1720709360909911";
    officers["color"] = 3066993;
    return {everyone, officers};
}

}  // namespace

// An index past the last template throws std::out_of_range here, while template_body falls back to
// the last row.
ServerTemplate server_template(std::size_t index) { return templates().at(index).shown; }

json::object template_body(std::size_t index) {
    const TemplateRow& row = templates().at(std::min(index, kServerTemplates - 1));
    json::array channels;
    // The category last seen becomes the parent of the channels after it. In Gaming, "00" is the
    // parent of "01" and "02", then "10" of "11" and "12". Reordering rows therefore moves
    // channels between categories; one listed before any category gets a null parent.
    std::optional<std::string_view> category;
    for (const auto& channel : row.channels) {
        json::object out;
        out["id"] = channel.id;
        if (channel.type == 4) {
            category = channel.id;
            out["parent_id"] = nullptr;
        } else {
            out["parent_id"] = category ? json::value(*category) : json::value(nullptr);
        }
        out["name"] = channel.name;
        out["type"] = channel.type;
        channels.push_back(std::move(out));
    }
    // A Boost.JSON object keeps insertion order, so the order of these assignments is the order of
    // the keys sent.
    json::object body;
    body["channels"] = std::move(channels);
    body["system_channel_id"] = row.system_channel ? json::value(*row.system_channel) : json::value(nullptr);
    // Only this template sends `roles`; for the others the key is absent, not null.
    if (row.shown.key == "school") body["roles"] = school_roles();
    body["guild_template_code"] = row.code;
    return body;
}

// The start screen follows the window with 40 points to spare: a height of 500 gives 460, 700
// gives the limit of 564. The other screens have fixed heights plus extra_height, and an error
// line adds 24 on the two screens with a text field.
float dialog_height(const AddServerState& state, float screen_height) {
    const float error = state.error ? 24.0f : 0.0f;
    switch (state.step) {
        case AddServerStep::start: return std::clamp(screen_height - 40.0f, 300.0f, 564.0f);
        case AddServerStep::intent: return 376.0f + state.extra_height;
        case AddServerStep::customize: return 422.0f + error + state.extra_height;
        case AddServerStep::join: return 365.0f + error + state.extra_height;
    }
    return 300.0f;
}

void prefill_name(AddServerState& state, std::optional<std::string_view> own_name) {
    // The flag stays set, so a name the user clears is not filled in again. Without an own name
    // nothing is marked, and a later call can still fill it.
    if (state.step != AddServerStep::customize || state.name_prefilled || !own_name) return;
    state.name = i18n::tr_args("{name}'s server", {{"name", std::string(*own_name)}});
    state.name_prefilled = true;
}

backend::Command create_command(AddServerState& state) {
    json::object body = template_body(state.template_index);
    body["name"] = util::trim_white_space(state.name);
    // The icon is copied into the body and stays in the state, so its preview remains and another
    // attempt can send it again.
    body["icon"] = state.icon ? json::value(state.icon->data_url) : json::value(nullptr);
    state.busy = true;
    state.error.reset();
    return {backend::Command::AddServer{{backend::AddServerRequest::Create{json::value(std::move(body))}}, std::nullopt}};
}

void pick_icon(AddServerState& state, const IconChooser& chooser) {
    // A new slot for each pick: a late answer from an earlier chooser goes to the old slot, which
    // the state no longer reads.
    auto choice = std::make_shared<IconChoice>();
    state.icon_choice = choice;
    // A dialog closed meanwhile drops its end; the answer then lands nowhere.
    chooser([choice](std::filesystem::path path) {
        const std::lock_guard lock(choice->mutex);
        choice->path = std::move(path);
    });
}

std::optional<std::filesystem::path> take_chosen_icon(AddServerState& state) {
    if (!state.icon_choice) return std::nullopt;
    const std::lock_guard lock(state.icon_choice->mutex);
    // The exchange empties the slot under the lock, so one answer is returned once and the next
    // call yields nothing.
    return std::exchange(state.icon_choice->path, std::nullopt);
}

// Returns nothing on success and the error text on failure, so a filled result means the icon was
// not replaced.
std::optional<std::string> load_icon(AddServerState& state, const std::filesystem::path& path) {
    // Counts up across all dialogs of the process, so no two icons share a URI and a preview can
    // tell a new file from the one before.
    static std::atomic<std::uint64_t> next_icon{1};
    auto image = ui::load_image_data_url(path, 1024, 8'388'608);
    if (!image) return std::move(image.error());
    state.icon = AddServerIcon{
        .data_url = std::move(image->data_url),
        .uri = "bytes://add-server-icon-" + std::to_string(next_icon.fetch_add(1)),
        .bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(image->bytes))};
    return std::nullopt;
}

std::string example_invite_link(bool demo) {
    // The service's short-link host for invites, as its invite links begin.
    constexpr std::string_view kServiceInvites = "https://discord.gg/";
    if (demo) return std::string(kServiceInvites) + std::string(kExampleInviteCode);
    return discord::server::base() + "/invite/" + std::string(kExampleInviteCode);
}

std::optional<backend::Command> join_command(AddServerState& state, std::optional<std::string> session_id) {
    auto code = discord::http::invite_code(state.invite);
    if (!code) {
        // An English key, not yet translated. On this path `busy` is left as it was, since no
        // command goes out.
        state.error = "The invite is invalid or has expired.";
        return std::nullopt;
    }
    state.busy = true;
    state.error.reset();
    // The code is moved out, but the typed invite stays in the state, so the field keeps its text
    // if the join fails.
    return backend::Command{backend::Command::AddServer{
        {backend::AddServerRequest::Join{std::move(*code), std::string(util::trim_white_space(state.invite)),
                                         std::move(session_id)}},
        std::nullopt}};
}

}  // namespace kestrava::overlays
