/*
 * Chooses which posts a forum shows and draws them below the search box, toolbar and checklist.
 * The choosing functions read state and the store without drawing, and posts_panel runs the
 * drawing ones from top to bottom. Most clicks become fields of ForumRequests for the caller to
 * carry out; the draft, the typed text, the search and the collapsed checklist are changed here at
 * once. Much of the layout sets absolute cursor positions and ends with a Dummy, so that ImGui
 * learns how much room was used.
 */
#include "pages/forum_panel.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include <imgui/imgui_internal.h>

#include "i18n/i18n.hpp"
#include "pages/forum_cards.hpp"
#include "pages/forum_checklist.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"
#include "ui/card.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"
#include "util/utf8.hpp"

namespace kestrava::forum {

namespace {

using ondrel::Color32;
using discord::model::Channel;

constexpr std::string_view kMessageField = "forum_message";
constexpr ImGuiID kSearchScope = 0x466f7275;  // the search box's id is the same in every window
// The limit on tags for one draft. The toolbar and picker filters are not bound by it.
constexpr std::size_t kMostTags = 5;

// A post without thread metadata counts as not archived.
bool archived(const Channel& post) { return post.thread_metadata && post.thread_metadata->archived; }
bool blank(std::string_view text) { return util::trim_white_space(text).empty(); }
bool contains(const std::vector<Id>& ids, Id id) { return std::ranges::find(ids, id) != ids.end(); }

// An empty filter lets everything through. With the filter {A, B}, a post tagged {B, C} passes
// when some tag is enough and fails under match_all, because A is missing.
bool passes_filter(const ForumState& state, const Channel& post) {
    if (state.tag_filter.empty()) return true;
    if (state.match_all)
        return std::ranges::all_of(state.tag_filter, [&](Id tag) { return contains(post.applied_tags, tag); });
    return std::ranges::any_of(post.applied_tags, [&](Id tag) { return contains(state.tag_filter, tag); });
}

// Every channel of a colour times f, alpha included.
Color32 scaled(Color32 c, float f) {
    // f must lie between 0 and 1, since a larger result may not fit in 8 bits. At 0.85 a channel
    // of 200 becomes 170.
    const auto s = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * f)); };
    return {s(c.r), s(c.g), s(c.b), s(c.a)};
}

void space(float height) { ImGui::Dummy({1, height}); }

// The pill behind a toolbar control.
ui::Response toolbar_button(ImVec2 min, ImVec2 max, std::string_view id, const style::Theme& theme, bool open) {
    // The id is hashed with an explicit end because a string_view need not end in a null
    // character.
    const ui::Response r = ui::interact(min, max, ImGui::GetID(id.data(), id.data() + id.size()), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    // Pressed wins over open and hovered, and an open pop-up keeps its button in the hover colour
    // after the pointer has left.
    const Color32 fill = r.held ? pressed_fill(theme) : open || r.hovered ? hover_fill(theme) : kRestingFill;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float radius = (max.y - min.y) / 2;
    list.AddRectFilled(min, max, im(fill), radius);
    list.AddRect(min, max, im(theme.border), radius);
    return r;
}

}  // namespace

// Two arrows in a 12 by 12 box centred on c: the left one points up, the right one down. Each is a
// shaft and two strokes that meet at its tip.
void paint_sort_icon(ImDrawList& list, ImVec2 c, Color32 colour) {
    const ImU32 col = im(colour);
    constexpr float w = 4.0f / 3;
    list.AddLine({c.x - 10.0f / 3, c.y + 6}, {c.x - 10.0f / 3, c.y - 6}, col, w);
    list.AddLine({c.x - 6, c.y - 10.0f / 3}, {c.x - 10.0f / 3, c.y - 6}, col, w);
    list.AddLine({c.x - 2.0f / 3, c.y - 10.0f / 3}, {c.x - 10.0f / 3, c.y - 6}, col, w);
    list.AddLine({c.x + 10.0f / 3, c.y - 6}, {c.x + 10.0f / 3, c.y + 6}, col, w);
    list.AddLine({c.x + 2.0f / 3, c.y + 10.0f / 3}, {c.x + 10.0f / 3, c.y + 6}, col, w);
    list.AddLine({c.x + 6, c.y + 10.0f / 3}, {c.x + 10.0f / 3, c.y + 6}, col, w);
}

