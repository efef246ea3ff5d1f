/*
 * Runs the state side of a forum view for one frame: begin_frame collects answers that have
 * arrived and computes the values to draw, and end_frame turns what the user asked for into state
 * changes and new requests. Requests go out through the host under string keys; ForumState
 * remembers the keys it waits for, and later frames poll for their results. Archived posts, active
 * posts and the name search each have one key, while post creation uses a fixed one. A key that is
 * no longer wanted moves to stale_keys, so a late answer is thrown away instead of being shown.
 */
#include "pages/forum_view.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "i18n/i18n.hpp"
#include "pages/forum_checklist.hpp"
#include "store/store.hpp"
#include "util/log.hpp"
#include "util/utf8.hpp"

namespace kestrava::forum {

namespace {

constexpr auto kSearchDelay = std::chrono::milliseconds(300);
constexpr std::uint64_t kSendMessages = 0x800;
// The shifted one must be 64 bits wide: these bits lie above bit 31, and shifting a plain int that
// far is undefined.
constexpr std::uint64_t kSendInThreads = 1ull << 38;
constexpr std::uint64_t kManageThreads = 1ull << 34;

// Ids 7 and 9 give "&tag=7,9". With no tags the parameter is left out entirely rather than sent
// empty.
std::string tag_suffix(std::span<const Id> tags) {
    if (tags.empty()) return {};
    std::string out = "&tag=";
    for (std::size_t i = 0; i < tags.size(); ++i) out += (i ? "," : "") + std::to_string(tags[i].get());
    return out;
}

const char* tag_setting(bool match_all) { return match_all ? "match_all" : "match_some"; }

// Gives up on a request without losing track of its key: prune_stale_keys later discards the
// answer. The reset is needed because moving the string out leaves the optional engaged. An unset
// key is left as it is.
void retire(ForumState& state, std::optional<std::string>& key) {
    if (key) state.stale_keys.push_back(std::move(*key));
    key.reset();
}

// Keeps the order of arrival and skips ids already listed. Pages are fetched by offset, so a post
// can turn up again when the server's list shifts between two requests.
void append_new(std::vector<Id>& into, const std::vector<Id>& ids) {
    for (const Id id : ids)
        if (std::ranges::find(into, id) == into.end()) into.push_back(id);
}

void warn(std::string_view what, std::string_view error) {
    static const auto logger = util::log::logger("kestrava::ui::forum");
    logger->warn("forum: {}: {}", what, error);
}

// Step 2: a state built afresh for this forum, keeping the keys to drop.
void reset_for(ForumState& state, ForumHost& host, const discord::model::Channel& forum, const EffectiveView& view) {
    // Only what must outlive a change of forum is carried over: the keys to drop, the generation
    // and the collapsed checklist. Everything else starts from its defaults.
    ForumState fresh;
    fresh.stale_keys = std::move(state.stale_keys);
    // Requests still running for the previous forum become stale here; otherwise nothing would
    // collect their answers.
    for (auto* key : {&state.archived_key, &state.active_key, &state.search_key})
        if (*key) fresh.stale_keys.push_back(**key);
    // The counter goes on rather than restarting, since it is part of each request key. Back at
    // zero, a return to the same forum could build a key that an older request still holds.
    fresh.generation = state.generation;
    fresh.checklist_collapsed = state.checklist_collapsed;
    fresh.channel_id = forum.id;
    // Set before load_posts, because request_page reads both from the state. end_frame also
    // compares them with the current view and reloads when they differ.
    fresh.by_creation = view.by_creation;
    fresh.match_all = view.match_all;
    state = std::move(fresh);
    load_posts(state, host, forum.id, 0);
}

void take_search_answer(ForumState& state, ForumHost& host) {
    if (!state.search_key) return;
    auto answer = host.take_result(*state.search_key);
    if (!answer) return;
    state.search_key.reset();
    if (!*answer) {
        warn("search", answer->error());
        // An empty list means the search is over with nothing found, whereas no list means the
        // answer is still awaited. A failed search must therefore store an empty list, or it would
        // look pending for good.
        if (state.search) state.search->results = std::vector<Id>{};
        return;
    }
    const ForumPageResult page = apply_page(state, host.store(), **answer);
    if (state.search) state.search->results = page.ids;
}

void take_active_answer(ForumState& state, ForumHost& host, Id forum) {
    if (!state.active_key) return;
    auto answer = host.take_result(*state.active_key);
    if (!answer) return;
    state.active_key.reset();
    state.active_loaded = true;
    if (!*answer) {
        // Shown like a failed archived page, so that posts never vanish without a word.
        warn("active posts", answer->error());
        state.active_error = answer->error();
        state.load_error = state.active_error;
        return;
    }
    const ForumPageResult page = apply_page(state, host.store(), **answer);
    // Active posts are fetched page after page without the user asking. The next page is requested
    // while this one added something new, the server reports more and the cap is not reached. With
    // 25 posts held, the next offset is 25. A page made up of known posts ends the chain, which
    // would otherwise ask for the same offset again and again.
    const std::size_t before = state.active_posts.size();
    append_new(state.active_posts, page.ids);
    const bool grew = state.active_posts.size() > before;
    if (grew && page.has_more && state.active_posts.size() < kActivePostsCap)
        state.active_key = request_page(state, host, forum, false, state.active_posts.size());
}

void take_archived_answer(ForumState& state, ForumHost& host) {
    if (!state.archived_key) return;
    auto answer = host.take_result(*state.archived_key);
    if (!answer) return;
    state.archived_key.reset();
    state.archived_loaded = true;
    if (!*answer) {
        state.archived_has_more = false;
        state.load_error = answer->error();
        return;
    }
    // An answer to a first page replaces the list and one to a later page extends it; load_posts
    // set loading_more when it sent the request.
    if (!state.loading_more) state.archived_posts.clear();
    const ForumPageResult page = apply_page(state, host.store(), **answer);
    append_new(state.archived_posts, page.ids);
    state.archived_has_more = page.has_more;
    // A good archived page does not hide that the active posts failed.
    state.load_error = state.active_error;
}

void update_search(ForumState& state, ForumHost& host, Id forum) {
    // Compared in trimmed form, so typing a space after "cats" does not start another search.
    const std::string trimmed(util::trim_white_space(state.search_text));
    // While a post is being composed the same text is its title, so it must not search.
    if (state.draft || trimmed.empty()) {
        if (state.search) {
            retire(state, state.search_key);
            state.search_due.reset();
        }
        state.search.reset();
    } else if (!state.search || state.search->query != trimmed) {
        // A new query drops the old results and the request behind them, then restarts the delay.
        // Typing "c", "ca", "cat" with less than 300 ms between the steps sends one request, for
        // "cat".
        state.search = ForumSearch{trimmed, std::nullopt};
        retire(state, state.search_key);
        state.search_due = host.now() + kSearchDelay;
    }
    if (!state.search_due) return;
    if (host.now() < *state.search_due) {
        // Frames may not come on their own while the user is idle, so one is asked for at the
        // moment the delay ends.
        host.redraw_at(*state.search_due);
        return;
    }
    // Cleared once due, so that the same query is not sent again on the next frame.
    state.search_due.reset();
    ++state.generation;
    const std::string key = "forum:" + std::to_string(forum.get()) + ":" + std::to_string(state.generation);
    host.get(key, search_path(forum, trimmed, state.match_all, state.tag_filter));
    state.search_key = key;
}

// False when a post was made: the state is dropped and nothing more is drawn.
bool take_create_answer(ForumState& state, ForumHost& host) {
    auto answer = host.take_result(kCreateKey);
    if (!answer) return true;
    if (!*answer) {
        // The draft and the title stay in place after a failure, so the user can try again.
        host.error_toast(i18n::tr_args("Couldn't create the post: {e}", {{"e", answer->error()}}));
        return true;
    }
    // Stored before the lookup below, which takes the new post's server from the store.
    host.store().upsert_channel(**answer);
    state.draft.reset();
    state.search_text.clear();
    if (const auto* object = (*answer)->if_object())
        if (const auto* id_value = object->if_contains("id"))
            if (const auto id = read_post_id(*id_value)) {
                host.store().joined_threads.insert(*id);
                const auto channel = host.store().channels.find(*id);
                host.open_channel(channel != host.store().channels.end() ? channel->second.guild_id : std::nullopt, *id);
            }
    // With no channel id the state belongs to no forum, so the next begin_frame builds it afresh.
    state.channel_id.reset();
    return false;
}

// Without a server, or without permissions to read, the user may do both.
void permissions(ForumHost& host, const discord::model::Channel& forum, ForumFrame& frame) {
    const Store& store = host.store();
    if (!forum.guild_id) return;
    const auto base = store.my_guild_permissions(*forum.guild_id);
    if (!base) return;
    const auto here = store.channel_permissions(forum, *base);
    if (!here) return;
    // Writing in a thread is governed by a different permission bit from writing in an ordinary
    // channel.
    const std::uint64_t send = is_thread_type(static_cast<std::uint8_t>(forum.type)) ? kSendInThreads : kSendMessages;
    frame.can_post = (*here & send) != 0;
    frame.can_manage_threads = (*here & kManageThreads) != 0;
}

// Looks at the store as well as the loaded lists, so a post known from elsewhere counts even
// before the first page arrives or when the tag filter hides it.
bool has_any_post(const ForumState& state, const Store& store, Id forum) {
    if (!state.active_posts.empty() || !state.archived_posts.empty()) return true;
    return std::ranges::any_of(store.channels, [&](const auto& entry) {
        return is_thread_type(static_cast<std::uint8_t>(entry.second.type)) && entry.second.parent_id == forum;
    });
}

}  // namespace

// The channel's own defaults come first, then the user's stored choices, each applied only where
// one was made. A stored gallery of false thus overrides a gallery default, while an unset one
// keeps it. The media rule comes last, so no stored choice can turn its gallery off.
EffectiveView effective_view(const std::unordered_map<std::string, ForumView>& views,
                             const discord::model::Channel& channel) {
    EffectiveView view{.by_creation = channel.default_sort_order == 1,
                       .gallery = channel.default_forum_layout == 2,
                       .match_all = channel.default_tag_setting == "match_all"};
    if (const auto stored = views.find(std::to_string(channel.id.get())); stored != views.end()) {
        view.by_creation = stored->second.by_creation.value_or(view.by_creation);
        view.gallery = stored->second.gallery.value_or(view.gallery);
        view.match_all = stored->second.match_all.value_or(view.match_all);
    }
    if (static_cast<std::uint8_t>(channel.type) == 16) view.gallery = true;  // a media channel
    return view;
}

// Encodes byte by byte in the form style, so "c++ tips" becomes "c%2B%2B+tips" and each byte of a
// multi-byte UTF-8 character gets its own escape.
std::string form_encode(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Without the cast, a byte above 0x7F could be a negative char, which would widen to a
        // large value and print the wrong hex digits.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || c == '*' ||
            c == '-' || c == '.' || c == '_') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            // Room for the percent sign, two digits and the terminating null.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            out += hex;
        }
    }
    return out;
}

