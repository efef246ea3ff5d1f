#include "server_settings/window_view.hpp"

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "discord/model/channel.hpp"
#include "i18n/i18n.hpp"
#include "i18n/upper_case.hpp"
#include "server_settings/access_page.hpp"
#include "server_settings/audit_log_page.hpp"
#include "server_settings/automod_page.hpp"
#include "server_settings/community_page.hpp"
#include "server_settings/server_tag_page.hpp"
#include "server_settings/confirmations.hpp"
#include "server_settings/dialogs.hpp"
#include "server_settings/emoji_page.hpp"
#include "server_settings/sticker_page.hpp"
#include "server_settings/template_page.hpp"
#include "server_settings/insights_page.hpp"
#include "server_settings/integrations_page.hpp"
#include "server_settings/list_pages.hpp"
#include "server_settings/moderation_pages.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/safety_page.hpp"
#include "server_settings/sound_page.hpp"
#include "server_settings/tag_editor.hpp"
#include "server_settings/save.hpp"
#include "server_settings/unsaved_bar.hpp"
#include "server_settings/window_loop.hpp"
#include "store/store.hpp"
#include "ui/buttons.hpp"
#include "ui/child_window.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/keys.hpp"
#include "ui/list_labels.hpp"
#include "ui/modal.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/replayed_part.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::server_settings {

namespace {

bool shown(const std::vector<Page>& visible, Page page) { return std::ranges::find(visible, page) != visible.end(); }

// One entry: a click changes the page unless the open one has unsaved changes.
void nav_entry(const std::vector<Page>& visible, const style::Theme& theme, ui::TextMemo& texts, Page page,
               std::string_view label, Draft& draft, double now) {
    if (!shown(visible, page)) return;
    const ui::Response r = nav_item(theme, texts, label, draft.page == page, false);
    if (!r.clicked && !(r.hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left))) return;
    if (page == draft.page) {
        if (page != kRoles || !draft.selected_role) return;
        if (draft_changed(draft)) draft.unsaved_warning_at = now;
        else draft.selected_role.reset();
        return;
    }
    if (draft_changed(draft)) {
        draft.unsaved_warning_at = now;
        return;
    }
    draft.page = page;
    draft.emoji_rename.reset();
    draft.tag_page_flags[1] = 0;
}

// The page list's group headers: the server's name, each group's title.
ui::FontId group_header_font() { return ui::family_font("bold", 12); }

void nav_group_row(const style::Theme& theme, ui::TextMemo& texts, std::string_view english) {
    nav_separator(theme);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + kNavItemInset);
    ui::galley_widget(texts.layout(i18n::upper_case(i18n::tr_runtime(english)), group_header_font(), theme.text_muted));
    space(4);
}

struct PageGroup {
    std::string_view header;
    std::initializer_list<Page> pages;
};
// The server's pages after its first four, in their groups.
std::span<const PageGroup> server_page_groups() {
    static const PageGroup groups[] = {{i18n::marked("EXPRESSION"), {kEmoji, kStickers, kSoundboard}},
                                       {i18n::marked("PEOPLE"), {kMembers, kRoles, kInvites, kAccess}},
                                       {i18n::marked("APPS"), {kIntegrations}},
                                       {i18n::marked("MODERATION"), {kSafety, kAuditLog, kBans, kAutoMod}},
                                       {i18n::marked("COMMUNITY"), {kCommunity, kInsights, kTemplate}}};
    return groups;
}

void server_nav(Host& host, const style::Theme& theme, const std::vector<Page>& visible, Draft& draft, double now) {
    const Store& store = host.store();
    const auto guild = store.guilds.find(draft.target_id);
    if (guild == store.guilds.end()) return;
    const bool community = has_feature(store, draft.target_id, "COMMUNITY");
    ui::TextMemo& texts = ui::text_memo("nav_texts");
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 10);
    ui::galley_widget(texts.layout(i18n::upper_case(guild->second.name), ui::family_font("bold", 12), theme.text_muted));
    space(6);
    const auto entries = [&](std::initializer_list<Page> pages) {
        for (const Page page : pages) nav_entry(visible, theme, texts, page, page_label(page, community), draft, now);
    };
    const auto any = [&](std::initializer_list<Page> pages) {
        return std::ranges::any_of(pages, [&](Page p) { return shown(visible, p); });
    };
    entries({kServerProfile, kServerTag, kEngagement, kBoostPerks});
    for (const auto& group : server_page_groups()) {
        if (!any(group.pages)) continue;
        nav_group_row(theme, texts, group.header);
        entries(group.pages);
    }
    if (store.me && guild->second.owner_id == store.me->id) {
        nav_separator(theme);
        if (nav_item(theme, texts, i18n::marked("Delete Server"), false, true).clicked) draft.dialog_slot = DeleteServerConfirm{};
    }
}

