#pragma once
// Link previews and rich cards of a message.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "discord/model/reading.hpp"

namespace discord::model {

struct EmbedField {
    std::string name;
    std::string value;
    bool inline_ = false;  // key "inline"

    DISCORD_MODEL_READERS(EmbedField);
    DISCORD_MODEL_JSON_WRITER(EmbedField);
    friend bool operator==(const EmbedField&, const EmbedField&) = default;
};

struct EmbedMedia {
    std::string url;
    std::optional<std::string> proxy_url;  // preferred for loading
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    std::optional<std::string> placeholder;

    DISCORD_MODEL_READERS(EmbedMedia);
    DISCORD_MODEL_JSON_WRITER(EmbedMedia);
    friend bool operator==(const EmbedMedia&, const EmbedMedia&) = default;
};

// The author or the provider line of an embed.
struct EmbedNamed {
    std::string name;
    std::optional<std::string> url;
    std::optional<std::string> icon_url;
    std::optional<std::string> proxy_icon_url;

    DISCORD_MODEL_READERS(EmbedNamed);
    DISCORD_MODEL_JSON_WRITER(EmbedNamed);
    friend bool operator==(const EmbedNamed&, const EmbedNamed&) = default;
};

struct EmbedFooter {
    std::string text;
    std::optional<std::string> icon_url;
    std::optional<std::string> proxy_icon_url;

    DISCORD_MODEL_READERS(EmbedFooter);
    DISCORD_MODEL_JSON_WRITER(EmbedFooter);
    friend bool operator==(const EmbedFooter&, const EmbedFooter&) = default;
};

struct Embed {
    std::optional<std::string> type;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> url;
    std::optional<std::uint32_t> color;
    std::optional<EmbedNamed> author;
    std::optional<EmbedNamed> provider;
    std::optional<EmbedMedia> image;
    std::optional<EmbedMedia> thumbnail;
    std::optional<EmbedMedia> video;
    std::vector<EmbedField> fields;
    std::optional<EmbedFooter> footer;
    std::optional<std::string> timestamp;

    // Where to load the embed's animated GIF from: the image, else the
    // thumbnail, whose url (before any "?" or "#") ends in ".gif".
    std::optional<std::string> gif_url() const;

    DISCORD_MODEL_READERS(Embed);
    DISCORD_MODEL_JSON_WRITER(Embed);
    friend bool operator==(const Embed&, const Embed&) = default;
};

}  // namespace discord::model
