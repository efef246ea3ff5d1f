/*
 * Groups an embed's fields into rows of indices and then finds one width for all those rows. The
 * indices point into the field vector, so both functions must be given the same one, unchanged in
 * between.
 */
#include "content/embed_fields.hpp"

#include <algorithm>

namespace kestrava::content {

std::vector<std::vector<std::size_t>> field_rows(const std::vector<discord::model::EmbedField>& fields) {
    std::vector<std::vector<std::size_t>> rows;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The row's first field is tested too, which keeps an inline field out of a row opened by
        // one that is not inline.
        const bool continues = fields[i].inline_ && !rows.empty() && rows.back().size() < kMaxInlineFields &&
                               fields[rows.back().front()].inline_;
        if (continues) {
            rows.back().push_back(i);
        } else {
            rows.push_back({i});
        }
    }
    return rows;
}

float fields_width(const std::vector<discord::model::EmbedField>& fields,
                   const std::vector<std::vector<std::size_t>>& rows, float max_width, float used_width,
                   const std::function<float(const discord::model::EmbedField&)>& cell_width) {
    float need = used_width;
    for (const auto& row : rows) {
        if (row.size() < 2) continue;
        float widest = 0;
        for (std::size_t i : row) widest = std::max(widest, cell_width(fields[i]));
        const float n = static_cast<float>(row.size());
        // Three cells whose widest is 100 need 3 × 100 + 8 × 2 = 316.
        need = std::max(need, n * widest + kFieldGap * (n - 1));
    }
    return std::min(max_width, need);
}

}  // namespace kestrava::content
