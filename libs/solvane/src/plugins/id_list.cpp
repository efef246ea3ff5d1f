/*
 * Splits a typed setting into pieces and looks an id up among them by comparing text, so no piece
 * is ever parsed as a number.
 */
#include "solvane/src/plugins/id_list.hpp"

#include <algorithm>

#include "util/utf8.hpp"

namespace solvane::plugins {

std::vector<std::string> id_list(std::string_view text) {
    std::vector<std::string> pieces;
    std::string piece;
    // Adjacent separators meet an empty piece and add nothing: "1, 2" gives "1" and "2".
    const auto cut = [&] {
        if (!piece.empty()) pieces.push_back(std::move(piece));
        piece.clear();
    };
    for (std::size_t at = 0; at < text.size();) {
        const auto c = util::utf8_decode(text, at);
        if (c.valid && (c.code_point == U',' || util::is_white_space(c.code_point)))
            cut();
        else
            piece.append(text.substr(at, c.length));
        at += c.length;
    }
    // The last piece has no separator after it.
    cut();
    return pieces;
}

bool id_listed(const settings::PluginSettings& settings, std::string_view key, discord::model::Id id) {
    const auto wanted = id.to_string();
    const auto pieces = id_list(settings.text(key));
    return std::ranges::find(pieces, wanted) != pieces.end();
}

}  // namespace solvane::plugins
