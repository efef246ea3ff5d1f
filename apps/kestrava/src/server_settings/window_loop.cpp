#include "server_settings/window_loop.hpp"

#include <algorithm>
#include <atomic>
#include <map>
#include <span>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <imgui/imgui.h>

#include "discord/model/channel.hpp"
#include "discord/model/guild.hpp"
#include "emoji/lookups.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/integrations_page.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/page_requests.hpp"
#include "server_settings/list_pages.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/save.hpp"
#include "server_settings/sound_page.hpp"
#include "server_settings/sticker_page.hpp"
#include "server_settings/template_page.hpp"
#include "server_settings/window_view.hpp"
#include "store/store.hpp"
#include "ui/context.hpp"
#include "ui/json_get.hpp"
#include "ui/text_edit.hpp"
#include "ui/upload_image.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;
using backend::HttpMethod;

std::uint64_t next_request_number() {
    static std::atomic<std::uint64_t> counter{1};
    return counter.fetch_add(1);
}

namespace {

std::string key_of(std::string_view prefix, Id id) { return std::string(prefix) + id.to_string(); }

// The calls still out outlive the window: their answers are applied when they come.
void drop_calls(ServerSettingsState& state) {
    if (!state.draft) return;
    for (auto& call : state.draft->pending)
        state.detached_calls.push_back(
            {.call = std::move(call), .target_kind = state.draft->target_kind, .target_id = state.draft->target_id});
    state.draft.reset();
}

void install(Host& host, ServerSettingsState& state, Draft draft) {
    drop_calls(state);
    host.before_window_opens();
    state.draft = std::move(draft);
}

const discord::model::Channel* find_channel(const Store& store, Id id) {
    const auto found = store.channels.find(id);
    return found == store.channels.end() ? nullptr : &found->second;
}

// --- answers -------------------------------------------------------------

void remove_where(Host& host, std::string_view key, const std::function<bool(const json::value&)>& drop) {
    const Answer* stored = host.result(key);
    if (!stored || !*stored || !(*stored)->is_array()) return;
    json::array kept;
    for (const auto& element : (*stored)->get_array())
        if (!drop(element)) kept.push_back(element);
    host.replace_result(std::string(key), std::move(kept));
}

bool same_id(const json::value& element, Id id) { return ui::json::get_u64(element, "id") == id.get(); }

// Removes the elements of the key's stored list whose "id" is `id`.
void remove_listed(Host& host, std::string_view key, Id id) {
    const Answer* stored = host.result(key);
    if (!stored || !*stored || !(*stored)->is_array()) return;
    json::array list = (*stored)->get_array();
    ui::json::remove_by_id(list, id.get());
    host.replace_result(std::string(key), std::move(list));
}

void store_server_emojis(Host& host, Id guild) {
    auto& store = host.store();
    const auto found = store.guilds.find(guild);
    const Answer* list = host.result(key_of("ss:emojis:", guild));
    if (found == store.guilds.end() || !list || !*list || !(*list)->is_array()) return;
    std::vector<discord::model::GuildEmoji> emojis;
    for (const auto& element : (*list)->get_array())
        if (auto emoji = discord::model::GuildEmoji::deserialize_value_ref(element)) emojis.push_back(std::move(*emoji));
    found->second.emojis = std::move(emojis);
    store.note_change(Domain::guilds);
}

void store_channel_overwrite(Host& host, Id channel_id, Id target, std::uint64_t allow, std::uint64_t deny,
                             std::uint8_t type) {
    auto& store = host.store();
    const auto found = store.channels.find(channel_id);
    if (found == store.channels.end()) return;
    auto& list = found->second.permission_overwrites;
    auto it = std::ranges::find(list, target, &discord::model::PermissionOverwrite::id);
    if (it == list.end()) it = list.insert(list.end(), discord::model::PermissionOverwrite{.id = target, .type = 0, .allow = "", .deny = ""});
    it->type = type;
    it->allow = std::to_string(allow);
    it->deny = std::to_string(deny);
    store.note_change(Domain::guilds);
}

void apply_role_answer(Host& host, Draft& draft, Id guild, const json::value& answer, bool created) {
    const RoleForm role = role_from_json(answer);
    upsert_result_item(host, key_of("ss:roles:", guild), answer);
    json::object event;
    event["guild_id"] = guild.to_string();
    event["role"] = answer;
    host.store().apply_role_upsert(event);
    draft.role_color_text = color_hex(role.color);
    if (created) {
        draft.selected_role = role.id;
        draft.role_editor_view = 0;
    }
    draft.role_form = FormPair<RoleForm>::of(role);
}

void follow_view_channel(FormPair<OverwriteForm>& form, std::uint64_t allow, std::uint64_t deny) {
    constexpr std::uint64_t kView = 1024;
    for (OverwriteForm* copy : {&form.saved, &form.edit}) {
        copy->allow &= ~kView;
        copy->deny &= ~kView;
        if ((deny & kView) && !(allow & kView)) copy->deny |= kView;
        else if (allow & kView) copy->allow |= kView;
    }
}

void apply_success(Host& host, Draft& draft, const PendingKind& kind, json::value answer) {
    auto& store = host.store();
    const std::optional<Id> guild = window_server(store, draft);
    const bool channel_window = draft.target_kind == TargetKind::channel;
    const Id channel = draft.target_id;
    switch (kind.tag) {
        case PendingKind::ServerSave:
            if (!guild) return;
            draft.server_form = FormPair<ServerForm>::of(ServerForm::from_json(answer));
            draft.icon_edit = {};
            if (const auto found = store.guilds.find(*guild); found != store.guilds.end()) {
                if (const auto* name = fields::find(answer, "name"); name && name->is_string())
                    found->second.name = std::string(name->get_string());
                const auto* icon = fields::find(answer, "icon");
                found->second.icon = icon && icon->is_string() ? std::optional<std::string>(icon->get_string()) : std::nullopt;
                store.note_change(Domain::guilds);
            }
            store_guild_answer(host, *guild, std::move(answer));
            return;
        case PendingKind::TagSave:
            if (!guild) return;
            draft.tag_form = FormPair<TagForm>::of(TagForm::from_json(answer));
            draft.tag_page_flags[1] = 0;
            host.cache_server_profile(*guild, answer);
            host.replace_result(key_of("ss:profile:", *guild), std::move(answer));
            return;
        case PendingKind::RoleSave:
        case PendingKind::CreateRole:
            if (guild) apply_role_answer(host, draft, *guild, answer, kind.tag == PendingKind::CreateRole);
            return;
        case PendingKind::DeleteRole: {
            if (!guild) return;
            remove_listed(host, key_of("ss:roles:", *guild), kind.id);
            json::object event;
            event["guild_id"] = guild->to_string();
            event["role_id"] = kind.id.to_string();
            store.apply_role_delete(event);
            if (draft.selected_role == kind.id) {
                draft.selected_role.reset();
                draft.role_form.reset();
            }
            return;
        }
        case PendingKind::UploadEmoji:
        case PendingKind::RenameEmoji:
            if (!guild) return;
            upsert_result_item(host, key_of("ss:emojis:", *guild), answer);
            store_server_emojis(host, *guild);
            return;
        case PendingKind::DeleteEmoji:
            if (!guild) return;
            remove_listed(host, key_of("ss:emojis:", *guild), kind.id);
            store_server_emojis(host, *guild);
            return;
        case PendingKind::RevokeInvite:
            remove_where(host, kind.list_key, [&](const json::value& e) { return fields::get_text(e, "code") == kind.code; });
            return;
        case PendingKind::RevokeBan:
            if (!guild) return;
            remove_where(host, key_of("ss:bans:", *guild), [&](const json::value& e) {
                const auto* user = fields::find(e, "user");
                return user && same_id(*user, kind.id);
            });
            return;
        case PendingKind::DeleteServer:
            host.push_toast(std::string(i18n::tr("Server deleted.")), false);
            draft.close_requested = true;
            return;
        case PendingKind::ChannelSave:
            if (!channel_window) return;
            store.upsert_channel(answer);
            draft.channel_form = FormPair<ChannelForm>::of(ChannelForm::from_json(answer));
            host.replace_result(key_of("ss:channel:", channel), std::move(answer));
            return;
        case PendingKind::OverwriteSave:
            if (!channel_window) return;
            store_channel_overwrite(host, channel, kind.id, kind.allow, kind.deny, kind.type);
            if (draft.overwrite_form && draft.overwrite_form->saved.id == kind.id)
                draft.overwrite_form->saved = {.id = kind.id, .allow = kind.allow, .deny = kind.deny, .type = kind.type};
            return;
        case PendingKind::AddOverwrite:
            if (!channel_window) return;
            store_channel_overwrite(host, channel, kind.id, 0, 0, kind.type);
            draft.selected_overwrite = kind.id;
            draft.overwrite_form.reset();
            return;
        case PendingKind::RemoveOverwrite: {
            if (!channel_window) return;
            if (const auto found = store.channels.find(channel); found != store.channels.end()) {
                std::erase_if(found->second.permission_overwrites, [&](const auto& o) { return o.id == kind.id; });
                store.note_change(Domain::guilds);
            }
            if (draft.selected_overwrite == kind.id) {
                draft.selected_overwrite.reset();
                draft.overwrite_form.reset();
            }
            return;
        }
        case PendingKind::SyncWithCategory:
            if (answer.is_object()) store.upsert_channel(answer);
            if (draft.overwrite_form && !draft.overwrite_form->changed()) draft.overwrite_form.reset();
            return;
        case PendingKind::SetPrivate:
            if (!channel_window) return;
            store_channel_overwrite(host, channel, kind.id, kind.allow, kind.deny, kind.type);
            if (draft.overwrite_form && draft.overwrite_form->saved.id == kind.id)
                follow_view_channel(*draft.overwrite_form, kind.allow, kind.deny);
            return;
        case PendingKind::DeleteChannel:
            host.push_toast(std::string(i18n::tr("Channel deleted.")), false);
            draft.close_requested = true;
            return;
        case PendingKind::ForumTagChange: {
            if (!channel_window) return;
            if (fields::get_id(answer, "id") == channel) {
                store.upsert_channel(answer);
                host.replace_result(key_of("ss:channel:", channel), std::move(answer));
            } else if (kind.removal) {
                if (const auto found = store.channels.find(channel); found != store.channels.end()) {
                    std::erase_if(found->second.available_tags, [&](const auto& tag) { return tag.id == kind.id; });
                    store.note_change(Domain::guilds);
                }
            }
            if (draft.dialog_slot && std::holds_alternative<ForumTagEditor>(*draft.dialog_slot)) draft.dialog_slot.reset();
            return;
        }
        case PendingKind::PerkImage:
            if (guild) store_guild_answer(host, *guild, std::move(answer));
            return;
    }
}

void apply_finished(Host& host, Draft& draft) {
    std::vector<PendingCall> staying;
    for (auto& call : std::exchange(draft.pending, {})) {
        auto answer = host.take_result(call.key);
        if (!answer) {
            staying.push_back(std::move(call));
            continue;
        }
        if (!*answer) host.push_toast(refusal_text(call.kind, answer->error()), true);
        else apply_success(host, draft, call.kind, std::move(**answer));
    }
    // Rules above may have started nothing; calls started meanwhile stay after the old ones.
    staying.insert(staying.end(), std::make_move_iterator(draft.pending.begin()), std::make_move_iterator(draft.pending.end()));
    draft.pending = std::move(staying);
}

// What a closed window's call changes in the store and the stored answers
// happens as it would have; its refusal is toasted.
void apply_detached_calls(Host& host, ServerSettingsState& state) {
    std::erase_if(state.detached_calls, [&](DetachedCall& detached) {
        auto answer = host.take_result(detached.call.key);
        if (!answer) return false;
        if (!*answer) {
            host.push_toast(refusal_text(detached.call.kind, answer->error()), true);
            return true;
        }
        Draft closed(detached.target_kind, detached.target_id, kNoPage);
        apply_success(host, closed, detached.call.kind, std::move(**answer));
        return true;
    });
}

void drop_answers_of_dropped_calls(Host& host, ServerSettingsState& state) {
    std::erase_if(state.dropped_keys, [&](const std::string& key) { return host.take_result(key).has_value(); });
}

// A server no longer in the store (left, deleted, another session) loses its
// pages' states; the answers of their calls still out are thrown away as they come.
template <class PageState>
void drop_states_of_gone_servers(const Store& store, std::map<std::uint64_t, PageState>& states,
                                 std::vector<std::string>& dropped_keys) {
    for (auto entry = states.begin(); entry != states.end();) {
        if (store.guilds.contains(Id(entry->first))) {
            ++entry;
            continue;
        }
        drop_page_calls(entry->second.pending, dropped_keys);
        entry = states.erase(entry);
    }
}

// Every page call's answer is taken as it comes, whatever page shows and
// whether the window is open: a refusal is seen when it arrives.
void settle_page_calls(Host& host, ServerSettingsState& state) {
    for (auto& [guild, page] : state.sticker_states) settle_sticker_calls(host, Id(guild), page);
    for (auto& [guild, page] : state.sound_states) settle_sound_calls(host, Id(guild), page);
    for (auto& [guild, page] : state.template_states) settle_template_calls(host, Id(guild), page);
    for (auto& [guild, page] : state.integration_states) settle_integration_calls(host, Id(guild), page);
}

void drop_page_states_of_gone_servers(const Store& store, ServerSettingsState& state) {
    drop_states_of_gone_servers(store, state.sticker_states, state.dropped_keys);
    drop_states_of_gone_servers(store, state.sound_states, state.dropped_keys);
    drop_states_of_gone_servers(store, state.template_states, state.dropped_keys);
    drop_states_of_gone_servers(store, state.integration_states, state.dropped_keys);
}

// --- chosen files ---------------------------------------------------------

void take_icon(Host& host, Draft& draft, const std::filesystem::path& path) {
    auto image = ui::load_image_data_url(path, 1024, 8'388'608);
    if (!image) {
        host.push_toast(std::move(image.error()), true);
        return;
    }
    draft.icon_edit.value = IconEdit::Set{
        .preview_key = "bytes://ss-icon-" + std::to_string(next_request_number()) + ".png",
        .data_url = std::make_shared<const std::string>(std::move(image->data_url)),
        .bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(image->bytes))};
}

