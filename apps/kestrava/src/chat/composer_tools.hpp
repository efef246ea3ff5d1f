#pragma once
// The composer's tools around its text: the waiting files (tiles, drops,
// pastes, the file chooser), the "+" menu, and the scheduled send with its bar.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/json/object.hpp>
#include <imgui/imgui.h>

#include "chat/composer_attachment_tiles.hpp"
#include "chat/composer_attachments.hpp"
#include "content/schedule.hpp"
#include "i18n/dates.hpp"
#include "store/store.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

// The next message of a channel goes out at a chosen moment.
struct ScheduledSend {
    discord::model::Id channel;
    std::chrono::sys_seconds instant;
    std::chrono::seconds offset{0};  // the local zone's offset at that moment
};

// "5 March at 9:05 am" (or "09:05" with the 24-hour clock) in the moment's own offset.
std::string format_schedule_time(std::chrono::sys_seconds instant, std::chrono::seconds offset);

// The request that schedules `text` (trimmed, mentions encoded), or the
// toast's text when the moment is not in the future.
struct ScheduleRequest {
    boost::json::object body;
    std::string when;  // for the confirmation
};
std::expected<ScheduleRequest, std::string> schedule_message(const Store& store, const ScheduledSend& schedule,
                                                             std::string_view text,
                                                             std::chrono::system_clock::time_point now);

// The texts of scheduled sends until the service answers them, oldest first:
// a refusal gives its text back to its channel's composer. The shell reports
// each answer; the chat view takes the texts given back. Interface thread.
class ScheduledTexts {
public:
    void keep(discord::model::Id channel, std::string text);
    // The oldest waiting send was answered.
    void answered(bool accepted);
    // The refused texts since the last call: (channel, text).
    std::vector<std::pair<discord::model::Id, std::string>> take_refused();

private:
    std::deque<std::pair<discord::model::Id, std::string>> waiting_;
    std::vector<std::pair<discord::model::Id, std::string>> refused_;
};
ScheduledTexts& scheduled_texts();

// A refused text back in a composer: in front of anything typed since, on a line of its own.
void give_back(std::string& draft, std::string refused);

// What the desktop offers the composer; either may be missing (tests, no display).
struct DesktopFiles {
    // Opens the file chooser; the files reach the attachment inbox for the channel.
    std::function<bool(discord::model::Id)> choose_files;
    // Reads the clipboard; files, image or text reach the attachment inbox for the channel.
    std::function<bool(discord::model::Id)> read_clipboard;
};

struct ToolsOutcome {
    std::vector<std::string> toasts;     // errors
    bool text_changed = false;            // pasted text went in
    bool waiting_for_desktop = false;     // a chooser or clipboard answer is due: poll for it
    bool open_poll = false;
    bool create_thread = false;
    bool use_apps = false;                // the text becomes "/"
    bool custom_schedule = false;         // "Custom...": the Schedule Message dialog opens
    bool paste_requested = false;         // the menu's Paste: ask the desktop's clipboard
};

class ComposerTools {
public:
    // Takes what waits in the inbox: drops for `channel` (the open one),
    // answers for the channel that asked. Pasted text goes into `text` at the
    // field's caret when it belongs to `channel`.
    void take_incoming(const Store& store, discord::model::Id channel, std::string& text, ImGuiID field_id,
                       ToolsOutcome& outcome);
    // Ctrl+V in the focused composer: the desktop's clipboard is read instead
    // of the field pasting text (when the desktop can be asked).
    void paste_key(discord::model::Id channel, const DesktopFiles& desktop, ToolsOutcome& outcome);
    // Asks the desktop's clipboard for the channel; false when it cannot be asked.
    bool request_paste(discord::model::Id channel, const DesktopFiles& desktop, ToolsOutcome& outcome);
    // The tiles above the field; a removed tile's file leaves the list.
    void strip(discord::model::Id channel, const ui::Palette& palette, float width);
    // The "+" button at the layout cursor and its menu: rows by the user's
    // `permissions` in the channel (none in DMs: all rows); threads are
    // offered in text and announcement channels.
    void plus_button(discord::model::Id channel, std::optional<std::uint64_t> permissions, bool threads_allowed,
                     const DesktopFiles& desktop, const ui::Palette& palette, ToolsOutcome& outcome);
    // The bar over the field while the channel's next message is scheduled.
    void schedule_bar(discord::model::Id channel, const ui::Palette& palette, float width);

    bool has_files(discord::model::Id channel) const { return !attachments_.list(channel).empty(); }
    std::vector<discord::model::Upload> take_uploads(discord::model::Id channel) { return attachments_.take_uploads(channel); }
    void put_back_uploads(discord::model::Id channel, std::vector<discord::model::Upload> uploads) {
        attachments_.put_back(channel, std::move(uploads));
    }
    PendingAttachments& attachments() { return attachments_; }

    const std::optional<ScheduledSend>& scheduled() const { return scheduled_; }
    void set_scheduled(std::optional<ScheduledSend> scheduled) { scheduled_ = std::move(scheduled); }
    bool scheduled_for(discord::model::Id channel) const { return scheduled_ && scheduled_->channel == channel; }

private:
    PendingAttachments attachments_;
    TilePreviews previews_;
    std::optional<ScheduledSend> scheduled_;
    std::optional<discord::model::Id> menu_for_;
    bool schedule_submenu_ = false;
    int desktop_asks_ = 0;  // chooser and clipboard answers still due
};

}  // namespace kestrava::chat