// What the server's page list draws besides ImGui's state.
void server_nav_inputs(ui::PartInputs& inputs, const Store& store, const style::Theme& theme,
                       const std::vector<Page>& visible, const Draft& draft) {
    inputs.add(draft.target_id.value).add(draft.page).add(visible.size());
    for (const Page page : visible) inputs.add(page);
    if (const auto guild = store.guilds.find(draft.target_id); guild != store.guilds.end()) {
        const auto& owner = guild->second.owner_id;
        inputs.add(guild->second.name).add(owner.has_value()).add(owner ? owner->value : 0);
        inputs.add(has_feature(store, draft.target_id, "COMMUNITY"));
    }
    inputs.add(store.me.has_value()).add(store.me ? store.me->id.value : 0);
    inputs.add(i18n::current_language()).add(ui::context().fonts().atlas_epoch()).add_colours(theme);
}

// The server's page list, replayed while nothing it shows has changed and the pointer is elsewhere.
void replayed_server_nav(Host& host, const style::Theme& theme, const std::vector<Page>& visible, Draft& draft,
                         double now) {
    ui::ReplayedPart& part = ui::replayed_part("server_nav_part");
    server_nav_inputs(part.inputs(), host.store(), theme, visible, draft);
    if (part.replay()) return;
    part.begin_recording();
    server_nav(host, theme, visible, draft, now);
    part.end_recording();
}

// The close control: a ringed ✕ with "ESC" under it, centred at `centre`; true when clicked.
bool close_control(const style::Theme& theme, ImVec2 centre) {
    ImGui::SetCursorScreenPos({centre.x - 18, centre.y - 18});
    const ui::Response r = ui::allocate({36, 36}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    const ui::Color32 colour = r.hovered ? theme.interactive_hover : theme.interactive_normal;
    if (r.hovered) list.AddCircleFilled(centre, 18, ui::imgui(style::gray_alpha(31 / 255.0f)), 32);
    list.AddCircle(centre, 17, ui::imgui(colour), 32, 2);
    ui::paint_text(list, centre, ui::Align2::center_center(), "\uE711", ui::family_font("icons", 14), colour);
    ui::paint_text(list, {centre.x, centre.y + 32}, ui::Align2::center_center(), std::string(i18n::tr("ESC")),
                   ui::family_font("bold", 13), theme.interactive_normal);
    return r.clicked;
}

// The close control, replayed while the pointer is elsewhere; true when clicked.
bool replayed_close_button(const style::Theme& theme, ImVec2 centre) {
    ui::ReplayedPart& part = ui::replayed_part("close_button_part");
    part.inputs().add(i18n::current_language()).add(ui::context().fonts().atlas_epoch()).add_colours(theme);
    part.inputs().add(centre.x).add(centre.y);
    if (part.replay()) return false;
    part.begin_recording();
    const bool clicked = close_control(theme, centre);
    part.end_recording();
    return clicked;
}

// In place of a page the person may not open.
void nothing_to_see(const style::Theme& theme) {
    ui::label(std::string(i18n::tr("Nothing to see here")), ui::family_font("bold", 20), theme.header_primary);
    space(16);
    ui::wrapped(std::string(i18n::tr("You don't have permission to change these settings.")), ui::default_font(14),
                theme.text_muted);
}

// The heading glyph of a channel of this type (unlocked; a category has its own).
std::string_view heading_glyph(discord::model::ChannelType type) {
    switch (static_cast<std::uint8_t>(type)) {
        case 2: return "\U000F1010";
        case 4: return "\uE8B7";
        case 5: return "\U000F1002";
        case 10: case 11: case 12: case 19: return "\U000F1005";
        case 13: return "\U000F1004";
        case 15: case 16: return "\U000F1003";
        default: return "\U000F1001";
    }
}

// The channel window's heading: the type glyph, the channel's name and its category's name.
ui::LayoutJob channel_heading(const Store& store, const discord::model::Channel& channel, const style::Theme& theme) {
    using ondrel::text::text_layout_types::TextFormat;
    ui::LayoutJob job;
    job.wrap.max_width = std::numeric_limits<float>::infinity();
    float gap = 0.0f;
    if (ui::has_family("icons")) {
        TextFormat glyph = TextFormat::simple(ui::family_font("icons", 14), ui::Color32::from_rgb(160, 160, 160));
        glyph.valign = 1;
        job.append(heading_glyph(channel.type), 0.0f, glyph);
        gap = 4.0f;
    }
    job.append(i18n::upper_case(store.channel_title(channel)), gap,
               TextFormat::simple(ui::family_font("bold", 12), theme.text_muted));
    if (channel.parent_id)
        if (const auto parent = store.channels.find(*channel.parent_id); parent != store.channels.end())
            job.append(i18n::upper_case(store.channel_title(parent->second)), 6.0f,
                       TextFormat::simple(ui::default_font(11), theme.text_faint));
    return job;
}

void channel_nav(Host& host, const style::Theme& theme, const std::vector<Page>& visible, Draft& draft, double now) {
    const Store& store = host.store();
    const auto channel = store.channels.find(draft.target_id);
    if (channel == store.channels.end()) return;
    ui::TextMemo& texts = ui::text_memo("nav_texts");
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 10);
    ui::galley_widget(ui::layout_job(channel_heading(store, channel->second, theme)));
    space(6);
    nav_entry(visible, theme, texts, kChannelOverview, page_label(kChannelOverview, false), draft, now);
    nav_entry(visible, theme, texts, kChannelPermissions, page_label(kChannelPermissions, false), draft, now);
    nav_entry(visible, theme, texts, kChannelInvites, page_label(kChannelInvites, false), draft, now);
    if (!shown(visible, kChannelOverview)) return;
    nav_separator(theme);
    const bool category = channel->second.type == discord::model::ChannelType::guild_category;
    if (nav_item(theme, texts, category ? i18n::marked("Delete Category") : i18n::marked("Delete Channel"), false, true).clicked)
        draft.dialog_slot = DeleteChannelConfirm{};
}