void take_emojis(Host& host, Draft& draft, Id guild, const std::vector<std::filesystem::path>& paths) {
    for (const auto& path : paths) {
        auto image = ui::load_image_data_url(path, 128, 262'144);
        if (!image) {
            host.push_toast(path.filename().string() + ": " + image.error(), true);
            continue;
        }
        json::object body;
        body["name"] = emoji_name_from_text(path.stem().string());
        body["image"] = std::move(image->data_url);
        body["roles"] = json::array{};
        start_action(host, draft, PendingKind(PendingKind::UploadEmoji), HttpMethod::post,
                     "/guilds/" + guild.to_string() + "/emojis", json::value(std::move(body)));
    }
}

// The record under "ss:guild:{id}" that other pages read changes only with
// the answer; a refusal is a toast of its own.
void send_perk_image(Host& host, Draft& draft, Id guild, std::string field, json::value value) {
    const bool removal = value.is_null();
    json::object body;
    body[field] = std::move(value);
    start_action(host, draft, PendingKind::perk_image(std::move(field), removal), HttpMethod::patch,
                 "/guilds/" + guild.to_string(), json::value(std::move(body)));
}

void take_perk_image(Host& host, Draft& draft, Id guild, std::string field, const std::filesystem::path& path) {
    auto image = ui::load_image_data_url(path, 1920, 10'485'760);
    if (!image) {
        host.push_toast(std::move(image.error()), true);
        return;
    }
    send_perk_image(host, draft, guild, std::move(field), json::value(std::move(image->data_url)));
}

void take_chosen_files(Host& host, ServerSettingsState& state) {
    auto& draft = *state.draft;
    const auto guild = window_server(host.store(), draft);
    for (auto& choice : state.chosen->take()) {
        if (!guild || choice.target != *guild || choice.paths.empty()) continue;
        using Purpose = ChosenFiles::Purpose;
        switch (choice.purpose) {
            case Purpose::server_icon: take_icon(host, draft, choice.paths.front()); break;
            case Purpose::emoji: take_emojis(host, draft, *guild, choice.paths); break;
            case Purpose::banner: take_perk_image(host, draft, *guild, "banner", choice.paths.front()); break;
            case Purpose::splash: take_perk_image(host, draft, *guild, "splash", choice.paths.front()); break;
            case Purpose::sticker: take_sticker_file(host, state.sticker_states[guild->value], choice.paths.front()); break;
            case Purpose::sound: take_sound_file(host, state.sound_states[guild->value], choice.paths.front()); break;
        }
    }
}

// --- the open page's loads -------------------------------------------------

void load_channel_page(Host& host, Draft& draft) {
    const Id id = draft.target_id;
    const auto* channel = find_channel(host.store(), id);
    if (!channel) return;
    if (draft.page == kChannelInvites) {
        host.request_once(key_of("ss:channel-invites:", id), "/channels/" + id.to_string() + "/invites");
        return;
    }
    if (draft.page != kChannelOverview) return;
    const std::string key = key_of("ss:channel:", id);
    host.request_once(key, "/channels/" + id.to_string());
    if (channel->guild_id)
        host.request_once(key_of("ss:guild:", *channel->guild_id), "/guilds/" + channel->guild_id->to_string());
    const auto type = channel->type;
    if ((type == discord::model::ChannelType::guild_voice || type == discord::model::ChannelType::guild_stage_voice))
        host.request_once("ss:voice-regions", "/voice/regions");
    if (!draft.channel_form) draft.channel_form = FormPair<ChannelForm>::of(ChannelForm::from_channel(*channel));
    const Answer* fetched = host.result(key);
    if (!fetched || !*fetched || !fields::find(**fetched, "bitrate") || draft.channel_form->saved.bitrate) return;
    const ChannelForm full = ChannelForm::from_json(**fetched);
    for (ChannelForm* copy : {&draft.channel_form->saved, &draft.channel_form->edit}) {
        copy->bitrate = full.bitrate;
        copy->user_limit = full.user_limit;
        copy->rtc_region = full.rtc_region;
    }
}

void load_server_page(Host& host, Draft& draft) {
    const std::string id = draft.target_id.to_string();
    const auto once = [&](std::string_view prefix, std::string path) { host.request_once(std::string(prefix) + id, std::move(path)); };
    switch (draft.page) {
        case kServerProfile:
        case kEngagement:
        case kBoostPerks: {
            once("ss:guild:", "/guilds/" + id);
            const Answer* server = host.result("ss:guild:" + id);
            if (!draft.server_form && server && *server)
                draft.server_form = FormPair<ServerForm>::of(ServerForm::from_json(**server));
            return;
        }
        case kServerTag: {
            once("ss:profile:", "/guilds/" + id + "/profile");
            const Answer* profile = host.result("ss:profile:" + id);
            if (!draft.tag_form && profile && *profile) draft.tag_form = FormPair<TagForm>::of(TagForm::from_json(**profile));
            return;
        }
        case kEmoji:
            once("ss:emojis:", "/guilds/" + id + "/emojis");
            once("ss:guild:", "/guilds/" + id);
            return;
        case kRoles:
            once("ss:roles:", "/guilds/" + id + "/roles");
            once("ss:role-counts:", "/guilds/" + id + "/roles/member-counts");
            return;
        case kInvites: once("ss:invites:", "/guilds/" + id + "/invites"); return;
        case kBans: once("ss:bans:", "/guilds/" + id + "/bans?limit=1000"); return;
        // The AutoMod and Integrations pages fetch their lists on every visit themselves.
        case kCommunity: once("ss:guild:", "/guilds/" + id); return;
        default: return;
    }
}

// --- actions ----------------------------------------------------------------

void select_page(Host& host, Draft& draft, Page page, double now) {
    if (page == draft.page) return;
    const auto visible = visible_pages(host.store(), draft.target_kind, draft.target_id);
    if (std::ranges::find(visible, page) == visible.end()) return;
    if (draft_changed(draft)) {
        draft.unsaved_warning_at = now;
        return;
    }
    draft.page = page;
}

void save_page(Host& host, Draft& draft) {
    auto plan = plan_save(draft);
    if (std::holds_alternative<SaveReset>(plan)) draft.reset();
    if (const auto* refused = std::get_if<SaveRefused>(&plan)) host.push_toast(std::string(i18n::tr_runtime(refused->toast)), true);
    if (auto* request = std::get_if<SaveRequest>(&plan)) {
        if (request->kind.tag == PendingKind::TagSave) draft.tag_page_flags[1] = 0;
        start_action(host, draft, std::move(request->kind), request->method, std::move(request->path),
                     std::move(request->body));
    }
}

// As the service documents them: type 0 or 1, the bits as plain decimal texts.
json::object overwrite_json(const discord::model::PermissionOverwrite& o) {
    return {{"id", o.id.to_string()},
            {"type", member_overwrite(o) ? 1 : 0},
            {"allow", std::to_string(o.allow_bits())},
            {"deny", std::to_string(o.deny_bits())}};
}

json::array overwrites_json(std::span<const discord::model::PermissionOverwrite> overwrites) {
    json::array out;
    for (const auto& o : overwrites) out.push_back(overwrite_json(o));
    return out;
}

void sync_with_category(Host& host, Draft& draft) {
    const auto* channel = find_channel(host.store(), draft.target_id);
    if (!channel || !channel->parent_id) return;
    const auto* category = find_channel(host.store(), *channel->parent_id);
    if (!category) return;
    json::object body;
    body["permission_overwrites"] = overwrites_json(category->permission_overwrites);
    start_action(host, draft, PendingKind(PendingKind::SyncWithCategory), HttpMethod::patch,
                 "/channels/" + draft.target_id.to_string(), json::value(std::move(body)));
}

void set_private(Host& host, Draft& draft, Id guild, bool make_private) {
    const auto* channel = find_channel(host.store(), draft.target_id);
    if (!channel) return;
    const auto [now_allow, now_deny] = overwrite_bits(find_role_overwrite(guild, channel->permission_overwrites));
    const auto [allow, deny] = private_masks(now_allow, now_deny, make_private);
    json::object body;
    body["type"] = 0;
    body["allow"] = std::to_string(allow);
    body["deny"] = std::to_string(deny);
    start_action(host, draft, PendingKind::overwrite(PendingKind::SetPrivate, guild, allow, deny, 0),
                 HttpMethod::put, "/channels/" + draft.target_id.to_string() + "/permissions/" + guild.to_string(),
                 json::value(std::move(body)));
}

void save_forum_tag(Host& host, Draft& draft) {
    if (!draft.dialog_slot || draft.pending_of(PendingKind::ForumTagChange)) return;
    const auto* editor = std::get_if<ForumTagEditor>(&*draft.dialog_slot);
    if (!editor) return;
    json::object body;
    body["name"] = trimmed(editor->name);
    body["emoji_id"] = editor->emoji_id ? json::value(editor->emoji_id->to_string()) : json::value(nullptr);
    body["emoji_name"] = editor->emoji_name ? json::value(*editor->emoji_name) : json::value(nullptr);
    body["moderated"] = editor->moderated;
    const std::string tags = "/channels/" + draft.target_id.to_string() + "/tags";
    const bool edit = editor->tag_id.has_value();
    start_action(host, draft, PendingKind::forum_tag(editor->tag_id.value_or(Id(0)), false),
                 edit ? HttpMethod::put : HttpMethod::post, edit ? tags + "/" + editor->tag_id->to_string() : tags,
                 json::value(std::move(body)));
}

bool ask_for_files(Host& host, ServerSettingsState& state, ChosenFiles::Purpose purpose, Id guild, FileAsk ask) {
    return host.choose_images(ask, [chosen = state.chosen, purpose, guild, wake = host.waker()](auto paths) {
        chosen->add({.purpose = purpose, .target = guild, .paths = std::move(paths)});
        if (wake) wake();
    });
}

}  // namespace

