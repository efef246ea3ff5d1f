/*
 * Walks an MLS tree stored as a flat array using bit arithmetic alone, with no links held between
 * nodes. level counts a node's trailing one bits, and the child and parent steps flip bits at that
 * height. The path functions repeat the parent step from a node until they meet the root, so the
 * node must lie inside the tree.
 */
#include "voice/dave/mls/tree_math.hpp"

#include <stdexcept>

namespace voice::dave::mls::tree {

std::uint32_t level(NodeIndex x) {
    std::uint32_t k = 0;
    while ((x >> k) & 1) ++k;
    return k;
}

std::uint32_t node_width(std::uint32_t leaves) { return leaves == 0 ? 0 : 2 * (leaves - 1) + 1; }

// With 4 leaves the width is 7, the largest power of two within it is 4, and the root is node 3.
NodeIndex root(std::uint32_t leaves) {
    const std::uint32_t w = node_width(leaves);
    std::uint32_t k = 0;
    while ((std::uint32_t{1} << (k + 1)) <= w) ++k;  // largest power of two not above w
    return (std::uint32_t{1} << k) - 1;
}

NodeIndex left(NodeIndex x) {
    const std::uint32_t k = level(x);
    if (k == 0) throw std::logic_error("leaf has no children");
    return x ^ (std::uint32_t{1} << (k - 1));
}

// Node 3 has level 2, so 3 ^ 6 gives 5, while left gives 3 ^ 2 = 1.
NodeIndex right(NodeIndex x) {
    const std::uint32_t k = level(x);
    if (k == 0) throw std::logic_error("leaf has no children");
    return x ^ (std::uint32_t{3} << (k - 1));
}

namespace {
// Node 5 has level 1 and b = 1, so (5 | 2) ^ 4 gives 3.
NodeIndex parent_step(NodeIndex x) {
    const std::uint32_t k = level(x);
    const std::uint32_t b = (x >> (k + 1)) & 1;
    return (x | (std::uint32_t{1} << k)) ^ (b << (k + 1));
}
}  // namespace

NodeIndex parent(NodeIndex x, std::uint32_t leaves) {
    if (x == root(leaves)) throw std::logic_error("root has no parent");
    return parent_step(x);
}

NodeIndex sibling(NodeIndex x, std::uint32_t leaves) {
    const NodeIndex p = parent(x, leaves);
    return x < p ? right(p) : left(p);
}

std::vector<NodeIndex> direct_path(NodeIndex x, std::uint32_t leaves) {
    std::vector<NodeIndex> path;
    const NodeIndex r = root(leaves);
    while (x != r) {
        x = parent(x, leaves);
        path.push_back(x);
    }
    return path;
}

std::vector<NodeIndex> copath(NodeIndex x, std::uint32_t leaves) {
    std::vector<NodeIndex> path;
    const NodeIndex r = root(leaves);
    while (x != r) {
        path.push_back(sibling(x, leaves));
        x = parent(x, leaves);
    }
    return path;
}

bool in_subtree(NodeIndex x, NodeIndex subtree_root) {
    const std::uint32_t k = level(subtree_root);
    return (x >> (k + 1)) == (subtree_root >> (k + 1));
}

}  // namespace voice::dave::mls::tree
