/*
 * Checks the ratchet tree and its update paths against JSON vectors: node lists are decoded from
 * hex, loaded through RatchetTreeState::from_nodes, and the computed values compared with the
 * recorded ones. Altered or hand-built node lists cover the refusals, some at loading and one only
 * at the later parent hash check. The update path test runs a whole commit from the receivers'
 * side, where order matters: the new public keys are merged first, because the group context used
 * for decryption holds the merged tree's hash.
 */
#include "voice/dave/mls/primitives.hpp"
#include "voice/dave/mls/ratchet_tree.hpp"

#include "test_data.hpp"

#include <gtest/gtest.h>

namespace voice::dave::mls {
namespace {

using testing::hex;
using testing::read_json;

TEST(MlsRatchetTree, ResolutionsHashesAndSignaturesMatchTheValidationVectors) {
    const auto vectors = read_json("tree-validation.json");
    int index = 0;
    for (const auto& v : vectors.as_array()) {
        SCOPED_TRACE(index++);
        const auto tree = RatchetTreeState::from_nodes(decoded<RatchetTree>(hex(v.at("tree"))));
        const auto& hashes = v.at("tree_hashes").as_array();
        const auto& resolutions = v.at("resolutions").as_array();
        // The loop below takes its node range from hashes.size(), so a wrong size must stop the
        // test here. Leaves and parents share one index space: 4 leaves make 7 nodes.
        ASSERT_EQ(hashes.size(), tree::node_width(tree.leaf_count()));
        for (tree::NodeIndex x = 0; x < hashes.size(); ++x) {
            EXPECT_EQ(to_hex(tree.node_hash(x, {})), hashes[x].as_string()) << x;
            std::vector<tree::NodeIndex> expected;
            for (const auto& n : resolutions[x].as_array()) expected.push_back(n.to_number<tree::NodeIndex>());
            // Vector equality makes the order of the resolution count, not just its members.
            EXPECT_EQ(tree.resolution(x), expected) << x;
        }
        EXPECT_TRUE(tree.parent_hashes_valid());
        EXPECT_TRUE(tree.leaf_signatures_valid(hex(v.at("group_id"))));
        bool bound_to_group = false;  // leaves from commits sign the group id
        for (tree::LeafIndex i = 0; i < tree.leaf_count(); ++i)
            bound_to_group = bound_to_group || (tree.leaf(i) && tree.leaf(i)->source != LeafNodeSource::key_package);
        // A key package leaf does not sign the group id, so a tree holding only such leaves would
        // verify under any id. The wrong-id check therefore runs only if some non-blank leaf has
        // another source.
        if (bound_to_group) {
            EXPECT_FALSE(tree.leaf_signatures_valid(view_of("another group")));
        }
    }
}

// The altered tree still loads, since from_nodes does not compare parent hashes;
// parent_hashes_valid() has to notice the extra byte.
TEST(MlsRatchetTree, TamperedParentHashIsRefused) {
    const auto vectors = read_json("tree-validation.json");
    auto nodes = decoded<RatchetTree>(hex(vectors.as_array().at(1).at("tree")));
    // Index 1 is a parent position, the one above leaves 0 and 1; it must not be blank, or the
    // next line would dereference nothing.
    ASSERT_TRUE(nodes.at(1) && nodes[1]->parent);
    nodes[1]->parent->parent_hash.push_back(1);
    EXPECT_FALSE(RatchetTreeState::from_nodes(nodes).parent_hashes_valid());
}

TEST(MlsRatchetTree, OversizedOrMisshapenTreesAreRefused) {
    LeafNode leaf;
    // Two slots beyond the limit add one parent and one leaf, so the last index is again a leaf
    // position. Filling it keeps the list from being refused merely for ending in a blank.
    RatchetTree too_big(tree::node_width(kMaxTreeLeaves) + 2, std::nullopt);
    too_big.back() = TreeNode{leaf, std::nullopt};
    EXPECT_THROW(RatchetTreeState::from_nodes(too_big), DecodeError);
    RatchetTree trailing_blank{TreeNode{leaf, std::nullopt}, std::nullopt};
    EXPECT_THROW(RatchetTreeState::from_nodes(trailing_blank), DecodeError);
    // Even indices are leaf positions, so a parent at index 0 is misshapen.
    RatchetTree parent_at_leaf{TreeNode{std::nullopt, ParentNode{}}};
    EXPECT_THROW(RatchetTreeState::from_nodes(parent_at_leaf), DecodeError);
}

TEST(MlsTreeKem, UpdatePathsDecryptToTheVectorsSecrets) {
    const auto vectors = read_json("treekem.json");
    int index = 0;
    for (const auto& v : vectors.as_array()) {
        SCOPED_TRACE(index++);
        const auto tree = RatchetTreeState::from_nodes(decoded<RatchetTree>(hex(v.at("ratchet_tree"))));
        // Private keys by leaf: each member's own leaf key plus the keys of the ancestors whose
        // path secrets the vector gives it.
        std::map<tree::LeafIndex, TreePrivateKeys> privates;
        for (const auto& lp : v.at("leaves_private").as_array()) {
            const auto leaf = lp.at("index").to_number<tree::LeafIndex>();
            auto& keys = privates[leaf];
            keys.keys.emplace(tree::leaf_node(leaf), *P256Key::from_private(hex(lp.at("encryption_priv"))));
            for (const auto& ps : lp.at("path_secrets").as_array()) {
                const auto node = ps.at("node").to_number<tree::NodeIndex>();
                auto key = node_key_from_path_secret(hex(ps.at("path_secret")));
                ASSERT_TRUE(key);
                // The key pair derived from the path secret must match the public key already in
                // the tree, which proves the derivation before any decryption relies on it.
                EXPECT_EQ(to_hex(key->public_point()), to_hex(tree.node(node)->parent->encryption_key));
                keys.keys.insert_or_assign(node, std::move(*key));
            }
        }
        for (const auto& up : v.at("update_paths").as_array()) {
            const auto sender = up.at("sender").to_number<tree::LeafIndex>();
            const auto path = decoded<UpdatePath>(hex(up.at("update_path")));
            // Computed from the tree as it was before the path is applied, then compared with the
            // hash the sender placed in its new leaf.
            const auto expected_parent_hash = tree.expected_leaf_parent_hash(sender, path);
            ASSERT_TRUE(expected_parent_hash);
            EXPECT_EQ(to_hex(*expected_parent_hash), to_hex(path.leaf_node.parent_hash));

            // Each update path starts from the vector's original tree, so the changes go into a
            // copy.
            RatchetTreeState merged = tree;
            merged.set_leaf(sender, path.leaf_node);
            std::vector<Bytes> keys;
            for (const auto& n : path.nodes) keys.push_back(n.encryption_key);
            merged.apply_path_keys(sender, keys);
            EXPECT_EQ(to_hex(merged.tree_hash()), up.at("tree_hash_after").as_string());

            const GroupContext context{kCipherSuite, hex(v.at("group_id")), v.at("epoch").to_number<std::uint64_t>(),
                                       merged.tree_hash(), hex(v.at("confirmed_transcript_hash")), {}};
            const Bytes context_bytes = encoded(context);
            const auto& expected_secrets = up.at("path_secrets").as_array();
            for (auto& [own, own_keys] : privates) {
                if (own == sender) continue;
                SCOPED_TRACE(own);
                // Receives the node the decrypted secret belongs to; learn_path starts from there.
                tree::NodeIndex at = 0;
                const auto secret = decrypt_path_secret(merged, sender, own, path, own_keys, {}, context_bytes, &at);
                ASSERT_TRUE(secret);
                // The expected secrets are indexed by the receiver's leaf, not by position in the
                // path.
                EXPECT_EQ(to_hex(*secret), expected_secrets.at(own).as_string());
                // learn_path adds keys to the set it is given; a copy keeps own_keys at the
                // original epoch for the next update path.
                TreePrivateKeys learnt = own_keys;
                const auto commit_secret = learn_path(merged, own, at, *secret, learnt);
                ASSERT_TRUE(commit_secret);
                // Receivers may enter the path at different nodes, yet all must arrive at the same
                // commit secret.
                EXPECT_EQ(to_hex(*commit_secret), up.at("commit_secret").as_string());
            }
        }
    }
}

}  // namespace
}  // namespace voice::dave::mls