// The emoji pop-up of the forum's guidelines or default reaction, over the window.
void emoji_popup(Host& host, ServerSettingsState& state) {
    auto& slot = *state.emoji_popup;
    if (!slot) return;
    if (slot->channel != state.draft->target_id || state.draft->target_kind != TargetKind::channel) {
        slot.reset();
        return;
    }
    bool closed = false;
    if (const auto picked = host.emoji_popup(slot->channel, slot->ask, closed)) {
        apply_picked_emoji(*state.draft, *slot, *picked, slot->field ? ui::text_edit_state(slot->field) : nullptr);
        slot.reset();
    } else if (closed) {
        slot.reset();
    }
}

void page_body(const PageView& view, ServerSettingsState& state) {
    const Draft& draft = view.draft;
    if (draft.target_kind == TargetKind::channel) {
        switch (draft.page) {
            case kChannelOverview: channel_overview_page(view, state); return;
            case kChannelPermissions: channel_permissions_page(view, state); return;
            case kChannelInvites: {
                const std::string id = draft.target_id.to_string();
                invites_page(view, "ss:channel-invites:" + id, "/channels/" + id + "/invites", false);
                return;
            }
            default: return;
        }
    }
    switch (draft.page) {
        case kServerProfile: server_profile_page(view, state); return;
        case kEngagement: engagement_page(view); return;
        case kBoostPerks: boost_perks_page(view, state); return;
        case kRoles: roles_page(view); return;
        case kServerTag: server_tag_page(view); return;
        case kMembers:
            members_page(view, state.member_searches[draft.target_id.value], static_cast<std::uint64_t>(ImGui::GetFrameCount()));
            return;
        case kBans: bans_page(view); return;
        case kSafety: safety_setup_page(view, state); return;
        case kAccess:
            access_page(view, state.access_states[draft.target_id.value], static_cast<std::uint64_t>(ImGui::GetFrameCount()));
            return;
        case kSoundboard:
            soundboard_page(view, state.sound_states[draft.target_id.value], static_cast<std::uint64_t>(ImGui::GetFrameCount()));
            return;
        case kInsights: insights_page(view); return;
        case kTemplate:
            template_page(view, state.template_states[draft.target_id.value], static_cast<std::uint64_t>(ImGui::GetFrameCount()));
            return;
        case kIntegrations:
            integrations_page(view, state.integration_states[draft.target_id.value],
                              static_cast<std::uint64_t>(ImGui::GetFrameCount()));
            return;
        case kCommunity:
            community_page(view, state.community_states[draft.target_id.value], static_cast<std::uint64_t>(ImGui::GetFrameCount()),
                           guild_patch_pending(view.host, state, draft.target_id));
            return;
        case kEmoji: emoji_page(view); return;
        case kStickers:
            stickers_page(view, state.sticker_states[draft.target_id.value], static_cast<std::uint64_t>(ImGui::GetFrameCount()));
            return;
        case kAuditLog:
            audit_log_page(view, state.audit_states[draft.target_id.value], static_cast<std::uint64_t>(ImGui::GetFrameCount()));
            return;
        case kInvites: {
            const std::string id = draft.target_id.to_string();
            invites_page(view, "ss:invites:" + id, "/guilds/" + id + "/invites", true);
            return;
        }
        case kAutoMod: automod_page(view, state, static_cast<std::uint64_t>(ImGui::GetFrameCount())); return;
        default:
            if (draft.page < kChannelOverview) page_not_built(view, page_label(draft.page, false));
            return;
    }
}

