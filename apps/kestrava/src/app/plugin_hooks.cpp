#include "app/plugin_hooks.hpp"

#include <boost/json/value.hpp>

#include <string>
#include <utility>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "chat/message_names.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::app {

namespace {

std::optional<std::pair<Id, Id>> message_key(const boost::json::value& data) {
    const auto* object = data.if_object();
    if (!object) return std::nullopt;
    const auto* channel = object->if_contains("channel_id");
    const auto* id = object->if_contains("id");
    if (!channel || !id) return std::nullopt;
    auto channel_id = Id::from_value(*channel);
    auto message_id = Id::from_value(*id);
    if (!channel_id || !message_id) return std::nullopt;
    return std::pair(*channel_id, *message_id);
}

// Each stored message of the batch goes through the plugins like a single
// deletion: one they keep stays, the others leave the store.
void take_bulk_delete(App& app, const boost::json::value& data) {
    const auto* object = data.if_object();
    const auto* channel_value = object ? object->if_contains("channel_id") : nullptr;
    const auto channel = channel_value ? Id::from_value(*channel_value) : std::nullopt;
    const auto* ids = object ? object->if_contains("ids") : nullptr;
    if (!channel || !ids || !ids->is_array()) return;
    auto& store = app.store();
    for (const auto& value : ids->get_array()) {
        const auto id = Id::from_value(value);
        if (!id) continue;
        auto* stored = store.message(*channel, *id);
        if (stored && !app.plugins().message_delete(*stored)) store.remove_message(*channel, *id);
    }
}

}  // namespace

bool plugins_take_message_dispatch(App& app, std::string_view name, const boost::json::value& data) {
    if (name == "MESSAGE_DELETE_BULK") {
        take_bulk_delete(app, data);
        return true;
    }
    const bool update = name == "MESSAGE_UPDATE";
    if (!update && name != "MESSAGE_DELETE") return false;
    const auto key = message_key(data);
    if (!key) return false;
    auto& store = app.store();
    auto* stored = store.message(key->first, key->second);
    if (!stored) return false;
    if (!update) return app.plugins().message_delete(*stored);
    const discord::model::Message before = *stored;
    discord::model::Message after = *stored;
    after.apply_partial(data);
    app.plugins().message_update(before, after);
    if (auto* still = store.message(key->first, key->second)) *still = std::move(after);
    return true;
}

void run_plugin_message_action(App& app, Id channel, Id message, std::size_t plugin, std::string_view action) {
    auto* stored = app.store().message(channel, message);
    if (!stored) return;
    const auto result = app.plugins().run_message_action(plugin, action, *stored);
    if (!result) return;
    if (std::holds_alternative<solvane::RemoveMessage>(*result)) {
        app.store().remove_message(channel, message);
        return;
    }
    const auto& text = std::get<solvane::ActionText>(*result).text;
    if (text.starts_with("https://")) app.open_link(text);
}

void sync_plugin_views(App& app) {
    const auto& host = app.plugins();
    const auto on = [&](std::string_view plugin) { return host.enabled_entry(plugin) != nullptr; };
    const auto setting = [&](std::string_view plugin, std::string_view key) {
        const auto* entry = host.enabled_entry(plugin);
        return entry && entry->settings.on(key);
    };
    auto& nav = app.nav_panels().plugins;
    nav.read_all_button = on("ReadAllNotificationsButton");
    nav.member_count_tooltip = setting("MemberCount", "toolTip");
    nav.nsfw_tag = on("BetterNsfwTag");
    nav.platform_dots_in_dms = setting("PlatformIndicators", "list");
    nav.platform_dots_mobile_coloured = setting("PlatformIndicators", "colorMobileIndicator");
    nav.typing_dots = on("TypingIndicator");
    nav.typing_dots_when_muted = setting("TypingIndicator", "includeMutedChannels");
    nav.typing_dots_in_open_channel = setting("TypingIndicator", "includeCurrentChannel");
    auto& layout = app.shell_layout();
    const auto* timer = host.enabled_entry("CallTimer");
    layout.call_timer_plugin = timer != nullptr;
    layout.call_timer_words = timer && timer->settings.text("format") == "human";
    const auto* names = host.enabled_entry("ShowMeYourName");
    chat::set_names_mode(names ? std::optional(names->settings.text("mode")) : std::nullopt);
    chat::set_header_platform_icons(setting("PlatformIndicators", "messages")
                                        ? std::optional(setting("PlatformIndicators", "colorMobileIndicator"))
                                        : std::nullopt);
    auto& pages = app.guild_pages();
    pages.message_select_enabled = on("MessageSelect");
    pages.message_select_authors = setting("MessageSelect", "authors");
}

void plugins_step(App& app, const FrameSteps&) {
    const auto crashed = app.plugins().take_crashed();
    for (const auto index : crashed) {
        const auto entries = app.plugins().entries();
        if (index >= entries.size()) continue;
        app.push_toast(i18n::tr_args("The plugin {name} crashed and was switched off.",
                                     {{"name", std::string(entries[index].info.title)}}),
                       true);
    }
    if (!crashed.empty()) sync_plugin_views(app);
}

}  // namespace kestrava::app
