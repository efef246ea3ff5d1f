#pragma once
// The boost page's dialogs: which one is open, what each shows and what its
// buttons hand back to the page.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "discord/model/id.hpp"
#include "pages/boost_model.hpp"

namespace kestrava::pages::boosts {

namespace dialog {
struct LevelPerks {
    std::size_t index = 0;
    friend bool operator==(const LevelPerks&, const LevelPerks&) = default;
};
struct PerkDetails {
    std::string sku{};
    friend bool operator==(const PerkDetails&, const PerkDetails&) = default;
};
struct BadgePacks {
    friend bool operator==(const BadgePacks&, const BadgePacks&) = default;
};
struct ConfirmDisable {
    std::string sku{};
    friend bool operator==(const ConfirmDisable&, const ConfirmDisable&) = default;
};
struct PerkEnabled {
    std::string sku{};
    friend bool operator==(const PerkEnabled&, const PerkEnabled&) = default;
};
struct NotEnoughBoosts {
    std::string sku{};
    friend bool operator==(const NotEnoughBoosts&, const NotEnoughBoosts&) = default;
};
struct ApplyBoost {
    friend bool operator==(const ApplyBoost&, const ApplyBoost&) = default;
};
}  // namespace dialog
using BoostDialog = std::variant<dialog::LevelPerks, dialog::PerkDetails, dialog::BadgePacks, dialog::ConfirmDisable,
                                 dialog::PerkEnabled, dialog::NotEnoughBoosts, dialog::ApplyBoost>;

// The open dialog with the server and channel of the page it was opened on.
struct OpenBoostDialog {
    discord::model::Id guild{};
    std::optional<discord::model::Id> channel{};
    BoostDialog dialog{};
};

namespace outcome {
struct OpenDialog {
    BoostDialog dialog;
};
struct Enable {
    std::string sku;
};
struct AskDisable {
    std::string sku;
};
struct Disable {
    std::string sku;
};
struct Configure {
    std::string sku;
};
struct BoostServer {};
struct ApplySlot {
    std::string slot;
};
struct OpenCheckout {};
}  // namespace outcome
using BoostDialogAction = std::variant<outcome::OpenDialog, outcome::Enable, outcome::AskDisable, outcome::Disable,
                                       outcome::Configure, outcome::BoostServer, outcome::ApplySlot, outcome::OpenCheckout>;

// What the page shows of the server in its dialogs.
struct BoostGuildSummary {
    std::string name{};
    std::uint32_t available = 0;
    bool can_manage = false;
    bool has_override = false;
    bool has_guild_tags = false;
    int level = 0;
};

// A button of a text dialog; its label is a catalogue key.
struct ModalButton {
    std::string label{};
    std::uint8_t style = 0;  // 0 primary, 1 secondary, 2 danger
    bool enabled = true;
};

// A text dialog: its id, heading, paragraphs (shown through the catalogue),
// buttons and the outcome of each (none closes it).
struct TextDialog {
    std::string id{};
    std::string heading{};
    std::vector<std::string> paragraphs{};
    std::vector<ModalButton> buttons{};
    std::vector<std::optional<BoostDialogAction>> outcomes{};
};

// The state of the account's Boost slots for the apply dialog.
struct SlotsState {
    enum class Kind : std::uint8_t { loading, failed, loaded } kind = Kind::loading;
    std::string error{};
    std::vector<std::string> free_slots{};
};

TextDialog confirm_disable_dialog(const BoostPageModel& model, std::string_view sku, bool toggle_pending);
TextDialog perk_enabled_dialog(const BoostPageModel& model, std::string_view sku);
TextDialog not_enough_dialog(const BoostPageModel& model, const BoostGuildSummary& summary, std::string_view sku);
TextDialog apply_dialog(const BoostGuildSummary& summary, const SlotsState& slots, bool apply_in_flight);

// What the level dialog shows.
struct LevelIcon {
    std::string_view icon;
    std::string_view text;  // a catalogue key
};
struct LevelDialogContent {
    std::string title{};
    std::uint32_t cost = 0;
    std::optional<PerkState> state{};
    std::optional<std::string> missing_dependency{};
    std::optional<std::string> enable_sku{};
    std::vector<LevelIcon> lines{};
};
LevelDialogContent level_dialog_content(const BoostPageModel& model, const BoostGuildSummary& summary, std::size_t index);

// What the perk dialog shows.
struct PerkDialogContent {
    const Perk* perk = nullptr;
    PerkState state{};
    std::optional<std::string> missing_dependency{};
    bool show_controls = false;
    bool is_badge_pack = false;
    bool configurable = true;
};
// None for a SKU the catalogue lacks (the dialog closes).
std::optional<PerkDialogContent> perk_dialog_content(const BoostPageModel& model, const BoostGuildSummary& summary,
                                                     std::string_view sku);
// What the perk dialog's Configure opens: the Server Tag for a badge pack.
std::string configure_sku(const Perk& perk);
// The first badge-pack row's packs.
std::vector<Perk> dialog_packs(const BoostPageModel& model);

}  // namespace kestrava::pages::boosts