bool retry_link(const style::Theme& theme) {
    const std::string text(i18n::tr("Try again"));
    const auto font = ui::default_font(16);
    const ImVec2 size = ui::measure(text, font);
    // Centres the link in the room left; when the text is wider than that, the offset is 0 and it
    // starts at the left edge.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - size.x) / 2));
    const ui::Response r = ui::allocate(size, ui::Sense::click, ImGui::GetID("forum_retry"));
    ui::pointing_hand_on_hover(r);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::paint_text(list, r.min, ui::Align2::left_top(), text, font, theme.text_link);
    if (r.hovered) list.AddLine({r.min.x, r.max.y - 1}, {r.max.x, r.max.y - 1}, im(theme.text_link), 1);
    return r.clicked;
}

// Bit 16 of a channel's flags is Discord's mark that each post must carry a tag.
bool needs_tag(const Channel& forum, const ForumPostDraft& draft) { return (forum.flags & 16) != 0 && draft.tags.empty(); }

// While a draft exists, search_text holds its title, so both title and message must have more than
// white space. The draft is tested first because the later conditions dereference it.
bool can_submit_post(const ForumState& state, const Channel& forum, bool create_in_flight) {
    return state.draft && !blank(state.search_text) && !blank(state.draft->content) && !needs_tag(forum, *state.draft) &&
           !create_in_flight;
}

// Gives the id the box gets under PushOverrideID(kSearchScope), so it can be found from outside
// its window. The name and the scope here must match those used where the box is drawn.
ui::Id search_box_id() { return ImHashStr("forum_search", 0, kSearchScope); }

// A search shows its results in the order given, without the tag filter and with archived posts
// among them; until results arrive the list is empty. Otherwise active posts come first, newest on
// top, followed by the archived ones in the order state holds them. Ids that the store doesn't
// know are dropped, so the caller may look up each returned id in the same frame.
std::vector<Id> shown_posts(const Store& store, const ForumState& state, Id forum) {
    const auto post_of = [&](Id id) -> const Channel* {
        const auto at = store.channels.find(id);
        return at == store.channels.end() ? nullptr : &at->second;
    };
    std::vector<const Channel*> posts;
    if (state.search) {
        if (state.search->results)
            for (const Id id : *state.search->results)
                if (const Channel* post = post_of(id)) posts.push_back(post);
    } else {
        for (const auto& [id, channel] : store.channels) {
            if (channel.parent_id != forum || !is_thread_type(static_cast<std::uint8_t>(channel.type)) || archived(channel)) continue;
            // Ids in active_posts are shown without a filter test here. Other threads that the
            // store holds for this forum wait until the active list has loaded, and must then pass
            // the filter.
            if (contains(state.active_posts, id) || (state.active_loaded && passes_filter(state, channel)))
                posts.push_back(&channel);
        }
        // The store's order is no order: equal keys fall back to the id.
        const auto key = [&](const Channel* post) {
            // Discord ids grow with time, so they serve as dates. By activity, post 500 with last
            // message 900 sorts above post 700 without messages; by creation, 700 comes first. A
            // post with no last message falls back to its own id.
            const std::uint64_t id = post->id.get();
            return state.by_creation ? id : std::max(id, post->last_message_id ? post->last_message_id->get() : 0);
        };
        std::ranges::sort(posts, [&](const Channel* a, const Channel* b) {
            return key(a) != key(b) ? key(a) > key(b) : a->id.get() > b->id.get();
        });
        // A post from this list that is no longer archived is skipped here, because the loop above
        // already deals with it and it would appear twice.
        for (const Id id : state.archived_posts)
            if (const Channel* post = post_of(id); post && archived(*post)) posts.push_back(post);
    }
    // Bit 2 is Discord's flag for a pinned post. The partition is stable, so pinned posts move to
    // the top and both groups keep their order; an archived pinned post thus ends up above active
    // ones.
    std::ranges::stable_partition(posts, [](const Channel* post) { return (post->flags & 2) != 0; });
    std::vector<Id> ids;
    for (const Channel* post : posts) ids.push_back(post->id);
    return ids;
}

