/*
 * Drives message search from the header's field: it suggests filters and values for the token
 * being typed, turns submitted text into a query, and shows the answer in the results panel.
 * run_message_search leaves a pop-up in the guild pages' state, and search_popup_step takes it
 * out, draws it and records its rectangle and selection. The next run_message_search reads these
 * back to decide whether the suggestions stay open. A submitted search is stored before its
 * command is sent, and take_search_results later hands the answer over with the query's key.
 */
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "app/app.hpp"
#include "app/chat_panel.hpp"
#include "app/guild_pages.hpp"
#include "app/guild_pages_parts.hpp"
#include "app/popup_message.hpp"
#include "chat/mention_encoding.hpp"
#include "i18n/dates.hpp"
#include "pages/member_panels.hpp"
#include "pages/search_results.hpp"
#include "pages/search_suggestions.hpp"
#include "ui/context.hpp"
#include "ui/keys.hpp"
#include "ui/text_edit.hpp"
#include "util/utf8.hpp"

namespace kestrava::app {

namespace {

using search::SearchSuggestion;
using search::TokenKind;

// Without a time zone the UTC time is used as it stands. With a zone two hours ahead, 23:30 UTC
// becomes 01:30 and floors to the next day, so "today" follows the user's calendar.
date::local_days local_today(const i18n::Clock& clock) {
    const auto local = clock.zone ? clock.zone->to_local(clock.now) : date::local_seconds(clock.now.time_since_epoch());
    return date::floor<date::days>(local);
}

std::vector<search::UserCandidate> user_candidates(const Store& store, Id channel) {
    std::vector<search::UserCandidate> out;
    for (auto& candidate : chat::mention_candidates(store, channel)) out.push_back({candidate.user, candidate.nick});
    return out;
}

// A channel without a name stays in the list as an empty optional.
std::vector<std::optional<std::string>> channel_names(const Store& store, Id channel) {
    std::vector<std::optional<std::string>> out;
    for (const auto* c : chat::mentionable_channels(store, channel)) out.push_back(c->name);
    return out;
}

// Strips the whole run of the character, so "@@ann" becomes "ann" and "@" alone becomes empty.
std::string without_leading_chars(std::string_view text, char c) {
    while (text.starts_with(c)) text.remove_prefix(1);
    return std::string(text);
}

// A token without a kind is still the start of a filter's name, so filters are offered; a token
// with a kind gets values for that filter. The typed part is lowercased once, before any
// comparison.
std::vector<SearchSuggestion> suggestion_list(const App& app, const discord::model::Channel& channel,
                                              const search::CurrentToken& token, bool more_filters) {
    const Store& store = app.store();
    const std::string t = pages::unicode_lower(token.partial);
    std::vector<SearchSuggestion> list;
    if (!token.kind) {
        // Filter numbers in the order they are offered; 1 is for server channels alone, and 4 to 8
        // wait until something is typed or more filters were asked for. An empty token in a server
        // channel gives 0, 1, 2, 3 and the entry for more, which is five rows.
        std::vector<std::uint8_t> kinds{0};
        if (channel.guild_id) kinds.push_back(1);
        kinds.insert(kinds.end(), {2, 3});
        if (!t.empty() || more_filters) kinds.insert(kinds.end(), {4, 5, 6, 7, 8});
        for (const auto kind : kinds) {
            search::FilterEntry entry = search::filter_entry(kind);
            if (!t.empty() && !pages::unicode_lower(entry.key).starts_with(t)) continue;
            list.emplace_back(std::move(entry));
        }
        // Typed text already searches the longer list, so the entry for more is offered on an
        // empty token alone.
        if (t.empty() && !more_filters) list.emplace_back(search::filter_entry(search::kMoreFilters));
        return list;
    }
    switch (*token.kind) {
    case TokenKind::from:
    case TokenKind::mentions: {
        const auto candidates = user_candidates(store, channel.id);
        return search::user_suggestions(candidates, without_leading_chars(t, '@'));
    }
    case TokenKind::in: return search::channel_suggestions(channel_names(store, channel.id), without_leading_chars(t, '#'));
    case TokenKind::has: return search::has_suggestions(t);
    case TokenKind::before:
    case TokenKind::during:
    case TokenKind::after: return search::date_suggestions(local_today(i18n::system_clock()), t);
    case TokenKind::pinned: {
        constexpr std::string_view values[] = {"true", "false"};
        return search::value_suggestions(values, t);
    }
    case TokenKind::author_type: {
        constexpr std::string_view values[] = {"user", "bot", "webhook"};
        return search::value_suggestions(values, t);
    }
    }
    return list;
}

// Builds the field's new text by replacing the current token: the prefix is what stood before it.
// With prefix "cat " and user ann the result is "cat ", the key, "ann" and a space. No separator
// is added between key and value.
std::string accepted_text(const SearchSuggestion& entry, std::string_view prefix, std::string_view key, bool& more) {
    return std::visit(
        [&](const auto& e) -> std::string {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, search::FilterEntry>) {
                // The empty text returned here is not meant for the field; the flag tells the
                // caller to leave the query alone.
                if (e.kind == search::kMoreFilters) {
                    more = true;
                    return {};
                }
                // A filter gets no trailing space, so its value can be typed straight after it.
                return std::string(prefix) + e.key;
            } else if constexpr (std::is_same_v<T, search::UserEntry>) {
                return std::string(prefix) + std::string(key) + e.user.username + " ";
            } else if constexpr (std::is_same_v<T, search::ChannelEntry>) {
                return std::string(prefix) + std::string(key) + e.name + " ";
            } else {
                return std::string(prefix) + std::string(key) + e.text + " ";
            }
        },
        entry);
}

void accept_suggestion(App& app, const pages::SearchPopupFrame& popup, std::size_t index) {
    auto& state = app.guild_pages();
    // The row number was reported against an earlier list, which may have been longer than this
    // one.
    if (index >= popup.entries.size()) return;
    bool more = false;
    std::string text = accepted_text(popup.entries[index], popup.prefix, popup.key, more);
    state.search_suggestions.selected.reset();
    // Asking for more filters keeps the query and just lengthens the list built on the next run.
    if (more) {
        state.search_suggestions.more_filters = true;
    } else {
        state.search_query = std::move(text);
    }
    // With focus back in the field, the next run_message_search keeps the suggestions going. The
    // cursor goes to the end of the text and is counted in characters, not bytes.
    const ImGuiID field = popup.field_id;
    ui::focus_text_edit(field);
    if (ui::TextEditState* edit = ui::text_edit_state(field))
        edit->set_cursor(ui::char_count(state.search_query));
}

// Searches in order of precedence: usernames among the channel's candidates, then their global
// names and nicknames, then usernames of all users in the store. If one candidate has the nickname
// ann and a later one the username ann, the username wins.
std::optional<Id> find_user(const Store& store, Id channel, std::string_view name) {
    const auto candidates = chat::mention_candidates(store, channel);
    for (const auto& c : candidates)
        if (search::name_matches(c.user.username, name)) return c.user.id;
    for (const auto& c : candidates)
        if ((c.user.global_name && search::name_matches(*c.user.global_name, name)) ||
            (c.nick && search::name_matches(*c.nick, name)))
            return c.user.id;
    for (const auto& [id, user] : store.users)
        if (search::name_matches(user.username, name)) return id;
    return std::nullopt;
}

// Clearing more_filters makes the next opening start from the short list. The old rectangle may
// stay, as it is not consulted while shown is false.
void stop_suggestions(pages::SearchSuggestionsState& s) {
    s.selected.reset();
    s.count = 0;
    s.shown = s.active = s.more_filters = false;
}

bool pointer_in(const layout::Rect& r, ImVec2 p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; }

}  // namespace

