/*
 * Draws the integrations page as an overview of cards and apps, or as one of two webhook lists,
 * chosen by state.view. Buttons file calls into state.pending and queue their requests;
 * settle_integration_calls later hands each answer to on_webhook_result, which edits the stored
 * lists that the page reads on the next draw. The open editor is the optional draft behind
 * state.draft, shared by the rows, the avatar chooser and the answer handling. Removals take a
 * detour: a button sets state.removal, and the request is filed only after the confirmation
 * dialog.
 */
#include "server_settings/integrations_page.hpp"

#include <algorithm>

#include <boost/json.hpp>
#include <imgui/imgui.h>

#include "discord/model/origins.hpp"
#include "discord/model/user.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/dialogs.hpp"
#include "server_settings/page_header.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/moderation_pages.hpp"
#include "server_settings/server_lists.hpp"
#include "store/store.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/member_row_text.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/upload_image.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

// Entries of a type other than 1 or 2 are left out of both counts, and a value that is not an
// array gives zero for both.
WebhookCounts webhook_counts(const json::value& webhooks) {
    WebhookCounts counts;
    if (const json::array* list = webhooks.if_array())
        for (const auto& hook : *list) {
            const std::int64_t type = fields::get_i64(hook, "type");
            if (type == 1) ++counts.webhooks;
            else if (type == 2) ++counts.followed;
        }
    return counts;
}

// Parity picks the name, so consecutive numbers alternate: 4 gives the first, 5 the second.
std::string_view default_webhook_name(std::uint64_t n) {
    return n % 2 == 0 ? i18n::verbatim("Captain Hook") : i18n::verbatim("Spidey Bot");
}

// Builds a new array and leaves the list as it was. The first entry with the same id is replaced
// in place, so rows keep their order: with ids 5 and 7, an element with id 7 takes the second
// position, while one with id 9 is appended. A null or non-array list yields just the element.
json::array upsert_by_id(const json::value* list, const json::value& element) {
    json::array out;
    const auto id = fields::get_id(element, "id");
    bool replaced = false;
    if (list && list->is_array())
        for (const auto& item : list->get_array()) {
            // Without the check on id, an element lacking one would replace the first entry that
            // also lacks one, since two empty optionals compare equal.
            if (id && !replaced && fields::get_id(item, "id") == id) {
                out.push_back(element);
                replaced = true;
            } else {
                out.push_back(item);
            }
        }
    if (!replaced) out.push_back(element);
    return out;
}

// Entries without a readable id are kept, because an empty optional never equals the given id. A
// null or non-array list gives an empty array.
json::array without_id(const json::value* list, Id id) {
    json::array out;
    if (list && list->is_array())
        for (const auto& item : list->get_array())
            if (fields::get_id(item, "id") != id) out.push_back(item);
    return out;
}

namespace {

// Masks for the permissions value: the first (bit 5, 32) gates the apps list, the second (bit 29)
// the webhook cards, and each gates the matching fetch.
constexpr std::uint64_t kManageGuild = 1ull << 5;
constexpr std::uint64_t kManageWebhooks = 1ull << 29;

// Fetching, drawing and the edits after an answer all have to build the same key, or a change
// would not show in the list.
std::string webhooks_key(Id guild) { return "ss:webhooks:" + guild.to_string(); }
std::string apps_key(Id guild) { return "ss:integrations:" + guild.to_string(); }
std::string apps_path(Id guild) { return "/guilds/" + guild.to_string() + "/integrations?include_applications=true"; }

std::string_view refusal(WebhookCallKind kind) {
    switch (kind) {
        case WebhookCallKind::create: return i18n::marked("Couldn't create the webhook");
        case WebhookCallKind::save: return i18n::marked("Couldn't save the webhook");
        case WebhookCallKind::remove: return i18n::marked("Couldn't delete the webhook");
        case WebhookCallKind::remove_app: return i18n::marked("Couldn't remove the app");
    }
    return {};
}

// Null stands both for no answer yet and for a failed one. The pointer leads into the host's
// stored answer, so use it before replacing that answer, as the calls below do by building the new
// array first.
const json::value* stored_value(const Host& host, const std::string& key) {
    const Answer* stored = host.result(key);
    return stored && *stored ? &**stored : nullptr;
}

}  // namespace