// The order of the tests decides which line wins. A search hides load errors and paging. After
// that an error comes before loading, and loading shows even below posts already listed as long as
// the archived ones haven't arrived. An empty list is final once both kinds are loaded and no
// further page remains; it then reads as "empty" without a filter and as "no match" with one.
StatusLine status_line(const ForumState& state, bool any_shown) {
    if (state.search) {
        if (!state.search->results) return StatusLine::searching;
        return any_shown ? StatusLine::none : StatusLine::no_match;
    }
    if (state.load_error) return StatusLine::error;
    if (!state.archived_loaded) return StatusLine::loading;
    if (any_shown) return state.archived_has_more ? StatusLine::load_more : StatusLine::none;
    if (!state.active_loaded) return StatusLine::loading;
    if (state.archived_has_more) return StatusLine::load_more;
    return state.tag_filter.empty() ? StatusLine::empty : StatusLine::no_match;
}

namespace {

// One text field serves two purposes: it is the search box until a draft exists, then the draft's
// title. Both use search_text, so words typed as a search carry over as the title.
void search_or_title_bar(const PanelInput& in, ForumState& state) {
    const auto& theme = in.theme;
    const bool composing = state.draft.has_value();
    const bool new_post_button = !composing && in.frame.can_post;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::paint_text(list, {top.x + 12 + 13, top.y + 16}, ui::Align2::center_center(), composing ? "\U000F1003" : "\uE721",
                   ui::family_font("icons", 22), theme.interactive_normal);
    ImGui::SetCursorScreenPos({top.x + 12 + 26 + 8, top.y + 3});
    ui::TextEditOptions options;
    options.hint = composing ? std::string(i18n::tr("Title"))
                   : in.frame.can_post ? std::string(i18n::tr("Search or create a post\u2026"))
                                       : std::string(i18n::tr("Search posts\u2026"));
    options.font = ui::family_font("bold", 20);
    options.char_limit = 100;
    options.colors.text = theme.header_primary;
    options.colors.hint = theme.text_muted;
    const float field_left = top.x + 46;
    // Beside the button 117 is kept free: a gap of 8, the button's 101 and a margin of 8. At a
    // width of 600 the field gets 600 - 46 - 117 = 437, and the button runs from 491 to 592. The
    // field stays at least 60 wide however narrow the window is.
    options.width = std::max(width - (field_left - top.x) - (new_post_button ? 117.0f : 12.0f), 60.0f);
    // Replaces the window's id as the seed, which makes the box's id the one search_box_id
    // computes.
    ImGui::PushOverrideID(kSearchScope);
    const ui::TextEditOutput field = ui::text_edit("forum_search", state.search_text, options);
    ImGui::PopID();
    bool start = false;
    if (new_post_button) {
        const ImVec2 min{field_left + options.width + 8, top.y}, max{min.x + 101, top.y + 32};
        const ui::Response button = ui::interact(min, max, ImGui::GetID("forum_new_post"), ui::Sense::click);
        ui::pointing_hand_on_hover(button);
        list.AddRectFilled(min, max, im(button.hovered ? scaled(theme.accent, 0.85f) : theme.accent), 8);
        list.AddRect(min, max, im(Color32{20, 20, 20, 20}), 8);
        ui::paint_text(list, {min.x + 20, top.y + 16}, ui::Align2::center_center(), "\U000F1003",
                       ui::family_font("icons", 16), kWhite);
        ui::paint_text(list, {min.x + 34, top.y + 16}, ui::Align2::left_center(), std::string(i18n::tr("New Post")),
                       ui::family_font("medium", 14), kWhite);
        // Enter starts a draft when the button is shown and something was typed. While composing,
        // this branch isn't reached, so Enter in the title doesn't start a second draft.
        start = button.clicked || (field.submitted && !blank(state.search_text));
    }
    ImGui::SetCursorScreenPos({top.x, top.y + 32});
    ImGui::Dummy({width, 0});
    if (start) {
        state.draft = ForumPostDraft{};
        state.search.reset();
        // A typed title sends the focus on to the message; an empty one keeps it in this field.
        // The message box hasn't been drawn yet, so its id is worked out from its name, in the
        // same window that will draw it.
        ui::focus_text_edit(blank(state.search_text) ? field.response.id : ImGui::GetID(kMessageField.data()));
    }
}

// The tags a draft may carry: moderated ones only for those who manage threads.
std::vector<const discord::model::ForumTag*> composer_tag_choices(const Channel& forum, bool can_manage_threads) {
    std::vector<const discord::model::ForumTag*> out;
    for (const auto& tag : forum.available_tags)
        if (!tag.moderated || can_manage_threads) out.push_back(&tag);
    return out;
}

// Lays chips left to right, wrapping at the available width.
template <class Chip>
void wrapped_chips(std::size_t count, float spacing, float width, Chip&& chip) {
    const float left = ImGui::GetCursorScreenPos().x, right = left + width;
    float x = left, y = ImGui::GetCursorScreenPos().y, row = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto [width, height] = chip(i, true);
        // The first chip of a row is placed even if it is too wide, since a new row would give it
        // no more room.
        if (x > left && x + width > right) {
            x = left;
            y += row + spacing;
            row = 0;
        }
        ImGui::SetCursorScreenPos({x, y});
        chip(i, false);
        x += width + spacing;
        row = std::max(row, height);
    }
    ImGui::SetCursorScreenPos({left, y + row});
    ImGui::Dummy({1, 0});
}

