#include "chat/composer_attachments.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "i18n/i18n.hpp"
#include "util/utf8.hpp"

namespace kestrava::chat {

using discord::model::Id;
using discord::model::SharedBytes;
using discord::model::UploadSource;

namespace {

constexpr std::uint64_t kAttachFiles = 0x8000;

std::atomic<std::uint64_t> next_key{0};

// One waiting file with its key for the run.
PendingAttachment pending_attachment(std::string name, UploadSource source, std::uint64_t size) {
    std::string key = "bytes://upload/" + std::to_string(next_key.fetch_add(1)) + "/" + name;
    const bool image = is_image_file_name(name);
    return {std::move(name), std::move(key), std::move(source), size, image};
}

bool may_attach(const Store& store, Id channel_id) {
    const auto channel = store.channels.find(channel_id);
    if (channel == store.channels.end() || !channel->second.guild_id) return true;
    const auto base = store.my_guild_permissions(*channel->second.guild_id);
    if (!base) return true;
    const auto permissions = store.channel_permissions(channel->second, *base);
    return !permissions || (*permissions & kAttachFiles) != 0;
}

std::expected<SharedBytes, std::string> read_whole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::unexpected(std::make_error_code(static_cast<std::errc>(errno ? errno : EIO)).message());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::unexpected(std::make_error_code(std::errc::io_error).message());
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool is_image_file_name(std::string_view name) {
    std::string lower(name);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    for (const std::string_view ending : {".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp"})
        if (lower.ends_with(ending)) return true;
    return false;
}

std::string attachment_name(const std::filesystem::path& path) {
    const std::filesystem::path last = path.filename();
    const std::string name = last.string();
    if (name.empty() || name == "." || name == "..") return "file";
    return util::utf8_lossy(name, util::Utf8Replacement::per_subpart);
}

std::vector<std::filesystem::path> paths_from_uri_list(std::string_view uri_list) {
    std::vector<std::filesystem::path> paths;
    std::size_t at = 0;
    while (at < uri_list.size()) {
        std::size_t end = uri_list.find('\n', at);
        if (end == std::string_view::npos) end = uri_list.size();
        std::string_view line = uri_list.substr(at, end - at);
        at = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        constexpr std::string_view kScheme = "file://";
        if (line.empty() || line.front() == '#' || !line.starts_with(kScheme)) continue;
        line.remove_prefix(kScheme.size());
        const std::size_t slash = line.find('/');  // past an authority ("localhost") to the path
        if (slash == std::string_view::npos) continue;
        line.remove_prefix(slash);
        std::string decoded;
        bool valid = true;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] != '%') {
                decoded += line[i];
                continue;
            }
            const int high = i + 2 < line.size() ? hex_value(line[i + 1]) : -1;
            const int low = i + 2 < line.size() ? hex_value(line[i + 2]) : -1;
            if (high < 0 || low < 0) {
                valid = false;
                break;
            }
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (valid && decoded.find('\0') == std::string::npos) paths.emplace_back(std::move(decoded));
    }
    return paths;
}

std::optional<PasteItem> classify_paste(ClipboardOffer offer) {
    if (offer.uri_list)
        if (auto paths = paths_from_uri_list(*offer.uri_list); !paths.empty()) return PastedFiles{std::move(paths)};
    if (offer.png && !offer.png->empty())
        return PastedImage{std::make_shared<const std::vector<std::uint8_t>>(offer.png->begin(), offer.png->end())};
    if (offer.text && !offer.text->empty()) {
        std::string text;
        for (std::size_t i = 0; i < offer.text->size(); ++i)
            if (!((*offer.text)[i] == '\r' && i + 1 < offer.text->size() && (*offer.text)[i + 1] == '\n'))
                text += (*offer.text)[i];
        return PastedText{std::move(text)};
    }
    return std::nullopt;
}