// Applies one finished call to the stored lists and the open draft. A failed call only shows a
// toast: the lists stay as they were and the draft remains open with its edits.
void on_webhook_result(Host& host, std::optional<WebhookDraft>& draft, Id guild, const WebhookCall& call, Answer answer) {
    if (!answer) {
        host.push_toast(i18n::with_reason(refusal(call.kind), answer.error().text), true);
        return;
    }
    const std::string key = webhooks_key(guild);
    switch (call.kind) {
        case WebhookCallKind::create:
            if (!answer->is_object()) return;
            host.replace_result(key, upsert_by_id(stored_value(host, key), *answer));
            // The new webhook becomes the draft, so its row appears expanded in the list.
            draft = WebhookDraft::from_json(*answer);
            return;
        case WebhookCallKind::save: {
            if (!answer->is_object()) return;
            // A copy, because the token may have to be added before the object goes into the list.
            json::value saved = *answer;
            // The service leaves the token out of a change's answer: keep the listed one.
            if (const json::value* list = stored_value(host, key); list && list->is_array() && !saved.as_object().contains("token"))
                for (const auto& item : list->get_array())
                    if (fields::get_id(item, "id") == call.item)
                        if (const json::value* token = fields::find(item, "token"); token && token->is_string())
                            saved.as_object()["token"] = *token;
            host.replace_result(key, upsert_by_id(stored_value(host, key), saved));
            // The draft is rebuilt from the merged object, token included, but only if it still
            // belongs to the saved webhook; the editor of another webhook opened meanwhile is left
            // alone.
            if (draft && draft->id == call.item) draft = WebhookDraft::from_json(saved);
            return;
        }
        case WebhookCallKind::remove:
            host.replace_result(key, without_id(stored_value(host, key), call.item));
            // An editor for a deleted webhook has no row left to belong to, so its draft goes too.
            if (draft && draft->id == call.item) draft.reset();
            return;
        case WebhookCallKind::remove_app:
            // Apps live under their own key, and no draft exists for them.
            host.replace_result(apps_key(guild), without_id(stored_value(host, apps_key(guild)), call.item));
            return;
    }
}

