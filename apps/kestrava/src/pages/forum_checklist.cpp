/*
 * Works out which setup steps of a forum are finished and paints them as a foldable list.
 * setup_checklist_items decides whether there is a list at all, then yields five items with their
 * done and warn flags. The role helpers feed the first item by applying the forum's permission
 * overwrites to the guild's role bits. setup_checklist draws the header and, when unfolded, one
 * row per item. Painting does not change the forum: clicks leave through ChecklistClicks and the
 * fold flag, for the caller to act on.
 */
#include "pages/forum_checklist.hpp"

#include <algorithm>

#include "i18n/i18n.hpp"
#include "pages/forum_cards.hpp"
#include "pages/forum_view.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::forum {

namespace {

using ondrel::Color32;
using discord::model::Channel;
using discord::model::Role;

constexpr std::uint64_t kAdministrator = 8;

// The type arrives as a JSON value, so 1 may be held as signed or unsigned, or the kind may be
// spelled out as a string. Whatever matches none of these is treated as a role overwrite.
bool member_overwrite(const discord::model::PermissionOverwrite& o) {
    return (o.type.is_int64() && o.type.as_int64() == 1) || (o.type.is_uint64() && o.type.as_uint64() == 1) ||
           (o.type.is_string() && o.type.as_string() == "member");
}

// The result points into forum.permission_overwrites, so it lasts only as long as that list is
// left unchanged. Null means the forum has no overwrite for this role.
const discord::model::PermissionOverwrite* role_overwrite(const Channel& forum, Id id) {
    const auto at = std::ranges::find_if(forum.permission_overwrites,
                                         [&](const auto& o) { return o.id == id && !member_overwrite(o); });
    return at == forum.permission_overwrites.end() ? nullptr : &*at;
}

}  // namespace

// Looks at the deny bits alone. A deny value that read_decimal cannot read counts as no denial.
bool role_denies_view(const Channel& forum, Id id) {
    return std::ranges::any_of(forum.permission_overwrites, [&](const auto& o) {
        const auto deny = read_decimal(o.deny);
        return o.id == id && !member_overwrite(o) && deny && (*deny & kViewChannel) != 0;
    });
}

// Answers for a member holding just this role besides the everyone role. It starts from the union
// of both roles' guild bits, then applies the forum's overwrites. All bits of mask must survive,
// so one missing bit is enough to fail.
bool role_can_post(const Role& role, const Channel& forum, std::uint64_t everyone, std::uint64_t mask) {
    std::uint64_t perms = everyone | read_decimal(role.permissions).value_or(0);
    // Tested before the overwrites, because an administrator is not bound by a channel's denials.
    if (perms & kAdministrator) return true;
    const Id server = forum.guild_id.value_or(Id(0));
    // Deny bits are cleared before allow bits are set, so a bit in both ends up set. With perms
    // 0110, deny 0010 and allow 1000 the result is 1100.
    const auto apply = [&](Id id) {
        if (const auto* o = role_overwrite(forum, id))
            perms = (perms & ~read_decimal(o->deny).value_or(0)) | read_decimal(o->allow).value_or(0);
    };
    // The everyone overwrite, whose id is the server's own, goes first so that the role's
    // overwrite can give back what it took away. The check below keeps the everyone role from
    // being applied twice.
    apply(server);
    if (role.id != server) apply(role.id);
    return (perms & mask) == mask;
}

// Apart from the everyone role, a role is considered only if the forum has an overwrite for it, so
// one that could post through guild permissions alone is not listed. The pointers refer into the
// roles span and must not outlive its storage.
std::vector<const Role*> posting_roles(std::span<const Role> roles, const Channel& forum, Id server, std::uint64_t everyone,
                                       std::uint64_t mask) {
    std::vector<const Role*> out;
    for (const Role& role : roles)
        if ((role.id == server || role_overwrite(forum, role.id)) && role_can_post(role, forum, everyone, mask))
            out.push_back(&role);
    return out;
}

