#pragma once
// The service's markdown dialect: one text becomes a flat list of blocks
// (fenced code, or one line with its kind and inline spans). Line-based and
// forgiving: whatever does not complete stays as the typed characters. Names
// are not resolved here; mentions keep their ids.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "discord/model/id.hpp"

namespace kestrava::markdown {

using discord::model::Id;

struct Style {
    // Numbers the spoilers of one parsed text in order of opening.
    std::optional<std::uint32_t> spoiler;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool code = false;
    bool operator==(const Style&) const = default;
};

struct Inline {
    struct Text {
        std::string text;
        Style style;
        bool operator==(const Text&) const = default;
    };
    struct Link {
        Style style;
        std::string text;
        std::string url;
        bool operator==(const Link&) const = default;
    };
    struct User {
        Id id;
        bool operator==(const User&) const = default;
    };
    struct Channel {
        Id id;
        bool operator==(const Channel&) const = default;
    };
    struct Role {
        Id id;
        bool operator==(const Role&) const = default;
    };
    struct CustomEmoji {
        std::string name;
        Id id;
        bool animated = false;
        bool operator==(const CustomEmoji&) const = default;
    };
    struct Emoji {
        std::string text;
        Style style;
        bool operator==(const Emoji&) const = default;
    };
    struct Timestamp {
        std::int64_t seconds = 0;
        char32_t style = U'f';
        bool operator==(const Timestamp&) const = default;
    };
    struct MassMention {
        std::string text;  // "@everyone" or "@here"
        bool operator==(const MassMention&) const = default;
    };
    struct Command {
        std::string name;
        bool operator==(const Command&) const = default;
    };
    struct GuildNav {
        std::string label;
        bool operator==(const GuildNav&) const = default;
    };

    std::variant<Text, Link, User, Channel, Role, CustomEmoji, Emoji, Timestamp, MassMention, Command, GuildNav>
        value;
    bool operator==(const Inline&) const = default;
};

struct LineKind {
    enum class Tag : std::uint8_t { paragraph, heading, quote, bullet, numbered, subtext };
    Tag tag = Tag::paragraph;
    std::uint8_t level = 0;   // heading level 1–3, or list depth 0–2
    std::uint32_t number = 0;  // numbered items only
    bool operator==(const LineKind&) const = default;

    static LineKind paragraph() { return {}; }
    static LineKind heading(std::uint8_t level) { return {Tag::heading, level, 0}; }
    static LineKind quote() { return {Tag::quote, 0, 0}; }
    static LineKind bullet(std::uint8_t depth) { return {Tag::bullet, depth, 0}; }
    static LineKind numbered(std::uint8_t depth, std::uint32_t number) { return {Tag::numbered, depth, number}; }
    static LineKind subtext() { return {Tag::subtext, 0, 0}; }
};

struct Block {
    struct Code {
        std::string lang;
        std::string code;
        bool operator==(const Code&) const = default;
    };
    struct Line {
        std::vector<Inline> spans;
        LineKind kind;
        bool operator==(const Line&) const = default;
    };
    std::variant<Code, Line> value;
    bool operator==(const Block&) const = default;
};

// The blocks of a message text, in text order. Never fails.
std::vector<Block> parse(std::string_view text);

// One stretch of text without a complete fence pair, appended to `out` as
// lines; `spoiler_counter` runs over the whole text.
void parse_blocks(std::string_view segment, std::vector<Block>& out, std::uint32_t& spoiler_counter);

// The inline spans of one line's content.
std::vector<Inline> parse_inline(std::string_view content, std::uint32_t& spoiler_counter);

}  // namespace kestrava::markdown