namespace {

// Without an item any pending call of that kind matches, which suits creation; with one, only the
// call for that item does, so removing one app leaves the buttons of the others usable.
bool call_open(const IntegrationsState& state, WebhookCallKind kind, std::optional<Id> item = std::nullopt) {
    return page_call_open(state.pending,
                          [&](const WebhookCall& call) { return call.kind == kind && (!item || call.item == *item); });
}

// Creates a webhook in the server's first text or announcement channel.
void create_webhook(const PageView& view, IntegrationsState& state) {
    const Id guild = view.draft.target_id;
    const auto channels = channel_choices(view.host.store(), guild, kWebhookCreateTypes);
    if (channels.empty()) {
        view.actions.push_back(act::ShowToast{.text = i18n::marked("Webhooks post to a text channel: create one first.")});
        return;
    }
    const std::string_view name = default_webhook_name(next_request_number());
    // The item is 0 because the webhook has no id until the answer arrives. The lambda owns its
    // path and name, so it does not depend on this function's locals.
    page_call<WebhookCall>(state.pending, view.actions, {.kind = WebhookCallKind::create, .item = Id(0)},
                           [path = "/channels/" + std::to_string(channels.front().id) + "/webhooks",
                            name = std::string(name)](Host& host, const std::string& key) {
                               host.start_request(key, backend::HttpMethod::post, path, json::value{{"name", name}});
                           });
}

// Shifting out the low 22 bits leaves milliseconds since 1420070400000: an id of 8388608 (2 << 22)
// was made at 1420070400002. Empty when no date text can be made.
std::string creation_date(Id id) {
    return ui::short_date(static_cast<std::int64_t>(id.value >> 22) + 1420070400000).value_or("");
}

// Picks the sentence by whether the user can be read from the JSON. Both templates need {date},
// and the first also {name}.
std::string dated_by(std::string_view with_name, std::string_view without, Id id, const json::value* user_json) {
    const std::string date = creation_date(id);
    if (const auto user = read_user(user_json)) return i18n::tr_args(with_name, {{"date", date}, {"name", shown_user_name(*user)}});
    return i18n::tr_args(without, {{"date", date}});
}

// Empties the optional that state.draft points to and keeps the pointer itself, which the drawing
// code dereferences on every frame. It must be set before the page is drawn.
void close_draft(IntegrationsState& state) { state.draft->reset(); }

// A one-row text laid out before, painted left-aligned and centred on `y`.
void paint_left_centred(ImDrawList& list, float x, float y, const ui::GalleyPtr& text) {
    // A text 20 high centred on y = 100 starts at 90.
    if (text) ui::paint_galley(list, {x, y - text->rect.height() * 0.5f}, text);
}

struct RowTexts {
    std::string avatar, title, subtitle;
};

// An ordinary webhook shows its own name, avatar and creation date. A followed channel shows where
// its posts come from, as in "News #updates", and below it the channel here that receives them.
RowTexts webhook_row_texts(const Store& store, const json::value& hook, Id id, bool followed) {
    if (!followed)
        return {.avatar = avatar_address(hook, id),
                .title = fields::get_text(hook, "name"),
                .subtitle = dated_by(i18n::marked("Created on {date} by {name}"), i18n::marked("Created on {date}"), id,
                                     fields::find(hook, "user"))};
    RowTexts texts{.avatar = avatar_address(hook, id), .title = {}, .subtitle = {}};
    if (const json::value* source = fields::find(hook, "source_guild")) {
        const auto guild = fields::get_id(*source, "id");
        const std::string icon = fields::get_text(*source, "icon");
        // The source server's icon replaces the webhook's avatar only when both its id and icon
        // are present, as the address needs both.
        if (guild && !icon.empty())
            texts.avatar = std::string(discord::model::origins::cdn) + "/icons/" + guild->to_string() + "/" + icon + ".png?size=80";
        texts.title = fields::get_text(*source, "name");
    }
    texts.title += " #";
    if (const json::value* channel = fields::find(hook, "source_channel")) texts.title += fields::get_text(*channel, "name");
    // A channel that the store does not hold leaves the subtitle empty.
    if (const auto channel_id = fields::get_id(hook, "channel_id"))
        if (const auto channel = store.channels.find(*channel_id); channel != store.channels.end())
            texts.subtitle = i18n::tr_args("Posts to #{channel}", {{"channel", store.channel_title(channel->second)}});
    return texts;
}

void paint_row(const PageView& view, const ui::Response& row, const RowTexts& texts, bool expanded) {
    auto& list = *ImGui::GetWindowDrawList();
    const std::uint8_t alpha = row.hovered ? 26 : 15;
    // The colour parts are multiplied by the alpha in whole numbers: with alpha 26 on hover, 158
    // becomes 158 * 26 / 255 = 16. The lower corners stay square when expanded, so that the row
    // joins the editor's frame.
    list.AddRectFilled(row.min, row.max, IM_COL32(158 * alpha / 255, 150 * alpha / 255, 143 * alpha / 255, alpha), 8,
                       expanded ? ImDrawFlags_RoundCornersTop : ImDrawFlags_RoundCornersAll);
    const float cy = row.center().y;
    ui::avatar(list, {row.min.x + 16, cy - 20}, {row.min.x + 56, cy + 20}, texts.avatar, texts.title);
    // Text begins 68 from the left edge and stops 44 before the right one, leaving room for the
    // arrow: a row 500 wide gives it 500 - 44 - 68 = 388.
    const float x = row.min.x + 68, clip = row.max.x - 44 - x;
    paint_left_centred(list, x, cy - 10, ui::layout_one_row(texts.title, ui::family_font("bold", 16), view.theme.header_primary, clip));
    paint_left_centred(list, x, cy + 11, ui::layout_one_row(texts.subtitle, ui::default_font(13), view.theme.text_muted, clip));
    ui::paint_icon_glyph(list, {row.max.x - 22, cy}, expanded ? "\uE70D" : "\uE76C", 12, view.theme.interactive_normal);
}

// Draws one list entry and, if its id is the draft's, the editor beneath it. With a single draft
// for all rows, at most one webhook is being edited.
void webhook_row(const PageView& view, IntegrationsState& state, const json::value& hook, Id id, bool followed) {
    const float width = ImGui::GetContentRegionAvail().x;
    const bool expanded = *state.draft && (*state.draft)->id == id;
    const ui::Response row = ui::allocate({width, 68}, ui::Sense::click);
    if (row.visible) paint_row(view, row, webhook_row_texts(view.host.store(), hook, id, followed), expanded);
    if (row.clicked) {
        // Closing comes first, so a click on another row drops the old draft before its own is
        // loaded, while a click on the expanded row just closes it. The editor follows on the next
        // frame, since expanded was worked out before the click.
        close_draft(state);
        if (!expanded) *state.draft = WebhookDraft::from_json(hook);
        return;
    }
    if (!expanded) return;
    // The frame is filled before the editor is drawn, as tall as it was last frame.
    const ImVec2 top = ImGui::GetCursorScreenPos();
    auto& list = *ImGui::GetWindowDrawList();
    // At height 0 there is no measurement to paint from, so the frame is left out for that frame.
    if (state.editor_height > 0)
        list.AddRectFilled(top, {top.x + width, top.y + state.editor_height}, IM_COL32(5, 5, 4, 8), 8,
                           ImDrawFlags_RoundCornersBottom);
    ImGui::SetCursorScreenPos({top.x + 16, top.y + 16});
    ImGui::BeginGroup();
    ImGui::PushItemWidth(width - 32);
    // Gives the group its full inner width whatever the editor draws: the row's width less 16 on
    // each side.
    ImGui::Dummy({width - 32, 0});
    webhook_editor(view, state, hook, followed);
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    // The lower padding counts towards the stored height: with top at 300 and the editor ending at
    // 520, bottom is 536 and the height 236.
    const float bottom = ImGui::GetItemRectMax().y + 16;
    state.editor_height = bottom - top.y;
    ImGui::SetCursorScreenPos({top.x, bottom});
    // Reports the whole block to the layout, so the next row starts below the padding and not at
    // the editor's last item.
    ImGui::Dummy({width, 0});
}

// Serves both lists, which read the same stored answer and differ in the type they keep, their
// texts and the creation button.
void list_view(const PageView& view, IntegrationsState& state, bool followed) {
    if (back_link(view.theme).clicked) {
        state.view = IntegrationsView::overview;
        close_draft(state);
        // Leaves at once, because the view has changed and the draft is gone; the overview is
        // drawn on the next frame.
        return;
    }
    space(12);
    page_title(view.theme, followed ? i18n::marked("Channels Followed") : i18n::marked("Webhooks"));
    section_note(view.theme, followed ? i18n::marked("Announcement channels this server follows post their updates to the "
                                                     "channel you pick for each.")
                                      : i18n::marked("Webhooks are a simple way to post messages from other apps and websites "
                                                     "into Discord using internet magic."));
    if (!followed) {
        space(16);
        // A pending creation disables the button, so repeated clicks cannot file a second one.
        const bool creating = call_open(state, WebhookCallKind::create);
        if (ui::settings::button(view.theme, creating ? i18n::marked("Creating…") : i18n::marked("New Webhook"),
                                 ui::settings::SettingsButtonKind::primary, !creating)
                .clicked)
            create_webhook(view, state);
    }
    space(20);
    const Id guild = view.draft.target_id;
    const json::value* hooks = loaded_or_status(view, webhooks_key(guild), "/guilds/" + guild.to_string() + "/webhooks");
    if (!hooks) return;
    // Computed once and kept across frames; integrations_page clears it whenever the page is newly
    // shown.
    if (!state.channel_choices) state.channel_choices = channel_choices(view.host.store(), guild, kWebhookChannelTypes);
    const std::int64_t type = followed ? 2 : 1;
    bool any = false;
    if (const json::array* list = hooks->if_array())
        for (const auto& hook : *list) {
            if (fields::get_i64(hook, "type") != type) continue;
            // Set before the id is checked, so the "none" header appears only if no entry has the
            // wanted type.
            any = true;
            const auto id = fields::get_id(hook, "id");
            if (!id) continue;
            // The GUI takes an int, so the upper half of the 64-bit id is folded into the lower
            // one: 0x0000000500000003 gives 3 ^ 5 = 6. The id scope keeps the equal labels of
            // different rows apart.
            ImGui::PushID(static_cast<int>(id->value ^ (id->value >> 32)));
            webhook_row(view, state, hook, *id, followed);
            ImGui::PopID();
            space(8);
        }
    if (any) return;
    page_header(view.theme, followed ? i18n::marked("No Followed Channels") : i18n::marked("No Webhooks"),
                followed ? i18n::marked("Follow an announcement channel from another server to have its updates posted here.")
                         : i18n::marked("Create a webhook to let apps and websites post messages to this server."));
}

// One of the overview's two cards; true when its button was clicked.
bool integration_card(const PageView& view, std::string_view icon, std::string_view title, const std::string& count,
                      std::optional<std::string_view> button, bool enabled) {
    const float width = std::min(view.width, ImGui::GetContentRegionAvail().x);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::Response card = ui::allocate({width, 72}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    const float cy = card.center().y;
    if (card.visible) {
        list.AddRectFilled(card.min, card.max, IM_COL32(9, 9, 8, 15), 8);
        ui::paint_icon_glyph(list, {at.x + 32, cy}, icon, 24, view.theme.interactive_normal);
        ui::paint_text(list, {at.x + 60, cy - 9}, ui::Align2::left_center(), std::string(i18n::tr_runtime(title)),
                       ui::family_font("bold", 16), view.theme.header_primary);
        ui::paint_text(list, {at.x + 60, cy + 11}, ui::Align2::left_center(), count, ui::default_font(13), view.theme.text_muted);
    }
    // A card without a button is purely informative and never reports a click.
    if (!button) return false;
    // The button is placed over the card that was already allocated. Restoring the cursor
    // afterwards lets the next content start below the card and not below the button.
    const ImVec2 after = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({card.max.x - 16 - ui::settings::button_width(*button), cy - 16});
    const bool clicked =
        ui::settings::button(view.theme, *button, ui::settings::SettingsButtonKind::primary, enabled).clicked;
    ImGui::SetCursorScreenPos(after);
    return clicked && enabled;
}

// The first card's label and its action depend on the same count: with 0 webhooks the button
// creates one, with 3 it opens the list.
void webhook_cards(const PageView& view, IntegrationsState& state, const json::value& hooks) {
    const WebhookCounts counts = webhook_counts(hooks);
    const bool creating = call_open(state, WebhookCallKind::create);
    const std::string_view label = creating ? i18n::marked("Creating…")
                                   : counts.webhooks == 0 ? i18n::marked("Create Webhook")
                                                          : i18n::marked("View Webhooks");
    const std::string webhooks = i18n::tr_count("{n} webhooks", "n", counts.webhooks);
    if (integration_card(view, "\uE71B", i18n::marked("Webhooks"), webhooks, label, !creating)) {
        if (counts.webhooks == 0) create_webhook(view, state);
        else state.view = IntegrationsView::webhooks;
    }
    space(12);
    const std::string channels = i18n::tr_count("{n} channels", "n", counts.followed);
    std::optional<std::string_view> follow_label;
    // With nothing followed the list would be empty, so the card gets no button.
    if (counts.followed > 0) follow_label = i18n::marked("View Followed Channels");
    // Takes effect on the next frame, as integrations_page has already chosen the overview for
    // this one.
    if (integration_card(view, "\U000F1002", i18n::marked("Channels Followed"), channels, follow_label, true))
        state.view = IntegrationsView::followed;
}

// Tries the application's own icon, then its bot's avatar, and otherwise returns nothing.
std::optional<std::string> app_avatar(const json::value& application) {
    const auto id = fields::get_id(application, "id");
    const std::string icon = fields::get_text(application, "icon");
    if (id && !icon.empty())
        return std::string(discord::model::origins::cdn) + "/app-icons/" + id->to_string() + "/" + icon + ".png?size=80";
    if (const auto bot = read_user(fields::find(application, "bot"))) return bot->avatar_or_default(80);
    return std::nullopt;
}

void app_row(const PageView& view, IntegrationsState& state, const json::value& integration, Id id, const json::value& application) {
    const float width = std::min(view.width, ImGui::GetContentRegionAvail().x);
    const ui::Response row = ui::allocate({width, 64}, ui::Sense::hover);
    // The height is already allocated, so a row out of sight can skip both painting and its button
    // without shifting the rows after it.
    if (!row.visible) return;
    auto& list = *ImGui::GetWindowDrawList();
    const float cy = row.center().y;
    const std::string name = fields::get_text(application, "name");
    ui::avatar(list, {row.min.x, cy - 20}, {row.min.x + 40, cy + 20}, app_avatar(application), name);
    const float x = row.min.x + 52;
    // The name stops 110 before the right edge, 10 short of the place where the button starts: in
    // a row 500 wide it gets 500 - 110 - 52 = 338.
    const auto title = ui::layout_one_row(name, ui::family_font("bold", 15), view.theme.header_primary, row.max.x - 110 - x);
    paint_left_centred(list, x, cy - 10, title);
    if (fields::find(application, "bot")) {
        // As wide as its word in the language, at least 30.
        const std::string bot(i18n::tr("Bot"));
        const ui::FontId bot_font = ui::family_font("bold", 10);
        // The label sits 6 after the name as painted, so a shortened name pulls it along; without
        // a laid-out name it starts 6 after x.
        const ImVec2 pill{x + (title ? title->rect.width() : 0) + 6, cy - 18};
        const ImVec2 pill_max{pill.x + std::max(30.0f, ui::measure(bot, bot_font).x + 10), pill.y + 16};
        list.AddRectFilled(pill, pill_max, ui::imgui(view.theme.accent), 4);
        ui::paint_box_label(list, pill, pill_max, bot, bot_font, {255, 255, 255, 255}, 4);
    }
    ui::paint_text(list, {x, cy + 11}, ui::Align2::left_center(),
                   dated_by(i18n::marked("Added on {date} by {name}"), i18n::marked("Added on {date}"), id,
                            fields::find(integration, "user")),
                   ui::default_font(13), view.theme.text_muted);
    list.AddLine({row.min.x, row.max.y - 0.5f}, {row.max.x, row.max.y - 0.5f}, ui::imgui(view.theme.border), 1);
    const ImVec2 after = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({row.max.x - 100, cy - 18});
    // While this app's removal is pending a spinner takes the button's place, so the same removal
    // cannot be requested twice.
    if (call_open(state, WebhookCallKind::remove_app, id)) {
        ui::settings::loading_spinner(view.theme, 16, false);
    } else {
        ImGui::PushID(static_cast<int>(id.value ^ (id.value >> 32)));
        // Only asks for confirmation. The name is kept with the request, so the dialog does not
        // need the list entry.
        if (ui::settings::button(view.theme, i18n::marked("Remove"), ui::settings::SettingsButtonKind::danger).clicked)
            state.removal = PendingRemoval{.kind = PendingRemoval::Kind::app, .name = name, .id = id};
        ImGui::PopID();
    }
    ImGui::SetCursorScreenPos(after);
}

void apps_section(const PageView& view, IntegrationsState& state) {
    section_heading(view.theme, i18n::marked("Bots and Apps"));
    space(12);
    const Id guild = view.draft.target_id;
    const json::value* apps = loaded_or_status(view, apps_key(guild), apps_path(guild));
    if (!apps) return;
    bool any = false;
    if (const json::array* list = apps->if_array())
        for (const auto& integration : *list) {
            const auto id = fields::get_id(integration, "id");
            const json::value* application = fields::find(integration, "application");
            // Entries without an id or an application object cannot be drawn or removed. They do
            // not count as found either, so a list made up of such entries still shows the note.
            if (!id || !application || !application->is_object()) continue;
            any = true;
            app_row(view, state, integration, *id, *application);
        }
    if (!any) section_note(view.theme, i18n::marked("No apps have been added to this server yet."));
}

// Each section is drawn only with its permission, under the same conditions that integrations_page
// uses for fetching, so a section that is shown has had its data requested.
void overview(const PageView& view, IntegrationsState& state, std::uint64_t permissions) {
    page_title(view.theme, i18n::marked("Integrations"));
    section_note(view.theme, i18n::marked("Customize your server with integrations. Manage webhooks, followed channels and "
                                          "apps, as well as Twitch and YouTube settings for creators."));
    space(20);
    const Id guild = view.draft.target_id;
    if (permissions & kManageWebhooks) {
        if (const json::value* hooks = loaded_or_status(view, webhooks_key(guild), "/guilds/" + guild.to_string() + "/webhooks"))
            webhook_cards(view, state, *hooks);
        divider(view.theme);
    }
    if (permissions & kManageGuild) apps_section(view, state);
}

// Webhooks and followed channels are both deleted by webhook id; just apps use a path below the
// server. The call kind also decides which stored list loses the entry when the answer comes.
void file_removal(const PageView& view, IntegrationsState& state, const PendingRemoval& removal) {
    const Id guild = view.draft.target_id;
    const bool app = removal.kind == PendingRemoval::Kind::app;
    std::string path = app ? "/guilds/" + guild.to_string() + "/integrations/" + removal.id.to_string()
                           : "/webhooks/" + removal.id.to_string();
    page_call<WebhookCall>(state.pending, view.actions,
                           {.kind = app ? WebhookCallKind::remove_app : WebhookCallKind::remove, .item = removal.id},
                           [path = std::move(path)](Host& host, const std::string& key) {
                               host.start_request(key, backend::HttpMethod::del, path);
                           });
}

void removal_confirmation(const PageView& view, IntegrationsState& state) {
    if (!state.removal) return;
    // Copied because state.removal is cleared below before file_removal reads the details.
    const PendingRemoval removal = *state.removal;
    const Store& store = view.host.store();
    // Fallback wording for a server that is not in the store.
    std::string server = std::string(i18n::tr("this server"));
    if (const auto found = store.guilds.find(view.draft.target_id); found != store.guilds.end()) server = found->second.name;
    std::string title, body;
    ConfirmCard card{.title = {}, .confirm_label = {}, .kind = ui::ButtonKind::danger, .enabled = true};
    switch (removal.kind) {
        case PendingRemoval::Kind::app:
            title = i18n::tr_args("Remove {name}", {{"name", removal.name}});
            card.confirm_label = i18n::marked("Remove");
            body = i18n::tr_args("Are you sure you want to remove {name} from {server}? It won't be able to use this server "
                                 "until someone adds it again.",
                                 {{"name", removal.name}, {"server", server}});
            break;
        case PendingRemoval::Kind::followed:
            title = std::string(i18n::tr("Unfollow Channel"));
            card.confirm_label = i18n::marked("Unfollow");
            body = i18n::tr_args("Stop posting updates from {name} in {server}?", {{"name", removal.name}, {"server", server}});
            break;
        case PendingRemoval::Kind::webhook:
            title = std::string(i18n::tr("Delete Webhook"));
            card.confirm_label = i18n::marked("Delete");
            body = i18n::tr_args("Are you sure you want to delete {name}? This action cannot be undone.", {{"name", removal.name}});
            break;
    }
    card.title = title;
    const auto answer = confirm_dialog(view.theme, card, [&](float) {
        ui::wrapped(body, ui::default_font(15), view.theme.text_normal);
    });
    // No answer means that the dialog is still open, so the removal stays and is drawn again next
    // frame. Either answer clears it, and only a yes files the request.
    if (!answer) return;
    state.removal.reset();
    if (*answer) file_removal(view, state, removal);
}

// A chosen avatar file becomes the open draft's avatar; it is dropped when
// the draft moved to another webhook meanwhile.
void take_chosen_avatar(Host& host, IntegrationsState& state) {
    // The letter is taken out before the checks, so a choice for a closed or different draft is
    // used up and cannot reach a draft opened later.
    auto letter = state.avatar_mailbox->take();
    if (!letter) return;
    auto& draft = *state.draft;
    if (!draft || draft->id != letter->webhook) return;
    auto image = ui::load_image_data_url(letter->path, 512, 2'097'152);
    if (!image) {
        host.push_toast(std::move(image.error()), true);
        return;
    }
    // A fresh number makes the key differ for each chosen file. A preview that decodes by key, as
    // paint_image_preview does, would otherwise go on showing the earlier picture. Shared pointers
    // let copies of the draft use the same bytes.
    draft->avatar = ChosenAvatar{.preview_key = "bytes://ss-webhook-" + std::to_string(next_request_number()) + ".png",
                                 .data_url = std::make_shared<const std::string>(std::move(image->data_url)),
                                 .bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(image->bytes))};
}

}  // namespace

