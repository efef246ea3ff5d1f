/*
 * Turns one counts answer into a row of tiles, a note and a web link. On the first frame of a
 * visit insights_page queues a request under a key made from the server id, then on each frame
 * reads whatever is stored under that key and stops early while there is nothing to draw. Work
 * that needs the Host is queued as actions on the view and not done while drawing.
 */
#include "server_settings/insights_page.hpp"

#include <algorithm>

#include <boost/json.hpp>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "connections/providers.hpp"
#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "ui/colors.hpp"
#include "ui/member_row_text.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "i18n/digit_groups.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

namespace {

std::string grouped_count(const json::value& counts, std::string_view key) {
    // Negative counts become 0 before the cast; -1 would otherwise turn into a huge unsigned
    // number.
    return i18n::digit_groups(static_cast<std::uint64_t>(std::max<std::int64_t>(fields::get_i64(counts, key), 0)));
}

// Either sign is enough: a true "partnered" field, or "PARTNERED" among the strings of the
// "features" array.
bool partnered(const json::value& counts) {
    if (fields::get_bool(counts, "partnered")) return true;
    const json::value* features = fields::find(counts, "features");
    return features && features->is_array() &&
           std::ranges::any_of(features->get_array(),
                               [](const json::value& f) { return f.is_string() && f.get_string() == "PARTNERED"; });
}

void insight_tile(const style::Theme& theme, const InsightTile& tile, float width) {
    ui::label(std::string(i18n::tr_runtime(tile.label)), ui::family_font("bold", 12), theme.header_secondary);
    space(6);
    ui::label(tile.value.empty() ? std::string(" ") : tile.value, ui::family_font("bold", 20), theme.header_primary);
    // Zero-height item that makes the tile's group as wide as its column even when both texts are
    // narrower.
    ImGui::Dummy({width, 0});
}

// Four equal columns, each a framed tile (margin 14, radius 8).
void tile_row(const style::Theme& theme, const std::array<InsightTile, 4>& tiles, float width) {
    constexpr float kGap = 12, kMargin = 14;
    // Three gaps separate four columns: a width of 636 leaves (636 - 36) / 4 = 150 for each.
    const float column = (width - 3 * kGap) / 4;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    auto& list = *ImGui::GetWindowDrawList();
    // The frames need the height of the tallest tile, known only after the texts are laid out.
    // Texts therefore go to channel 1 and frames afterwards to channel 0, which the merge places
    // underneath.
    list.ChannelsSplit(2);
    float bottom = top.y;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const float x = top.x + static_cast<float>(i) * (column + kGap);
        ImGui::SetCursorScreenPos({x + kMargin, top.y + kMargin});
        list.ChannelsSetCurrent(1);
        ImGui::BeginGroup();
        insight_tile(theme, tiles[i], column - 2 * kMargin);
        ImGui::EndGroup();
        bottom = std::max(bottom, ImGui::GetItemRectMax().y + kMargin);
    }
    list.ChannelsSetCurrent(0);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const float x = top.x + static_cast<float>(i) * (column + kGap);
        list.AddRectFilled({x, top.y}, {x + column, bottom}, ui::imgui(theme.bg_secondary), 8);
    }
    list.ChannelsMerge();
    // Moves the cursor below the frames, as it was last left inside the fourth tile.
    ImGui::SetCursorScreenPos({top.x, bottom});
    ImGui::Dummy({width, 0});
}

}  // namespace

std::array<InsightTile, 4> insights_tiles(const json::value& counts, Id guild) {
    // The id's bits above the low 22 count milliseconds from 1420070400000 in Unix time: an id of
    // 4194304 (1 << 22) gives 1420070400001.
    const std::int64_t created_ms = static_cast<std::int64_t>((guild.value >> 22) + 1420070400000ull);
    return {{
        {i18n::marked("MEMBERS"), grouped_count(counts, "approximate_member_count")},
        {i18n::marked("ONLINE"), grouped_count(counts, "approximate_presence_count")},
        {i18n::marked("BOOSTS"),
         i18n::tr_args("{boosts} (Level {level})", {{"boosts", grouped_count(counts, "premium_subscription_count")},
                                                   {"level", std::to_string(fields::get_i64(counts, "premium_tier"))}})},
        {i18n::marked("CREATED"), ui::short_date(created_ms).value_or("")},
    }};
}

std::string_view insights_note_text(const json::value& counts) {
    return partnered(counts) ? i18n::marked("Growth, engagement and audience charts come from Discord's analytics, which "
                                            "Kestrava doesn't show yet. Partner program stats are there too.")
                             : i18n::marked("Growth, engagement and audience charts come from Discord's analytics, which "
                                            "Kestrava doesn't show yet.");
}

// Must be called on every frame the page is drawn, because each call records the current frame. At
// frame 100 a mark of 99 means still shown, 90 means shown again; a second call within frame 100
// gives false. The mark lives in the current window's storage.
bool page_just_shown(std::string_view name, Id guild) {
    const std::string mark = std::string(name) + ":" + guild.to_string();
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID id = ImHashStr(mark.c_str());
    const int frame = ImGui::GetFrameCount();
    // The default is -2 because -1 would look like "the previous frame" at frame 0.
    const int last = storage.GetInt(id, -2);
    storage.SetInt(id, frame);
    return last != frame - 1 && last != frame;
}

namespace {

// The program has no insights screen of its own: the server opens on the service's site.
void open_on_web(Host& host, Id guild) {
    host.open_url(std::string(discord::model::origins::web) + "/channels/" + guild.to_string());
    host.push_toast(i18n::tr_args("Opened this server on {host}: Kestrava doesn't have that screen yet.",
                                  {{"host", ui::settings::web_domain()}}),
                    false);
}

void insights_link(const PageView& view, Id guild) {
    const auto label = ui::settings::button_shown_text(
        i18n::tr_args("Open full Insights on {host}", {{"host", ui::settings::web_domain()}}));
    if (ui::settings::button(view.theme, label, ui::settings::SettingsButtonKind::primary).clicked)
        view.actions.push_back(act::Call{[guild](Host& host) { open_on_web(host, guild); }});
}

}  // namespace

void insights_page(const PageView& view) {
    page_title(view.theme, i18n::marked("Server Insights"));
    const Id guild = view.draft.target_id;
    const std::string key = "ss:insights:" + guild.to_string();
    const std::string path = "/guilds/" + guild.to_string() + "?with_counts=true";
    // Stored counts from an earlier visit do not stop this request, so each visit asks again.
    if (page_just_shown("insights", guild))
        view.actions.push_back(act::Call{[key, path](Host& host) { host.start_request(key, backend::HttpMethod::get, path); }});
    const json::value* counts = loaded_or_status(view, key, path);
    if (!counts) return;
    // The tiles take the page width, or less when the window has less room left.
    tile_row(view.theme, insights_tiles(*counts, guild), std::min(view.width, ImGui::GetContentRegionAvail().x));
    space(20);
    section_note(view.theme, insights_note_text(*counts));
    space(16);
    insights_link(view, guild);
}

}  // namespace kestrava::server_settings