void search_members(App& app, const discord::model::Channel& channel, std::string_view typed) {
    const search::CurrentToken token = search::current_token(typed);
    // An empty kind compares unequal to both values, so a token without a filter also returns
    // here.
    if (token.kind != TokenKind::from && token.kind != TokenKind::mentions) return;
    const std::string text = without_leading_chars(token.partial, '@');
    if (text.empty() || !channel.guild_id) return;
    // This runs again while the text stands unchanged, so the last query is remembered to avoid
    // sending it repeatedly. Just one is kept: typing "an", "ann" and then "an" again sends three
    // requests.
    auto& last = app.guild_pages().last_member_query;
    if (last && last->first == *channel.guild_id && last->second == text) return;
    app.send(backend::Command{backend::Command::SearchGuildMembers{text, *channel.guild_id}});
    last = std::pair{*channel.guild_id, text};
}

void submit_search(App& app, const discord::model::Channel& channel) {
    auto& state = app.guild_pages();
    const std::string text(util::trim_white_space(state.search_query));
    const i18n::Clock clock = i18n::system_clock();
    const Store& store = app.store();
    // The lookups capture locals by reference, so they must not be used after this function
    // returns.
    const search::QueryLookups lookups{
        .find_user = [&](std::string_view name) { return find_user(store, channel.id, name); },
        .find_channel =
            [&](std::string_view name) -> std::optional<Id> {
            for (const auto* c : chat::mentionable_channels(store, channel.id))
                if (c->name && search::name_matches(*c->name, name)) return c->id;
            return std::nullopt;
        },
        .zone = clock.zone,
        .today = local_today(clock)};
    auto query = search::build_query(text, lookups);
    // A query that cannot be built is stored with its error, and nothing is sent.
    if (!query) {
        state.message_search = pages::MessageSearch{text, query.error()};
        return;
    }
    // The search is stored before the command goes out, and the same trimmed text travels with the
    // command.
    state.message_search = pages::MessageSearch{text, std::nullopt};
    app.send(backend::Command{backend::Command::Search{channel.guild_id, std::move(*query), channel.id, text}});
}

