/*
 * Holds MLS messages as plain value structs and declares the encode and decode overloads that move
 * them to and from bytes. The structs nest: an MlsMessage carries one of five bodies, a
 * PublicMessage carries FramedContent, and that can carry a Proposal or a Commit whose leaf nodes
 * also appear in the tree. In several structs a type, source or content_type field tells which of
 * the other fields count. Encoding goes through a Writer and decoding through a Reader, and two
 * templates near the end wrap this for a whole buffer.
 */
#pragma once

// The MLS structures DAVE exchanges (RFC 9420), with their wire encoding.
// Decoding throws DecodeError; every length is checked against the bytes left
// before anything is allocated.

#include "voice/dave/mls/codec.hpp"

#include <optional>
#include <variant>

namespace voice::dave::mls {

inline constexpr std::uint16_t kProtocolVersion = 1;

// The underlying types match the widths MLS puts on the wire. A cast from a raw integer can yield
// a value with no enumerator, so a switch over one of these needs a path for the rest.
enum class WireFormat : std::uint16_t { public_message = 1, private_message = 2, welcome = 3, group_info = 4, key_package = 5 };
enum class ContentType : std::uint8_t { application = 1, proposal = 2, commit = 3 };
enum class SenderType : std::uint8_t { member = 1, external = 2, new_member_proposal = 3, new_member_commit = 4 };
enum class ProposalType : std::uint16_t { add = 1, update = 2, remove = 3, psk = 4, reinit = 5, external_init = 6, group_context_extensions = 7 };
enum class ExtensionType : std::uint16_t { application_id = 1, ratchet_tree = 2, required_capabilities = 3, external_pub = 4, external_senders = 5 };
enum class CredentialType : std::uint16_t { basic = 1, x509 = 2 };
enum class LeafNodeSource : std::uint8_t { key_package = 1, update = 2, commit = 3 };

// type is a raw number rather than ExtensionType, so an extension with no name here can still be
// held with its data.
struct Extension {
    std::uint16_t type = 0;
    Bytes data;
    bool operator==(const Extension&) const = default;
};
using Extensions = std::vector<Extension>;
const Extension* find_extension(const Extensions& list, ExtensionType type);

// Equality compares both byte fields whatever type says, so the one not in use has to stay empty
// for like credentials to compare equal.
struct Credential {
    CredentialType type = CredentialType::basic;
    Bytes identity;   // basic
    Bytes x509_body;  // x509: the encoded certificate vector, kept as it came
    bool operator==(const Credential&) const = default;
};

struct Capabilities {
    std::vector<std::uint16_t> versions, cipher_suites, extensions, proposals, credentials;
    bool operator==(const Capabilities&) const = default;
};

struct Lifetime {
    std::uint64_t not_before = 0, not_after = 0;
    bool operator==(const Lifetime&) const = default;
};

struct LeafNode {
    Bytes encryption_key;
    Bytes signature_key;
    Credential credential;
    Capabilities capabilities;
    LeafNodeSource source = LeafNodeSource::key_package;
    Lifetime lifetime;   // key_package
    Bytes parent_hash;   // commit
    Extensions extensions;
    Bytes signature;
    bool operator==(const LeafNode&) const = default;

    // LeafNodeTBS: group_id and leaf_index are included for update and commit sources.
    Bytes to_be_signed(ByteView group_id, std::uint32_t leaf_index) const;
};

struct KeyPackage {
    std::uint16_t version = kProtocolVersion;
    std::uint16_t cipher_suite = 0;
    Bytes init_key;
    LeafNode leaf_node;
    Extensions extensions;
    Bytes signature;
    bool operator==(const KeyPackage&) const = default;

