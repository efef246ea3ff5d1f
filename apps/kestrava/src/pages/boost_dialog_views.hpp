#pragma once
// The boost page's dialogs drawn in the shell's modal frame: a level, a
// perk, the badge packs, and the short text dialogs.

#include <optional>
#include <string>

#include <imgui/imgui.h>

#include "discord/model/user.hpp"
#include "pages/boost_dialogs.hpp"
#include "style/theme.hpp"

namespace kestrava::pages::boosts {

struct DialogOutcome {
    bool close = false;
    std::optional<BoostDialogAction> action{};
};

struct DialogInputs {
    const style::Theme& theme;
    const BoostPageModel& model;
    const BoostGuildSummary& summary;
    const SlotsState& slots;
    bool toggle_pending = false;
    bool apply_in_flight = false;
    const discord::model::User* me = nullptr;
    std::string my_name{};
    std::string server_tag{};
    ImVec2 screen{1280, 800};
};

// One frame of the open dialog.
DialogOutcome draw_boost_dialog(const BoostDialog& dialog, const DialogInputs& in);

// The chosen button of a text dialog and whether it closes it.
DialogOutcome text_dialog_outcome(const TextDialog& dialog, std::optional<std::size_t> chosen, bool close);

// The perk dialog's size for the screen.
ImVec2 perk_dialog_size(ImVec2 screen);

}  // namespace kestrava::pages::boosts