// Returns nullopt when the checklist should not be shown, which differs from a list whose items
// are all done. Needs the guild's data in the store, and the viewer's manage_channels bit as it
// stands in this forum after channel permissions are applied.
std::optional<std::vector<ChecklistItem>> setup_checklist_items(const ChecklistSource& source) {
    const Channel& forum = source.forum;
    if (static_cast<std::uint8_t>(forum.type) != 15 || !forum.guild_id) return std::nullopt;
    const Store& store = source.store;
    const auto base = store.my_guild_permissions(*forum.guild_id);
    if (!base) return std::nullopt;
    const auto here = store.channel_permissions(forum, *base);
    if (!here || !(*here & permission::manage_channels)) return std::nullopt;
    // Hidden forums are kept as decimal id strings, hence the conversion before the search.
    if (std::ranges::find(source.hidden, std::to_string(forum.id.get())) != source.hidden.end()) return std::nullopt;
    // The forum's age comes from its id. A creation time ahead of now_ms, as with a slow local
    // clock, is clamped to age 0 and so counts as new.
    if (std::max<std::int64_t>(0, source.now_ms - id_time_ms(forum.id)) > kChecklistDays) return std::nullopt;
    const auto guild = store.guilds.find(*forum.guild_id);
    if (guild == store.guilds.end()) return std::nullopt;
    const Id server = *forum.guild_id;
    // Seeing the forum is required of a role only if everyone is denied it. In such a forum a role
    // that may send but is not given the view bit back is left out.
    const std::uint64_t mask = kSendMessagesBit | (role_denies_view(forum, server) ? kViewChannel : 0);
    const auto everyone_role = std::ranges::find(guild->second.roles, server, &Role::id);
    const std::uint64_t everyone = everyone_role != guild->second.roles.end() ? everyone_role->permission_bits() : 0;
    auto roles = posting_roles(guild->second.roles, forum, server, everyone, mask);
    // Highest position first; roles with equal positions keep the order they have in the guild.
    std::ranges::stable_sort(roles, [](const Role* a, const Role* b) { return a->position > b->position; });
    // Three outcomes follow: everyone can post gives done, only some roles gives warn, and no role
    // at all gives neither, which leaves the item open with no chips.
    const bool everyone_posts = std::ranges::any_of(roles, [&](const Role* r) { return r->id == server; });
    ChecklistItem permissions{.title = i18n::marked("Set recommended permissions"),
                              .subtitle = i18n::marked("Forums that let everyone post typically see more engagement."),
                              .done = !roles.empty() && everyone_posts,
                              .warn = !roles.empty() && !everyone_posts,
                              .action = ChecklistAction::permissions};
    for (const Role* role : roles)
        permissions.roles.push_back({role->id == server ? std::string("@everyone") : role->name, role->color});
    // Either a custom emoji id or a non-empty name counts as set, so a record that is present but
    // blank leaves the item open.
    const auto& reaction = forum.default_reaction_emoji;
    return std::vector<ChecklistItem>{
        std::move(permissions),
        {.title = i18n::marked("Create post guidelines"),
         .subtitle = i18n::marked("Make rules for posters to follow."),
         .done = forum.topic && !forum.topic->empty(),
         .action = ChecklistAction::guidelines},
        {.title = i18n::marked("Create tags"),
         .subtitle = i18n::marked("Help people organize their posts into subcategories and filter searches."),
         .done = !forum.available_tags.empty(),
         .action = ChecklistAction::tags},
        {.title = i18n::marked("Set a default reaction for posts"),
         .subtitle = i18n::marked("Choose the default emoji people will use to react to a post."),
         .done = reaction && (reaction->emoji_id || (reaction->emoji_name && !reaction->emoji_name->empty())),
         .action = ChecklistAction::reaction},
        {.title = i18n::marked("Make the first post!"),
         .subtitle = i18n::marked("Start the conversation and get things going."),
         .done = source.has_any_post,
         .action = ChecklistAction::first_post},
    };
}

