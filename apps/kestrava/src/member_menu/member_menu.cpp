#include "member_menu/member_menu.hpp"

#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "profile_hosts/state.hpp"
#include "store/store.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/layers.hpp"
#include "ui/response.hpp"

namespace kestrava::member_menu {
namespace {

constexpr float kMemberMenuWidth = 188.0f;
constexpr const char* kMemberMenuName = "##member_menu";

const char* entry_label(Entry entry) {
    switch (entry) {
        case Entry::profile: return i18n::marked("Profile");
        case Entry::mention: return i18n::marked("Mention");
        case Entry::message: return i18n::marked("Message");
        case Entry::block: return i18n::marked("Block");
        case Entry::unblock: return i18n::marked("Unblock");
        case Entry::copy_id: return i18n::marked("Copy User ID");
    }
    return "";
}

bool is_blocked(const Store& store, Id user) {
    const auto relation = store.relationships.find(user);
    return relation != store.relationships.end() &&
           relation->second.type == discord::model::RelationshipType::blocked;
}

}  // namespace

std::vector<EntryRow> entries(const Store& store, const MemberMenu& menu) {
    const bool self = store.me && store.me->id == menu.user.id;
    std::vector<EntryRow> rows{{Entry::profile}, {Entry::mention}};
    if (!self) {
        rows.push_back({Entry::message});
        rows.push_back({is_blocked(store, menu.user.id) ? Entry::unblock : Entry::block, true});
    }
    rows.push_back({Entry::copy_id, true});
    return rows;
}

std::string with_mention(std::string text, Id user) {
    if (!text.empty() && text.back() != ' ') text += ' ';
    return text + "<@" + user.to_string() + "> ";
}

Outcome run(const MemberMenu& menu, const std::vector<EntryRow>& rows, const ui::Palette& palette,
            std::uint64_t frame, bool escape) {
    Outcome outcome;
    // Opened near an edge, it grows back into the screen (by last frame's size).
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const auto last = ui::previous_area_rect(kMemberMenuName);
    const float height = last ? last->w - last->y : 0.0f;
    const ImVec2 pivot{menu.at.x + kMemberMenuWidth > screen.x ? 1.0f : 0.0f, menu.at.y + height > screen.y ? 1.0f : 0.0f};
    const overlays::WindowRect rect = overlays::framed_window(
        kMemberMenuName, {.pos = menu.at, .pivot = pivot, .width = kMemberMenuWidth, .height = std::nullopt, .padding = {8, 8}},
        {.fill = ui::imgui(palette.bg_floating), .border = ui::imgui(palette.border), .rounding = 8.0f, .shadow_offset = 4.0f,
         .shadow_blur = 12.0f, .shadow_alpha = 100},
        [&] {
            for (const EntryRow& row : rows) {
                if (row.separator_before) {
                    const ImVec2 at = ImGui::GetCursorScreenPos();
                    ImGui::GetWindowDrawList()->AddLine({at.x + 4, at.y + 4}, {at.x + ui::available_width() - 4, at.y + 4},
                                                        ui::imgui(palette.border));
                    ImGui::Dummy({0, 9});
                }
                ImGui::PushID(static_cast<int>(row.entry));
                if (ui::menu_item(palette, std::nullopt, entry_label(row.entry), std::nullopt, false, true).clicked)
                    outcome.picked = row.entry;
                ImGui::PopID();
            }
        });
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    const bool outside = pressed && !rect.contains(ImGui::GetIO().MousePos) &&
                         profile_hosts::outside_press_counts(frame, menu.opened_frame);
    outcome.close = outcome.picked || escape || outside;
    return outcome;
}

}  // namespace kestrava::member_menu
