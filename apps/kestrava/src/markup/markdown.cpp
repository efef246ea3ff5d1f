/*
 * Cuts a text at its pairs of code fences and turns the pieces into one flat list of blocks in
 * text order. What lies between two fences becomes a code block; the rest is split into lines,
 * each tested for a prefix such as a heading or quote, then for a list marker, and otherwise kept
 * as a paragraph. The content after the marker goes to the inline parser. One spoiler counter runs
 * through all stretches, whereas list numbering starts afresh in each, so a code block interrupts
 * a list.
 */
#include "markup/markdown.hpp"

#include <array>

namespace kestrava::markdown {
namespace {

constexpr std::string_view kFence = "```";
// A language tag is a first line of at most this many bytes without a space.
constexpr std::size_t kMaxLangBytes = 19;

// The position of the first line feed is also the first line's length. "cpp\nint x;" gives the tag
// "cpp" and the code "int x;", but "cpp" with no line feed is all code. The tag is kept as typed.
Block::Code code_block(std::string_view inner) {
    Block::Code block;
    std::string_view code = inner;
    const auto first_feed = inner.find('\n');
    if (first_feed != std::string_view::npos && first_feed > 0 && first_feed <= kMaxLangBytes &&
        inner.substr(0, first_feed).find(' ') == std::string_view::npos) {
        block.lang = std::string(inner.substr(0, first_feed));
        code = inner.substr(first_feed + 1);
    }
    // Only line feeds are trimmed, so the first line's indentation survives. If nothing else is
    // left, the block keeps its tag and has empty code.
    const auto begin = code.find_first_not_of('\n');
    if (begin == std::string_view::npos) return block;
    const auto end = code.find_last_not_of('\n');
    block.code = std::string(code.substr(begin, end - begin + 1));
    return block;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

// A list item's marker after its indentation: kind, number and content.
struct ListItem {
    bool numbered = false;
    std::uint32_t number = 0;
    std::uint8_t depth = 0;
    std::string_view content;
};

std::optional<ListItem> list_item(std::string_view line) {
    std::size_t spaces = 0;
    while (spaces < line.size() && line[spaces] == ' ') ++spaces;
    ListItem item;
    // 0 or 1 spaces give depth 0, 2 or 3 give 1, and 4 or more give 2, which keeps the depth
    // within the three slots of `ListSlots`.
    item.depth = spaces < 4 ? static_cast<std::uint8_t>(spaces / 2) : 2;
    const std::string_view rest = line.substr(spaces);
    if (starts_with(rest, "- ") || starts_with(rest, "* ")) {
        item.content = rest.substr(2);
        return item;
    }
    std::size_t digits = 0;
    std::uint64_t number = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
        number = number * 10 + static_cast<std::uint64_t>(rest[digits] - '0');
        ++digits;
    }
    // A long run of digits may wrap `number`, but more than 9 are refused before it is used, and
    // 999999999 fits in 32 bits.
    if (digits == 0 || digits > 9 || !starts_with(rest.substr(digits), ". ")) return std::nullopt;
    item.numbered = true;
    item.number = static_cast<std::uint32_t>(number);
    item.content = rest.substr(digits + 2);
    return item;
}

// The line's prefix kind, or none when the list test decides.
std::optional<std::pair<LineKind, std::string_view>> prefix_kind(std::string_view line) {
    const auto quote_test = [&]() -> std::optional<std::pair<LineKind, std::string_view>> {
        if (starts_with(line, "> ")) return std::pair{LineKind::quote(), line.substr(2)};
        return std::nullopt;
    };
    if (line.size() >= 4 && starts_with(line, "### ")) return std::pair{LineKind::heading(3), line.substr(4)};
    // The space is part of each prefix, so "### a" cannot pass as "## ". A bare "## " is a heading
    // with empty content.
    if (line.size() >= 3) {
        if (starts_with(line, "## ")) return std::pair{LineKind::heading(2), line.substr(3)};
        if (starts_with(line, "# ")) return std::pair{LineKind::heading(1), line.substr(2)};
        if (starts_with(line, "-# ")) return std::pair{LineKind::subtext(), line.substr(3)};
        return quote_test();
    }
    if (line.size() == 2) {
        if (line == "# ") return std::pair{LineKind::heading(1), std::string_view{}};
        return quote_test();
    }
    if (line == ">") return std::pair{LineKind::quote(), std::string_view{}};
    return std::nullopt;
}

// Numbering of list items per depth; any other line resets every depth.
class ListSlots {
public:
    void reset() { slots_.fill(std::nullopt); }

    // Only a list's first item sets its kind and starting number; later ones count on from there.
    // "5. a" then "9. b" show 5 and 6, and a "- c" after them becomes 7.
    LineKind place(const ListItem& item) {
        // Closing the deeper slots makes a nested list start anew under the next parent item.
        for (std::size_t d = item.depth + 1u; d < slots_.size(); ++d) slots_[d].reset();
        auto& slot = slots_[item.depth];
        std::uint32_t value;
        if (!slot) {
            slot = Slot{item.numbered, 0};
            value = item.numbered ? item.number : 1;
        } else {
            value = slot->counter;
        }
        slot->counter = value + 1;
        return slot->numbered ? LineKind::numbered(item.depth, value) : LineKind::bullet(item.depth);
    }

private:
    struct Slot {
        bool numbered;
        std::uint32_t counter;
    };
    std::array<std::optional<Slot>, 3> slots_{};
};

}  // namespace

void parse_blocks(std::string_view segment, std::vector<Block>& out, std::uint32_t& spoiler_counter) {
    // Drops one line feed at each end, typically the one next to a fence. Further blank lines stay
    // as empty paragraphs.
    if (starts_with(segment, "\n")) segment.remove_prefix(1);
    if (segment.ends_with('\n')) segment.remove_suffix(1);
    if (segment.empty()) return;

    ListSlots slots;
    std::size_t start = 0;
    while (true) {
        const auto feed = segment.find('\n', start);
        const std::string_view line = segment.substr(start, feed == std::string_view::npos ? feed : feed - start);
        LineKind kind;
        std::string_view content = line;
        if (auto prefixed = prefix_kind(line)) {
            slots.reset();
            kind = prefixed->first;
            content = prefixed->second;
        } else if (auto item = list_item(line)) {
            kind = slots.place(*item);
            content = item->content;
        } else {
            slots.reset();
        }
        // One call per line, in text order, keeps the spoiler numbers in order of opening.
        out.push_back(Block{Block::Line{parse_inline(content, spoiler_counter), kind}});
        if (feed == std::string_view::npos) break;
        start = feed + 1;
    }
}

std::vector<Block> parse(std::string_view text) {
    std::vector<Block> blocks;
    std::uint32_t spoiler_counter = 0;
    std::string_view rest = text;
    while (true) {
        const auto open = rest.find(kFence);
        if (open == std::string_view::npos) {
            parse_blocks(rest, blocks, spoiler_counter);
            break;
        }
        // The search starts past the opening fence, so six backticks in a row form an empty code
        // block. Without a closing fence the rest, backticks included, is parsed as lines.
        const auto close = rest.find(kFence, open + kFence.size());
        if (close == std::string_view::npos) {
            parse_blocks(rest, blocks, spoiler_counter);
            break;
        }
        // The text before the fence must be added first to keep the blocks in order.
        parse_blocks(rest.substr(0, open), blocks, spoiler_counter);
        const auto inner_start = open + kFence.size();
        blocks.push_back(Block{code_block(rest.substr(inner_start, close - inner_start))});
        rest = rest.substr(close + kFence.size());
    }
    return blocks;
}

}  // namespace kestrava::markdown
