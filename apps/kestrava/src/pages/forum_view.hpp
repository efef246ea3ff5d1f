#pragma once
// The per-frame work of a forum or media channel's view: its effective sort,
// layout and tag matching, paging its active and archived posts, the name
// search sent 300 ms after the last change, creating a post, and acting on
// what the posts panel asked for. The service is reached through keyed
// requests only; stale answers are thrown away unread.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/model/channel.hpp"
#include "pages/forum_state.hpp"
#include "persistence/local_prefs.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::forum {

// What the view needs of the application.
class ForumHost {
public:
    using Answer = std::expected<boost::json::value, std::string>;
    virtual ~ForumHost() = default;
    virtual Store& store() = 0;
    virtual const std::unordered_map<std::string, ForumView>& forum_views() const = 0;
    virtual void get(std::string_view key, std::string path) = 0;
    virtual void post(std::string_view key, std::string path, boost::json::value body) = 0;
    virtual bool has_result(std::string_view key) const = 0;
    virtual std::optional<Answer> take_result(std::string_view key) = 0;
    virtual bool in_flight(std::string_view key) const = 0;
    virtual void open_channel(std::optional<Id> guild, Id channel) = 0;
    virtual void error_toast(std::string text) = 0;
    virtual ForumClock::time_point now() const = 0;
    virtual void redraw_at(ForumClock::time_point when) = 0;
    // The toolkit's pass number of this frame.
    virtual std::uint64_t pass() const = 0;
    // The forum's entry of "forum_views" replaced (none: removed) and prefs.json saved.
    virtual void store_forum_view(Id forum, std::optional<ForumView> view) = 0;
    // The set-up checklist: the forums that hide it, hiding it for good (prefs.json saved),
    // the settings window of a channel where the step is done, the keyboard into the
    // search-or-create box.
    virtual const std::vector<std::string>& forum_setup_hidden() const = 0;
    virtual void hide_forum_setup(Id forum) = 0;
    virtual void open_channel_settings(Id channel, ChecklistAction step) = 0;
    virtual void focus_search_box() = 0;
    // Wall-clock milliseconds since 1970, and the toolkit's input time in seconds.
    virtual std::int64_t now_ms() const = 0;
    virtual double input_time() const = 0;
    virtual void redraw_after_seconds(double seconds) = 0;
};

inline constexpr std::string_view kCreateKey = "forum:create";
inline constexpr std::size_t kActivePostsCap = 200;

EffectiveView effective_view(const std::unordered_map<std::string, ForumView>& views,
                             const discord::model::Channel& channel);

// application/x-www-form-urlencoded: letters, digits and *-._ kept, space "+".
std::string form_encode(std::string_view text);

std::string page_path(Id forum, bool archived, bool by_creation, bool match_all, std::span<const Id> tags,
                      std::size_t offset);
std::string search_path(Id forum, std::string_view query, bool match_all, std::span<const Id> tags);
boost::json::value create_body(const ForumState& state, const discord::model::Channel& forum);

// Decimal digits with an optional leading "+"; none for anything else.
std::optional<std::uint64_t> read_decimal(std::string_view text);
// A post id: decimal digits with an optional "+", or a non-negative integer.
std::optional<Id> read_post_id(const boost::json::value& value);

std::string request_page(ForumState& state, ForumHost& host, Id forum, bool archived, std::size_t offset);
void load_posts(ForumState& state, ForumHost& host, Id forum, std::size_t offset);

struct ForumPageResult {
    std::vector<Id> ids{};
    bool has_more = false;
};
ForumPageResult apply_page(ForumState& state, Store& store, const boost::json::value& answer);

// Keys still in flight without an answer stay; answers of the others are dropped unread.
void prune_stale_keys(ForumState& state, ForumHost& host);

// The frame's work before drawing; none when a new post was made (the view
// draws nothing more and the forum is rebuilt next time).
std::optional<ForumFrame> begin_frame(ForumState& state, ForumHost& host, const discord::model::Channel& forum);
// What the panel asked for during drawing.
void end_frame(ForumState& state, ForumHost& host, const discord::model::Channel& forum, const ForumRequests& asked);

// The checklist of the frame and its one-minute timer once every item is done.
void update_checklist(ForumState& state, ForumHost& host, const discord::model::Channel& forum, ForumFrame& frame,
                      ForumRequests& asked);

}  // namespace kestrava::forum