// Forum 5, archived, sorted by last message, matching all tags, with tags 7 and 9 at offset 25
// gives
// "/channels/5/threads/search?archived=true&sort_by=last_message_time&sort_order=desc&limit=25&tag_setting=match_all&offset=25&tag=7,9".
std::string page_path(Id forum, bool archived, bool by_creation, bool match_all, std::span<const Id> tags,
                      std::size_t offset) {
    return "/channels/" + std::to_string(forum.get()) + "/threads/search?archived=" + (archived ? "true" : "false") +
           "&sort_by=" + (by_creation ? "creation_time" : "last_message_time") +
           "&sort_order=desc&limit=25&tag_setting=" + tag_setting(match_all) + "&offset=" + std::to_string(offset) +
           tag_suffix(tags);
}

std::string search_path(Id forum, std::string_view query, bool match_all, std::span<const Id> tags) {
    return "/channels/" + std::to_string(forum.get()) + "/threads/search?name=" + form_encode(query) +
           "&tag_setting=" + tag_setting(match_all) + tag_suffix(tags);
}

// The title comes from the search text, which doubles as the title field, and the message and tags
// from the draft. Without a draft both of those are empty.
boost::json::value create_body(const ForumState& state, const discord::model::Channel& forum) {
    boost::json::array tags;
    std::string content;
    if (state.draft) {
        for (const Id tag : state.draft->tags) tags.emplace_back(std::to_string(tag.get()));
        content = util::trim_white_space(state.draft->content);
    }
    return boost::json::object{{"name", std::string(util::trim_white_space(state.search_text))},
                               {"auto_archive_duration", forum.default_auto_archive_duration.value_or(4320)},
                               {"applied_tags", std::move(tags)},
                               {"message", boost::json::object{{"content", std::move(content)}}}};
}

