/*
 * Keeps an MLS ratchet tree in one flat array, leaves at even indexes and parents at odd ones, and
 * checks, changes and hashes it. A received tree enters through from_nodes, and can then be tested
 * with parent_hashes_valid and leaf_signatures_valid. Many steps rest on resolution, the list of
 * nodes whose keys together reach a subtree. For a commit, apply_path_keys puts the sender's new
 * public keys in place, decrypt_path_secret recovers one path secret, and learn_path turns that
 * secret into private keys checked against the tree.
 */
#include "voice/dave/mls/ratchet_tree.hpp"

#include "voice/dave/mls/primitives.hpp"

#include <algorithm>

namespace voice::dave::mls {

using tree::LeafIndex;
using tree::NodeIndex;

namespace {

// Finds the smallest power of two whose full tree holds width nodes. Width 5 steps through 1, 2
// and 4 leaves (1, 3 and 7 nodes) and gives 4. The caller caps width first, which keeps the
// doubling from overflowing.
std::uint32_t leaves_for_width(std::size_t width) {
    std::uint32_t leaves = 1;
    while (tree::node_width(leaves) < width) leaves *= 2;
    return leaves;
}

}  // namespace

RatchetTreeState RatchetTreeState::from_nodes(const RatchetTree& nodes) {
    // to_nodes strips trailing blanks, so a blank at the end is not a form it could have produced.
    // The empty test must come first, as back() needs an element.
    if (nodes.empty() || !nodes.back()) throw DecodeError("ratchet tree ends in a blank node");
    if (nodes.size() > tree::node_width(kMaxTreeLeaves)) throw DecodeError("ratchet tree too large");
    RatchetTreeState state;
    state.leaves_ = leaves_for_width(nodes.size());
    // Fills the stripped right edge with blanks again, so that child and sibling indexes stay
    // inside the array.
    state.nodes_.assign(tree::node_width(state.leaves_), std::nullopt);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto& node = nodes[i];
        if (node && (tree::is_leaf(static_cast<NodeIndex>(i)) ? !node->leaf : !node->parent))
            throw DecodeError("node type does not match its position");
        state.nodes_[i] = node;
    }
    for (std::size_t x = 1; x < state.nodes_.size(); x += 2) {
        const auto& node = state.nodes_[x];
        if (!node) continue;
        for (LeafIndex leaf : node->parent->unmerged_leaves)
            if (leaf >= state.leaves_ || !tree::in_subtree(tree::leaf_node(leaf), static_cast<NodeIndex>(x)))
                throw DecodeError("unmerged leaf outside its subtree");
    }
    return state;
}

RatchetTree RatchetTreeState::to_nodes() const {
    RatchetTree out(nodes_.begin(), nodes_.end());
    while (!out.empty() && !out.back()) out.pop_back();
    return out;
}

// Gives null both for an index past the tree and for a blank leaf. The pointer refers into nodes_,
// so it must not be kept across a change to the tree.
const LeafNode* RatchetTreeState::leaf(LeafIndex i) const {
    if (i >= leaves_) return nullptr;
    const auto& node = nodes_[tree::leaf_node(i)];
    return node ? &*node->leaf : nullptr;
}

// Excluded leaves are treated as blank. The order, a node before its unmerged leaves and left
// before right, matters because path ciphertexts are matched to it by position. With four leaves,
// a blank root 3, node 1 set with unmerged leaf 1, and node 5 blank above leaves 2 and 3, the
// result for 3 is {1, 2, 4, 6}.
std::vector<NodeIndex> RatchetTreeState::resolution(NodeIndex x, const std::set<LeafIndex>& excluded) const {
    const auto& node = nodes_.at(x);
    if (tree::is_leaf(x)) {
        if (!node || excluded.contains(x / 2)) return {};
        return {x};
    }
    if (node) {
        std::vector<NodeIndex> out{x};
        for (LeafIndex leaf : node->parent->unmerged_leaves)
            if (!excluded.contains(leaf)) out.push_back(tree::leaf_node(leaf));
        return out;
    }
    auto out = resolution(tree::left(x), excluded);
    auto right = resolution(tree::right(x), excluded);
    out.insert(out.end(), right.begin(), right.end());
    return out;
}