void composer_tag_chips(const PanelInput& in, ForumPostDraft& draft,
                        const std::vector<const discord::model::ForumTag*>& tags, float width) {
    wrapped_chips(tags.size(), 8, width, [&](std::size_t i, bool measure) -> std::pair<float, float> {
        const TagChipText text{tags[i]->name, tag_emoji_url(tags[i]->emoji_id, tags[i]->emoji_name)};
        if (measure) return {tag_chip_width(ChipSize::composer, text), 32};
        const bool selected = contains(draft.tags, tags[i]->id);
        // At five tags the unselected chips go dead, but the selected ones stay clickable so that
        // one can be taken off again.
        const bool usable = selected || draft.tags.size() < kMostTags;
        const ui::Response r = tag_chip(ChipSize::composer, text, in.theme, selected, usable,
                                        ImGui::GetID(("forum_draft_tag" + std::to_string(tags[i]->id.get())).c_str()));
        if (usable && r.clicked) {
            if (selected) std::erase(draft.tags, tags[i]->id);
            else draft.tags.push_back(tags[i]->id);
        }
        return {};
    });
}

// Needs a draft in state. The buttons are placed from the right edge inwards, so a longer label in
// another language pushes Cancel to the left and keeps Post flush with the edge.
void composer_footer(const PanelInput& in, const ForumState& state, ForumRequests& out, float width) {
    const auto& theme = in.theme;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float right = top.x + width;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const bool need_tag = needs_tag(in.forum, *state.draft);
    if (need_tag)
        ui::paint_text(list, {top.x, top.y + 16}, ui::Align2::left_center(),
                       std::string(i18n::tr("Posts here need at least one tag.")), ui::default_font(14), theme.text_muted);
    // False while a post is being created, so a second click can't ask for it twice.
    const bool can_submit = can_submit_post(state, in.forum, in.frame.create_in_flight);
    // 64 and 72 wide, or as wide as the language's words need.
    const std::string post_label(in.frame.create_in_flight ? i18n::tr("Posting\u2026") : i18n::tr("Post"));
    const std::string cancel_label(i18n::tr("Cancel"));
    const ui::FontId button_font = ui::family_font("medium", 14);
    // A label 30 wide gives 54 with its padding and is raised to 64; one 60 wide gives 84.
    const float post_width = std::max(64.0f, ui::measure(post_label, button_font).x + 24);
    const float cancel_width = std::max(72.0f, ui::measure(cancel_label, button_font).x + 16);
    const ImVec2 post_min{right - post_width, top.y}, post_max{right, top.y + 32};
    // Without click sense the button can still be hovered but reports no click.
    const ui::Response post =
        ui::interact(post_min, post_max, ImGui::GetID("forum_post"), can_submit ? ui::Sense::click : ui::Sense::hover);
    if (can_submit) ui::pointing_hand_on_hover(post);
    const Color32 fill = can_submit ? (post.hovered ? scaled(theme.accent, 0.85f) : theme.accent) : scaled(theme.accent, 0.5f);
    list.AddRectFilled(post_min, post_max, im(fill), 8);
    ui::paint_box_label(list, post_min, post_max, post_label, button_font,
                        can_submit ? kWhite : Color32{140, 140, 140, 140}, 8);
    if (can_submit && post.clicked) out.submit_post = true;
    const ImVec2 cancel_min{post_min.x - 8 - cancel_width, top.y}, cancel_max{post_min.x - 8, top.y + 32};
    const ui::Response cancel = ui::interact(cancel_min, cancel_max, ImGui::GetID("forum_cancel"), ui::Sense::click);
    ui::pointing_hand_on_hover(cancel);
    ui::paint_box_label(list, cancel_min, cancel_max, cancel_label, button_font,
                        cancel.hovered ? theme.header_primary : theme.interactive_normal, 6);
    if (cancel.clicked) out.cancel_post = true;
    ImGui::SetCursorScreenPos({top.x, top.y + 32});
    ImGui::Dummy({1, 0});
}

