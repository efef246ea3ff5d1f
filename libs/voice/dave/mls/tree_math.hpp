#pragma once

// Array-based tree arithmetic of MLS (RFC 9420 appendix C): leaves at even
// node indices, parents at odd ones, trees sized to a power of two leaves.

#include <cstdint>
#include <vector>

namespace voice::dave::mls::tree {

using NodeIndex = std::uint32_t;
using LeafIndex = std::uint32_t;

inline NodeIndex leaf_node(LeafIndex leaf) { return 2 * leaf; }
inline bool is_leaf(NodeIndex x) { return x % 2 == 0; }
std::uint32_t level(NodeIndex x);
std::uint32_t node_width(std::uint32_t leaves);
NodeIndex root(std::uint32_t leaves);
NodeIndex left(NodeIndex x);
NodeIndex right(NodeIndex x);
NodeIndex parent(NodeIndex x, std::uint32_t leaves);
NodeIndex sibling(NodeIndex x, std::uint32_t leaves);
// Parents of the leaf up to and including the root.
std::vector<NodeIndex> direct_path(NodeIndex x, std::uint32_t leaves);
// Siblings of the node and of each node on its direct path but the root.
std::vector<NodeIndex> copath(NodeIndex x, std::uint32_t leaves);
bool in_subtree(NodeIndex x, NodeIndex subtree_root);

}  // namespace voice::dave::mls::tree