std::optional<Id> window_server(const Store& store, const Draft& draft) {
    if (draft.target_kind == TargetKind::server) {
        if (store.guilds.contains(draft.target_id)) return draft.target_id;
        return std::nullopt;
    }
    const auto* channel = find_channel(store, draft.target_id);
    if (!channel || !channel->guild_id || !store.guilds.contains(*channel->guild_id)) return std::nullopt;
    return channel->guild_id;
}

void upsert_result_item(Host& host, std::string_view key, const json::value& item) {
    const Answer* stored = host.result(key);
    if (!stored || !*stored || !(*stored)->is_array()) return;
    const auto* item_id = fields::find(item, "id");
    const auto wanted = item_id ? fields::id_of(*item_id) : std::nullopt;
    json::array list = (*stored)->get_array();
    bool replaced = false;
    for (auto& element : list) {
        const auto* id = fields::find(element, "id");
        if (wanted && id && fields::id_of(*id) == wanted) {
            element = item;
            replaced = true;
            break;
        }
    }
    if (!replaced) list.push_back(item);
    host.replace_result(std::string(key), std::move(list));
}

ReactionEmoji emoji_value(const PickedEmoji& emoji) {
    if (emoji.id) return {.id = emoji.id, .name = std::nullopt};
    auto canonical = emoji::shortcode_of(emoji.name).and_then([](std::string_view code) { return emoji::from_shortcode(code); });
    return {.id = std::nullopt, .name = canonical.value_or(emoji.name)};
}