void run_message_search(App& app, const discord::model::Channel& channel, const pages::ChannelHeaderOutputs& header) {
    auto& state = app.guild_pages();
    auto& s = state.search_suggestions;
    // The previous pop-up is dropped first, so every early return below leaves nothing to draw.
    state.search_popup.reset();
    // Comes before the anchor check, so a submission counts even when there is no place to put a
    // pop-up.
    if (header.search_submitted) submit_search(app, channel);
    if (!header.search_anchor) return;
    const ImGuiIO& io = ImGui::GetIO();
    // An id of 0 means there is no field and must not count as focused.
    const bool focused = header.search_field != 0 && ui::context().focused_edit() == header.search_field;
    bool run = focused;
    if (focused) {
        s.active = true;
    } else if (s.active) {
        // Pressing a row can take focus from the field before the click is complete. The
        // suggestions therefore survive without focus while a button is down or just released,
        // unless the press fell outside the pop-up or Escape was pressed. Press inside, hold and
        // release all keep running; a following frame with no button event and no focus stops
        // them.
        const bool pressed = io.MouseClicked[0] || io.MouseClicked[1];
        const bool outside = !s.shown || !pointer_in(s.popup_rect, io.MousePos);
        const bool pointer_event = io.MouseDown[0] || io.MouseDown[1] || io.MouseReleased[0] || io.MouseReleased[1];
        run = !(pressed && outside) && !ui::escape_pressed() && pointer_event;
    }
    if (!run) {
        stop_suggestions(s);
        return;
    }
    const search::CurrentToken token = search::current_token(state.search_query);
    search_members(app, channel, state.search_query);
    // Placed 360 to the left of the anchor's z and 8 below its w: an anchor with z 1000 and w 40
    // gives x 640 and y 48.
    pages::SearchPopupFrame popup{.x = header.search_anchor->z - 360,
                                  .y = header.search_anchor->w + 8,
                                  .entries = suggestion_list(app, channel, token, s.more_filters),
                                  .prefix = std::string(token.before),
                                  .key = token.kind ? std::string(search::filter_key(*token.kind)) : std::string(),
                                  .field_id = header.search_field};
    s.count = popup.entries.size();
    // A selection left from a longer list is dropped, such as row 5 when three remain. The first
    // row is then preselected for a filter's values, but not for filter names.
    if (s.selected && *s.selected >= s.count) s.selected.reset();
    if (!s.selected && token.kind && s.count > 0) s.selected = 0;
    // The suggestions stay active here, so further typing can bring the pop-up back.
    if (popup.entries.empty()) {
        s.shown = false;
        return;
    }
    // The accepted row changes the query this list was built from, so the list is not kept for
    // drawing; the next run builds a new one.
    if (header.accepted_suggestion) {
        accept_suggestion(app, popup, *header.accepted_suggestion);
        return;
    }
    state.search_popup = std::move(popup);
}

