// App's collapsed categories, per-server setting patches and the synced
// server folders and favourites.

#include <algorithm>
#include <string>

#include "app/app.hpp"

namespace kestrava {

namespace {
// Rounded up so that the repaint does not come before the deadline, and never negative: 10.2 ms
// left gives 11, a deadline already past gives 0.
std::chrono::milliseconds until(shell::Instant when, shell::Instant now) {
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(when - now), std::chrono::milliseconds(0));
}
}  // namespace

void App::set_category_collapsed(Id category, bool collapsed) {
    const auto now = options_.now();
    nav_panels_.collapsed_categories.set_collapsed(category, collapsed, now, options_.demo);
    note_collapsed_changed();
}

// Rebuilds the copy in nav_ from the full set, so it must run after each change to the collapsed
// categories.
void App::note_collapsed_changed() {
    upkeep_.mark_nav_changed(options_.now());
    const auto& collapsed = nav_panels_.collapsed_categories.all();
    nav_.collapsed.assign(collapsed.begin(), collapsed.end());
}

// Does nothing until the user's settings have arrived.
void App::show_synced_lists() {
    if (!user_settings_) return;
    store_.folders = user_settings_->folders;
    store_.favorites = user_settings_->favorites;
    store_.show_favorites = user_settings_->show_favorites;
    store_.note_change(Domain::settings);
}

void App::replace_folders(std::vector<discord::settings_proto::Folder> folders) {
    // Both copies change, or the next show_synced_lists would bring the old folders back. This one
    // is copied first because the next line moves the list away.
    if (user_settings_) user_settings_->folders = folders;
    store_.folders = std::move(folders);
    store_.note_change(Domain::settings);
}

void App::save_guild_setting(Id guild, boost::json::value patch) {
    boost::json::object patches;
    patches[std::to_string(guild.get())] = std::move(patch);
    // Shares the flush of the collapsed categories, which sends a command only if there is
    // something to save.
    flush_collapsed_categories(std::move(patches));
}

void App::flush_collapsed_categories(boost::json::object patches) {
    if (auto settings = nav_panels_.collapsed_categories.flush(std::move(patches), store_))
        send_command({backend::Command::SaveGuildSetting{.settings = std::move(*settings)}});
}

void App::sync_collapsed_categories(std::span<const boost::json::value> entries, bool full) {
    if (options_.demo) return;
    if (nav_panels_.collapsed_categories.sync(entries, full, store_)) note_collapsed_changed();
}

// Either flushes now or asks for a repaint at the deadline, so a pending change is saved even if
// the user does nothing more.
void App::flush_collapsed_when_due(FrameHost& host, shell::Instant now) {
    if (nav_panels_.collapsed_categories.flush_due(now)) flush_collapsed_categories({});
    else if (const auto deadline = nav_panels_.collapsed_categories.deadline()) host.request_repaint(until(*deadline, now));
}

}  // namespace kestrava