    Bytes to_be_signed() const;
    Bytes reference() const;  // KeyPackageRef
};

struct ParentNode {
    Bytes encryption_key;
    Bytes parent_hash;
    // Leaf indexes, not node indexes: leaf 3 sits at node 6. add_leaf appends here when a leaf
    // arrives below a parent that already has a key, because the newcomer does not hold that key
    // and has to be reached through its own.
    std::vector<std::uint32_t> unmerged_leaves;
    bool operator==(const ParentNode&) const = default;
};

struct HpkeCiphertextData {
    Bytes kem_output;
    Bytes ciphertext;
    bool operator==(const HpkeCiphertextData&) const = default;
};

struct UpdatePathNode {
    Bytes encryption_key;
    // One ciphertext per node in the resolution of the child on the receiver's side, in the same
    // order, since decrypt_path_secret matches the two lists by position alone.
    std::vector<HpkeCiphertextData> encrypted_path_secret;
    bool operator==(const UpdatePathNode&) const = default;
};

struct UpdatePath {
    // The sender's new leaf. Its parent_hash covers the keys in nodes, and
    // expected_leaf_parent_hash computes the value to compare it with.
    LeafNode leaf_node;
    // Ordered from the sender's leaf towards the root, one entry per node of the filtered direct
    // path, so there can be fewer entries than the tree has levels.
    std::vector<UpdatePathNode> nodes;
    bool operator==(const UpdatePath&) const = default;
};

struct Proposal {
    ProposalType type = ProposalType::add;
    std::optional<KeyPackage> add;        // add
    std::optional<LeafNode> update;       // update
    // A leaf index that counts only when type is remove: 0 is a real leaf as well as the default.
    std::uint32_t removed = 0;            // remove
    Bytes other;                          // any other type: its encoded body as it came
    bool operator==(const Proposal&) const = default;
};

struct ProposalOrRef {
    std::optional<Proposal> proposal;  // by value
    Bytes reference;                   // by reference when proposal is empty
    bool operator==(const ProposalOrRef&) const = default;
};

struct Commit {
    std::vector<ProposalOrRef> proposals;
    std::optional<UpdatePath> path;
    bool operator==(const Commit&) const = default;
};

struct Sender {
    SenderType type = SenderType::member;
    std::uint32_t index = 0;  // leaf index for members, sender index for external senders
    bool operator==(const Sender&) const = default;
};

// content_type picks one of application_data, proposal and commit. Nothing in the struct ties them
// together, so code that sets the type has to fill the matching field too.
struct FramedContent {
    Bytes group_id;
    std::uint64_t epoch = 0;
    Sender sender;
    Bytes authenticated_data;
    ContentType content_type = ContentType::application;
    Bytes application_data;
    std::optional<Proposal> proposal;
    std::optional<Commit> commit;
    bool operator==(const FramedContent&) const = default;
};

struct PublicMessage {
    FramedContent content;
    Bytes signature;
    Bytes confirmation_tag;  // commits only
    Bytes membership_tag;    // member senders only
    bool operator==(const PublicMessage&) const = default;
};

struct PrivateMessage {
    Bytes group_id;
    std::uint64_t epoch = 0;
    // Readable before decryption, unlike the sender, which travels inside encrypted_sender_data.
    ContentType content_type = ContentType::application;
    Bytes authenticated_data;
    Bytes encrypted_sender_data;
    Bytes ciphertext;
    bool operator==(const PrivateMessage&) const = default;
};

// Members must agree on this byte for byte: the group context is an input to path secret
// decryption, and one differing field makes that fail.
struct GroupContext {
    std::uint16_t cipher_suite = 0;
    Bytes group_id;
    std::uint64_t epoch = 0;
    Bytes tree_hash;
    Bytes confirmed_transcript_hash;
    Extensions extensions;
    bool operator==(const GroupContext&) const = default;
};

struct GroupInfo {
    GroupContext group_context;
    // These belong to this GroupInfo alone, while group_context.extensions are part of the state
    // the group agrees on.
    Extensions extensions;
    Bytes confirmation_tag;
    std::uint32_t signer = 0;
    Bytes signature;
    bool operator==(const GroupInfo&) const = default;

