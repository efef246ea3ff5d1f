#pragma once
// The Stickers page: slots by boost level, the upload button, the stickers as
// cards, what the next levels add, and its upload, edit and delete dialogs.
// The page keeps its own calls and applies their answers when next drawn.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/json/object.hpp>

#include "server_settings/expression_parts.hpp"
#include "server_settings/image_preview.hpp"
#include "server_settings/page_requests.hpp"
#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

struct StickerEdit {
    std::string name, tags, description;                    // as typed
    std::string saved_name, saved_tags, saved_description;  // as last saved
    std::optional<std::string> uploader;
    Id id;
    std::uint8_t format_type = 1;
};

struct StickerPageState {
    // What a page call is for: the sticker saved or deleted (0 for an upload).
    struct Call {
        enum class Kind : std::uint8_t { upload, edit, remove };
        Kind kind = Kind::upload;
        Id sticker;
    };
    struct UploadDialog {
        StickerEdit form;
    };
    struct EditDialog {
        StickerEdit form;
    };
    struct DeleteDialog {
        std::string name;
        Id id;
    };
    PageCalls<Call> pending;
    std::variant<std::monostate, UploadDialog, EditDialog, DeleteDialog> dialog;
    std::optional<UploadFile> chosen;
    ImagePreview preview;
    std::uint64_t drawn_in_pass = 0;
};

// Sticker slots by boost level: 5, 15, 30, 60.
std::uint32_t sticker_slots(int level);
// Cards per grid row for an available width: floor((width + 12) / 140), at least 1.
int sticker_columns(float width);

// PNG (APNG too) or GIF by the first bytes; none for anything else.
std::optional<SniffedType> sniff_sticker(std::span<const std::uint8_t> bytes);
// Reads a chosen sticker file; the English refusal when it cannot be read, is too big or of another type.
std::expected<UploadFile, std::string> read_sticker_file(const std::filesystem::path& path);
// The name a chosen file suggests: its stem, trimmed, at most 30 characters; empty under 2.
std::string sticker_name_from_file(std::string_view file_name);

// Name 2..30 after trimming, a related emoji (sticker_tags), and a description empty or 2..100.
bool sticker_draft_valid(const StickerEdit& form);
// The PATCH body of the changed fields; none when nothing changed.
std::optional<boost::json::object> sticker_edit_body(const StickerEdit& form);

// Completes the page's answered calls: a toast for a refusal, else the list
// under "ss:stickers:{id}" updated and its dialog closed.
void settle_sticker_calls(Host& host, Id guild, StickerPageState& state);
// A file the chooser handed back for the open upload dialog.
void take_sticker_file(Host& host, StickerPageState& state, const std::filesystem::path& path);

void stickers_page(const PageView& view, StickerPageState& state, std::uint64_t frame_number);

}  // namespace kestrava::server_settings