void apply_picked_emoji(Draft& draft, const EmojiPopup& popup, const PickedEmoji& emoji, ui::TextEditState* guidelines) {
    if (draft.target_id != popup.channel) return;
    if (popup.target == EmojiPopup::Target::tag) {
        auto* editor = draft.dialog_slot ? std::get_if<ForumTagEditor>(&*draft.dialog_slot) : nullptr;
        if (!editor) return;
        const ReactionEmoji value = emoji_value(emoji);
        editor->emoji_id = value.id;
        editor->emoji_name = value.name;
        return;
    }
    if (!draft.channel_form) return;
    auto& edit = draft.channel_form->edit;
    if (popup.target == EmojiPopup::Target::default_reaction) {
        edit.default_reaction_emoji = emoji_value(emoji);
        return;
    }
    const std::string text = emoji.id ? std::string(emoji.animated ? "<a:" : "<:") + emoji.name + ":" + emoji.id->to_string() + ">"
                                      : emoji.name;
    const std::size_t end = ui::char_count(edit.topic);
    const std::size_t at = guidelines ? std::min(guidelines->selection().second, end) : end;
    if (insert_within_limit(edit.topic, at, text, 4096) && guidelines) {
        const std::size_t caret = at + ui::char_count(text);
        guidelines->select(caret, caret);
    }
}

