/*
 * Walks the text from link to link, copying it through each invite prefix and putting bullets in
 * place of the code characters that follow. Text without a prefix comes back unchanged.
 */
#include "content/invite_mask.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace kestrava::content {
namespace {

constexpr std::array<std::string_view, 3> kInvitePrefixes = {"discord.gg/", "discord.com/invite/",
                                                             "discordapp.com/invite/"};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Where the first case-insensitive match of `needle` in `text` ends.
std::optional<size_t> match_end(std::string_view text, std::string_view needle) {
    // Only the text's letters are folded, so `needle` must already be lower case.
    const auto found = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                                   [](char a, char b) { return ascii_lower(a) == b; });
    if (found == text.end()) return std::nullopt;
    return static_cast<size_t>(found - text.begin()) + needle.size();
}

bool is_code_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

std::string mask_invite_codes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (true) {
        std::optional<size_t> prefix_end;
        for (const auto prefix : kInvitePrefixes) {
            const auto end = match_end(text, prefix);
            // The prefix that ends first wins, so links are handled in text order whichever prefix
            // they use.
            if (end && (!prefix_end || *end < *prefix_end)) prefix_end = end;
        }
        if (!prefix_end) break;
        out.append(text.substr(0, *prefix_end));
        size_t code_end = *prefix_end;
        while (code_end < text.size() && is_code_char(text[code_end])) ++code_end;
        // A bare prefix gets no bullets: "discord.gg/ab-1!" becomes "discord.gg/•••!", while
        // "discord.gg/ !" stays as it is.
        if (code_end > *prefix_end) out.append("\u2022\u2022\u2022");
        text.remove_prefix(code_end);
    }
    out.append(text);
    return out;
}

}  // namespace kestrava::content
