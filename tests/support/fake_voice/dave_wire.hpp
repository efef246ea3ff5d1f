#pragma once
// The voice server's DAVE side on the wire, for engines connected to the fake
// voice server: the external sender, add and remove proposals for a group,
// and the split of a member's commit reply into the commit and its welcome.

#include <string>

#include "voice/dave/signalling.hpp"

namespace test_support {

class DaveWire {
public:
    using Bytes = voice::dave::Bytes;
    using ByteView = voice::dave::ByteView;

    explicit DaveWire(uint64_t channel_id) : channel_id_(channel_id) {}

    // A binary frame as the server sends it: sequence, opcode, payload.
    std::string frame(uint8_t opcode, ByteView payload) {
        ++sequence_;
        std::string out{static_cast<char>(sequence_ >> 8), static_cast<char>(sequence_ & 0xFF), static_cast<char>(opcode)};
        out.append(reinterpret_cast<const char*>(payload.data()), payload.size());
        return out;
    }

    std::string external_sender() {
        namespace mls = voice::dave::mls;
        return frame(25, mls::encoded(mls::ExternalSender{
                             key_.public_point(), mls::Credential{mls::CredentialType::basic, voice::dave::to_bytes("voice"), {}}}));
    }

    // Op 27 adding the client whose key package (the op 26 payload) is given, to the group at `epoch`.
    std::string add(ByteView key_package, uint64_t epoch) {
        namespace mls = voice::dave::mls;
        return proposals(mls::Proposal{mls::ProposalType::add, mls::decoded<mls::KeyPackage>(key_package), {}, 0, {}}, epoch);
    }
    // Op 27 removing the member at leaf `leaf`.
    std::string remove(uint32_t leaf, uint64_t epoch) {
        namespace mls = voice::dave::mls;
        return proposals(mls::Proposal{mls::ProposalType::remove, {}, {}, leaf, {}}, epoch);
    }

    struct CommitReply {
        Bytes commit;
        Bytes welcome;  // empty without newcomers
    };
    // A member's op 28 frame (opcode first): the commit, then the welcome.
    static CommitReply split(ByteView reply) {
        namespace mls = voice::dave::mls;
        reply = reply.subspan(1);
        mls::Reader r(reply);
        mls::MlsMessage commit;
        decode(r, commit);
        return {voice::dave::to_bytes(r.consumed_since(0)), voice::dave::to_bytes(reply.subspan(r.position()))};
    }
    // Op 29 or 30: the transition id, then the message.
    std::string transition(uint8_t opcode, uint16_t transition_id, ByteView message) {
        Bytes payload{static_cast<uint8_t>(transition_id >> 8), static_cast<uint8_t>(transition_id)};
        voice::dave::append(payload, message);
        return frame(opcode, payload);
    }

private:
    std::string proposals(const voice::dave::mls::Proposal& proposal, uint64_t epoch) {
        namespace mls = voice::dave::mls;
        Bytes group_id(8);
        for (int i = 0; i < 8; ++i) group_id[i] = static_cast<uint8_t>(channel_id_ >> (8 * (7 - i)));
        mls::Writer w;
        w.u8(0);  // append
        w.nested([&](mls::Writer& inner) { inner.raw(mls::external_proposal(group_id, epoch, 0, proposal, key_)); });
        return frame(27, w.take());
    }

    uint64_t channel_id_;
    voice::dave::P256Key key_ = voice::dave::P256Key::generate();
    uint16_t sequence_ = 0;
};

}  // namespace test_support
