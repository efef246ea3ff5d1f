/*
 * Strips shared indentation from fenced code blocks when a message is sent or edited. unindent
 * walks the text from fence pair to fence pair and hands each block's code to unindent_content.
 * That measures the indentation with common_indent and then writes the lines again without it.
 * Each block is measured alone, so one block's indentation doesn't affect another's.
 */
#include "solvane/src/plugins/unindent.hpp"

#include <algorithm>

#include "solvane/src/plugins/catalogue_info.hpp"
#include "solvane/src/plugins/text_lines.hpp"
#include "solvane/src/plugins/text_plugins.hpp"
#include "solvane/src/text_keys.hpp"
#include "util/utf8.hpp"

namespace solvane::plugins::unindent {
namespace {

constexpr std::string_view kFence = "```";

bool is_blank(std::string_view line) {
    return util::trim_white_space(line).empty();
}

// A space and a tab count as one each. A line of nothing but these finds no other character, and
// min turns npos into the line's length.
std::size_t indent_of(std::string_view line) {
    return std::min(line.find_first_not_of(" \t"), line.size());
}

std::string unindent_content(std::string_view content) {
    std::vector<std::string_view> lines;
    for_each_line(content, [&](std::string_view line) { lines.push_back(line); });
    const std::size_t common = common_indent(lines);

    // Cut again at line feeds only: a carriage return stays with its line.
    std::string out;
    out.reserve(content.size());
    for (std::size_t start = 0;;) {
        const std::size_t end = content.find('\n', start);
        std::string_view line = content.substr(start, end - start);
        // A blank line may be shorter than `common`, and remove_prefix must not pass the end, so
        // it loses just its own spaces and tabs. Other lines have at least `common` of them.
        // Spaces before a closing fence on its own line are such a blank line, so that fence moves
        // to the line's start.
        line.remove_prefix(is_blank(line) ? indent_of(line) : common);
        out += line;
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace

std::size_t common_indent(const std::vector<std::string_view>& lines) {
    // npos stands for no non-blank line so far. Indents of 4 and 6 with an empty line between give
    // 4.
    std::size_t common = std::string_view::npos;
    for (const auto line : lines) {
        if (!is_blank(line)) common = std::min(common, indent_of(line));
    }
    return common == std::string_view::npos ? 0 : common;
}

std::string unindent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (true) {
        const std::size_t open = text.find(kFence);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find(kFence, open + kFence.size());
        // An opening fence without a closing one ends the loop, and the rest of the text is
        // appended as it is.
        if (close == std::string_view::npos) break;
        out.append(text.substr(0, open + kFence.size()));
        const std::string_view body = text.substr(open + kFence.size(), close - open - kFence.size());
        // The first line is copied whole and isn't measured; a language name at column 0 would
        // otherwise make the shared indent 0. After a "cpp" line, code indented by 2 and 4 comes
        // out indented by 0 and 2.
        if (const std::size_t line_feed = body.find('\n'); line_feed != std::string_view::npos) {
            out.append(body.substr(0, line_feed + 1));
            out += unindent_content(body.substr(line_feed + 1));
        } else {
            // A body on a single line has no language line, so its own leading spaces go.
            out += unindent_content(body);
        }
        out.append(kFence);
        // Moves past the closing fence, so that it can't be taken for the next block's opening
        // one.
        text.remove_prefix(close + kFence.size());
    }
    out.append(text);
    return out;
}


PluginInfo Unindent::info() const {
    return ported("Unindent",
                  i18n::marked("Removes the indentation every line of a code block shares when you send or edit it."));
}

bool Unindent::before_send(const Context&, discord::model::MessageSend& message) {
    message.content = unindent(message.content);
    return true;
}

bool Unindent::before_edit(const Context&, Id, std::string& text) {
    text = unindent(text);
    return true;
}

}  // namespace solvane::plugins::unindent

namespace solvane::plugins {

std::unique_ptr<Plugin> make_unindent() { return std::make_unique<unindent::Unindent>(); }

}  // namespace solvane::plugins
