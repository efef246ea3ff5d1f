/*
 * Defines how attachments, reactions and stickers are read and written as JSON, and turns emoji
 * into the text that addresses need. A ReactionEmoji with an id is written as name and id joined
 * by a colon, one without as its name alone, and the two path methods escape that text by
 * different rules. Upload::read_all gives a file's bytes whether they are held in memory or lie on
 * disk.
 */
#include "discord/model/attachment.hpp"

#include "discord/model/detail/codecs.hpp"
#include "discord/model/enum_codecs.hpp"
#include "discord/model/detail/writers.hpp"
#include "discord/model/origins.hpp"
#include "util/file_io.hpp"

namespace discord::model::detail {

template <>
struct FieldTable<Attachment> {
    static constexpr auto fields = std::tuple{
        field<&Attachment::id>("id"),
        field<&Attachment::filename>("filename"),
        field<&Attachment::url>("url"),
        field<&Attachment::proxy_url>("proxy_url"),
        field<&Attachment::content_type>("content_type"),
        field<&Attachment::width>("width"),
        field<&Attachment::height>("height"),
        field<&Attachment::size>("size"),
        field<&Attachment::placeholder>("placeholder"),
        field<&Attachment::description>("description"),
    };
};

template <>
struct FieldTable<ReactionEmoji> {
    static constexpr auto fields = std::tuple{
        field<&ReactionEmoji::id>("id"),
        field<&ReactionEmoji::name>("name"),
        field<&ReactionEmoji::animated>("animated"),
    };
};

// The emoji member is itself a record, with its own table above.
template <>
struct FieldTable<Reaction> {
    static constexpr auto fields = std::tuple{
        field<&Reaction::count>("count"),
        field<&Reaction::me>("me"),
        field<&Reaction::emoji>("emoji"),
    };
};

template <>
struct FieldTable<StickerItem> {
    static constexpr auto fields = std::tuple{
        field<&StickerItem::id>("id"),
        field<&StickerItem::name>("name"),
        field<&StickerItem::format_type>("format_type"),
    };
};

}  // namespace discord::model::detail

// ReactionEmoji alone also gets a value writer, beside the reader and JSON writer that all four
// types have.
DISCORD_MODEL_DEFINE_READERS(model, Attachment)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, Attachment)
DISCORD_MODEL_DEFINE_READERS(model, ReactionEmoji)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, ReactionEmoji)
DISCORD_MODEL_DEFINE_VALUE_WRITER(model, ReactionEmoji)
DISCORD_MODEL_DEFINE_READERS(model, Reaction)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, Reaction)
DISCORD_MODEL_DEFINE_READERS(model, StickerItem)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, StickerItem)

namespace discord::model {
namespace {

bool ends_with(std::string_view text, std::string_view suffix) {
    // The size test must come first, or the subtraction would wrap round for a text shorter than
    // the suffix.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

bool Attachment::is_image() const {
    // A content type settles the matter alone: "video/mp4" on a file named "a.png" is no image.
    // The name counts only when no type was given.
    if (content_type) return content_type->starts_with("image/");
    std::string lowered = filename;
    // Lowers ASCII letters only, enough for the endings below: "Photo.PNG" matches ".png".
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (std::string_view ending : {".png", ".jpg", ".gif", ".jpeg", ".webp"}) {
        if (ends_with(lowered, ending)) return true;
    }
    return false;
}

// Works byte by byte, so a UTF-8 character becomes several escapes: "é" gives "%C3%A9". "%" is
// always encoded, so text must pass through once only; a second pass turns "%20" into "%2520".
std::string percent_encode_bytes(std::string_view text, bool keep_colon) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, because a negative char shifted below would index outside `hex`.
        auto byte = static_cast<unsigned char>(c);
        bool keep = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                    byte == '-' || byte == '.' || byte == '_' || byte == '~' || (keep_colon && byte == ':');
        if (keep) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

// The missing id is what marks a plain Unicode emoji for api_path and reactors_path.
ReactionEmoji ReactionEmoji::unicode(std::string_view emoji) {
    return ReactionEmoji{.id = std::nullopt, .name = std::string(emoji), .animated = false};
}

// Keeps the colon that api_path puts between name and id.
std::string ReactionEmoji::percent_encode(std::string_view text) { return percent_encode_bytes(text, true); }

// Follows form rules, which differ from percent_encode: a space becomes "+", "*" stays, and ":"
// and "~" become "%3A" and "%7E".
std::string ReactionEmoji::form_encode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool keep = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                          byte == '*' || byte == '-' || byte == '.' || byte == '_';
        if (keep) {
            out += c;
        } else if (byte == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

// Name "blob" with id 42 gives "blob%3A42". Without a name the text starts at the colon, "%3A42",
// where api_path would put "_" first.
std::string ReactionEmoji::reactors_path() const {
    const std::string text = name.value_or("");
    return form_encode(id ? text + ":" + id->to_string() : text);
}

// Name "blob" with id 42 gives "blob:42". "_" stands in for a missing name only when there is an
// id; with neither, the result is empty.
std::string ReactionEmoji::api_path() const {
    std::string text;
    if (id) text = name.value_or("_") + ":" + id->to_string();
    else text = name.value_or("");
    return percent_encode(text);
}

// Id 42, animated, at size 48 ends in "/emojis/42.gif?size=48".
std::string emoji_url(Id id, bool animated, std::uint32_t size) {
    std::string url(origins::cdn);
    url += "/emojis/" + id.to_string() + (animated ? ".gif" : ".png") + "?size=" + std::to_string(size);
    return url;
}

// Bytes in memory come back as the same shared pointer, uncopied, and it may be null, so callers
// must check it. A path is read whole into memory, unlike the chunked streaming used for uploads.
std::expected<SharedBytes, std::error_code> Upload::read_all() const {
    if (const auto* bytes = std::get_if<UploadSource::Bytes>(&source.where)) return bytes->bytes;
    // The system's own error (not found, no permission, a directory …) goes back unchanged.
    auto content = util::read_file(std::get<UploadSource::Path>(source.where).path);
    if (!content) return std::unexpected(content.error());
    // Copies the content into a new vector, so for a moment both are in memory.
    return std::make_shared<const std::vector<std::uint8_t>>(content->begin(), content->end());
}

}  // namespace discord::model
