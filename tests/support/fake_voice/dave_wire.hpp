#pragma once
// The voice server's DAVE side on the wire, for engines connected to the fake
// voice server: the external sender, add and remove proposals for a group and
// their revocation, and the split of a member's commit reply into the commit
// and its welcome, as a server reads it.

#include <expected>
#include <string>
#include <vector>

#include "voice/dave/mls/group.hpp"
#include "voice/dave/mls/primitives.hpp"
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

    // Op 27 withdrawing queued proposals by their references.
    std::string revoke(const std::vector<Bytes>& references) {
        namespace mls = voice::dave::mls;
        mls::Writer w;
        w.u8(1);  // revoke
        w.nested([&](mls::Writer& inner) {
            for (const auto& reference : references) inner.vector(reference);
        });
        return frame(27, w.take());
    }
    // The reference of the last proposal sent (RFC 9420 ProposalRef: RefHash over its AuthenticatedContent).
    const Bytes& last_reference() const { return last_reference_; }

    struct CommitReply {
        Bytes commit;   // MLSMessage(PublicMessage)
        Bytes welcome;  // the bare Welcome; empty without newcomers
    };
    // A member's op 28 frame (opcode first), read as a voice server does: the
    // commit as an MLSMessage holding a public commit, then nothing or exactly
    // one bare Welcome. Anything else (a framed Welcome, trailing bytes) is
    // refused with what is wrong.
    static std::expected<CommitReply, std::string> split(ByteView reply) {
        namespace mls = voice::dave::mls;
        if (reply.empty() || reply[0] != 28) return std::unexpected("not an opcode 28 frame");
        reply = reply.subspan(1);
        mls::Reader r(reply);
        try {
            mls::MlsMessage commit;
            decode(r, commit);
            const auto* message = std::get_if<mls::PublicMessage>(&commit.body);
            if (!message || message->content.content_type != mls::ContentType::commit)
                return std::unexpected("the first message is not a public commit");
        } catch (const mls::DecodeError& e) {
            return std::unexpected(std::string("the commit does not decode: ") + e.what());
        }
        CommitReply parts{voice::dave::to_bytes(r.consumed_since(0)), voice::dave::to_bytes(reply.subspan(r.position()))};
        if (parts.welcome.empty()) return parts;
        try {
            (void)mls::bare_welcome(parts.welcome);
        } catch (const mls::DecodeError& e) {
            return std::unexpected(std::string("what follows the commit is not a bare Welcome: ") + e.what());
        }
        return parts;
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
        const Bytes message = mls::external_proposal(group_id, epoch, 0, proposal, key_);
        const auto decoded = mls::decoded<mls::MlsMessage>(message);
        const auto& signed_proposal = std::get<mls::PublicMessage>(decoded.body);
        last_reference_ = mls::ref_hash("MLS 1.0 Proposal Reference",
                                        mls::authenticated_content(mls::WireFormat::public_message, signed_proposal.content,
                                                                   signed_proposal.signature, {}));
        mls::Writer w;
        w.u8(0);  // append
        w.nested([&](mls::Writer& inner) { inner.raw(message); });
        return frame(27, w.take());
    }

    uint64_t channel_id_;
    voice::dave::P256Key key_ = voice::dave::P256Key::generate();
    uint16_t sequence_ = 0;
    Bytes last_reference_;
};

}  // namespace test_support
