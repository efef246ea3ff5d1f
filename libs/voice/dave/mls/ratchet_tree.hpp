#pragma once

// The ratchet tree (RFC 9420 sections 4, 7): nodes, resolutions, tree and
// parent hashes, adding and removing leaves, and TreeKEM update paths.

#include "voice/dave/mls/messages.hpp"
#include "voice/dave/crypto.hpp"
#include "voice/dave/mls/tree_math.hpp"

#include <map>
#include <set>

namespace voice::dave::mls {

class RatchetTreeState {
public:
    RatchetTreeState() = default;
    // From the extension's node list; fails on more than 256 leaves or a
    // malformed shape (a leaf at a parent position, a last node that is blank).
    static RatchetTreeState from_nodes(const RatchetTree& nodes);
    RatchetTree to_nodes() const;  // trailing blanks stripped

    std::uint32_t leaf_count() const { return leaves_; }
    const std::optional<TreeNode>& node(tree::NodeIndex x) const { return nodes_.at(x); }
    const LeafNode* leaf(tree::LeafIndex i) const;

    std::vector<tree::NodeIndex> resolution(tree::NodeIndex x, const std::set<tree::LeafIndex>& excluded = {}) const;
    std::vector<tree::NodeIndex> filtered_direct_path(tree::LeafIndex leaf) const;

    Bytes tree_hash() const { return node_hash(tree::root(leaves_), {}); }
    Bytes node_hash(tree::NodeIndex x, const std::set<tree::LeafIndex>& excluded) const;

    // Every non-blank parent is covered by a descendant holding its parent hash.
    bool parent_hashes_valid() const;
    // Leaf signatures over their LeafNodeTBS with the group id.
    bool leaf_signatures_valid(ByteView group_id) const;

    // Places the leaf in the leftmost blank leaf (growing the tree when full)
    // and lists it as unmerged in the non-blank parents above it.
    tree::LeafIndex add_leaf(const LeafNode& leaf);
    void remove_leaf(tree::LeafIndex leaf);
    void set_leaf(tree::LeafIndex i, const LeafNode& leaf);

    // The parent hashes of a new path from the root down, given the new
    // encryption keys of the filtered direct path; returns the one the leaf gets.
    Bytes apply_path_keys(tree::LeafIndex sender, const std::vector<Bytes>& public_keys);
    // The parent hash the leaf of an update path must carry, had the path's keys been merged.
    std::optional<Bytes> expected_leaf_parent_hash(tree::LeafIndex sender, const UpdatePath& path) const;

private:
    Bytes parent_hash_of(tree::NodeIndex parent, tree::NodeIndex sibling,
                         const std::set<tree::LeafIndex>& excluded) const;
    void grow();
    void truncate();

    std::vector<std::optional<TreeNode>> nodes_;
    std::uint32_t leaves_ = 0;
};

// The private half of the tree: the member's leaf key and the path keys it knows.
struct TreePrivateKeys {
    std::map<tree::NodeIndex, P256Key> keys;
    const P256Key* find(tree::NodeIndex x) const {
        auto it = keys.find(x);
        return it == keys.end() ? nullptr : &it->second;
    }
};

struct PathSecrets {
    std::vector<Bytes> path_secrets;  // along the filtered direct path
    Bytes commit_secret;
};

Bytes next_path_secret(ByteView path_secret);
std::optional<P256Key> node_key_from_path_secret(ByteView path_secret);

// Receiver side: the path secret for `own` from an update path the tree has
// already merged; keys on the path from the common ancestor up are learnt.
std::optional<Bytes> decrypt_path_secret(const RatchetTreeState& merged, tree::LeafIndex sender, tree::LeafIndex own,
                                         const UpdatePath& path, const TreePrivateKeys& keys,
                                         const std::set<tree::LeafIndex>& added, ByteView group_context,
                                         tree::NodeIndex* decrypted_at);
// From a path secret known at `node`, derive keys up to the root (checking
// them against the tree) and the commit secret.
std::optional<Bytes> learn_path(const RatchetTreeState& tree, tree::LeafIndex own, tree::NodeIndex node,
                                Bytes path_secret, TreePrivateKeys& keys);

}  // namespace voice::dave::mls
