#pragma once
// Unindent: fenced code blocks of outgoing messages and edits lose the
// indentation all their lines share.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "solvane/src/plugin.hpp"

namespace solvane::plugins::unindent {

// The number of leading spaces and tabs the non-blank lines share (0 when
// every line is blank).
std::size_t common_indent(const std::vector<std::string_view>& lines);

// The text with each complete fenced block unindented on its own; the first
// line after an opening fence (its language) and all text outside the fences
// stay as written.
std::string unindent(std::string_view text);

class Unindent final : public Plugin {
public:
    PluginInfo info() const override;
    bool before_send(const Context& context, discord::model::MessageSend& message) override;
    bool before_edit(const Context& context, Id channel, std::string& text) override;
};

}  // namespace solvane::plugins::unindent
