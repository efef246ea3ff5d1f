#include "solvane/src/host.hpp"

#include <spdlog/spdlog.h>

#include <system_error>
#include <type_traits>
#include <utility>

#include "solvane/src/plugins/builtin.hpp"
#include "util/file_io.hpp"
#include "util/log.hpp"

namespace solvane {

namespace {

const std::shared_ptr<spdlog::logger>& host_log() {
    static const auto logger = util::log::logger("solvane");
    return logger;
}

// Runs one operation of a plugin; a failure switches the plugin off with its
// error text and one log line, and gives none.
template <class F>
auto isolated(Entry& entry, F&& call, bool& failed) {
    using R = std::invoke_result_t<F>;
    try {
        if constexpr (std::is_void_v<R>) {
            call();
            return true;
        } else {
            return std::optional<R>(call());
        }
    } catch (...) {
        host_log()->error("Solvane plugin {} panicked and was disabled", entry.info.name);
        entry.enabled = false;
        entry.error = std::string(kCrashedText);
        failed = true;
        if constexpr (std::is_void_v<R>)
            return false;
        else
            return std::optional<R>();
    }
}

std::filesystem::path bad_copy_path(const std::filesystem::path& path) {
    auto bad = path;
    bad += ".bad";
    return bad;
}

}  // namespace

template <class F>
auto Solvane::call(Entry& entry, F&& operation) {
    const Context context{.me = me, .entry = entry};
    bool failed = false;
    auto result = isolated(entry, [&] { return operation(context); }, failed);
    if (failed) crashed_.push_back(static_cast<std::size_t>(&entry - entries_.data()));
    return result;
}

template <class F>
bool Solvane::all_allow(F&& operation) {
    for (auto& entry : entries_) {
        if (!entry.enabled) continue;
        // A plugin that fails counts as allowing.
        if (call(entry, operation) == std::optional<bool>(false)) return false;
    }
    return true;
}

Solvane Solvane::load(std::optional<std::filesystem::path> config_path) {
    ConfigFile config;
    bool unusable = false;
    if (config_path) {
        if (auto text = util::read_file(*config_path)) {
            if (auto read = read_config(*text))
                config = std::move(*read);
            else
                unusable = true;
        }
    }
    auto host = build(plugins::builtin(), config, std::move(config_path));
    host.unusable_file_ = unusable;
    return host;
}

Solvane Solvane::build(std::vector<std::unique_ptr<Plugin>> plugins, const ConfigFile& config,
                       std::optional<std::filesystem::path> config_path) {
    Solvane host;
    host.entries_.reserve(plugins.size());
    for (auto& plugin : plugins) {
        Entry entry{.settings = {}, .error = {}, .info = plugin->info(), .plugin = nullptr, .enabled = false};
        entry.settings.schema = plugin->settings();
        if (const auto record = config.plugins.find(entry.info.name); record != config.plugins.end()) {
            entry.enabled = record->second.enabled;
            entry.settings.values = record->second.settings;
        } else {
            entry.enabled = entry.info.enabled_by_default;
        }
        entry.plugin = std::move(plugin);
        host.entries_.push_back(std::move(entry));
    }
    host.theme = config.theme;
    host.config_path_ = std::move(config_path);
    for (auto& entry : host.entries_)
        if (entry.enabled) host.call(entry, [&](const Context& c) { entry.plugin->start(c); });
    return host;
}

ConfigFile Solvane::config() const {
    ConfigFile config;
    for (const auto& entry : entries_)
        config.plugins.insert_or_assign(std::string(entry.info.name),
                                        PluginConfig{.enabled = entry.enabled, .settings = entry.settings.values});
    config.theme = theme;
    return config;
}

void Solvane::save() const {
    if (auto job = save_job()) job();
}

std::function<void()> Solvane::save_job() const {
    if (!config_path_) return {};
    // A file that could not be read is kept once beside the new one.
    const bool keep_bad_file = std::exchange(unusable_file_, false);
    return [path = *config_path_, text = config_text(config()), keep_bad_file] {
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        if (keep_bad_file)
            std::filesystem::copy_file(path, bad_copy_path(path), std::filesystem::copy_options::overwrite_existing,
                                       ignored);
        if (auto written = util::write_file_atomically(path, text); !written)
            host_log()->error("couldn't save Solvane config: {}", written.error().message());
    };
}

void Solvane::set_enabled(std::size_t index, bool enabled) {
    if (index >= entries_.size()) return;
    auto& entry = entries_[index];
    if (entry.enabled == enabled) return;
    entry.enabled = enabled;
    if (enabled) {
        entry.error.reset();
        call(entry, [&](const Context& c) { entry.plugin->start(c); });
    } else {
        call(entry, [&](const Context& c) { entry.plugin->stop(c); });
    }
    save();
}

bool Solvane::before_send(discord::model::MessageSend& message) {
    return all_allow([&](const Context& c) { return c.entry.plugin->before_send(c, message); });
}

bool Solvane::before_edit(Id channel, std::string& text) {
    return all_allow([&](const Context& c) { return c.entry.plugin->before_edit(c, channel, text); });
}

bool Solvane::typing(Id channel) {
    return all_allow([&](const Context& c) { return c.entry.plugin->typing(c, channel); });
}

bool Solvane::reply_mention(Id channel, Id author) {
    return all_allow([&](const Context& c) { return c.entry.plugin->reply_mention(c, channel, author); });
}

void Solvane::message_create(discord::model::Message& message) {
    for (auto& entry : entries_)
        if (entry.enabled) call(entry, [&](const Context& c) { entry.plugin->message_create(c, message); });
}

void Solvane::message_update(const discord::model::Message& before, discord::model::Message& after) {
    for (auto& entry : entries_)
        if (entry.enabled) call(entry, [&](const Context& c) { entry.plugin->message_update(c, before, after); });
}

bool Solvane::message_delete(discord::model::Message& message) {
    bool keep = false;
    for (auto& entry : entries_) {
        if (!entry.enabled) continue;
        if (call(entry, [&](const Context& c) { return entry.plugin->message_delete(c, message); }) ==
            std::optional<bool>(true))
            keep = true;
    }
    return keep;
}

std::vector<std::pair<std::size_t, MessageAction>> Solvane::message_actions(const discord::model::Message& message) {
    std::vector<std::pair<std::size_t, MessageAction>> actions;
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        auto& entry = entries_[index];
        if (!entry.enabled) continue;
        // A failure here only drops this plugin's actions for the message.
        try {
            const Context context{.me = me, .entry = entry};
            for (auto& action : entry.plugin->message_actions(context, message))
                actions.emplace_back(index, std::move(action));
        } catch (...) {
        }
    }
    return actions;
}

std::optional<ActionResult> Solvane::run_message_action(std::size_t index, std::string_view id,
                                                        discord::model::Message& message) {
    if (index >= entries_.size() || !entries_[index].enabled) return std::nullopt;
    auto& entry = entries_[index];
    auto result = call(entry, [&](const Context& c) { return entry.plugin->run_message_action(c, id, message); });
    return result ? std::move(*result) : std::nullopt;
}

const Entry* Solvane::enabled_entry(std::string_view name) const {
    for (const auto& entry : entries_)
        if (entry.enabled && entry.info.name == name) return &entry;
    return nullptr;
}

}  // namespace solvane
