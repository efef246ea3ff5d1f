/*
 * Edits one webhook through a draft that is compared with its stored JSON record. webhook_editor
 * draws the avatar and the form first and the buttons after them, so the test for changes already
 * sees the edits of the same pass. Saving sends the fields that differ as a pending call, and the
 * save button stays disabled while that call is open. A picked image comes back through the
 * mailbox in the state, and a removal is only noted there. A followed channel gets neither avatar
 * nor name field, just its channel.
 */
#include "server_settings/webhook_editor.hpp"

#include <algorithm>

#include <boost/json.hpp>
#include <imgui/imgui.h>

#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/rules.hpp"
#include "ui/buttons.hpp"
#include "ui/avatar.hpp"
#include "ui/clipboard.hpp"
#include "ui/colors.hpp"
#include "ui/drawn_text.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

// A record without a readable id gives no draft, since the id forms the request path and the
// widgets' ids. The avatar starts empty, which means "not changed" and not "no picture".
std::optional<WebhookDraft> WebhookDraft::from_json(const json::value& webhook) {
    const auto id = fields::get_id(webhook, "id");
    if (!id) return std::nullopt;
    return WebhookDraft{.channel = fields::get_id(webhook, "channel_id"),
                        .name = fields::get_text(webhook, "name"),
                        .avatar = std::nullopt,
                        .id = *id};
}

bool webhook_changed(const WebhookDraft& draft, const json::value& webhook) {
    // The draft's name is trimmed first, so " Bot " against a stored "Bot" is no change. A picked
    // avatar counts as a change without being compared.
    return trimmed(draft.name) != fields::get_text(webhook, "name") || draft.channel != fields::get_id(webhook, "channel_id") ||
           draft.avatar.has_value();
}

bool webhook_name_valid(std::string_view name) {
    const std::size_t length = trimmed_length(name);
    // Measured after trimming, so a name of nothing but spaces has length 0 and is refused.
    return length >= 1 && length <= kWebhookNameMost;
}

// Holds only what differs, as a PATCH leaves fields it isn't given alone: renaming "Bot" to
// "Relay" sends the name and no channel.
json::object webhook_patch_body(const WebhookDraft& draft, const json::value& webhook) {
    json::object body;
    if (std::string name = trimmed(draft.name); name != fields::get_text(webhook, "name")) body["name"] = std::move(name);
    if (draft.channel != fields::get_id(webhook, "channel_id"))
        body["channel_id"] = draft.channel ? json::value(draft.channel->to_string()) : json::value(nullptr);
    if (draft.avatar && draft.avatar->data_url) body["avatar"] = *draft.avatar->data_url;
    return body;
}

// The token in the path is all it takes to post through the webhook, so treat the whole address as
// a secret and keep it out of logs.
std::string webhook_url(Id webhook, std::string_view token) {
    return std::string(discord::model::origins::web) + "/api/webhooks/" + webhook.to_string() + "/" + std::string(token);
}

std::string avatar_address(const json::value& record, Id id) {
    const std::string cdn(discord::model::origins::cdn);
    // A missing or null hash means that no picture was set, and falls through to one of the
    // default ones.
    if (const json::value* hash = fields::find(record, "avatar"); hash && hash->is_string())
        return cdn + "/avatars/" + id.to_string() + "/" + std::string(hash->get_string()) + ".png?size=80";
    // The bits above the lowest 22 of an id are its creation time, and the remainder picks picture
    // 0 to 5. For id 41943040 the shift gives 10, and 10 % 6 picks 4.png.
    return cdn + "/embed/avatars/" + std::to_string((id.value >> 22) % 6) + ".png";
}

