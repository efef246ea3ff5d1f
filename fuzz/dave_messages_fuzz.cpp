// What the voice server relays to DAVE, on random bytes; the first byte picks
// the reader: MLS messages (which, once decoded, encode back to the same
// bytes), ratchet trees, opcode 30's payload (a transition id, then a bare
// Welcome, which re-encodes to the same bytes) taken by the call's DAVE state
// with a key package of its own, media frame trailers and frames, and the
// proposals payload of opcode 27. The seeds are messages of the MLS working
// group's test vectors (mlswg/mls-implementations, test-vectors/, commit
// cfd4502), the Welcome stripped of its MLSMessage header: not our own data.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "voice/dave/dave.hpp"
#include "voice/dave/frame.hpp"
#include "voice/dave/mls/group.hpp"
#include "voice/dave/mls/ratchet_tree.hpp"

namespace {

namespace vd = voice::dave;
namespace mls = voice::dave::mls;

void require(bool condition) {
    if (!condition) std::abort();
}

void mls_message(vd::ByteView data) {
    try {
        const auto message = mls::decoded<mls::MlsMessage>(data);
        require(vd::equal(mls::encoded(message), data));
    } catch (const mls::DecodeError&) {
    }
}

void ratchet_tree(vd::ByteView data) {
    try {
        const auto tree = mls::RatchetTreeState::from_nodes(mls::decoded<mls::RatchetTree>(data));
        require(tree.leaf_count() <= mls::kMaxTreeLeaves);
        (void)tree.tree_hash();
        (void)tree.parent_hashes_valid();
    } catch (const mls::DecodeError&) {
    }
}

const vd::Bytes& external_sender() {
    static const vd::P256Key server = vd::P256Key::generate();
    static const auto sender =
        mls::encoded(mls::ExternalSender{server.public_point(), {mls::CredentialType::basic, vd::to_bytes("s"), {}}});
    return sender;
}

// A call's DAVE state with the external sender set, as opcode 25 leaves it.
vd::Dave fresh_dave() {
    static const auto identity = vd::Identity::generate();
    auto dave = vd::Dave::with_identity(7, 8, identity);
    require(dave.has_value());
    require(dave->set_external_sender(external_sender()).has_value());
    return std::move(*dave);
}

void welcome(vd::ByteView data) {
    if (data.size() >= 2) {
        const auto bare = data.subspan(2);
        try {
            require(vd::equal(mls::encoded(mls::bare_welcome(bare)), bare));
        } catch (const mls::DecodeError&) {
        }
    }
    auto dave = fresh_dave();
    require(dave.key_package().has_value());
    // A refused Welcome never leaves media ready.
    if (!dave.group_changed(vd::GroupMessageKind::welcome, data)) require(!dave.media_ready());
}

void frame(vd::ByteView data) {
    const auto trailer = vd::parse_trailer(data);
    if (trailer) {
        std::size_t end = 0;
        for (const auto& r : trailer->clear) {
            require(r.offset >= end && r.offset + r.size <= trailer->body_size);
            end = r.offset + r.size;
        }
    }
    vd::FrameDecryptor decryptor;
    decryptor.add_ratchet(vd::sender_key_ratchet_from_base(vd::Bytes(16, 1)), vd::Clock::time_point{});
    require(!decryptor.decrypt(data, vd::Clock::time_point{}));
}

void proposals(vd::ByteView data) {
    auto dave = fresh_dave();
    (void)dave.proposals(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const vd::ByteView input(data + 1, size - 1);
    switch (data[0] % 5) {
        case 0: mls_message(input); break;
        case 1: ratchet_tree(input); break;
        case 2: welcome(input); break;
        case 3: frame(input); break;
        default: proposals(input); break;
    }
    return 0;
}