void store_guild_answer(Host& host, Id guild, json::value answer) {
    auto& store = host.store();
    if (const auto found = store.guilds.find(guild); found != store.guilds.end()) {
        found->second.apply_extras(answer);
        store.note_change(Domain::guilds);
    }
    host.replace_result(key_of("ss:guild:", guild), std::move(answer));
}

void ensure_fetch(Host& host, Actions& actions, std::string key, std::string path) {
    if (host.result(key) || host.in_flight(key)) return;
    actions.push_back(act::Call{[key = std::move(key), path = std::move(path)](Host& h) { h.request_once(key, path); }});
}

namespace {

void merge_into(json::object& into, json::object from) {
    for (auto& [key, value] : from) into[key] = std::move(value);
}

}  // namespace

void queue_guild_patch(Actions& actions, Id guild, json::object body) {
    for (auto& action : actions)
        if (auto* patch = std::get_if<act::GuildPatch>(&action); patch && patch->guild == guild) {
            merge_into(patch->body, std::move(body));
            return;
        }
    actions.push_back(act::GuildPatch{.guild = guild, .body = std::move(body)});
}

void send_guild_patch(Host& host, ServerSettingsState& state, Id guild, json::object body) {
    const std::string key = key_of("ss:guild-patch:", guild);
    if (host.in_flight(key) || host.result(key) || state.waiting_patches.contains(guild.value)) {
        merge_into(state.waiting_patches[guild.value], std::move(body));
        return;
    }
    host.start_request(key, HttpMethod::patch, "/guilds/" + guild.to_string(), json::value(std::move(body)));
}