namespace {

// Files the save of the draft's changes under the webhook's id.
void save_webhook(const PageView& view, IntegrationsState& state, const WebhookDraft& draft, const json::value& webhook) {
    // Built at the click and moved into the call, so typing on while the call waits doesn't alter
    // what is sent.
    json::value body = webhook_patch_body(draft, webhook);
    page_call<WebhookCall>(state.pending, view.actions, {.kind = WebhookCallKind::save, .item = draft.id},
                           [path = "/webhooks/" + draft.id.to_string(), body = std::move(body)](Host& host, const std::string& key) {
                               host.start_request(key, backend::HttpMethod::patch, path, body);
                           });
}

// Matches both kind and id: a save of another webhook, or another call for this one, doesn't block
// the button.
bool saving(const IntegrationsState& state, Id webhook) {
    return page_call_open(state.pending,
                          [webhook](const WebhookCall& call) { return call.kind == WebhookCallKind::save && call.item == webhook; });
}

// Asks for an image; the chosen file comes back through the page's mailbox.
void pick_webhook_avatar(const PageView& view, IntegrationsState& state, Id webhook) {
    // The callback can run long after this draw, so it captures the mailbox handle and the id by
    // value and nothing that refers to the view or the draft. Filing the path under the id keeps
    // the image with the webhook it was picked for.
    view.actions.push_back(box_call([mailbox = state.avatar_mailbox, webhook](Host& host) {
        const FileAsk ask{.title = i18n::marked("Choose an avatar"), .several = false, .filter = {}, .extensions = {"png", "jpg", "jpeg", "gif", "webp"}};
        host.choose_images(ask, [mailbox, webhook, wake = host.waker()](std::vector<std::filesystem::path> paths) {
            // An empty list means nothing was chosen; the draft's avatar stays as it was.
            if (paths.empty()) return;
            mailbox->put(webhook, std::move(paths.front()));
            if (wake) wake();
        });
    }));
}

// Returns the column's bottom right corner (its hint may be wider than 96).
ImVec2 webhook_avatar_column(const PageView& view, IntegrationsState& state, WebhookDraft& draft, const json::value& webhook) {
    ImGui::BeginGroup();
    const ui::Response area = ui::allocate({80, 80}, ui::Sense::click);
    ui::pointing_hand_on_hover(area);
    auto& list = *ImGui::GetWindowDrawList();
    if (area.visible) {
        // The order of the tests guards the dereferences. The stored or default avatar is drawn
        // when nothing was picked, when the image's bytes aren't there yet, or when the preview
        // can't be painted.
        const bool shown = draft.avatar && draft.avatar->bytes &&
                           paint_image_preview(list, state.avatar_preview, draft.avatar->preview_key, *draft.avatar->bytes,
                                               area.min, area.max, 40);
        if (!shown) ui::avatar(list, area.min, area.max, avatar_address(webhook, draft.id), draft.name);
        if (area.hovered) {
            list.AddCircleFilled(area.center(), 40, IM_COL32(0, 0, 0, 150));
            const ui::PaintedBox box(area.min, area.max);
            ui::paint_text(list, area.center(), ui::Align2::center_center(), std::string(i18n::tr("CHANGE\nAVATAR")),
                           ui::family_font("bold", 10), {255, 255, 255, 255});
        }
    }
    if (area.clicked) pick_webhook_avatar(view, state, draft.id);
    space(6);
    ui::label(std::string(i18n::tr("Minimum Size: 128x128")), ui::default_font(12), view.theme.text_muted);
    // An item without height that holds the column at 96 or more, although the picture is only 80
    // wide.
    ImGui::Dummy({96, 0});
    ImGui::EndGroup();
    // After EndGroup the last item is the whole group, so this is the column's corner and not the
    // last label's.
    return ImGui::GetItemRectMax();
}

void webhook_form(const PageView& view, IntegrationsState& state, WebhookDraft& draft, bool followed, float width) {
    ImGui::BeginGroup();
    if (!followed) {
        ui::settings::field_label(view.theme, i18n::marked("NAME"));
        // The webhook's id is part of the field's id, so cursor and selection don't carry over
        // when another webhook is opened.
        framed_edit(view, "ss_webhook_name" + draft.id.to_string(), draft.name, {}, 1, kWebhookNameMost, 15, width);
        space(12);
    }
    ui::settings::field_label(view.theme, i18n::marked("CHANNEL"));
    // The dropdown works on a plain optional integer, so the channel is copied out here and
    // written back only when the choice changed.
    std::optional<std::uint64_t> channel;
    if (draft.channel) channel = draft.channel->value;
    if (ui::dropdown_row(view.palette, "ss_webhook_channel_" + draft.id.to_string(), channel,
                         state.channel_choices.value_or(std::vector<ui::ChannelChoice>{}), i18n::marked("Pick a channel"),
                         false, 320.0f, width)
            .changed)
        draft.channel = channel ? std::optional<Id>(Id(*channel)) : std::nullopt;
    ImGui::Dummy({width, 0});
    ImGui::EndGroup();
}

void copy_button(const PageView& view, IntegrationsState& state, const WebhookDraft& draft, const json::value& webhook) {
    const json::value* token = fields::find(webhook, "token");
    // Without a token there is no address to copy, so the button is disabled. The click tests this
    // again because `token` may be null.
    const bool has_token = token && token->is_string() && !token->get_string().empty();
    // Bound to the webhook's id as well as the time, so "Copied!" doesn't show on another webhook
    // opened shortly afterwards.
    const bool copied = state.copied == draft.id && view.now - state.copied_at < kWebhookCopiedFor;
    if (ui::settings::button(view.theme, copied ? i18n::marked("Copied!") : i18n::marked("Copy Webhook URL"),
                             ui::settings::SettingsButtonKind::secondary, has_token)
            .clicked &&
        has_token) {
        ui::clipboard::set_text(webhook_url(draft.id, token->get_string()));
        state.copied = draft.id;
        state.copied_at = view.now;
    }
    // Without input nothing else need cause a redraw, and the label would stay at "Copied!" past
    // its time.
    if (copied) view.host.redraw_after(300);
}

// The avatar column (not for a followed channel), 12 points, then the form in
// the rest of the width; the cursor ends under the taller of the two.
void webhook_editor_columns(const PageView& view, IntegrationsState& state, WebhookDraft& draft, const json::value& webhook,
                            bool followed, float width) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    float form_width = width, bottom = top.y;
    if (!followed) {
        const ImVec2 corner = webhook_avatar_column(view, state, draft, webhook);
        bottom = corner.y;
        ImGui::SameLine(0, 12);
        // Uses the column's real width, which a long translated hint can stretch: with 600 in all
        // and a column of 130, the form gets 600 - 130 - 12 = 458.
        form_width = width - (corner.x - top.x) - 12;
    }
    webhook_form(view, state, draft, followed, form_width);
    // GetItemRectMax refers to the form's group here, so no item may be added between the two
    // calls.
    ImGui::SetCursorScreenPos({top.x, std::max(bottom, ImGui::GetItemRectMax().y)});
}