    Bytes to_be_signed() const;
};

struct EncryptedGroupSecrets {
    Bytes new_member;
    HpkeCiphertextData encrypted_group_secrets;
    bool operator==(const EncryptedGroupSecrets&) const = default;
};

struct Welcome {
    std::uint16_t cipher_suite = 0;
    std::vector<EncryptedGroupSecrets> secrets;
    Bytes encrypted_group_info;
    bool operator==(const Welcome&) const = default;
};

struct GroupSecrets {
    Bytes joiner_secret;
    // Absent and empty are different states: absent means that the joiner was given no path
    // secret.
    std::optional<Bytes> path_secret;
    Bytes psks;  // the encoded PreSharedKeyID vector; DAVE uses none
    bool operator==(const GroupSecrets&) const = default;
};

struct PreSharedKeyId {
    std::uint8_t type = 1;  // 1 external, 2 resumption
    Bytes psk_id;           // external
    std::uint8_t usage = 0; // resumption
    Bytes group_id;         // resumption
    std::uint64_t epoch = 0;
    Bytes nonce;
    bool operator==(const PreSharedKeyId&) const = default;
};

struct ExternalSender {
    Bytes signature_key;
    Credential credential;
    bool operator==(const ExternalSender&) const = default;
};

// RatchetTreeState::from_nodes requires leaf at even positions and parent at odd ones, and later
// tree code dereferences the matching optional without testing it again.
struct TreeNode {
    std::optional<LeafNode> leaf;
    std::optional<ParentNode> parent;
    bool operator==(const TreeNode&) const = default;
};
// The ratchet tree as the extension carries it: blank nodes are empty optionals.
using RatchetTree = std::vector<std::optional<TreeNode>>;

struct MlsMessage {
    WireFormat wire_format = WireFormat::public_message;
    // The alternatives stand in the order of the WireFormat values, so index() is the value minus
    // one: welcome is 3 and Welcome sits at index 2. The defaults agree, public_message with an
    // empty PublicMessage. The two members are set separately and must be changed together.
    std::variant<PublicMessage, PrivateMessage, Welcome, GroupInfo, KeyPackage> body;
    bool operator==(const MlsMessage&) const = default;
};

// Encoders and decoders, one pair per structure.
void encode(Writer& w, const Extension& v);
void encode(Writer& w, const Extensions& v);
void encode(Writer& w, const Credential& v);
void encode(Writer& w, const Capabilities& v);
void encode(Writer& w, const LeafNode& v);
void encode(Writer& w, const KeyPackage& v);
void encode(Writer& w, const ParentNode& v);
void encode(Writer& w, const HpkeCiphertextData& v);
void encode(Writer& w, const UpdatePath& v);
void encode(Writer& w, const Proposal& v);
void encode(Writer& w, const Commit& v);
void encode(Writer& w, const Sender& v);
void encode(Writer& w, const FramedContent& v);
void encode(Writer& w, const PublicMessage& v);
void encode(Writer& w, const PrivateMessage& v);
void encode(Writer& w, const GroupContext& v);
void encode(Writer& w, const GroupInfo& v);
void encode(Writer& w, const Welcome& v);
void encode(Writer& w, const GroupSecrets& v);
void encode(Writer& w, const PreSharedKeyId& v);
void encode(Writer& w, const ExternalSender& v);
void encode(Writer& w, const RatchetTree& v);
void encode(Writer& w, const MlsMessage& v);

void decode(Reader& r, Extension& v);
void decode(Reader& r, Extensions& v);
void decode(Reader& r, Credential& v);
void decode(Reader& r, Capabilities& v);
void decode(Reader& r, LeafNode& v);
void decode(Reader& r, KeyPackage& v);
void decode(Reader& r, ParentNode& v);
void decode(Reader& r, HpkeCiphertextData& v);
void decode(Reader& r, UpdatePath& v);
void decode(Reader& r, Proposal& v);
void decode(Reader& r, Commit& v);
void decode(Reader& r, Sender& v);
void decode(Reader& r, FramedContent& v);
void decode(Reader& r, PublicMessage& v);
void decode(Reader& r, PrivateMessage& v);
void decode(Reader& r, GroupContext& v);
void decode(Reader& r, GroupInfo& v);
void decode(Reader& r, Welcome& v);
void decode(Reader& r, GroupSecrets& v);
void decode(Reader& r, PreSharedKeyId& v);
void decode(Reader& r, ExternalSender& v);
void decode(Reader& r, RatchetTree& v);
void decode(Reader& r, MlsMessage& v);

template <class T>
Bytes encoded(const T& value) {
    // Overload resolution picks the encode for T, so a new structure works here once it has its
    // own overload.
    Writer w;
    encode(w, value);
    return w.take();
}

// Decodes a whole buffer; trailing bytes are an error.
template <class T>
T decoded(ByteView bytes) {
    // T has to be default constructible. A nested structure has to be read with decode on the
    // shared Reader instead, because expect_end would reject the fields that follow it.
    Reader r(bytes);
    T value;
    decode(r, value);
    r.expect_end();
    return value;
}

// The signed parts of a framed message.
Bytes framed_content_tbs(WireFormat wire_format, const FramedContent& content, const GroupContext* context);
// AuthenticatedContent = wire format, content, signature and (commits) confirmation tag.
Bytes authenticated_content(WireFormat wire_format, const FramedContent& content, ByteView signature,
                            ByteView confirmation_tag);

// Budgets on what a peer can make us hold.
inline constexpr std::size_t kMaxTreeLeaves = 256;
inline constexpr std::size_t kMaxProposalsPerCommit = 256;
inline constexpr std::size_t kMaxExtensions = 16;
// Equal to the leaf budget, as a Welcome holds one entry per new member.
inline constexpr std::size_t kMaxWelcomeSecrets = 256;

}  // namespace voice::dave::mls