std::vector<NodeIndex> RatchetTreeState::filtered_direct_path(LeafIndex leaf) const {
    std::vector<NodeIndex> out;
    const NodeIndex start = tree::leaf_node(leaf);
    const auto path = tree::direct_path(start, leaves_);
    const auto copath = tree::copath(start, leaves_);
    // path and copath line up entry by entry. A path node is dropped when nobody under its copath
    // child could receive a secret: for leaf 0 of four with leaves 2 and 3 and node 5 blank, {1,
    // 3} becomes {1}.
    for (std::size_t i = 0; i < path.size(); ++i)
        if (!resolution(copath[i]).empty()) out.push_back(path[i]);
    return out;
}

// Hashes the subtree bottom up, afresh on each call. Excluded leaves are hashed as blank and
// dropped from the unmerged lists, which gives the hash the subtree had before they were added.
// Members compare these hashes, so the tag bytes and field order cannot change.
Bytes RatchetTreeState::node_hash(NodeIndex x, const std::set<LeafIndex>& excluded) const {
    Writer w;
    const auto& node = nodes_.at(x);
    if (tree::is_leaf(x)) {
        w.u8(1);
        w.u32(x / 2);
        const bool present = node && !excluded.contains(x / 2);
        w.u8(present ? 1 : 0);
        if (present) encode(w, *node->leaf);
    } else {
        w.u8(2);
        w.u8(node ? 1 : 0);
        if (node) {
            ParentNode parent = *node->parent;
            std::erase_if(parent.unmerged_leaves, [&](LeafIndex l) { return excluded.contains(l); });
            encode(w, parent);
        }
        w.vector(node_hash(tree::left(x), excluded));
        w.vector(node_hash(tree::right(x), excluded));
    }
    return sha256(w.bytes());
}

Bytes RatchetTreeState::parent_hash_of(NodeIndex parent, NodeIndex sibling, const std::set<LeafIndex>& excluded) const {
    const ParentNode& p = *nodes_.at(parent)->parent;
    Writer w;
    w.vector(p.encryption_key);
    w.vector(p.parent_hash);
    w.vector(node_hash(sibling, excluded));
    return sha256(w.bytes());
}

bool RatchetTreeState::parent_hashes_valid() const {
    for (NodeIndex p = 1; p < nodes_.size(); p += 2) {
        if (!nodes_[p]) continue;
        const auto& unmerged = nodes_[p]->parent->unmerged_leaves;
        // Leaves added after p got its key were not there when its parent hash was made, so they
        // are left out of the recomputation.
        const std::set<LeafIndex> excluded(unmerged.begin(), unmerged.end());
        bool covered = false;
        // The tree does not record which side the committer was on, so each child is tried with
        // the other as sibling. One node holding the expected hash on either side is enough.
        for (const auto& [child, sibling] : {std::pair{tree::left(p), tree::right(p)}, {tree::right(p), tree::left(p)}}) {
            const Bytes expected = parent_hash_of(p, sibling, excluded);
            for (NodeIndex d : resolution(child, excluded)) {
                const auto& node = *nodes_[d];
                const Bytes& held = node.leaf ? node.leaf->parent_hash : node.parent->parent_hash;
                if (equal(held, expected)) covered = true;
            }
        }
        if (!covered) return false;
    }
    return true;
}

bool RatchetTreeState::leaf_signatures_valid(ByteView group_id) const {
    for (LeafIndex i = 0; i < leaves_; ++i) {
        const LeafNode* node = leaf(i);
        // The index and group_id are part of the signed bytes for update and commit leaves, so
        // such a leaf fails if it is moved to another position or group.
        if (node && !verify_with_label(node->signature_key, "LeafNodeTBS", node->to_be_signed(group_id, i),
                                       node->signature))
            return false;
    }
    return true;
}