namespace {

// Two diagonal strokes leave a small gap around the centre. The arrowheads sit at the inner ends
// while the list is open, pointing inward to fold, and at the outer ends while it is collapsed,
// pointing outward to expand.
void fold_glyph(ImDrawList& list, ImVec2 c, bool collapsed, Color32 colour) {
    const ImU32 col = im(colour);
    list.AddLine({c.x - 6, c.y + 6}, {c.x - 1.5f, c.y + 1.5f}, col, 1.5f);
    list.AddLine({c.x + 6, c.y - 6}, {c.x + 1.5f, c.y - 1.5f}, col, 1.5f);
    if (!collapsed) {
        list.AddLine({c.x - 1.5f, c.y + 1.5f}, {c.x - 5.5f, c.y + 1.5f}, col, 1.5f);
        list.AddLine({c.x - 1.5f, c.y + 1.5f}, {c.x - 1.5f, c.y + 5.5f}, col, 1.5f);
        list.AddLine({c.x + 1.5f, c.y - 1.5f}, {c.x + 5.5f, c.y - 1.5f}, col, 1.5f);
        list.AddLine({c.x + 1.5f, c.y - 1.5f}, {c.x + 1.5f, c.y - 5.5f}, col, 1.5f);
    } else {
        list.AddLine({c.x - 6, c.y + 6}, {c.x - 2, c.y + 6}, col, 1.5f);
        list.AddLine({c.x - 6, c.y + 6}, {c.x - 6, c.y + 2}, col, 1.5f);
        list.AddLine({c.x + 6, c.y - 6}, {c.x + 2, c.y - 6}, col, 1.5f);
        list.AddLine({c.x + 6, c.y - 6}, {c.x + 6, c.y - 2}, col, 1.5f);
    }
}

// The warning is tested first and wins over the tick; an item with neither flag gets an empty
// ring.
void mark(ImDrawList& list, ImVec2 c, const ChecklistItem& item, const style::Theme& theme) {
    if (item.warn) {
        list.AddCircleFilled(c, 10, im(theme.danger));
        ui::paint_text(list, c, ui::Align2::center_center(), "!", ui::family_font("bold", 14), kWhite);
    } else if (item.done) {
        list.AddCircleFilled(c, 10, im(Color32::from_rgb(0, 128, 67)));
        const ImVec2 points[] = {{c.x - 13.0f / 3, c.y}, {c.x - 4.0f / 3, c.y + 3}, {c.x + 4, c.y - 7.0f / 3}};
        list.AddPolyline(points, 3, im(kWhite), 0, 2);
        // Dots of radius 1 match the 2 wide stroke and round off the ends and the corner of the
        // tick.
        for (const ImVec2& p : points) list.AddCircleFilled(p, 1, im(kWhite));
    } else {
        list.AddCircle(c, 10.5f, im(theme.interactive_normal), 0, 2.3f);
    }
}

void item_row(const style::Theme& theme, const ChecklistItem& item, float width, ChecklistClicks& clicks) {
    // The text is laid out before the row is allocated because its wrapped height sets the row's
    // height. The 92 taken off the width is the 54 left inset plus 38 kept free on the right for
    // the arrow.
    const auto subtitle = ui::layout(std::string(i18n::tr_runtime(item.subtitle)), ui::default_font(14),
                                     ui::faded(theme.text_normal, item.done ? 0.5f : 1.0f), width - 92);
    const float sub_height = ui::galley_size(*subtitle).y;
    // The 48 is 36 above the subtitle and 12 below; chips add an 8 gap and their own 30. A
    // subtitle 18 high gives 66, or 104 with chips, which then span 62 to 92 and keep the 12
    // below.
    const float height = sub_height + 48 + (item.roles.empty() ? 0.0f : 38.0f);
    // The id is built from the title before tr_runtime, so it does not depend on the translated
    // text. Titles must differ between items, or their rows would share an id.
    const ui::Response row =
        ui::allocate({width, height}, ui::Sense::click, ImGui::GetID(("forum_setup" + std::string(item.title)).c_str()));
    ui::pointing_hand_on_hover(row);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // The fill is painted before the mark and text so it lies beneath them. A gradient theme gets
    // no resting fill, only the hover one.
    if (row.hovered) list.AddRectFilled(row.min, row.max, im(theme.bg_selected), 8);
    else if (!theme.gradient) list.AddRectFilled(row.min, row.max, im(theme.bg_primary), 8);
    mark(list, {row.min.x + 28, row.min.y + 32}, item, theme);
    ui::paint_text(list, {row.min.x + 54, row.min.y + 22}, ui::Align2::left_center(),
                   std::string(i18n::tr_runtime(item.title)), ui::family_font("medium", 16),
                   item.done ? ui::faded(theme.text_normal, 0.5f) : theme.header_primary);
    ui::paint_galley(list, {row.min.x + 54, row.min.y + 36}, subtitle);
    float x = row.min.x + 54;
    const float chip_top = row.min.y + 36 + sub_height + 8;
    for (const RoleChip& role : item.roles) {
        const auto font = ui::family_font("medium", 14);
        // The 24 covers 18 before the name, where the dot sits, and 6 after it.
        const float chip_width = ui::measure(role.name, font).x + 24;
        const ImVec2 min{x, chip_top}, max{x + chip_width, chip_top + 30};
        if (!theme.gradient) list.AddRectFilled(min, max, im(theme.bg_secondary), 4);
        list.AddRect(min, max, im(theme.border), 4);
        // Colour 0 means the role has none and gets the grey. Otherwise the casts keep the low 8
        // bits of each shift: 0x3498DB becomes 52, 152, 219.
        const Color32 dot = role.colour ? Color32::from_rgb(static_cast<std::uint8_t>(role.colour >> 16),
                                                            static_cast<std::uint8_t>(role.colour >> 8),
                                                            static_cast<std::uint8_t>(role.colour))
                                        : Color32::from_rgb(196, 201, 206);
        list.AddCircleFilled({x + 10, chip_top + 15}, 4, im(dot));
        ui::paint_text(list, {x + 18, chip_top + 15}, ui::Align2::left_center(), role.name, font, theme.text_normal);
        x = max.x + 4;
    }
    ui::paint_text(list, {row.max.x - 24, row.min.y + 28}, ui::Align2::center_center(), "\U000F101C",
                   ui::family_font("icons", 12), theme.text_normal);
    // Written only on a click, so the caller has to start with a cleared action.
    if (row.clicked) clicks.action = item.action;
}

}  // namespace

