#pragma once
// The window's one edit state: what it edits, the open page, the form pairs
// (saved copy first, edit copy second), the dialog slot and the requests
// still waiting for their answers.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/model/id.hpp"
#include "server_settings/colour_picker.hpp"
#include "server_settings/pages.hpp"
#include "server_settings/server_lists.hpp"

namespace discord::model {
struct Channel;
}

namespace kestrava::server_settings {

using discord::model::Id;

template <class T>
struct FormPair {
    T saved;
    T edit;
    bool changed() const { return !(saved == edit); }
    static FormPair of(T value) { return {value, std::move(value)}; }
};

struct ServerForm {
    std::optional<Id> system_channel_id;
    std::optional<Id> afk_channel_id;
    std::string name;
    std::string description;
    std::uint64_t system_channel_flags = 0;
    std::uint32_t afk_timeout = 300;
    bool premium_progress_bar_enabled = false;
    std::uint8_t default_message_notifications = 0;

    // A server record; missing fields keep their defaults.
    static ServerForm from_json(const boost::json::value& server);
    friend bool operator==(const ServerForm&, const ServerForm&) = default;
};

struct ReactionEmoji {
    std::optional<Id> id;
    std::optional<std::string> name;
    friend bool operator==(const ReactionEmoji&, const ReactionEmoji&) = default;
};

struct ChannelForm {
    std::optional<ReactionEmoji> default_reaction_emoji;
    std::string name;
    std::string topic;
    std::string default_tag_setting;
    std::optional<std::string> rtc_region;
    std::optional<std::uint32_t> bitrate;
    std::optional<std::uint32_t> user_limit;
    std::uint32_t rate_limit_per_user = 0;
    std::uint32_t flags = 0;
    std::uint32_t default_thread_rate_limit_per_user = 0;
    std::uint32_t default_auto_archive_duration = 4320;
    bool nsfw = false;
    std::uint8_t default_forum_layout = 0;
    std::uint8_t default_sort_order = 0;

    static ChannelForm from_json(const boost::json::value& channel);
    // The store's record, which carries no bitrate, user limit or region.
    static ChannelForm from_channel(const discord::model::Channel& channel);
    friend bool operator==(const ChannelForm&, const ChannelForm&) = default;
};

struct RoleForm {
    std::string name;
    Id id;
    std::uint64_t permissions = 0;
    std::uint32_t color = 0;
    bool hoist = false;
    bool mentionable = false;
    friend bool operator==(const RoleForm&, const RoleForm&) = default;
};
// Never fails: a value that is not an object gives the defaults.
RoleForm role_from_json(const boost::json::value& role);

struct TagForm {
    std::string tag;
    std::optional<std::uint32_t> badge_color_primary;
    std::optional<std::uint32_t> badge_color_secondary;
    std::optional<std::uint8_t> badge;
    bool enabled = false;
    static TagForm from_json(const boost::json::value& profile);
    friend bool operator==(const TagForm&, const TagForm&) = default;
};

// The custom colour pop-up's hue (below 1), saturation and value of one colour, in linear light.
struct Hsv {
    float h = 0, s = 0, v = 0;
    bool operator==(const Hsv&) const = default;
};

struct OverwriteForm {
    Id id;
    std::uint64_t allow = 0;
    std::uint64_t deny = 0;
    std::uint8_t type = 0;  // 0 role, 1 member
    friend bool operator==(const OverwriteForm&, const OverwriteForm&) = default;
};

// A server icon chosen but not yet saved, or its removal.
struct IconEdit {
    struct Remove {};
    struct Set {
        std::string preview_key;  // "bytes://ss-icon-{n}.png"
        std::shared_ptr<const std::string> data_url;
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    };
    std::variant<std::monostate, Remove, Set> value;
    bool none() const { return std::holds_alternative<std::monostate>(value); }
    // "Remove": the saved icon goes at the next save, and a picked one is dropped with it.
    void remove(bool has_saved_icon) {
        if (has_saved_icon) value = Remove{};
        else value = std::monostate{};
    }
};

// The dialog slot: one dialog at a time, by variant number.
struct ForumTagEditor {
    std::optional<Id> tag_id;  // none: a new tag
    std::optional<Id> emoji_id;
    std::optional<std::string> emoji_name;
    std::string name;
    bool moderated = false;
};
struct DeleteRoleConfirm {
    std::string role_name;
    Id role_id;
};
struct DeleteEmojiConfirm {
    std::string emoji_name;
    Id emoji_id;
};
struct BanDetails {
    std::string shown_name;
    std::string reason;
    Id user_id;
};
struct DeleteServerConfirm {
    std::string typed_name;
};
struct DeleteChannelConfirm {};
using SubEditor = std::variant<ForumTagEditor, DeleteRoleConfirm, DeleteEmojiConfirm, BanDetails,
                               DeleteServerConfirm, DeleteChannelConfirm>;

// What a started request is for; the payload is what applying its answer needs.
struct PendingKind {
    enum Tag : std::uint8_t {
        ServerSave, TagSave, RoleSave, CreateRole, DeleteRole, UploadEmoji, RenameEmoji, DeleteEmoji,
        RevokeInvite, RevokeBan, DeleteServer, ChannelSave, OverwriteSave, AddOverwrite, RemoveOverwrite,
        SyncWithCategory, SetPrivate, DeleteChannel, ForumTagChange, PerkImage
    };
    Tag tag = ServerSave;
    Id id;                 // role, emoji, user, overwrite target or tag
    std::string code;      // the invite code; the perk image's field
    std::string list_key;  // the invite list it was shown from
    std::uint64_t allow = 0, deny = 0;
    std::uint8_t type = 0;
    bool removal = false;