std::optional<std::string> PendingAttachments::add(const Store& store, Id channel, std::string name,
                                                   UploadSource source, std::uint64_t size) {
    if (!may_attach(store, channel)) return std::string(i18n::tr("You don't have permission to attach files"));
    auto& list = lists_[channel];
    if (list.size() >= kMaxPendingAttachments) return std::string(i18n::tr("You can upload up to 10 files at once."));
    list.push_back(pending_attachment(std::move(name), std::move(source), size));
    return std::nullopt;
}

std::vector<std::string> PendingAttachments::attach_files(const Store& store, Id channel,
                                                          std::span<const std::filesystem::path> paths) {
    std::vector<std::string> toasts;
    for (const auto& path : paths) {
        std::string name = attachment_name(path);
        std::optional<std::string> refused;
        if (is_image_file_name(name)) {
            auto bytes = read_whole(path);
            if (!bytes) {
                toasts.push_back(i18n::tr_args("Couldn't read {name}: {e}", {{"name", name}, {"e", bytes.error()}}));
                continue;
            }
            const std::uint64_t size = (*bytes)->size();
            refused = add(store, channel, std::move(name), UploadSource{UploadSource::Bytes{std::move(*bytes)}}, size);
        } else {
            std::error_code error;
            const auto status = std::filesystem::status(path, error);
            const std::uint64_t size = error ? 0 : std::filesystem::file_size(path, error);
            if (error || std::filesystem::is_directory(status)) {
                const std::string text = error ? error.message() : std::make_error_code(std::errc::is_a_directory).message();
                toasts.push_back(i18n::tr_args("Couldn't read {name}: {e}", {{"name", name}, {"e", text}}));
                continue;
            }
            refused = add(store, channel, std::move(name), UploadSource{UploadSource::Path{path}}, size);
        }
        if (refused) toasts.push_back(std::move(*refused));
    }
    return toasts;
}

std::optional<std::string> PendingAttachments::add_image(const Store& store, Id channel, SharedBytes png) {
    const std::uint64_t size = png ? png->size() : 0;
    return add(store, channel, "image.png", UploadSource{UploadSource::Bytes{std::move(png)}}, size);
}

std::span<const PendingAttachment> PendingAttachments::list(Id channel) const {
    const auto found = lists_.find(channel);
    return found == lists_.end() ? std::span<const PendingAttachment>() : std::span(found->second);
}

void PendingAttachments::remove(Id channel, std::size_t index) {
    const auto found = lists_.find(channel);
    if (found != lists_.end() && index < found->second.size())
        found->second.erase(found->second.begin() + static_cast<std::ptrdiff_t>(index));
}

std::vector<discord::model::Upload> PendingAttachments::take_uploads(Id channel) {
    std::vector<discord::model::Upload> uploads;
    const auto found = lists_.find(channel);
    if (found == lists_.end()) return uploads;
    for (auto& pending : found->second) uploads.push_back({std::move(pending.name), std::move(pending.source)});
    found->second.clear();
    return uploads;
}

void PendingAttachments::put_back(Id channel, std::vector<discord::model::Upload> uploads) {
    auto& list = lists_[channel];
    std::vector<PendingAttachment> back;
    for (auto& upload : uploads) {
        std::uint64_t size = 0;
        if (const auto* bytes = std::get_if<UploadSource::Bytes>(&upload.source.where)) {
            size = bytes->bytes ? bytes->bytes->size() : 0;
        } else {
            std::error_code error;
            size = std::filesystem::file_size(std::get<UploadSource::Path>(upload.source.where).path, error);
            if (error) size = 0;
        }
        back.push_back(pending_attachment(std::move(upload.name), std::move(upload.source), size));
    }
    list.insert(list.begin(), std::make_move_iterator(back.begin()), std::make_move_iterator(back.end()));
}

void AttachmentInbox::push(IncomingFiles incoming) {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(incoming));
}

std::vector<IncomingFiles> AttachmentInbox::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(waiting_, {});
}

AttachmentInbox& attachment_inbox() {
    static AttachmentInbox inbox;
    return inbox;
}

}  // namespace kestrava::chat
