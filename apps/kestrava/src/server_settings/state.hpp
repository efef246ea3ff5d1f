#pragma once
// What the settings window keeps between frames: its edit state while open,
// the keys of calls whose window was dropped (their answers are thrown away
// as they arrive), the files the desktop chooser handed back, and the small
// Channel Settings dialog of a group conversation.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/json/object.hpp>

#include "server_settings/access_page.hpp"
#include "server_settings/actions.hpp"
#include "server_settings/audit_log_page.hpp"
#include "server_settings/automod_page.hpp"
#include "server_settings/community_page.hpp"
#include "server_settings/draft.hpp"
#include "server_settings/host.hpp"
#include "server_settings/image_preview.hpp"
#include "server_settings/integrations_page.hpp"
#include "server_settings/moderation_pages.hpp"
#include "server_settings/safety_sections.hpp"
#include "server_settings/sound_page.hpp"
#include "server_settings/sticker_page.hpp"
#include "server_settings/template_page.hpp"
#include "ui/memory.hpp"

namespace kestrava::server_settings {

// Files the chooser handed back on its own thread, taken by the next frame.
class ChosenFiles {
public:
    enum class Purpose : std::uint8_t { server_icon, emoji, banner, splash, sticker, sound };
    struct Choice {
        Purpose purpose;
        Id target;  // the server the window was open for
        std::vector<std::filesystem::path> paths;
    };
    void add(Choice choice) {
        std::scoped_lock lock(mutex_);
        choices_.push_back(std::move(choice));
    }
    std::vector<Choice> take() {
        std::scoped_lock lock(mutex_);
        return std::exchange(choices_, {});
    }

private:
    std::mutex mutex_;
    std::vector<Choice> choices_;
};

// The emoji pop-up opened by the forum's Overview page or its tag editor, and what it fills.
struct EmojiPopup {
    enum class Target : std::uint8_t { guidelines, default_reaction, tag };
    Target target = Target::guidelines;
    Id channel;
    EmojiPopupAsk ask;
    // The guidelines field, whose caret the pick goes in at (0: its end).
    ui::Id field = 0;
};
using EmojiPopupSlot = std::shared_ptr<std::optional<EmojiPopup>>;

// The custom invite link as the editor last had it: the typed code, the link
// last read or saved, and whether the stored answer is (or will be) a change's.
struct VanityEdit {
    std::string typed;
    std::optional<std::string> code;
    std::int64_t uses = 0;
    bool change_sent = false;
};

// A call of a window closed before its answer came.
struct DetachedCall {
    PendingCall call;
    TargetKind target_kind = TargetKind::server;
    Id target_id;
};

struct ServerSettingsState {
    std::optional<Draft> draft;
    std::vector<std::string> dropped_keys;
    std::vector<DetachedCall> detached_calls;
    std::shared_ptr<ChosenFiles> chosen = std::make_shared<ChosenFiles>();
    // The Boost Perks page's invite link editor per server, kept while the program runs.
    std::map<std::uint64_t, VanityEdit> vanity_edits;
    // The Members page's search per server, kept while the program runs.
    std::map<std::uint64_t, MemberSearch> member_searches;
    // The picture of a server icon chosen but not saved.
    ImagePreview icon_preview;
    // The channel permissions' member picker per server: the typed text and the last one looked up.
    std::map<std::uint64_t, MemberPicker> member_pickers;
    // The Audit Log page's filters and paging per server.
    std::map<std::uint64_t, AuditState> audit_states;
    // The AutoMod page's rule editor per server.
    std::map<std::uint64_t, AutoModEditor> automod_editors;
    // The Stickers page's calls, dialog and chosen file per server.
    std::map<std::uint64_t, StickerPageState> sticker_states;
    // The Safety Setup page's two-factor refusal per server.
    std::map<std::uint64_t, SafetyState> safety_states;
    // The Access page's edit copy and its form body waiting on the features change, per server.
    std::map<std::uint64_t, AccessState> access_states;
    // The Community page's wizard, disable dialog and description edit per server.
    std::map<std::uint64_t, CommunityState> community_states;
    // The Soundboard page's calls, dialog and chosen file per server.
    std::map<std::uint64_t, SoundPageState> sound_states;
    // The Server Template page's calls, form and confirmation per server.
    std::map<std::uint64_t, TemplateState> template_states;
    // The Integrations page's view, calls, editor draft and removal per server.
    std::map<std::uint64_t, IntegrationsState> integration_states;
    // Set by the call the "Add Emoji" buttons queue; cleared by a pick or a close.
    EmojiPopupSlot emoji_popup = std::make_shared<std::optional<EmojiPopup>>();
    // Server changes queued while an earlier one was out, sent as one body
    // once its answer is applied (one patch in flight per server).
    std::map<std::uint64_t, boost::json::object> waiting_patches;
    // Stands in for the desktop's file chooser (tests); empty: the desktop's.
    std::function<bool(const FileAsk&, FilesChosen)> file_chooser;
    bool open() const { return draft.has_value(); }
};

}  // namespace kestrava::server_settings
