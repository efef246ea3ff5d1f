#pragma once
// What a forum or media channel's view keeps between frames, and what it
// computes for each frame: the posts loaded, the tag filter, the name search,
// the post being composed and the keys of the requests in flight.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "discord/model/id.hpp"
#include "discord/model/message.hpp"

namespace kestrava::forum {

using discord::model::Id;
using ForumClock = std::chrono::steady_clock;

// The channel types the client counts as threads (forum posts among them).
inline bool is_thread_type(std::uint8_t type) { return type == 10 || type == 11 || type == 12 || type == 19; }

// A pop-up's place and the toolkit pass it opened in.
struct PopupAnchor {
    float x = 0, y = 0;
    std::uint64_t opened_pass = 0;
};

struct ForumPostDraft {
    std::string content{};
    std::vector<Id> tags{};
};

struct ForumSearch {
    std::string query{};                      // trimmed
    std::optional<std::vector<Id>> results{};  // none while the answer is awaited
};

struct ForumState {
    std::optional<Id> channel_id{};  // the forum this state was built for
    std::optional<PopupAnchor> view_menu{}, tag_picker{};
    std::optional<double> checklist_done_at{};
    std::vector<Id> active_posts{}, archived_posts{};
    std::vector<Id> tag_filter{};
    std::string search_text{};  // the search and, while composing, the new post's title
    std::vector<std::string> stale_keys{};
    std::optional<std::string> load_error{};
    std::optional<std::string> active_error{};  // kept through a later archived page, until a reload
    std::optional<ForumPostDraft> draft{};
    std::optional<ForumSearch> search{};
    std::optional<std::string> search_key{}, archived_key{}, active_key{};
    std::optional<ForumClock::time_point> search_due{};
    std::unordered_map<Id, discord::model::Message> first_messages{};
    std::unordered_set<Id> known_posts{};
    std::uint32_t generation = 0;
    bool archived_has_more = false, archived_loaded = false, loading_more = false, active_loaded = false;
    bool by_creation = false, match_all = false;
    bool checklist_collapsed = false;
};

struct RoleChip {
    std::string name{};
    std::uint32_t colour = 0;  // 0xRRGGBB, 0: none
    bool operator==(const RoleChip&) const = default;
};

// 0 permissions, 1 guidelines, 2 tags, 3 default reaction, 255 first post.
enum class ChecklistAction : std::uint8_t { permissions = 0, guidelines = 1, tags = 2, reaction = 3, first_post = 255 };

struct ChecklistItem {
    std::vector<RoleChip> roles{};
    const char* title = "";     // English, translated when drawn
    const char* subtitle = "";
    bool done = false, warn = false;
    ChecklistAction action = ChecklistAction::first_post;
};

// Sort order, layout and tag matching as the forum is shown.
struct EffectiveView {
    bool by_creation = false;
    bool gallery = false;
    bool match_all = false;
    bool operator==(const EffectiveView&) const = default;
};

inline constexpr std::uint8_t kNoChecklistAction = 254;

// What the posts panel and its pop-ups asked for in a frame.
struct ForumRequests {
    bool submit_post = false, cancel_post = false;
    std::optional<std::pair<float, float>> open_view_menu{}, open_tag_picker{};
    std::optional<Id> toggle_tag{};
    bool clear_tags = false;
    bool hide_checklist = false;
    std::uint8_t checklist_action = kNoChecklistAction;
    std::optional<Id> open_post{};
    bool reload = false, load_more = false;
};

// Values computed for the frame's drawing.
struct ForumFrame {
    bool can_post = true;
    bool can_manage_threads = true;
    bool create_in_flight = false;
    bool has_any_post = false;
    EffectiveView view{};
    Id channel_id{};
    std::optional<std::vector<ChecklistItem>> checklist{};  // none: not shown
};

}  // namespace kestrava::forum