// Doubling keeps all existing indexes: the old tree becomes the left half, and the new root and
// right half start blank.
void RatchetTreeState::grow() {
    leaves_ = leaves_ == 0 ? 1 : leaves_ * 2;
    nodes_.resize(tree::node_width(leaves_));
}

void RatchetTreeState::truncate() {
    // Halves the tree while the right half has no leaves. With eight leaves and only 0 to 2 in
    // use, it drops to four and stops, because leaf 2 is in the right half of four. One leaf slot
    // is kept even if blank.
    while (leaves_ > 1) {
        const std::uint32_t half = leaves_ / 2;
        bool right_blank = true;
        for (LeafIndex i = half; i < leaves_; ++i) right_blank = right_blank && !leaf(i);
        if (!right_blank) break;
        leaves_ = half;
        nodes_.resize(tree::node_width(leaves_));
    }
}

LeafIndex RatchetTreeState::add_leaf(const LeafNode& node) {
    // Takes the leftmost blank slot. If there is none, index equals leaves_ and the tree doubles,
    // so a full tree of four puts the newcomer at leaf 4 of eight. The limit is tested before
    // anything changes.
    LeafIndex index = 0;
    while (index < leaves_ && leaf(index)) ++index;
    if (index >= kMaxTreeLeaves) throw std::length_error("ratchet tree full");
    if (index == leaves_) grow();
    set_leaf(index, node);
    for (NodeIndex p : tree::direct_path(tree::leaf_node(index), leaves_))
        if (nodes_[p]) nodes_[p]->parent->unmerged_leaves.push_back(index);
    return index;
}

void RatchetTreeState::set_leaf(LeafIndex i, const LeafNode& node) {
    nodes_.at(tree::leaf_node(i)) = TreeNode{node, std::nullopt};
}

void RatchetTreeState::remove_leaf(LeafIndex i) {
    nodes_.at(tree::leaf_node(i)).reset();
    // The removed member may know the keys above its leaf, so they are all blanked. This must come
    // before truncate, which can shrink the array these indexes point into.
    for (NodeIndex p : tree::direct_path(tree::leaf_node(i), leaves_)) nodes_[p].reset();
    truncate();
}

Bytes RatchetTreeState::apply_path_keys(LeafIndex sender, const std::vector<Bytes>& public_keys) {
    // The count is checked before any node is blanked, so a wrong length throws with the tree
    // unchanged.
    const auto filtered = filtered_direct_path(sender);
    if (filtered.size() != public_keys.size()) throw std::invalid_argument("update path length");
    for (NodeIndex p : tree::direct_path(tree::leaf_node(sender), leaves_)) nodes_[p].reset();
    for (std::size_t i = 0; i < filtered.size(); ++i)
        nodes_[filtered[i]] = TreeNode{std::nullopt, ParentNode{public_keys[i], {}, {}}};
    // Parent hashes run from the root down: each node holds the hash of the one above it.
    const NodeIndex leaf_node = tree::leaf_node(sender);
    Bytes below_hash;  // what the next node down must carry
    // With four full leaves and sender 0, filtered is {1, 3}. Node 3 gets an empty hash, node 1
    // gets the hash over node 3 with sibling 5, and the hash over node 1 with sibling 2 is
    // returned for the sender's leaf, which is not written here.
    for (std::size_t k = filtered.size(); k-- > 0;) {
        const NodeIndex p = filtered[k];
        nodes_[p]->parent->parent_hash = below_hash;
        // Filtering can leave a gap between p and the next kept node, so the child is found by
        // subtree. If filtered goes from 1 straight to 7, the child of 7 is 3 and the sibling is
        // 11.
        const NodeIndex toward = k == 0 ? leaf_node : filtered[k - 1];
        const NodeIndex child = tree::in_subtree(toward, tree::left(p)) ? tree::left(p) : tree::right(p);
        const NodeIndex sibling = child == tree::left(p) ? tree::right(p) : tree::left(p);
        below_hash = parent_hash_of(p, sibling, {});
    }
    return below_hash;
}