void composer_message_box(const PanelInput& in, ForumState& state, ForumRequests& out, float width) {
    ui::TextEditOptions options;
    options.multiline = true;
    options.min_rows = 4;
    options.hint = std::string(i18n::tr("Enter a message\u2026"));
    options.char_limit = 2000;
    options.font = ui::default_font(16);
    options.colors.text = in.theme.text_normal;
    options.colors.hint = in.theme.text_muted;
    options.width = width;
    const float left = ImGui::GetCursorScreenPos().x;
    ui::text_edit(kMessageField, state.draft->content, options);
    const auto tags = composer_tag_choices(in.forum, in.frame.can_manage_threads);
    if (!tags.empty()) {
        space(12);
        // ImGui puts the cursor back at the window's left after each item, so the indent is
        // restored before every block.
        ImGui::SetCursorScreenPos({left, ImGui::GetCursorScreenPos().y});
        composer_tag_chips(in, *state.draft, tags, width);
    }
    space(12);
    ImGui::SetCursorScreenPos({left, ImGui::GetCursorScreenPos().y});
    composer_footer(in, state, out, width);
}

void compose_area(const PanelInput& in, ForumState& state, ForumRequests& out) {
    search_or_title_bar(in, state);
    // Tested after the bar is drawn, because a click on New Post creates the draft there and the
    // composer then opens in the same frame.
    if (!state.draft) return;
    space(8);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::GetWindowDrawList()->AddLine({at.x, at.y + 0.5f}, {at.x + width, at.y + 0.5f}, im(in.theme.border), 1);
    ImGui::SetCursorScreenPos({at.x + 12, at.y + 12});
    composer_message_box(in, state, out, std::max(width - 24, 1.0f));
    ImGui::SetCursorScreenPos({at.x, ImGui::GetCursorScreenPos().y + 4});
    ImGui::Dummy({width, 0});
}

