#pragma once
// The plugin host: the built-in plugins in their fixed order, their settings
// and enabled states, and the hooks through which the application reaches
// them. Lives on the interface thread for the whole run; no locks.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "solvane/src/config.hpp"
#include "solvane/src/plugin.hpp"
#include "solvane/src/text_keys.hpp"

namespace solvane {

// The error text of a plugin that crash isolation switched off.
inline constexpr std::string_view kCrashedText = i18n::marked("This plugin crashed and was disabled.");

class Solvane {
public:
    // The built-in plugins with the configuration of `config_path`
    // (defaults without a path or a usable file), enabled ones started. Writes nothing.
    static Solvane load(std::optional<std::filesystem::path> config_path);
    // The same over the given plugins and configuration.
    static Solvane build(std::vector<std::unique_ptr<Plugin>> plugins, const ConfigFile& config,
                         std::optional<std::filesystem::path> config_path);

    Solvane() = default;
    Solvane(Solvane&&) noexcept = default;
    Solvane& operator=(Solvane&&) noexcept = default;

    // Writes solvane.json; does nothing without a path; failures are logged.
    void save() const;
    // The same write with the content as it is now, to run later on another
    // thread; empty without a path.
    std::function<void()> save_job() const;
    // Switches a plugin on (clearing its error, starting it) or off (stopping
    // it) and saves; an index out of range or the same state does nothing.
    void set_enabled(std::size_t index, bool enabled);

    // Each runs the enabled plugins in order: the refusing hooks stop at the
    // first false; a plugin that fails counts as true and is switched off.
    bool before_send(discord::model::MessageSend& message);
    bool before_edit(Id channel, std::string& text);
    bool typing(Id channel);
    bool reply_mention(Id channel, Id author);
    void message_create(discord::model::Message& message);
    void message_update(const discord::model::Message& before, discord::model::Message& after);
    // Asks every enabled plugin; true when one keeps the message.
    bool message_delete(discord::model::Message& message);
    // Every enabled plugin's actions with its index; a failure only drops that plugin's.
    std::vector<std::pair<std::size_t, MessageAction>> message_actions(const discord::model::Message& message);
    // None for an index out of range, a disabled plugin or a failure.
    std::optional<ActionResult> run_message_action(std::size_t index, std::string_view id,
                                                   discord::model::Message& message);

    // The first enabled entry of that name: how the interface reads the plugins
    // it draws.
    const Entry* enabled_entry(std::string_view name) const;

    // The plugins crash isolation switched off since the last call, by index.
    std::vector<std::size_t> take_crashed() { return std::exchange(crashed_, {}); }

    // The file's content as the host holds it.
    ConfigFile config() const;

    std::span<Entry> entries() { return entries_; }
    std::span<const Entry> entries() const { return entries_; }
    const std::optional<std::filesystem::path>& config_path() const { return config_path_; }

    std::optional<Id> me;  // the signed-in user; set after every READY
    ThemeConfig theme;  // the saved theme settings; save() after changing them

private:
    // One operation of a plugin under crash isolation, with a fresh context.
    template <class F>
    auto call(Entry& entry, F&& operation);
    // A refusing hook over the enabled plugins: false at the first refusal.
    template <class F>
    bool all_allow(F&& operation);

    std::vector<Entry> entries_;
    std::optional<std::filesystem::path> config_path_;
    std::vector<std::size_t> crashed_;
    // The file at the path could not be used: the first save keeps it as "<name>.bad".
    mutable bool unusable_file_ = false;
};

}  // namespace solvane