// The collapsed argument decides what is drawn in this call, while a click on the fold button
// flips checklist_collapsed. Unless the caller passes the new value, the drawing does not change.
void setup_checklist(const style::Theme& theme, const std::vector<ChecklistItem>& items, bool collapsed,
                     bool& checklist_collapsed, ChecklistClicks& clicks, float width) {
    const ui::Response header = ui::allocate({width, 24}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float c = header.center().y, left = header.min.x, right = header.max.x;
    // paint_text returns the painted rectangle: its right edge places the count after the title,
    // and below, its left edge places the icon before the note.
    const float title_end = ui::paint_text(list, {left, c}, ui::Align2::left_center(), std::string(i18n::tr("Get Started")),
                                           ui::family_font("bold", 16), theme.header_primary).z;
    // An item with a warning is not done, so it is left out of the count.
    const auto done = std::ranges::count_if(items, [](const ChecklistItem& i) { return i.done; });
    ui::paint_text(list, {title_end + 8, c}, ui::Align2::left_center(),
                   i18n::tr_args("({done} of {total} Completed)", {{"done", done}, {"total", items.size()}}),
                   ui::family_font("medium", 16), theme.header_primary);
    const float note_start = ui::paint_text(list, {right - 48, c}, ui::Align2::right_center(),
                                            std::string(i18n::tr("Only moderators can see this")), ui::default_font(12),
                                            theme.text_normal).x;
    ui::paint_text(list, {note_start - 10, c}, ui::Align2::center_center(), "\U000F101D", ui::family_font("icons", 12),
                   theme.text_normal);
    // The header's right end is split into two 24 wide buttons, with the note ending where they
    // begin. At a width of 600 the note ends at 552, fold spans 552 to 576 and dismiss 576 to 600.
    const ui::Response fold = ui::interact({right - 48, header.min.y}, {right - 24, header.max.y},
                                           ImGui::GetID("forum_setup_fold"), ui::Sense::click);
    const ui::Response dismiss =
        ui::interact({right - 24, header.min.y}, {right, header.max.y}, ImGui::GetID("forum_setup_dismiss"), ui::Sense::click);
    for (const ui::Response* button : {&fold, &dismiss}) ui::pointing_hand_on_hover(*button);
    ui::tooltip_text_on_hover(fold, std::string(collapsed ? i18n::tr("Expand") : i18n::tr("Collapse")));
    ui::tooltip_text_on_hover(dismiss, std::string(i18n::tr("Dismiss")));
    fold_glyph(list, {fold.center().x + 4, fold.center().y}, collapsed,
               fold.hovered ? theme.interactive_active : theme.interactive_normal);
    ui::paint_text(list, dismiss.center(), ui::Align2::center_center(), "\uE711", ui::family_font("icons", 24),
                   dismiss.hovered ? theme.interactive_active : theme.interactive_normal);
    // Both clicks are handled before the early return, so the buttons also work while the list is
    // folded.
    if (fold.clicked) checklist_collapsed = !checklist_collapsed;
    if (dismiss.clicked) clicks.hide = true;
    if (collapsed) return;
    ImGui::Dummy({1, 8});
    for (const ChecklistItem& item : items) {
        ImGui::Dummy({1, 8});
        item_row(theme, item, width, clicks);
    }
}

}  // namespace kestrava::forum
