#pragma once
// The threads pop-up's drawing: the channel's threads, newest first, each a
// row to open it, and a button that starts a new thread.

#include <optional>
#include <span>

#include <imgui/imgui.h>

#include "hosts/threads_mentions.hpp"
#include "style/theme.hpp"
#include "ui/buttons.hpp"
#include "ui/palette.hpp"

namespace kestrava::hosts {

inline constexpr float kThreadsPopupWidth = 440.0f;

struct ThreadsPopupOutput {
    std::optional<discord::model::Id> chosen;
    bool create = false;
    ImVec4 rect{};  // min x, min y, max x, max y
};

// A thread row's height at the interface density: 44, compact 38, spacious 50.
float thread_row_height(ui::Density density);

// The pop-up with its top-right corner at `corner`.
ThreadsPopupOutput show_threads_popup(const style::Theme& theme, const ui::Palette& palette, ImVec2 corner,
                                      std::span<const ThreadRow> rows);

}  // namespace kestrava::hosts
