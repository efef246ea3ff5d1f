/*
 * Replaces typed emoticons in one pass from left to right, copying all else byte by byte. Backtick
 * runs switch code on and off, and inside code no emoticon is looked up. Word ends are judged on
 * the input text, never on the output, so an emoji just written does not affect its neighbour.
 */
#include "chat/emoticons.hpp"

#include <array>
#include <cstddef>
#include <utility>

namespace kestrava::chat {
namespace {

// Longer emoticons first, so ">:(" is not read as ":(" and ":'(" as nothing.
constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kEmoticons{{
    {">:(", "\U0001F620"},  {":'(", "\U0001F622"}, {"</3", "\U0001F494"}, {":-)", "\U0001F642"},
    {";-)", "\U0001F609"},  {":-(", "\U0001F641"}, {":-D", "\U0001F603"}, {":-P", "\U0001F61B"},
    {":)", "\U0001F642"},   {":(", "\U0001F641"},  {":D", "\U0001F603"},  {";)", "\U0001F609"},
    {":P", "\U0001F61B"},   {":p", "\U0001F61B"},  {":O", "\U0001F62E"},  {":o", "\U0001F62E"},
    {":|", "\U0001F610"},   {":/", "\U0001F615"},  {"<3", "\u2764\uFE0F"},
}};

bool space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// The emoticon standing at `at` as a word of its own, if any.
const std::pair<std::string_view, std::string_view>* emoticon_at(std::string_view text, std::size_t at) {
    if (at > 0 && !space(text[at - 1])) return nullptr;
    const auto ends_word = [&](std::string_view e) { return at + e.size() == text.size() || space(text[at + e.size()]); };
    // The prefix test must come first, since it proves that the emoticon fits in the text before
    // ends_word reads the character after it.
    for (const auto& entry : kEmoticons)
        if (text.substr(at).starts_with(entry.first) && ends_word(entry.first)) return &entry;
    return nullptr;
}

std::size_t backticks_at(std::string_view text, std::size_t at) {
    std::size_t n = 0;
    while (at + n < text.size() && text[at + n] == '`') ++n;
    return n;
}

}  // namespace

std::string convert_emoticons(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t fence = 0;  // the backtick run that opened the code being read; 0 outside code
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t ticks = backticks_at(text, at)) {
            // Only a run of the same length closes code: after two backticks a single one is plain
            // content. A run that is never closed leaves the rest of the text as typed.
            if (!fence) fence = ticks;
            else if (ticks == fence) fence = 0;
            out.append(text.substr(at, ticks));
            at += ticks;
            continue;
        }
        if (!fence)
            if (const auto* emoticon = emoticon_at(text, at)) {
                out += emoticon->second;
                at += emoticon->first.size();
                continue;
            }
        out.push_back(text[at++]);
    }
    return out;
}

}  // namespace kestrava::chat
