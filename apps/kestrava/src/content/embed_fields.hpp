#pragma once
// The rows an embed's fields are laid out in, and the width the rows take.

#include <cstddef>
#include <functional>
#include <vector>

#include "discord/model/embed.hpp"

namespace kestrava::content {

inline constexpr std::size_t kMaxInlineFields = 3;
inline constexpr float kFieldGap = 8;

// Field indices per row: a field that is not inline is a row by itself; an
// inline field starts a row that takes up to two following inline fields.
std::vector<std::vector<std::size_t>> field_rows(const std::vector<discord::model::EmbedField>& fields);

// The rows' width: min(W0, max(B, the widest need)), where a row of n ≥ 2
// cells needs n times its widest cell plus the gaps. `cell_width` measures a
// field (bold name, plain value).
float fields_width(const std::vector<discord::model::EmbedField>& fields,
                   const std::vector<std::vector<std::size_t>>& rows, float max_width, float used_width,
                   const std::function<float(const discord::model::EmbedField&)>& cell_width);

}  // namespace kestrava::content
