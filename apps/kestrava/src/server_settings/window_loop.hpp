#pragma once
// The window's life outside drawing: opening it for a server or a channel,
// applying the answers of its requests, starting the open page's loads and
// running the actions the frame queued.

#include "server_settings/actions.hpp"
#include "server_settings/host.hpp"
#include "server_settings/state.hpp"
#include "ui/text_edit_state.hpp"

namespace kestrava::server_settings {

// Opens the window for a server (nothing for an unknown one), replacing any
// window that was open; the replaced window's calls are dropped.
void open_server_settings(Host& host, ServerSettingsState& state, Id guild, Page first = kNoPage);
// A server channel's settings, at `start` where the user may open it.
void open_channel_settings(Host& host, ServerSettingsState& state, Id channel,
                           ChannelStart start = ChannelStart::first_page);
// The emoji pop-up at the screen point, its pick becoming the forum's default reaction.
void open_default_reaction_picker(Host& host, const EmojiPopupSlot& slot, Id channel, float x, float y);
// Closes the window; answers of its calls still out are thrown away when they come.
void close_window(ServerSettingsState& state);

// The server the window is about: its target, or a channel window's server.
std::optional<Id> window_server(const Store& store, const Draft& draft);

// The frame's work before drawing: closes a window whose target is gone,
// drops the answers of dropped windows, applies finished calls, takes chosen
// files and starts the open page's loads. False when no window is open.
bool before_drawing(Host& host, ServerSettingsState& state, double now);
// Escape closes the innermost open thing: the dialog, the colour picker, the
// rename, else the window (unless changes are unsaved).
void on_escape(Draft& draft, Actions& actions);
// Runs the frame's actions in order, then closes the window when asked.
void after_drawing(Host& host, ServerSettingsState& state, Actions actions, double now);

void run_actions(Host& host, ServerSettingsState& state, Draft& draft, Action action, double now);
// Starts a request under a fresh "ss:act:{n}" key and records it in the Draft.
void start_action(Host& host, Draft& draft, PendingKind kind, backend::HttpMethod method, std::string path,
                  std::optional<boost::json::value> body = std::nullopt);

// A GET of the path under the key after the frame, unless the key has an
// answer or is in flight.
void ensure_fetch(Host& host, Actions& actions, std::string key, std::string path);
// A change of the server, sent after the frame under "ss:guild-patch:{id}".
// The frame's changes of one server merge into one body (a later key wins).
void queue_guild_patch(Actions& actions, Id guild, boost::json::object body);
// Sends the change, or keeps it (merged) while an earlier one is out or its
// answer not yet applied: two patches under the one key would lose an answer.
void send_guild_patch(Host& host, ServerSettingsState& state, Id guild, boost::json::object body);
// Applies answered patches that have a change waiting, then sends the change.
void send_waiting_patches(Host& host, ServerSettingsState& state);
// The server's change is on its way or waiting to go.
bool guild_patch_pending(const Host& host, const ServerSettingsState& state, Id guild);
// Pages that patch the server at once call this every frame: once the patch
// has an answer, it is taken after the frame (store_guild_answer) or toasted.
void queue_guild_patch_result(Host& host, Actions& actions, Id guild);
void apply_guild_patch(Host& host, Id guild);
// The server's answer: its extra fields go into the store's record, and it
// becomes the stored "ss:guild:{id}".
void store_guild_answer(Host& host, Id guild, boost::json::value answer);

// A picked emoji as a reaction or tag emoji: a custom one by its id alone, a
// Unicode one in the emoji table's own form of it.
ReactionEmoji emoji_value(const PickedEmoji& emoji);
// An emoji picked in the pop-up goes where the pop-up was opened for: the post
// guidelines at the end of the field's selection (the text's end without
// one), the caret after it, within 4096 characters; the forum's default
// reaction; or the open tag editor's emoji.
void apply_picked_emoji(Draft& draft, const EmojiPopup& popup, const PickedEmoji& emoji,
                        ui::TextEditState* guidelines = nullptr);

// Replaces the element with the item's "id" in the key's stored list, or appends it.
void upsert_result_item(Host& host, std::string_view key, const boost::json::value& item);

}  // namespace kestrava::server_settings