void toolbar(const PanelInput& in, const ForumState& state, ForumRequests& out) {
    const auto& theme = in.theme;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float left = top.x, right = top.x + ImGui::GetContentRegionAvail().x;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const auto medium = ui::family_font("medium", 14);
    const std::string sort_label(i18n::tr("Sort & View"));
    // The label starts 36 in, and another 32 after it hold the arrow.
    const ImVec2 sort_min{left, top.y}, sort_max{left + ui::measure(sort_label, medium).x + 68, top.y + 32};
    const ui::Response sort = toolbar_button(sort_min, sort_max, "forum_sort_view", theme, state.view_menu.has_value());
    const Color32 sort_colour = sort.hovered || state.view_menu ? theme.interactive_hover : theme.interactive_normal;
    paint_sort_icon(list, {sort_min.x + 20, top.y + 16}, sort_colour);
    ui::paint_text(list, {sort_min.x + 36, top.y + 16}, ui::Align2::left_center(), sort_label, medium, sort_colour);
    ui::paint_text(list, {sort_max.x - 18, top.y + 16}, ui::Align2::center_center(), "\uE70D", ui::family_font("icons", 20),
                   sort_colour);
    // The menu opens from the button's left edge, 8 below it. The tag picker gets its button's
    // right edge instead, because it opens leftwards.
    if (sort.clicked) out.open_view_menu = std::pair{sort_min.x, sort_max.y + 8};
    const auto& tags = in.forum.available_tags;
    if (!tags.empty()) {
        const float separator = sort_max.x + 16;
        list.AddRectFilled({separator, top.y + 4}, {separator + 2, top.y + 28}, im(theme.border), 4);
        // Room for the picker button is set aside before any chip is placed. With the right edge
        // at 600 and no filter, chips must end by 600 - 58 - 8 = 534.
        const float picker_width = state.tag_filter.empty() ? 58 : 54;
        const float limit = right - picker_width - 8;
        float x = separator + 2 + 16;
        float chips_end = separator + 2;
        for (const auto& tag : tags) {
            const TagChipText text{tag.name, tag_emoji_url(tag.emoji_id, tag.emoji_name)};
            const float width = ui::measure(tag.name, ui::default_font(14)).x + (text.emoji_url ? 36.0f : 16.0f);
            // Stops at the first tag that doesn't fit, even if a later one is narrower, so the
            // chips keep the forum's order. The rest can be reached through the picker.
            if (x + width > limit) break;
            ImGui::SetCursorScreenPos({x, top.y + 1});
            const ui::Response chip = tag_chip(ChipSize::filter, text, theme, contains(state.tag_filter, tag.id), true,
                                               ImGui::GetID(("forum_filter_tag" + std::to_string(tag.id.get())).c_str()));
            if (chip.clicked) out.toggle_tag = tag.id;
            chips_end = x + width;
            x += width + 8;
        }
        // Sits 8 after the last chip, or after the separator when no chip fit. The second bound
        // matters in that last case, where it keeps the button inside the right edge.
        const float picker_left = std::min(chips_end + 8, right - picker_width);
        const ImVec2 picker_min{picker_left, top.y}, picker_max{picker_left + picker_width, top.y + 32};
        const ui::Response picker =
            toolbar_button(picker_min, picker_max, "forum_all_tags", theme, state.tag_picker.has_value());
        ui::tooltip_text_on_hover(picker, std::string(i18n::tr("See all tags")));
        const Color32 colour = picker.hovered || state.tag_picker ? theme.interactive_hover : theme.interactive_normal;
        if (state.tag_filter.empty())
            ui::paint_text(list, {picker_min.x + 12, top.y + 16}, ui::Align2::left_center(), std::string(i18n::tr("All")),
                           medium, colour);
        else
            paint_count_badge(list, {picker_min.x + 18, top.y + 16}, state.tag_filter.size(), theme.accent);
        ui::paint_text(list, {picker_max.x - 14, top.y + 16}, ui::Align2::center_center(), "\uE70D",
                       ui::family_font("icons", 20), colour);
        if (picker.clicked) out.open_tag_picker = std::pair{picker_max.x, picker_max.y + 8};
    }
    ImGui::SetCursorScreenPos({left, top.y + 32});
    ImGui::Dummy({right - left, 0});
}

