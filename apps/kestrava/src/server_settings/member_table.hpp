#pragma once
// The Members page's table: a row per member with the name, when they joined
// the server and the service, how they joined and their roles. Each column is
// as wide as its texts need in the language shown; when the table is too
// narrow for them all, the widest columns give way first and their texts wrap,
// the rows growing to hold them, so no text is cut.

#include <cstdint>
#include <cstddef>
#include <span>
#include <vector>

#include <boost/json/array.hpp>

#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

// What a column needs: the width that shows each of its texts on one row,
// and the least it may be given.
struct ColumnNeed {
    float natural = 0;
    float least = 0;
};

// The columns' widths in a table `width` wide. When every column's natural
// width fits, each has it and the room left over is shared in proportion to
// them; else the widest are cut down to one width that fills the table, none
// below its least.
std::vector<float> fitted_column_widths(std::span<const ColumnNeed> needs, float width);

// The table as measured last: its columns' widths and each row's height, for
// one answer in one language, font set and width. A row shown is measured
// again as it is drawn; the others keep these heights.
struct MemberTableFit {
    std::uint64_t revision = 0;  // the answer's (Host::result_revision)
    std::size_t language = 0;    // i18n::current_language()
    std::uint64_t font_epoch = 0;
    float width = 0;
    std::vector<float> columns;
    std::vector<float> row_heights;
};

// The table of the search's answer (its "members"), `revision` its revision.
void member_table(const PageView& view, const boost::json::array& members, std::uint64_t revision, MemberTableFit& fit);

}  // namespace kestrava::server_settings