void button_row(const PageView& view, IntegrationsState& state, WebhookDraft& draft, const json::value& webhook, bool followed) {
    const auto danger = view.theme.danger;
    if (followed) {
        if (ui::bold_label(i18n::tr("Unfollow"), danger).clicked)
            state.removal = PendingRemoval{.kind = PendingRemoval::Kind::followed, .name = fields::get_text(webhook, "name"), .id = draft.id};
    } else {
        copy_button(view, state, draft, webhook);
        ImGui::SameLine(0, 8);
        if (ui::bold_label(i18n::tr("Delete Webhook"), danger).clicked)
            state.removal = PendingRemoval{.kind = PendingRemoval::Kind::webhook, .name = trimmed(draft.name), .id = draft.id};
    }
    // Save and Reset appear only while the draft differs from the record.
    if (!webhook_changed(draft, webhook)) return;
    space(12);
    const bool in_flight = saving(state, draft.id);
    if (ui::settings::button(view.theme, in_flight ? i18n::marked("Saving…") : i18n::marked("Save Changes"),
                             ui::settings::SettingsButtonKind::success,
                             !in_flight && draft.channel && webhook_name_valid(draft.name))
            .clicked)
        save_webhook(view, state, draft, webhook);
    ImGui::SameLine(0, 8);
    if (ui::bold_label(i18n::tr("Reset"), view.theme.text_normal).clicked)
        if (auto fresh = WebhookDraft::from_json(webhook)) draft = std::move(*fresh);
}

}  // namespace

void webhook_editor(const PageView& view, IntegrationsState& state, const json::value& webhook, bool followed) {
    // state.draft itself must hold something, as it is dereferenced first; the test is for the
    // draft inside it.
    if (!*state.draft) return;
    WebhookDraft& draft = **state.draft;
    // The width comes from ImGui's current item width, so the caller sets it before the call.
    const float width = ImGui::CalcItemWidth();
    webhook_editor_columns(view, state, draft, webhook, followed, width);
    space(14);
    const ImVec2 line = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(line, {line.x + width, line.y}, ui::imgui(view.theme.border), 1);
    space(14);
    button_row(view, state, draft, webhook, followed);
}

}  // namespace kestrava::server_settings