// The text is measured before it is moved into paint_text, after which it must not be used.
void centred_status(std::string text, Color32 colour) {
    space(24);
    const auto font = ui::default_font(16);
    const float width = ui::measure(text, font).x;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float avail = ImGui::GetContentRegionAvail().x;
    const ui::Response r = ui::allocate({avail, ui::measure(text, font).y}, ui::Sense::hover);
    ui::paint_text(*ImGui::GetWindowDrawList(), {at.x + std::max(0.0f, (avail - width) / 2), r.min.y},
                   ui::Align2::left_top(), std::move(text), font, colour);
    space(24);
}

void load_more_row(const PanelInput& in, const ForumState& state, ForumRequests& out) {
    const ui::Response row = ui::allocate({ImGui::GetContentRegionAvail().x, 40}, ui::Sense::hover);
    ui::paint_text(*ImGui::GetWindowDrawList(), row.center(), ui::Align2::center_center(),
                   std::string(i18n::tr("Loading more posts\u2026")), ui::default_font(14), in.theme.text_muted);
    // Scrolling the row into view is what asks for the next page. It would ask again each frame,
    // so the request is held back while archived_key is set, and SkipItems keeps a hidden or
    // collapsed window from loading.
    if (row.visible && !ImGui::GetCurrentWindowRead()->SkipItems) out.load_more = !state.archived_key;
}

void status(const PanelInput& in, const ForumState& state, bool any_shown, ForumRequests& out) {
    const Color32 muted = in.theme.text_muted;
    switch (status_line(state, any_shown)) {
    case StatusLine::none: return;
    case StatusLine::searching: return centred_status(std::string(i18n::tr("Searching\u2026")), muted);
    case StatusLine::no_match: return centred_status(std::string(i18n::tr("No posts match.")), muted);
    case StatusLine::error:
        // load_error can be dereferenced because status_line returns error after finding it set.
        centred_status(i18n::tr_args("Couldn't load the posts: {e}", {{"e", *state.load_error}}), muted);
        if (retry_link(in.theme)) out.reload = true;
        return;
    case StatusLine::loading: return centred_status(std::string(i18n::tr("Loading posts\u2026")), muted);
    case StatusLine::load_more: return load_more_row(in, state, out);
    case StatusLine::empty: return centred_status(std::string(i18n::tr("There are no posts here yet.")), muted);
    }
}

std::string post_widget_id(Id post) { return "forum_post" + std::to_string(post.get()); }

// One row of gallery cards, `cell` wide and 16 apart, from `left` at the cursor's height; returns the row's bottom.
float gallery_row(const PanelInput& in, const CardSource& source, std::span<const Id> row, float left, float cell,
                  ForumRequests& out) {
    const float top = ImGui::GetCursorScreenPos().y;
    float bottom = top;
    for (std::size_t i = 0; i < row.size(); ++i) {
        // The top is fixed for the whole row, since each card moves the cursor down. With cells
        // 200 wide the cards start at 0, 216 and 432 from the left.
        ImGui::SetCursorScreenPos({left + static_cast<float>(i) * (cell + 16), top});
        const ForumPostCard card = build_card(source, in.store.channels.at(row[i]), true);
        const ui::Response r = paint_gallery_card(in.theme, card, cell, ImGui::GetID(post_widget_id(row[i]).c_str()));
        if (r.clicked) out.open_post = row[i];
        // The tallest card sets where the next row begins.
        bottom = std::max(bottom, r.max.y);
    }
    return bottom;
}

// Expects ids fresh from shown_posts: at() throws for a channel the store doesn't hold.
void posts(const PanelInput& in, const ForumState& state, const std::vector<Id>& ids, ForumRequests& out) {
    const CardSource source{in.store, state, in.forum, in.now_ms};
    if (!in.frame.view.gallery) {
        for (const Id id : ids) {
            const ForumPostCard card = build_card(source, in.store.channels.at(id), false);
            if (paint_list_card(in.theme, card, ImGui::GetID(post_widget_id(id).c_str())).clicked) out.open_post = id;
            space(16);
        }
        return;
    }
    const float width = ImGui::GetContentRegionAvail().x;
    const std::size_t columns = gallery_columns(width);
    const float cell = gallery_cell_width(width);
    const float left = ImGui::GetCursorScreenPos().x;
    const std::span<const Id> all(ids);
    // Seven posts in three columns give rows starting at 0, 3 and 6, the last holding one card.
    // The column count must be at least 1, or the loop wouldn't advance.
    for (std::size_t row = 0; row < ids.size(); row += columns) {
        const std::span<const Id> cards = all.subspan(row, std::min(columns, ids.size() - row));
        const float bottom = gallery_row(in, source, cards, left, cell, out);
        ImGui::SetCursorScreenPos({left, bottom});
        ImGui::Dummy({width, 0});
        space(16);
    }
}

}  // namespace

