/*
 * Measures emoji sequences in a run of code points and holds one image source for the whole
 * process. emoji_len sorts the first code point with the range tables, then walks forward over
 * joiners and modifiers to find where the sequence ends. The source sits in a function-local
 * static slot: set_source fills it once and then raises a flag, and readers test that flag before
 * touching the function, so a lookup takes no mutex of its own.
 */
#include "text_render/text/emoji.hpp"

#include <atomic>
#include <mutex>

namespace ondrel::emoji {

namespace {

struct Range {
    char32_t first, last;
};

constexpr Range kEmojiPresentation[] = {
    {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615},
    {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE},
    {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5},
    {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C},
    {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A}, {0x1F22F, 0x1F22F},
    {0x1F232, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7F0},
    {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF},
};

constexpr Range kTextPresentationSingles[] = {
    {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122}, {0x2139, 0x2139},
    {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x24C2, 0x24C2}, {0x2934, 0x2935}, {0x3030, 0x3030}, {0x303D, 0x303D},
    {0x3297, 0x3297}, {0x3299, 0x3299}, {0x1F170, 0x1F17F},
};

// Blocks whose code points are text-presentation emoji unless they present as emoji.
constexpr Range kTextPresentationBlocks[] = {{0x231A, 0x23FF}, {0x25AA, 0x25FE}, {0x2600, 0x27BF}, {0x2B05, 0x2B55}};

bool in(std::span<const Range> ranges, char32_t c) {
    for (const auto& r : ranges) {
        if (c >= r.first && c <= r.last) return true;
    }
    return false;
}

bool is_keycap_base(char32_t c) { return (c >= U'0' && c <= U'9') || c == U'#' || c == U'*'; }
bool is_regional_indicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool is_emoji_presentation(char32_t c) { return in(kEmojiPresentation, c); }
// U+231A lies in the first block but also presents as emoji, so it gives false; U+2600 lies in a
// block only and gives true. Singles skip that exclusion.
bool is_text_presentation(char32_t c) {
    return in(kTextPresentationSingles, c) || (in(kTextPresentationBlocks, c) && !is_emoji_presentation(c));
}
// The joiner U+200D is left out because it also takes in the code point after it.
bool is_continuation(char32_t c) {
    return c == 0x20E3 || c == 0xFE0F || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

struct Slot {
    std::once_flag once;
    EmojiSource source;
    std::atomic<bool> installed{false};
};

Slot& slot() {
    static Slot s;
    return s;
}

}  // namespace

std::optional<std::size_t> emoji_len(std::span<const char32_t> c, std::size_t i) {
    const std::size_t len = c.size();
    if (i >= len) return std::nullopt;
    // For "1", U+FE0F, U+20E3 at index 0, j reaches 2 and the length is 3; without the selector it
    // is 2. A bare digit is no emoji.
    if (is_keycap_base(c[i])) {
        std::size_t j = i + 1;
        if (j < len && c[j] == 0xFE0F) j = i + 2;
        if (j < len && c[j] == 0x20E3) return j - i + 1;
        return std::nullopt;
    }
    // Flags are exactly two indicators, so a third one starts a new sequence.
    if (is_regional_indicator(c[i])) {
        if (i + 1 < len && is_regional_indicator(c[i + 1])) return 2;
        return std::nullopt;
    }
    std::size_t j = i + 1;
    if (!is_emoji_presentation(c[i])) {
        // j still points at the selector here, so the loop below counts it.
        if (!(is_text_presentation(c[i]) && i + 1 < len && c[i + 1] == 0xFE0F)) return std::nullopt;
    }
    while (j < len) {
        if (c[j] == 0x200D) {
            // Skips the joiner and whatever follows it, unchecked: U+1F468, U+200D, U+1F469 moves
            // j from 1 to 3.
            if (j + 1 < len) j += 2;
            else break;  // a trailing joiner is not part of the sequence
        } else if (is_continuation(c[j])) {
            ++j;
        } else {
            break;
        }
    }
    return j - i;
}

void set_source(EmojiSource source) {
    Slot& s = slot();
    std::call_once(s.once, [&] {
        s.source = std::move(source);
        // Stored after the assignment, so a thread that reads true with acquire also sees the
        // complete source.
        s.installed.store(true, std::memory_order_release);
    });
}

bool has_source() { return slot().installed.load(std::memory_order_acquire); }

const EmojiSource* source() { return has_source() ? &slot().source : nullptr; }

}  // namespace ondrel::emoji