void send_waiting_patches(Host& host, ServerSettingsState& state) {
    for (auto it = state.waiting_patches.begin(); it != state.waiting_patches.end();) {
        const Id guild(it->first);
        const std::string key = key_of("ss:guild-patch:", guild);
        if (host.in_flight(key)) {
            ++it;
            continue;
        }
        apply_guild_patch(host, guild);
        host.start_request(key, HttpMethod::patch, "/guilds/" + guild.to_string(), json::value(std::move(it->second)));
        it = state.waiting_patches.erase(it);
    }
}

bool guild_patch_pending(const Host& host, const ServerSettingsState& state, Id guild) {
    return host.in_flight(key_of("ss:guild-patch:", guild)) || state.waiting_patches.contains(guild.value);
}

void apply_guild_patch(Host& host, Id guild) {
    auto stored = host.take_result(key_of("ss:guild-patch:", guild));
    if (!stored) return;
    if (*stored) store_guild_answer(host, guild, std::move(**stored));
    else host.push_toast(i18n::tr_args("Couldn't save the server settings: {e}", {{"e", stored->error().text}}), true);
}

void look_up_members(Actions& actions, MemberPicker& picker, Id guild) {
    std::string query = trimmed(picker.typed);
    if (query.empty() || query == picker.searched) return;
    picker.searched = query;
    actions.push_back(act::Call{[guild, query = std::move(query)](Host& host) { host.search_members(guild, query); }});
}

void queue_guild_patch_result(Host& host, Actions& actions, Id guild) {
    if (!host.result(key_of("ss:guild-patch:", guild))) return;
    actions.push_back(act::Call{[guild](Host& h) { apply_guild_patch(h, guild); }});
}

void start_action(Host& host, Draft& draft, PendingKind kind, HttpMethod method, std::string path,
                  std::optional<json::value> body) {
    std::string key = "ss:act:" + std::to_string(next_request_number());
    host.start_request(key, method, std::move(path), std::move(body));
    draft.pending.push_back({.key = std::move(key), .kind = std::move(kind)});
}

void open_server_settings(Host& host, ServerSettingsState& state, Id guild, Page first) {
    const auto& store = host.store();
    if (!store.guilds.contains(guild)) return;
    const auto visible = visible_pages(store, TargetKind::server, guild);
    Page page = visible.empty() ? kServerProfile : visible.front();
    if (first != kNoPage && std::ranges::find(visible, first) != visible.end()) page = first;
    const std::string id = guild.to_string();
    host.start_request("ss:guild:" + id, HttpMethod::get, "/guilds/" + id);
    for (const std::string_view prefix : {"ss:profile:", "ss:roles:", "ss:role-counts:", "ss:emojis:", "ss:invites:", "ss:bans:",
                                            "ss:webhooks:", "ss:integrations:", "ss:automod:"})
        if (!host.in_flight(std::string(prefix) + id)) host.take_result(std::string(prefix) + id);
    install(host, state, Draft(TargetKind::server, guild, page));
}

void open_default_reaction_picker(Host& host, const EmojiPopupSlot& slot, Id channel, float x, float y) {
    *slot = EmojiPopup{.target = EmojiPopup::Target::default_reaction, .channel = channel,
                       .ask = {.x = x, .y = y, .search = {}, .opened_pass = host.pass()}};
}

