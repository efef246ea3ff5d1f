/*
 * Holds the data of a component tree and declares how its parts are read from and written to JSON.
 * A component owns its children in three places: one list and two boxes for a single child.
 * Reading a parent therefore reads its children through the same record reader, level by level. A
 * key absent from the input leaves the initial value written here, so these initial values are
 * also the defaults.
 */
#pragma once
// Message components: one flat record for every kind, forming a tree.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "discord/model/attachment.hpp"
#include "discord/model/box.hpp"
#include "discord/model/reading.hpp"

namespace discord::model {

struct SelectOption {
    std::string label;
    std::string value;
    std::optional<std::string> description;
    std::optional<ReactionEmoji> emoji;
    // `default` is a C++ keyword, hence the underscore; a field table gives the key as its own
    // string, so the two may differ.
    bool default_ = false;  // key "default"

    DISCORD_MODEL_READERS(SelectOption);
    DISCORD_MODEL_JSON_WRITER(SelectOption);
    friend bool operator==(const SelectOption&, const SelectOption&) = default;
};

struct UnfurledMedia {
    std::string url;
    std::optional<std::string> proxy_url;
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    std::optional<std::string> content_type;

    DISCORD_MODEL_READERS(UnfurledMedia);
    DISCORD_MODEL_JSON_WRITER(UnfurledMedia);
    friend bool operator==(const UnfurledMedia&, const UnfurledMedia&) = default;
};

struct MediaItem {
    UnfurledMedia media;
    std::optional<std::string> description;
    bool spoiler = false;

    DISCORD_MODEL_READERS(MediaItem);
    DISCORD_MODEL_JSON_WRITER(MediaItem);
    friend bool operator==(const MediaItem&, const MediaItem&) = default;
};

// The kind is the plain number in `type`; the views decide which fields apply.
struct Component {
    // Under the default field rule a number above 255 fails the read instead of wrapping.
    std::uint8_t type = 0;
    std::optional<std::string> custom_id;
    std::optional<std::uint8_t> style;
    std::optional<std::string> label;
    std::optional<ReactionEmoji> emoji;
    std::optional<std::string> url;
    // A plain bool cannot tell an absent key from an explicit false; `divider` and `required` are
    // optional and can.
    bool disabled = false;
    std::optional<std::string> placeholder;
    std::vector<SelectOption> options;
    std::vector<Component> components;
    std::optional<std::string> content;
    // Boxed because a struct cannot contain itself by value, not even in std::optional, while
    // std::vector accepts the still incomplete type.
    Box<Component> accessory;
    std::optional<UnfurledMedia> media;
    std::optional<UnfurledMedia> file;
    std::vector<MediaItem> items;
    std::optional<std::string> description;
    std::optional<bool> divider;
    std::optional<std::uint8_t> spacing;
    std::optional<std::uint32_t> accent_color;
    bool spoiler = false;
    std::optional<std::string> value;
    std::optional<bool> required;
    std::optional<std::uint32_t> min_length;
    std::optional<std::uint32_t> max_length;
    std::optional<std::uint32_t> min_values;
    std::optional<std::uint32_t> max_values;
    Box<Component> component;

    DISCORD_MODEL_READERS(Component);
    DISCORD_MODEL_JSON_WRITER(Component);
    DISCORD_MODEL_BOXED_READERS(Component);
    friend bool operator==(const Component&, const Component&) = default;
};

}  // namespace discord::model