// The confirmation of the dialog slot; the confirm button queues the action.
void confirmation(Host& host, const style::Theme& theme, Draft& draft, Actions& actions) {
    if (!draft.dialog_slot) return;
    const Store& store = host.store();
    ConfirmTarget target;
    if (const auto guild_id = window_server(store, draft))
        if (const auto guild = store.guilds.find(*guild_id); guild != store.guilds.end()) target.server_name = guild->second.name;
    if (const auto channel = store.channels.find(draft.target_id); channel != store.channels.end()) {
        target.channel_name = channel->second.name.value_or("");
        target.category = channel->second.type == discord::model::ChannelType::guild_category;
    }
    if (confirm_content(theme, *draft.dialog_slot, target, actions)) draft.dialog_slot.reset();
}

// The window's top layer: the page column, drawn after the page list.
constexpr const char* kContentWindow = "##ss_content";

constexpr ImGuiWindowFlags kLayerFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;

constexpr float kPageGutter = 40;

PageView view_of(Host& host, const style::Theme& theme, const ui::Palette& palette, Draft& draft, Actions& actions,
                 double now, const FrameLayout& layout) {
    return PageView{.host = host, .theme = theme, .palette = palette, .draft = draft, .actions = actions, .now = now,
                    .width = layout.content_width};
}

// The open page 60 below the column's top and 40 right of its left edge, with
// 140 after its last element; it draws nothing beyond its width.
void page_column(const PageView& view, ServerSettingsState& state, const std::vector<Page>& visible) {
    ImGui::SetCursorPos({kPageGutter, 60});
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::PushClipRect(at, {at.x + view.width, ImGui::GetWindowPos().y + ImGui::GetWindowHeight()}, true);
    ImGui::PushItemWidth(view.width);
    ImGui::BeginGroup();
    if (shown(visible, view.draft.page)) page_body(view, state);
    else nothing_to_see(view.theme);
    ImGui::EndGroup();
    ImGui::PopItemWidth();
    ImGui::PopClipRect();
    ImGui::Dummy({0, 140 - ImGui::GetStyle().ItemSpacing.y});
}

// Runs `draw` in a child window over the page, from `min` to `max`: what is
// there takes the pointer before the page under it. It paints up to the
// screen's edges (a shadow, a shake).
void over_the_page(const char* name, ImVec2 min, ImVec2 max, ImVec2 screen, const std::function<void()>& draw) {
    constexpr ImGuiWindowFlags kFlags =
        ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::SetCursorScreenPos(min);
    if (ui::begin_child(name, {max.x - min.x, max.y - min.y}, false, kFlags)) {
        ImGui::PushClipRect({0, 0}, screen, false);
        draw();
        ImGui::PopClipRect();
    }
    ImGui::EndChild();
}