std::optional<Bytes> RatchetTreeState::expected_leaf_parent_hash(LeafIndex sender, const UpdatePath& path) const {
    // Works on a copy, so a commit can be checked before the real tree is touched.
    RatchetTreeState copy = *this;
    std::vector<Bytes> keys;
    for (const auto& node : path.nodes) keys.push_back(node.encryption_key);
    if (keys.size() != filtered_direct_path(sender).size()) return std::nullopt;
    return copy.apply_path_keys(sender, keys);
}

// The chain runs one way: whoever holds the secret for one node can derive those above it but not
// those below.
Bytes next_path_secret(ByteView path_secret) { return derive_secret(path_secret, "path"); }

std::optional<P256Key> node_key_from_path_secret(ByteView path_secret) {
    return derive_key_pair(derive_secret(path_secret, "node"));
}

std::optional<Bytes> decrypt_path_secret(const RatchetTreeState& merged, LeafIndex sender, LeafIndex own,
                                         const UpdatePath& path, const TreePrivateKeys& keys,
                                         const std::set<LeafIndex>& added, ByteView group_context,
                                         NodeIndex* decrypted_at) {
    const auto filtered = merged.filtered_direct_path(sender);
    if (filtered.size() != path.nodes.size()) return std::nullopt;
    const NodeIndex own_node = tree::leaf_node(own);
    for (std::size_t i = 0; i < filtered.size(); ++i) {
        const NodeIndex p = filtered[i];
        // The first filtered node above own is where its side of the tree meets the sender's path,
        // and only that entry has a ciphertext for it.
        if (!tree::in_subtree(own_node, p)) continue;
        const NodeIndex child = tree::in_subtree(own_node, tree::left(p)) ? tree::left(p) : tree::right(p);
        // Leaves added by this same commit get no ciphertext in the path, so they must be left out
        // or the positions would shift.
        const auto res = merged.resolution(child, added);
        const auto& ciphertexts = path.nodes[i].encrypted_path_secret;
        if (ciphertexts.size() != res.size()) return std::nullopt;
        for (std::size_t j = 0; j < res.size(); ++j) {
            const P256Key* key = keys.find(res[j]);
            if (!key) continue;
            auto secret = decrypt_with_label(*key, "UpdatePathNode", group_context, ciphertexts[j].kem_output,
                                             ciphertexts[j].ciphertext);
            if (secret && decrypted_at) *decrypted_at = p;
            // The first node with a held key decides the result. A failed decryption is returned
            // as empty, without trying another key, and decrypted_at stays unwritten.
            return secret;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Bytes> learn_path(const RatchetTreeState& tree, LeafIndex own, NodeIndex node, Bytes path_secret,
                                TreePrivateKeys& keys) {
    const auto filtered = tree.filtered_direct_path(own);
    auto it = std::find(filtered.begin(), filtered.end(), node);
    if (it == filtered.end()) return std::nullopt;
    // Starts at the node where the secret was decrypted and climbs to the top of the filtered
    // path. The tree must already hold the new public keys, since each derived key is compared
    // with them. On a mismatch the keys stored so far remain in keys. Starting at 3 with filtered
    // {1, 3}, one key is stored and the next secret is returned.
    for (; it != filtered.end(); ++it) {
        auto key = node_key_from_path_secret(path_secret);
        const auto& tree_node = tree.node(*it);
        if (!key || !tree_node || !equal(key->public_point(), tree_node->parent->encryption_key)) return std::nullopt;
        keys.keys.insert_or_assign(*it, std::move(*key));
        path_secret = next_path_secret(path_secret);
    }
    return path_secret;  // the commit secret
}

}  // namespace voice::dave::mls