void open_channel_settings(Host& host, ServerSettingsState& state, Id channel_id, ChannelStart start) {
    const auto* channel = find_channel(host.store(), channel_id);
    if (!channel) return;
    if (!channel->guild_id) return;  // a channel outside servers has its quick editor instead
    const Id guild = *channel->guild_id;
    const auto visible = visible_pages(host.store(), TargetKind::channel, channel_id);
    const std::string id = channel_id.to_string();
    host.start_request("ss:channel:" + id, HttpMethod::get, "/channels/" + id);
    host.take_result("ss:channel-invites:" + id);
    host.request_once("ss:guild:" + guild.to_string(), "/guilds/" + guild.to_string());
    install(host, state, Draft(TargetKind::channel, channel_id, visible.empty() ? kChannelOverview : visible.front()));
    if (start == ChannelStart::first_page) return;
    Draft& draft = *state.draft;
    if (start == ChannelStart::permissions) {
        select_page(host, draft, kChannelPermissions, 0);
        return;
    }
    select_page(host, draft, kChannelOverview, 0);
    if (draft.page != kChannelOverview) return;
    const bool forum = channel->type == discord::model::ChannelType::guild_forum ||
                       channel->type == discord::model::ChannelType::guild_media;
    if (start == ChannelStart::topic) {
        if (ui::has_context()) ui::focus_text_edit(topic_field_id());
    } else if (forum && start == ChannelStart::new_tag) {
        draft.dialog_slot = ForumTagEditor{};
    } else if (forum && start == ChannelStart::default_reaction && ImGui::GetCurrentContext()) {
        // Its top left 200 and 220 points before the screen's middle: the pop-up about centred.
        const ImVec2 screen = ImGui::GetIO().DisplaySize;
        open_default_reaction_picker(host, state.emoji_popup, channel_id, screen.x / 2 - 200, screen.y / 2 - 220);
    }
}

void close_window(ServerSettingsState& state) { drop_calls(state); }

bool before_drawing(Host& host, ServerSettingsState& state, double) {
    drop_page_states_of_gone_servers(host.store(), state);
    drop_answers_of_dropped_calls(host, state);
    apply_detached_calls(host, state);
    settle_page_calls(host, state);
    send_waiting_patches(host, state);
    if (!state.draft) return false;
    auto& draft = *state.draft;
    const auto& store = host.store();
    const bool gone = !store.me || (draft.target_kind == TargetKind::server ? !store.guilds.contains(draft.target_id)
                                                                            : !store.channels.contains(draft.target_id));
    if (gone) {
        close_window(state);
        return false;
    }
    apply_finished(host, draft);
    if (draft.close_requested) {
        close_window(state);
        return false;
    }
    take_chosen_files(host, state);
    if (draft.target_kind == TargetKind::server) load_server_page(host, draft);
    else load_channel_page(host, draft);
    return true;
}

void on_escape(Draft& draft, Actions& actions) {
    if (draft.dialog_slot) draft.dialog_slot.reset();
    else if (draft.role_colour_pick) draft.role_colour_pick.reset();
    else if (draft.tag_page_flags[1]) draft.tag_page_flags[1] = 0;
    else if (draft.emoji_rename) draft.emoji_rename.reset();
    else actions.push_back(act::Close{});
}

void after_drawing(Host& host, ServerSettingsState& state, Actions actions, double now) {
    for (auto& action : actions) {
        if (!state.draft) break;
        run_actions(host, state, *state.draft, std::move(action), now);
    }
    if (state.draft && state.draft->close_requested) close_window(state);
    if (state.draft && now - state.draft->unsaved_warning_at < 1.0) host.redraw_after(16);
}