void settle_integration_calls(Host& host, Id guild, IntegrationsState& state) {
    settle_answered<WebhookCall>(host, state.pending, [guild, &state](Host& h, const WebhookCall& call, Answer answer) {
        std::optional<WebhookDraft> none;
        // Both branches are the same type of lvalue, so the handler receives the real draft and
        // not a copy. With no draft holder it works on the empty local instead: the stored lists
        // are still updated, and a draft made there is discarded.
        on_webhook_result(h, state.draft ? *state.draft : none, guild, call, std::move(answer));
    });
}

// Entry point for each frame; pass tells newly_shown whether the page was away since it was last
// drawn.
void integrations_page(const PageView& view, IntegrationsState& state, std::uint64_t pass) {
    const Id guild = view.draft.target_id;
    const std::uint64_t permissions = view.host.store().guild_permissions(guild);
    // Coming back starts afresh: overview, no open editor, channel choices to be rebuilt and lists
    // fetched again, each only with the permission for it.
    if (newly_shown(state.drawn_in_pass, pass)) {
        state.view = IntegrationsView::overview;
        close_draft(state);
        state.channel_choices.reset();
        if (permissions & kManageWebhooks)
            view.actions.push_back(act::Fetch{.key = webhooks_key(guild), .path = "/guilds/" + guild.to_string() + "/webhooks"});
        if (permissions & kManageGuild) view.actions.push_back(act::Fetch{.key = apps_key(guild), .path = apps_path(guild)});
    }
    // Runs after the reset, so a file chosen for a draft that was just closed is dropped, and
    // before the drawing, so an accepted avatar is in the draft when the editor is drawn.
    take_chosen_avatar(view.host, state);
    switch (state.view) {
        case IntegrationsView::overview: overview(view, state, permissions); break;
        case IntegrationsView::webhooks: list_view(view, state, false); break;
        case IntegrationsView::followed: list_view(view, state, true); break;
    }
    // Drawn whatever the view, since both the apps in the overview and the webhook lists have
    // removals to confirm.
    removal_confirmation(view, state);
}

}  // namespace kestrava::server_settings
