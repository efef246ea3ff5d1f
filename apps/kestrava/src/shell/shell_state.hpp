#pragma once
// The shell's per-frame state: what the window keeps around the pages between
// frames (shortcuts, the tray's actions, the frame's repaint requests, the
// title badge, the frame check, memory housekeeping, the performance report,
// the placement).

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "persistence/window_state.hpp"
#include "shell/dock_badge.hpp"
#include "shell/frame_clock.hpp"
#include "shell/memory_housekeeping.hpp"
#include "shell/perf_report.hpp"
#include "shell/shell_actions.hpp"
#include "shell/shortcuts.hpp"
#include "shell/tray_icon.hpp"
#include "shell/tray_reset.hpp"
#include "shell/window_frame.hpp"

namespace kestrava::shell {

struct ShellState {
    // Global shortcuts taken before the frame, run in it; the overlay they open.
    std::vector<ShortcutAction> shortcut_actions;
    bool close_overlay = false;
    bool shortcuts_open = false;
    // Shared: the tray and the menus push codes from their own threads.
    std::shared_ptr<ShellActionQueue> actions = std::make_shared<ShellActionQueue>();
    // The tray icon that sends them (none without a session bus); after `actions`, so it ends first.
    std::unique_ptr<TrayIcon> tray;
    std::optional<std::size_t> tray_language;  // the language of its menu's labels
    TrayReset reset;
    // The preferences file is written 500 ms after the last change.
    PendingPrefsSave prefs_save;
    std::uint64_t frames = 0;
    // What the frame's steps asked of the frame they run in: another frame at
    // once, one after a delay, this pass laid out again (the reason is logged).
    bool frame_soon = false;
    std::optional<std::chrono::milliseconds> frame_after;
    std::optional<std::string> discard_reason;
    bool handle_taken = false;  // the first frame's set-up ran
    bool window_hidden = false;
    bool window_focused = false;  // as this frame found the window: shown and with keyboard focus
    // The window placement, kept current by the window; written on exit.
    std::optional<Placement> placement;
    DockBadgeKeeper badge;
    window_frame::CheckState frame_check;
    std::string frame_check_key;  // "{renderer}, OpenGL {version}"
    MemoryHousekeeping memory;
    std::vector<Instant> trim_frames;  // frames the scheduled trims need
    PerfReport perf;
};

}  // namespace kestrava::shell