// The unsaved-changes bar and the close control, at their places on the screen
// whatever the page's scroll, each over the page.
void fixed_controls(const style::Theme& theme, Draft& draft, Actions& actions, const FrameLayout& layout, ImVec2 screen,
                    double now) {
    if (draft_changed(draft)) {
        const BarRect bar = unsaved_bar_rect(layout.content_x + kPageGutter, layout.content_width, screen.y);
        // As wide as the bar's shake takes it.
        over_the_page("##ss_bar", {bar.min.x - 8, bar.min.y}, {bar.max.x + 8, bar.max.y}, screen, [&] {
            if (draft.page == kAccess || draft.page == kCommunity) {
                // These pages' forms are their own: they take the clicks in their next frame.
                const auto clicks =
                    unsaved_bar_plain(theme, draft.page_saving, bar, unsaved_bar_shake(now - draft.unsaved_warning_at));
                draft.page_save_clicked = clicks.save;
                draft.page_reset_clicked = clicks.reset;
            } else {
                unsaved_bar(theme, draft, actions, bar, now);
            }
        });
    }
    // Close in the top right corner, as Escape does; "ESC" under the ring.
    const ImVec2 centre = close_control_centre(layout, screen.x);
    over_the_page("##ss_close", {centre.x - 40, centre.y - 18}, {centre.x + 40, centre.y + 44}, screen, [&] {
        if (replayed_close_button(theme, centre)) actions.push_back(act::Close{});
    });
}

// The page list's column is one scroll area whose bar, 6 wide, stays in the
// margin right of the list, so the bar never covers an entry's label.
constexpr float kNavBarWidth = 6;

// The page list's width: as wide as its widest label needs, and at most a
// quarter of the screen; a label longer than that takes two rows.
float nav_list_width(const Store& store, const Draft& draft, const std::vector<Page>& visible, float screen_width) {
    ui::TextMemo& texts = ui::text_memo("nav_widths");
    const bool community = has_feature(store, draft.target_id, "COMMUNITY");
    std::vector<std::string_view> labels;
    for (const Page page : visible) labels.push_back(i18n::tr_runtime(page_label(page, community)));
    for (const std::string_view danger : {i18n::marked("Delete Server"), i18n::marked("Delete Channel"), i18n::marked("Delete Category")})
        labels.push_back(i18n::tr_runtime(danger));
    std::vector<std::string> headers;
    if (draft.target_kind == TargetKind::server) {
        if (const auto guild = store.guilds.find(draft.target_id); guild != store.guilds.end())
            headers.push_back(i18n::upper_case(guild->second.name));
        for (const auto& group : server_page_groups()) headers.push_back(i18n::upper_case(i18n::tr_runtime(group.header)));
    }
    const std::vector<std::string_view> header_views(headers.begin(), headers.end());
    const float most = screen_width / 4;
    return std::max(ui::width_for_labels(texts, labels, nav_item_font(), 2 * kNavItemInset, kLeastNavListWidth, most),
                    ui::width_for_labels(texts, header_views, group_header_font(), 2 * kNavItemInset, kLeastNavListWidth, most));
}

// The page list, its column `layout.side` wide filled to the left edge under
// the title bar, the list at its right.
void nav_column(Host& host, const style::Theme& theme, const std::vector<Page>& visible, Draft& draft,
                const FrameLayout& layout, double now) {
    ImGui::SetNextWindowPos({0, 32});
    ImGui::SetNextWindowSize({layout.side, ImGui::GetIO().DisplaySize.y - 32});
    // 20 from the left edge in the narrowest column; a wider one moves the list
    // right. Its width does not shrink while the bar shows.
    const float gutter = layout.side - layout.nav_width - kNavBarWidth;
    ImGui::SetNextWindowContentSize({gutter + layout.nav_width, 0});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui::imgui(theme.bg_secondary));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, kNavBarWidth);
    const bool drawn = ImGui::Begin("##ss_nav", nullptr, kLayerFlags);
    ImGui::PopStyleVar();
    if (drawn) {
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        ImGui::SetCursorPos({gutter, 60});
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
        ImGui::BeginGroup();
        if (draft.target_kind == TargetKind::server) replayed_server_nav(host, theme, visible, draft, now);
        else channel_nav(host, theme, visible, draft, now);
        ImGui::EndGroup();
        space(60);
        ImGui::PopStyleVar();
    }
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
}

}  // namespace