// Accepts one leading plus, then digits to the very end: "+42" gives 42, while "", "+", "-1",
// "42x" and a number beyond 64 bits give none.
std::optional<std::uint64_t> read_decimal(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// An id may arrive as a decimal string or as a JSON integer. A parsed integer can be held as
// signed or unsigned, so both are tried, and a negative one is refused.
std::optional<Id> read_post_id(const boost::json::value& value) {
    if (const auto* text = value.if_string()) {
        const auto id = read_decimal(*text);
        return id ? std::optional(Id(*id)) : std::nullopt;
    }
    if (const auto* n = value.if_uint64()) return Id(*n);
    if (const auto* n = value.if_int64(); n && *n >= 0) return Id(static_cast<std::uint64_t>(*n));
    return std::nullopt;
}

// Sends the request and returns its key, which the caller must keep in the state to collect the
// answer. The generation makes keys differ between requests: forum 5 at generation 8 gives
// "forum:5:8".
std::string request_page(ForumState& state, ForumHost& host, Id forum, bool archived, std::size_t offset) {
    ++state.generation;
    std::string key = "forum:" + std::to_string(forum.get()) + ":" + std::to_string(state.generation);
    host.get(key, page_path(forum, archived, state.by_creation, state.match_all, state.tag_filter, offset));
    return key;
}

// Offset 0 starts both lists over; a larger offset fetches a further archived page and leaves the
// active posts alone. Keys are retired before being overwritten, so an answer to the earlier
// request cannot land in the new lists.
void load_posts(ForumState& state, ForumHost& host, Id forum, std::size_t offset) {
    retire(state, state.archived_key);
    state.loading_more = offset > 0;
    state.archived_key = request_page(state, host, forum, true, offset);
    if (offset != 0) return;
    retire(state, state.active_key);
    state.active_loaded = false;
    state.active_error.reset();
    state.active_key = request_page(state, host, forum, false, 0);
}

// Shared by all three kinds of answer. Threads go into the store and first messages into the
// state, while the ids are returned in the server's order for the caller to place. Missing or
// mistyped fields count as absent, and an answer that is not an object gives an empty page with
// nothing more to load.
ForumPageResult apply_page(ForumState& state, Store& store, const boost::json::value& answer) {
    ForumPageResult result;
    const auto* object = answer.if_object();
    if (!object) return result;
    if (const auto* threads = object->if_contains("threads"); threads && threads->is_array())
        for (const auto& thread : threads->get_array()) {
            store.upsert_channel(thread);
            if (const auto* fields = thread.if_object())
                if (const auto* id = fields->if_contains("id"))
                    if (const auto read = read_post_id(*id)) result.ids.push_back(*read);
        }
    if (const auto* messages = object->if_contains("first_messages"); messages && messages->is_array())
        for (const auto& value : messages->get_array())
            if (auto message = discord::model::Message::deserialize_value_ref(value))
                state.first_messages.insert_or_assign(message->channel_id, std::move(*message));
    state.known_posts.insert(result.ids.begin(), result.ids.end());
    const auto* more = object->if_contains("has_more");
    result.has_more = more && more->is_bool() && more->get_bool();
    return result;
}

void prune_stale_keys(ForumState& state, ForumHost& host) {
    // A finished request has its result taken and dropped, one still running stays for a later
    // frame, and a key the host no longer knows is forgotten.
    std::erase_if(state.stale_keys, [&](const std::string& key) {
        if (host.has_result(key)) {
            host.take_result(key);
            return true;
        }
        return !host.in_flight(key);
    });
}

std::optional<ForumFrame> begin_frame(ForumState& state, ForumHost& host, const discord::model::Channel& forum) {
    const EffectiveView view = effective_view(host.forum_views(), forum);
    // Comes first, so that the answers below are looked up with the keys of the forum being shown.
    // A new state has no channel id and is therefore set up here too.
    if (state.channel_id != forum.id) reset_for(state, host, forum, view);
    prune_stale_keys(state, host);
    take_search_answer(state, host);
    take_active_answer(state, host, forum.id);
    take_archived_answer(state, host);
    update_search(state, host, forum.id);
    if (!take_create_answer(state, host)) return std::nullopt;
    ForumFrame frame{.view = view, .channel_id = forum.id};
    permissions(host, forum, frame);
    frame.create_in_flight = host.in_flight(kCreateKey);
    // Computed after the answers are applied, so posts that arrived in this frame count; the
    // checklist then uses the same value.
    frame.has_any_post = has_any_post(state, host.store(), forum.id);
    frame.checklist = setup_checklist_items({.store = host.store(),
                                             .forum = forum,
                                             .hidden = host.forum_setup_hidden(),
                                             .now_ms = host.now_ms(),
                                             .has_any_post = frame.has_any_post});
    return frame;
}

void update_checklist(ForumState& state, ForumHost& host, const discord::model::Channel&, ForumFrame& frame,
                      ForumRequests& asked) {
    if (!frame.checklist) return;
    if (!std::ranges::all_of(*frame.checklist, [](const ChecklistItem& item) { return item.done; })) {
        // An item that becomes undone cancels the countdown, and the full time runs again once all
        // are done.
        state.checklist_done_at.reset();
        return;
    }
    constexpr double kShownWhenDone = 60;
    if (!state.checklist_done_at) state.checklist_done_at = host.input_time();
    // If the items were done at 100, then at 130 there are 30 seconds left and a redraw is booked
    // for that moment; at 160 nothing is left and hiding is requested, which end_frame carries
    // out.
    const double left = *state.checklist_done_at + kShownWhenDone - host.input_time();
    if (left <= 0) asked.hide_checklist = true;
    else host.redraw_after_seconds(left);
}

void end_frame(ForumState& state, ForumHost& host, const discord::model::Channel& forum, const ForumRequests& asked) {
    bool reload = asked.reload;
    if (asked.hide_checklist) {
        host.hide_forum_setup(forum.id);
        state.checklist_done_at.reset();
    }
    // 255 goes to the search box and 0 to 3 open the settings. The idle value 254 matches neither
    // branch, so it does nothing.
    if (asked.checklist_action == static_cast<std::uint8_t>(ChecklistAction::first_post)) host.focus_search_box();
    else if (asked.checklist_action <= static_cast<std::uint8_t>(ChecklistAction::reaction))
        host.open_channel_settings(forum.id, static_cast<ChecklistAction>(asked.checklist_action));
    // A second click on a toolbar button closes its pop-up; opening one closes the other.
    if (asked.open_view_menu) {
        state.view_menu = state.view_menu ? std::nullopt
                                          : std::optional(PopupAnchor{asked.open_view_menu->first,
                                                                      asked.open_view_menu->second, host.pass()});
        state.tag_picker.reset();
    } else if (asked.open_tag_picker) {
        state.tag_picker = state.tag_picker ? std::nullopt
                                            : std::optional(PopupAnchor{asked.open_tag_picker->first,
                                                                        asked.open_tag_picker->second, host.pass()});
        state.view_menu.reset();
    }
    if (asked.clear_tags && !state.tag_filter.empty()) {
        state.tag_filter.clear();
        // Dropping the search while its text remains makes update_search start it again next
        // frame, with the changed filter.
        state.search.reset();
        reload = true;
    }
    // Read again because the stored view may have changed since begin_frame. Sort order and tag
    // matching are part of the requests, so a change needs a reload; the gallery setting affects
    // drawing alone.
    const EffectiveView view = effective_view(host.forum_views(), forum);
    if (view.by_creation != state.by_creation || view.match_all != state.match_all) {
        state.by_creation = view.by_creation;
        state.match_all = view.match_all;
        state.search.reset();
        reload = true;
    }
    if (asked.toggle_tag) {
        if (const auto at = std::ranges::find(state.tag_filter, *asked.toggle_tag); at != state.tag_filter.end())
            state.tag_filter.erase(at);
        else
            state.tag_filter.push_back(*asked.toggle_tag);
        state.search.reset();
        reload = true;
    }
    if (asked.cancel_post) {
        state.draft.reset();
        state.search_text.clear();
    } else if (asked.submit_post && state.draft) {
        // The draft is kept until take_create_answer sees the post succeed.
        host.post(kCreateKey, "/channels/" + std::to_string(forum.id.get()) + "/threads", create_body(state, forum));
    }
    // Runs after the filter and view changes above, so the requests carry the new values and
    // several changes in one frame cause a single reload. A reload takes precedence over loading
    // more, whose offset would refer to the list just cleared.
    if (reload) {
        state.archived_loaded = false;
        state.load_error.reset();
        state.active_posts.clear();
        state.archived_posts.clear();
        load_posts(state, host, forum.id, 0);
    } else if (asked.load_more) {
        // The number of archived posts held is the next offset: with 50 loaded, the request starts
        // at 50.
        load_posts(state, host, forum.id, state.archived_posts.size());
    }
    if (asked.open_post) {
        const auto post = host.store().channels.find(*asked.open_post);
        // A post that is not in the store is opened under the forum's own server.
        host.open_channel(post != host.store().channels.end() ? post->second.guild_id : forum.guild_id, *asked.open_post);
    }
}

}  // namespace kestrava::forum
