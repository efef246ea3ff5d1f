#pragma once
// Files waiting in the composer until the channel's next message: which may
// be added (the right to attach files, at most 10), how a path, a drop or the
// clipboard becomes one, and the inbox through which other threads and the
// window's drop events hand them to the frame.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "discord/model/attachment.hpp"
#include "store/store.hpp"

namespace kestrava::chat {

inline constexpr std::size_t kMaxPendingAttachments = 10;

struct PendingAttachment {
    std::string name;
    std::string key;  // unique for the run: the preview's image address and the remove button's id
    discord::model::UploadSource source;
    std::uint64_t size = 0;
    bool image = false;
};

// ".png", ".jpg", ".jpeg", ".gif", ".webp" or ".bmp", in any ASCII case.
bool is_image_file_name(std::string_view name);
// The path's last component when it is a plain file name (invalid UTF-8
// replaced), else "file".
std::string attachment_name(const std::filesystem::path& path);

// The file list of a text/uri-list: local "file://" addresses, percent-decoded; comments and others skipped.
std::vector<std::filesystem::path> paths_from_uri_list(std::string_view uri_list);

// What the clipboard or a drop offers, in the order asked for: files, a PNG image, text.
struct ClipboardOffer {
    std::optional<std::string> uri_list;
    std::optional<std::string> png;
    std::optional<std::string> text;
};
struct PastedFiles {
    std::vector<std::filesystem::path> paths;
};
struct PastedImage {
    discord::model::SharedBytes png;
};
struct PastedText {
    std::string text;  // "\r\n" turned into "\n"
};
using PasteItem = std::variant<PastedFiles, PastedImage, PastedText>;
std::optional<PasteItem> classify_paste(ClipboardOffer offer);

class PendingAttachments {
public:
    // Appends one attachment, or gives the text of the toast that refuses it.
    std::optional<std::string> add(const Store& store, discord::model::Id channel, std::string name,
                                   discord::model::UploadSource source, std::uint64_t size);
    // One per path in order: images read into memory, other files kept on
    // disk. The toasts of the refusals and unreadable files, in order.
    std::vector<std::string> attach_files(const Store& store, discord::model::Id channel,
                                          std::span<const std::filesystem::path> paths);
    // A pasted image becomes "image.png", kept in memory.
    std::optional<std::string> add_image(const Store& store, discord::model::Id channel, discord::model::SharedBytes png);

    std::span<const PendingAttachment> list(discord::model::Id channel) const;
    void remove(discord::model::Id channel, std::size_t index);
    // The channel's files for sending; the list empties.
    std::vector<discord::model::Upload> take_uploads(discord::model::Id channel);
    // Taken files that were not sent, waiting again in front of the list.
    void put_back(discord::model::Id channel, std::vector<discord::model::Upload> uploads);

private:
    std::map<discord::model::Id, std::vector<PendingAttachment>> lists_;
};

// Where files and clipboard answers wait for the next frame: the window's
// drops (for the open channel) and the desktop's answers (for the channel
// that asked). Any thread.
struct IncomingFiles {
    std::optional<discord::model::Id> channel;  // none: the channel open when the frame takes it
    PasteItem item;
};
class AttachmentInbox {
public:
    void push(IncomingFiles incoming);
    std::vector<IncomingFiles> take();

private:
    std::mutex mutex_;
    std::vector<IncomingFiles> waiting_;
};
AttachmentInbox& attachment_inbox();

}  // namespace kestrava::chat
