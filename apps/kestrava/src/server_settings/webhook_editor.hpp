#pragma once
// The Integrations page's state and its webhook editor: the edit copy of the
// expanded webhook (name, channel, a chosen avatar), what a save sends, and
// the editor drawn under the row with its copy, delete, reset and save
// controls. A webhook's token is read only to build the address that
// "Copy Webhook URL" puts on the clipboard; it is never shown or kept.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "server_settings/image_preview.hpp"
#include "server_settings/page_requests.hpp"
#include "server_settings/view_parts.hpp"
#include "ui/channel_picker.hpp"

namespace kestrava::server_settings {

// An avatar picked for the webhook and not yet saved.
struct ChosenAvatar {
    std::string preview_key;  // "bytes://ss-webhook-{n}.png"
    std::shared_ptr<const std::string> data_url;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

// The avatar file the desktop's chooser handed back (on its own thread) for a webhook.
class AvatarMailbox {
public:
    struct Letter {
        Id webhook;
        std::filesystem::path path;
    };
    void put(Id webhook, std::filesystem::path path) {
        std::scoped_lock lock(mutex_);
        letter_ = Letter{webhook, std::move(path)};
    }
    std::optional<Letter> take() {
        std::scoped_lock lock(mutex_);
        return std::exchange(letter_, std::nullopt);
    }

private:
    std::mutex mutex_;
    std::optional<Letter> letter_;
};

struct WebhookDraft {
    std::optional<Id> channel;
    std::string name;
    std::optional<ChosenAvatar> avatar;
    Id id;
    // None for an object without a readable "id".
    static std::optional<WebhookDraft> from_json(const boost::json::value& webhook);
};

enum class WebhookCallKind : std::uint8_t { create = 0, save = 1, remove = 2, remove_app = 3 };
struct WebhookCall {
    WebhookCallKind kind = WebhookCallKind::create;
    Id item;  // the webhook or the integration; none for a create
};

// A removal waiting for its confirmation.
struct PendingRemoval {
    enum class Kind : std::uint8_t { webhook, followed, app };
    Kind kind = Kind::webhook;
    std::string name;
    Id id;  // the webhook's, or the integration's for an app
};

enum class IntegrationsView : std::uint8_t { overview = 0, webhooks = 1, followed = 2 };

struct IntegrationsState {
    PageCalls<WebhookCall> pending;
    // Shared with the calls' completions, which open, reset or close it.
    std::shared_ptr<std::optional<WebhookDraft>> draft = std::make_shared<std::optional<WebhookDraft>>();
    std::optional<PendingRemoval> removal;
    IntegrationsView view = IntegrationsView::overview;
    // The webhook whose address was copied last, and when.
    std::optional<Id> copied;
    double copied_at = 0;
    // The channels the editor's drop-down offers, built once per visit.
    std::optional<std::vector<ui::ChannelChoice>> channel_choices;
    std::shared_ptr<AvatarMailbox> avatar_mailbox = std::make_shared<AvatarMailbox>();
    ImagePreview avatar_preview;
    float editor_height = 0;  // the open editor's frame, last frame
    std::uint64_t drawn_in_pass = 0;
};

// The channel types a webhook may post to (text, voice, announcement, stage,
// forum, media) and those a new one is created in (text, announcement).
inline constexpr std::uint8_t kWebhookChannelTypes[] = {0, 2, 5, 13, 15, 16};
inline constexpr std::uint8_t kWebhookCreateTypes[] = {0, 5};
inline constexpr std::size_t kWebhookNameMost = 80;
inline constexpr double kWebhookCopiedFor = 1.5;

// The trimmed name differs from the stored one, the channel differs, or an avatar is chosen.
bool webhook_changed(const WebhookDraft& draft, const boost::json::value& webhook);
// The trimmed name has 1 to 80 characters.
bool webhook_name_valid(std::string_view name);
// What a save sends: only the changed fields among "name" (trimmed),
// "channel_id" (decimal text, null for none) and "avatar" (the data URL).
boost::json::object webhook_patch_body(const WebhookDraft& draft, const boost::json::value& webhook);
// The address a webhook posts through, for the clipboard only.
std::string webhook_url(Id webhook, std::string_view token);
// The CDN avatar of a user-like record with its id, or the default avatar
// ((id >> 22) mod 6) when its "avatar" is no text.
std::string avatar_address(const boost::json::value& record, Id id);

// The editor under an expanded row, as wide as the item width; `followed`
// leaves out the avatar and the name.
void webhook_editor(const PageView& view, IntegrationsState& state, const boost::json::value& webhook, bool followed);

}  // namespace kestrava::server_settings