void run_actions(Host& host, ServerSettingsState& state, Draft& draft, Action action, double now) {
    const std::optional<Id> guild = window_server(host.store(), draft);
    const bool channel_window = draft.target_kind == TargetKind::channel;
    const std::string channel_path = "/channels/" + draft.target_id.to_string();
    const std::string guild_path = guild ? "/guilds/" + guild->to_string() : std::string();
    std::visit(
        [&]<class T>(T& a) {
            if constexpr (std::is_same_v<T, act::Close>) {
                if (draft_changed(draft)) draft.unsaved_warning_at = now;
                else draft.close_requested = true;
            } else if constexpr (std::is_same_v<T, act::Save>) {
                save_page(host, draft);
            } else if constexpr (std::is_same_v<T, act::Fetch>) {
                host.start_request(a.key, HttpMethod::get, std::move(a.path));
            } else if constexpr (std::is_same_v<T, act::PickIcon>) {
                if (guild)
                    ask_for_files(host, state, ChosenFiles::Purpose::server_icon, *guild,
                                  {.title = i18n::marked("Choose a server icon"), .several = false, .filter = {}, .extensions = {}});
            } else if constexpr (std::is_same_v<T, act::CreateRole>) {
                if (guild)
                    start_action(host, draft, PendingKind(PendingKind::CreateRole), HttpMethod::post, guild_path + "/roles",
                                 json::value(json::object{{"name", "new role"}, {"color", 0}}));
            } else if constexpr (std::is_same_v<T, act::DeleteRole>) {
                if (guild)
                    start_action(host, draft, PendingKind(PendingKind::DeleteRole, a.role), HttpMethod::del,
                                 guild_path + "/roles/" + a.role.to_string());
            } else if constexpr (std::is_same_v<T, act::UploadEmoji>) {
                if (guild)
                    ask_for_files(host, state, ChosenFiles::Purpose::emoji, *guild,
                                  {.title = i18n::marked("Upload Emoji"), .several = true, .filter = {}, .extensions = {}});
            } else if constexpr (std::is_same_v<T, act::RenameEmoji>) {
                if (guild)
                    start_action(host, draft, PendingKind(PendingKind::RenameEmoji), HttpMethod::patch,
                                 guild_path + "/emojis/" + a.emoji.to_string(), json::value(json::object{{"name", a.name}}));
            } else if constexpr (std::is_same_v<T, act::DeleteEmoji>) {
                if (guild)
                    start_action(host, draft, PendingKind(PendingKind::DeleteEmoji, a.emoji), HttpMethod::del,
                                 guild_path + "/emojis/" + a.emoji.to_string());
            } else if constexpr (std::is_same_v<T, act::RevokeInvite>) {
                if (revoke_in_flight(draft, a.code)) return;  // a second click before the first answer
                if (!invite_code_usable(a.code)) {
                    host.push_toast(std::string(i18n::tr("Couldn't revoke the invite: its code isn't valid.")), true);
                    return;
                }
                const std::string path = "/invites/" + path_segment(a.code);
                start_action(host, draft, PendingKind::invite(std::move(a.code), std::move(a.list_key)),
                             HttpMethod::del, path);
            } else if constexpr (std::is_same_v<T, act::RevokeBan>) {
                if (guild)
                    start_action(host, draft, PendingKind(PendingKind::RevokeBan, a.user), HttpMethod::del,
                                 guild_path + "/bans/" + a.user.to_string());
            } else if constexpr (std::is_same_v<T, act::DeleteServer>) {
                if (guild) start_action(host, draft, PendingKind(PendingKind::DeleteServer), HttpMethod::del, guild_path);
            } else if constexpr (std::is_same_v<T, act::AddOverwrite>) {
                if (draft_changed(draft)) {
                    draft.unsaved_warning_at = now;
                    return;
                }
                if (channel_window)
                    start_action(host, draft, PendingKind::overwrite(PendingKind::AddOverwrite, a.target, 0, 0, a.type),
                                 HttpMethod::put, channel_path + "/permissions/" + a.target.to_string(),
                                 json::value(json::object{{"type", a.type}, {"allow", "0"}, {"deny", "0"}}));
            } else if constexpr (std::is_same_v<T, act::RemoveOverwrite>) {
                if (channel_window)
                    start_action(host, draft, PendingKind(PendingKind::RemoveOverwrite, a.target), HttpMethod::del,
                                 channel_path + "/permissions/" + a.target.to_string());
            } else if constexpr (std::is_same_v<T, act::SyncWithCategory>) {
                if (channel_window) sync_with_category(host, draft);
            } else if constexpr (std::is_same_v<T, act::SetPrivate>) {
                if (channel_window && guild) set_private(host, draft, *guild, a.make_private);
            } else if constexpr (std::is_same_v<T, act::DeleteChannel>) {
                if (channel_window) start_action(host, draft, PendingKind(PendingKind::DeleteChannel), HttpMethod::del, channel_path);
            } else if constexpr (std::is_same_v<T, act::SaveForumTag>) {
                if (channel_window) save_forum_tag(host, draft);
            } else if constexpr (std::is_same_v<T, act::DeleteForumTag>) {
                if (channel_window)
                    start_action(host, draft, PendingKind::forum_tag(a.tag, true),
                                 HttpMethod::del, channel_path + "/tags/" + a.tag.to_string());
            } else if constexpr (std::is_same_v<T, act::SelectPage>) {
                select_page(host, draft, a.page, now);
            } else if constexpr (std::is_same_v<T, act::ShowToast>) {
                host.push_toast(std::string(i18n::tr_runtime(a.text)), false);
            } else if constexpr (std::is_same_v<T, act::OpenUrl>) {
                host.open_url(a.address);
            } else if constexpr (std::is_same_v<T, act::OpenBoostPage>) {
                if (!guild) return;
                if (draft_changed(draft)) {
                    draft.unsaved_warning_at = now;
                    return;
                }
                draft.close_requested = true;
                host.open_boost_page(*guild, a.badge_packs);
            } else if constexpr (std::is_same_v<T, act::Call>) {
                if (a.run) a.run(host);
            } else if constexpr (std::is_same_v<T, act::GuildPatch>) {
                send_guild_patch(host, state, a.guild, std::move(a.body));
            } else if constexpr (std::is_same_v<T, act::PickStickerFile>) {
                if (guild)
                    ask_for_files(host, state, ChosenFiles::Purpose::sticker, *guild,
                                  {.title = i18n::marked("Upload Sticker"), .several = false, .filter = i18n::marked("Stickers"),
                                   .extensions = {"png", "apng", "gif"}});
            } else if constexpr (std::is_same_v<T, act::PickSoundFile>) {
                if (guild)
                    ask_for_files(host, state, ChosenFiles::Purpose::sound, *guild,
                                  {.title = i18n::marked("Upload Sound"), .several = false, .filter = i18n::marked("Sounds"),
                                   .extensions = {"mp3", "ogg"}});
            } else if constexpr (std::is_same_v<T, act::RemovePerkImage>) {
                if (guild) send_perk_image(host, draft, *guild, std::move(a.field), json::value(nullptr));
            } else if constexpr (std::is_same_v<T, act::AdoptServerTag>) {
                if (!guild) return;
                const Answer* profile = host.result(key_of("ss:profile:", *guild));
                if (profile && *profile) host.adopt_server_tag(*guild, **profile);
            }
        },
        action);
}

}  // namespace kestrava::server_settings