// The frame step: the pop-up above the panels, a hovered row selected when
// the pointer moved, a clicked one accepted.
void search_popup_step(App& app, const FrameSteps& frame) {
    if (!ui::has_context()) return;
    auto& state = app.guild_pages();
    // Taking the pop-up out of the state means one run of run_message_search is drawn at most
    // once.
    auto popup = std::exchange(state.search_popup, std::nullopt);
    auto& s = state.search_suggestions;
    if (!popup) {
        s.shown = false;
        return;
    }
    const search::PopupReport report = search::search_suggestions_popup({popup->x, popup->y}, frame.theme, popup->entries, s.selected);
    s.shown = true;
    // Kept for the next run_message_search, which tests presses against it.
    s.popup_rect = {report.rect.x, report.rect.y, report.rect.z, report.rect.w};
    // A pointer at rest over a row would otherwise take the selection back on every frame from
    // whatever else had moved it.
    const ImVec2 delta = ImGui::GetIO().MouseDelta;
    if (report.hovered && (delta.x != 0 || delta.y != 0)) s.selected = report.hovered;
    // Has to follow the hover step, because accepting clears the selection.
    if (report.clicked) accept_suggestion(app, *popup, *report.clicked);
}

}  // namespace kestrava::app

namespace kestrava::app {

namespace {

// A channel the store does not hold gets an empty label.
std::string hit_channel_label(const Store& store, Id channel) {
    const auto found = store.channels.find(channel);
    return found == store.channels.end() ? std::string() : "# " + store.channel_title(found->second);
}

void search_results_slot(App& app, const PanelFrame& frame) {
    auto& search = app.guild_pages().message_search;
    if (!search || !ui::has_context()) return;
    PopupMessages cards(app);
    const pages::SearchResultsReport report = pages::search_results_panel(
        {.theme = frame.theme,
         .search = *search,
         .channel_label = [&](Id channel) { return hit_channel_label(app.store(), channel); },
         .message_body = [&](const discord::model::Message& message, float width) { cards.draw_search_hit(message, width); }});
    // About 30 frames a second while the panel animates.
    if (report.animating) app.request_frame_after(std::chrono::milliseconds(33));
    // A late answer to a closed search is dropped; a jump leaves the panel open.
    if (report.close) search.reset();
    if (report.jump) go_to_channel(app, report.jump->first, report.jump->second);
}

}  // namespace

void plug_search_results(App& app) { app.panel_slots().search_results = search_results_slot; }

void take_search_results(App& app, backend::Event::SearchResults& found) {
    // Starts as an empty error just to have a value; both branches below replace it.
    std::expected<pages::SearchHits, std::string> answer = std::unexpected(std::string());
    // The messages are moved out, so the event's result is spent after this call.
    if (found.result) answer = pages::SearchHits{found.result->first, std::move(found.result->second)};
    else answer = std::unexpected(found.result.error().text);
    pages::take_search_answer(app.guild_pages().message_search, found.query_key, std::move(answer));
}

}  // namespace kestrava::app