    explicit PendingKind(Tag kind = ServerSave, Id item = Id(0)) : tag(kind), id(item) {}
    static PendingKind overwrite(Tag kind, Id target, std::uint64_t allow, std::uint64_t deny, std::uint8_t type);
    static PendingKind invite(std::string code, std::string list_key);
    static PendingKind forum_tag(Id tag, bool removal);
    // The server's "banner" or "splash" being uploaded, or removed.
    static PendingKind perk_image(std::string field, bool removal);
};

struct PendingCall {
    std::string key;  // "ss:act:{n}"
    PendingKind kind;
};

struct Draft {
    TargetKind target_kind = TargetKind::server;
    Id target_id;
    std::optional<Id> selected_role;
    // The Roles page's list as last read from the stored answer.
    RoleListMemo role_list;
    std::optional<Id> selected_overwrite;
    std::optional<FormPair<OverwriteForm>> overwrite_form;
    std::optional<FormPair<ServerForm>> server_form;
    std::optional<FormPair<ChannelForm>> channel_form;
    std::optional<SubEditor> dialog_slot;
    std::vector<PendingCall> pending;
    std::array<std::string, 2> tag_color_texts;
    std::array<std::uint8_t, 3> tag_page_flags{};  // locked badges shown, colour pop-up open, tag field focused once
    std::array<Hsv, 2> tag_hsv{};
    std::string role_color_text;
    // The role colour's picker while it is open.
    std::optional<ColourPick> role_colour_pick;
    std::string role_search;
    std::string role_editor_search;
    std::string ban_search;
    std::optional<FormPair<TagForm>> tag_form;
    std::optional<FormPair<RoleForm>> role_form;
    std::optional<std::pair<Id, std::string>> emoji_rename;
    IconEdit icon_edit;
    double unsaved_warning_at = -std::numeric_limits<double>::infinity();
    bool close_requested = false;
    // The post guidelines have had the keyboard: a picked emoji goes in at their caret.
    bool guidelines_caret = false;
    // A page keeping its own form (Access): it has changes not saved, is
    // saving them, and the window's bar was clicked (taken by its next frame).
    bool page_unsaved = false, page_saving = false, page_save_clicked = false, page_reset_clicked = false;
    std::uint8_t role_editor_view = 0;
    Page page = kServerProfile;
    // The page, and whether a role was being edited, of the last frame drawn.
    std::optional<std::pair<Page, bool>> scrolled_for;

    Draft(TargetKind kind, Id target, Page first_page) : target_kind(kind), target_id(target), page(first_page) {}

    // Puts the saved copy of the open page's form back over its edit copy.
    void reset();
    bool pending_of(PendingKind::Tag tag) const;
};

// The open page has unsaved changes.
bool draft_changed(const Draft& draft);

// "#" and six upper-case hexadecimal digits; empty for 0.
std::string color_hex(std::uint32_t color);

}  // namespace kestrava::server_settings