FrameLayout frame_layout(float left, float right, float nav_width) {
    FrameLayout layout;
    layout.nav_width = nav_width;
    // The list 20 from the screen's left edge and its bar after it, at the least.
    layout.side = std::max(std::max((right - left - 1018) * 0.5f, 0.0f) + 218, 20 + nav_width + kNavBarWidth);
    layout.content_x = left + layout.side;
    layout.content_width = std::min(std::max(right - layout.content_x - 140, 240.0f), 740.0f);
    return layout;
}

void handle_results(Host& host, ServerSettingsState& state, const style::Theme& theme, double now) {
    const bool drawing = ui::has_context();
    if (!before_drawing(host, state, now)) {
        if (drawing) release_dialog_mark();
        return;
    }
    Actions actions;
    if (const auto guild = window_server(host.store(), *state.draft)) queue_guild_patch_result(host, actions, *guild);
    if (drawing) {
        // The emoji pop-up, an open drop-down and a page's dialog take Escape themselves.
        if (ui::escape_pressed() && !*state.emoji_popup && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) &&
            !ui::context().open_popup()) {
            // What the window keeps open of its own closes first; the window itself
            // only with nothing in front of it (a member's menu takes the press).
            Actions escaped;
            on_escape(*state.draft, escaped);
            const bool closes_window =
                std::ranges::any_of(escaped, [](const Action& a) { return std::holds_alternative<act::Close>(a); });
            if (!closes_window || ui::escape_pressed_for(kContentWindow))
                std::ranges::move(escaped, std::back_inserter(actions));
        }
        window_layer(host, state, theme, actions, now);
    }
    after_drawing(host, state, std::move(actions), now);
}

void window_layer(Host& host, ServerSettingsState& state, const style::Theme& theme, Actions& actions, double now) {
    Draft& draft = *state.draft;
    // A page dialog still open marks itself again when its page draws it.
    release_dialog_mark();
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const ui::Palette palette = ui::ui_palette(theme);
    // The page list's click changes the page only, never the pages a target shows.
    const std::vector<Page> visible = visible_pages(host.store(), draft.target_kind, draft.target_id);
    const FrameLayout layout = frame_layout(0, screen.x, nav_list_width(host.store(), draft, visible, screen.x));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    nav_column(host, theme, visible, draft, layout, now);

    // The content column: the open page in one scroll area, the bar and the close control over it.
    ImGui::SetNextWindowPos({layout.content_x, 32});
    ImGui::SetNextWindowSize({screen.x - layout.content_x, screen.y - 32});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui::imgui(theme.bg_primary));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    if (ImGui::Begin(kContentWindow, nullptr, kLayerFlags)) {
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        // Another page, or the Roles list switched with a role's editor, starts at the top.
        if (page_scroll_moved(draft)) ImGui::SetNextWindowScroll({0, 0});
        ImGui::SetNextWindowContentSize({kPageGutter + layout.content_width, 0});
        ui::begin_child("##ss_page", {0, 0}, false, ImGuiWindowFlags_NoBackground);
        page_column(view_of(host, theme, palette, draft, actions, now, layout), state, visible);
        ImGui::EndChild();
        fixed_controls(theme, draft, actions, layout, screen, now);
    }
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    confirmation(host, theme, draft, actions);
    if (draft.target_kind == TargetKind::channel) forum_tag_editor(theme, draft, actions, state.emoji_popup);
    emoji_popup(host, state);
}

ImVec2 close_control_centre(const FrameLayout& layout, float screen_right) {
    const float content_right = layout.content_x + 40 + layout.content_width;
    return {std::min(content_right + 58, screen_right - 34), 32 + 78};
}

bool page_scroll_moved(Draft& draft) {
    const std::pair<Page, bool> now{draft.page, draft.selected_role.has_value()};
    const bool moved = draft.scrolled_for != now;
    draft.scrolled_for = now;
    return moved;
}

void page_not_built(const PageView& view, std::string_view title) {
    page_title(view.theme, title);
    section_note(view.theme, i18n::marked("This page isn't available in Kestrava yet."));
}

}  // namespace kestrava::server_settings