void tag_picker_chips(const PanelInput& in, const ForumState& state, ForumRequests& out, float width) {
    const auto& tags = in.forum.available_tags;
    // The filter isn't changed here: a click leaves the tag's id in the requests, so the chip's
    // look follows once the caller has applied it.
    wrapped_chips(tags.size(), 8, width, [&](std::size_t i, bool measure) -> std::pair<float, float> {
        const TagChipText text{tags[i].name, tag_emoji_url(tags[i].emoji_id, tags[i].emoji_name)};
        if (measure) return {tag_chip_width(ChipSize::picker, text), 40};
        const ui::Response r = tag_chip(ChipSize::picker, text, in.theme, contains(state.tag_filter, tags[i].id), true,
                                        ImGui::GetID(("forum_picker_tag" + std::to_string(tags[i].id.get())).c_str()));
        if (r.clicked) out.toggle_tag = tags[i].id;
        return {};
    });
}

void posts_panel(const PanelInput& in, ForumState& state, ForumRequests& out) {
    // Gaps are made by space(), and ImGui's own spacing would add to each one and to the Dummies
    // of zero height. The pop at the end must match.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    const auto& theme = in.theme;
    const ImVec2 frame_top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // The box's height is known after its contents are laid out, yet its background must lie
    // beneath them. The contents go to channel 1, the background to channel 0 afterwards, and the
    // merge puts them in that order.
    list.ChannelsSplit(2);
    list.ChannelsSetCurrent(1);
    space(8);
    compose_area(in, state, out);
    space(8);
    const float frame_bottom = ImGui::GetCursorScreenPos().y;
    list.ChannelsSetCurrent(0);
    // A gradient theme gets just the outline, so its backdrop shows through.
    if (!theme.gradient) list.AddRectFilled(frame_top, {frame_top.x + width, frame_bottom}, im(theme.bg_secondary), 12);
    list.AddRect(frame_top, {frame_top.x + width, frame_bottom}, im(theme.border), 12);
    list.ChannelsMerge();
    if (state.draft && ui::escape_pressed()) out.cancel_post = true;
    space(16);
    toolbar(in, state, out);
    space(4);
    if (in.frame.checklist) {
        space(8);
        ChecklistClicks clicks;
        ui::framed_card({.fill = theme.gradient ? Color32{} : theme.bg_secondary_alt, .outline = theme.border,
                         .margin_x = 16, .margin_y = 16, .rounding = 12},
                        width, [&](float inner) {
                            // Until the forum has a post, the checklist is drawn open whatever the
                            // saved flag says. The flag itself is passed as well, so that the
                            // drawing can change it.
                            setup_checklist(theme, *in.frame.checklist, state.checklist_collapsed && in.frame.has_any_post,
                                            state.checklist_collapsed, clicks, inner);
                        });
        if (clicks.hide) out.hide_checklist = true;
        if (clicks.action) out.checklist_action = static_cast<std::uint8_t>(*clicks.action);
        space(12);
    } else {
        space(16);
    }
    // Built after the box above has run, so a search dropped there by starting a draft no longer
    // shapes this frame's list.
    const std::vector<Id> ids = shown_posts(in.store, state, in.forum.id);
    posts(in, state, ids, out);
    status(in, state, !ids.empty(), out);
    ImGui::PopStyleVar();
}

}  // namespace kestrava::forum
