#pragma once
// The "Get Started" checklist a new forum shows its moderators: five steps
// (permissions that let everyone post, guidelines, tags, a default reaction,
// a first post), which roles may post, and its drawing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "discord/model/channel.hpp"
#include "discord/model/guild.hpp"
#include "pages/forum_state.hpp"

namespace kestrava {
struct Store;
}
namespace kestrava::style {
struct Theme;
}

namespace kestrava::forum {

inline constexpr std::uint64_t kViewChannel = 0x400;
inline constexpr std::uint64_t kSendMessagesBit = 0x800;
inline constexpr std::int64_t kChecklistDays = 1'296'000'000;  // 15 days in milliseconds

bool role_denies_view(const discord::model::Channel& forum, Id id);
bool role_can_post(const discord::model::Role& role, const discord::model::Channel& forum, std::uint64_t everyone,
                   std::uint64_t mask);
std::vector<const discord::model::Role*> posting_roles(std::span<const discord::model::Role> roles,
                                                       const discord::model::Channel& forum, Id server,
                                                       std::uint64_t everyone, std::uint64_t mask);

// The five items, or none when the checklist is not shown for this forum.
struct ChecklistSource {
    const Store& store;
    const discord::model::Channel& forum;
    std::span<const std::string> hidden;  // "forum_setup_hidden"
    std::int64_t now_ms = 0;
    bool has_any_post = false;
};
std::optional<std::vector<ChecklistItem>> setup_checklist_items(const ChecklistSource& source);

// What the drawing asked for.
struct ChecklistClicks {
    bool hide = false;
    std::optional<ChecklistAction> action{};
};
void setup_checklist(const style::Theme& theme, const std::vector<ChecklistItem>& items, bool collapsed,
                     bool& checklist_collapsed, ChecklistClicks& clicks, float width);

}  // namespace kestrava::forum
