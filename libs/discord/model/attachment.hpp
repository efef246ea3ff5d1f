#pragma once
// Files, reactions and stickers of a message, the emoji reference of the whole
// model, and a file the user is about to send.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include <boost/json/object.hpp>

#include "discord/model/id.hpp"
#include "discord/model/reading.hpp"

namespace discord::model {

struct Attachment {
    Id id;
    std::string filename;
    std::string url;
    std::string proxy_url;
    std::optional<std::string> content_type;
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    std::uint64_t size = 0;
    std::optional<std::string> placeholder;  // base64 image hash, undecoded
    std::optional<std::string> description;  // alternative text

    // Shown as a picture: by an "image/" content type, else by the file name.
    bool is_image() const;

    DISCORD_MODEL_READERS(Attachment);
    DISCORD_MODEL_JSON_WRITER(Attachment);
    friend bool operator==(const Attachment&, const Attachment&) = default;
};

// A custom emoji (id and name) or a unicode emoji (name only).
struct ReactionEmoji {
    std::optional<Id> id;
    std::optional<std::string> name;
    bool animated = false;

    static ReactionEmoji unicode(std::string_view emoji);
    // The emoji part of a reactions request path, already escaped.
    std::string api_path() const;
    // Keeps ASCII letters, digits and "-.:_~"; every other byte becomes %XX.
    static std::string percent_encode(std::string_view text);
    // The emoji part of a reactors listing path ("name:id", else the name),
    // through the form byte serialiser.
    std::string reactors_path() const;
    // application/x-www-form-urlencoded bytes: letters, digits and "*-._"
    // stay, a space becomes "+", every other byte "%XX".
    static std::string form_encode(std::string_view text);

    DISCORD_MODEL_READERS(ReactionEmoji);
    DISCORD_MODEL_JSON_WRITER(ReactionEmoji);
    DISCORD_MODEL_VALUE_WRITER(ReactionEmoji);
    friend bool operator==(const ReactionEmoji&, const ReactionEmoji&) = default;
};

struct Reaction {
    std::uint32_t count = 0;
    bool me = false;
    ReactionEmoji emoji;

    DISCORD_MODEL_READERS(Reaction);
    DISCORD_MODEL_JSON_WRITER(Reaction);
    friend bool operator==(const Reaction&, const Reaction&) = default;
};

struct StickerItem {
    Id id;
    std::string name;
    std::uint8_t format_type = 0;

    DISCORD_MODEL_READERS(StickerItem);
    DISCORD_MODEL_JSON_WRITER(StickerItem);
    friend bool operator==(const StickerItem&, const StickerItem&) = default;
};

// The CDN address of a custom emoji image.
std::string emoji_url(Id id, bool animated, std::uint32_t size);

// Keeps ASCII letters, digits and "-._~" (and ":" when keep_colon); every
// other byte becomes "%" and two upper-case hex digits.
std::string percent_encode_bytes(std::string_view text, bool keep_colon);

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct UploadSource {
    struct Path {
        std::filesystem::path path;
    };
    struct Bytes {
        SharedBytes bytes;
    };
    std::variant<Path, Bytes> where;
};

// A file chosen for sending; it has no JSON form.
struct Upload {
    std::string name;
    UploadSource source;

    // The bytes in memory as they are, or the file read now.
    std::expected<SharedBytes, std::error_code> read_all() const;
};

}  // namespace discord::model
