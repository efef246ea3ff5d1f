#pragma once

// The voice server's DAVE side, enough to run engines against each other: it
// is the external sender, turns key packages into add proposals, relays the
// first commit of each round as an announced transition with welcomes for the
// newcomers, and executes a transition once every member is ready.

#include "support/fake_voice/dave_wire.hpp"
#include "voice/dave/signalling.hpp"

#include <gtest/gtest.h>

#include <map>

namespace voice::dave::testing {

class FakeDaveServer {
public:
    struct Engine {
        std::uint64_t user_id;
        Dave dave;
        std::optional<Bytes> key_package;  // the last op 26 payload
        std::optional<std::string> ended;
        std::optional<std::vector<std::uint8_t>> last_commit_reply;
        std::vector<std::uint16_t> ready_for;
        std::vector<std::uint16_t> invalid;
    };

    explicit FakeDaveServer(std::uint64_t channel_id) : channel_id_(channel_id) {}

    Bytes external_sender_package() const {
        return mls::encoded(mls::ExternalSender{key_.public_point(),
                                                mls::Credential{mls::CredentialType::basic, to_bytes("voice"), {}}});
    }
    const P256Key& key() const { return key_; }

    // A client connects: it learns who is here, gets the external sender and
    // prepares epoch 1; alone, it is told to prepare transition 0.
    Engine& join(std::uint64_t user_id, Clock::time_point* clock) {
        auto dave = Dave::with_identity(user_id, channel_id_, Identity::generate());
        EXPECT_TRUE(dave);
        auto& engine = engines_.emplace(user_id, Engine{user_id, std::move(*dave), {}, {}, {}, {}, {}}).first->second;
        if (clock) engine.dave.set_clock([clock] { return *clock; });
        std::vector<std::uint64_t> others;
        for (auto& [id, other] : engines_)
            if (id != user_id) others.push_back(id);
        if (!others.empty()) {
            EXPECT_TRUE(engine.dave.connect(others));
        }
        for (auto& [id, other] : engines_)
            if (id != user_id) {
                EXPECT_TRUE(other.dave.connect(std::vector<std::uint64_t>{user_id}));
            }
        deliver(engine, 25, external_sender_package());
        apply(engine, signalling::prepare_epoch(engine.dave, 1, 1));
        if (others.empty()) {
            apply(engine, signalling::prepare_transition(engine.dave, 1, 0));
            in_group_.push_back(user_id);
        }
        return engine;
    }

    // Proposes adding `newcomer` to the members, relays the first commit and
    // its welcome under `transition_id`, then executes the transition.
    void add(std::uint64_t newcomer, std::uint16_t transition_id, bool execute = true) {
        propose_round(add_of(newcomer), newcomer, transition_id, execute);
    }

    // The add proposal for a connected client's last key package.
    mls::Proposal add_of(std::uint64_t newcomer) const {
        const Engine& joiner = engines_.at(newcomer);
        EXPECT_TRUE(joiner.key_package);
        return mls::Proposal{mls::ProposalType::add, mls::decoded<mls::KeyPackage>(*joiner.key_package), {}, 0, {}};
    }
    // A proposal as the server signs it for the group `member` is in.
    Bytes proposal_for(const Engine& member, const mls::Proposal& proposal) const {
        const auto& session = member.dave.session();
        return mls::external_proposal(session.group_id(), session.epoch(), 0, proposal, key_);
    }

    void remove(std::uint64_t leaver, std::uint16_t transition_id, bool execute = true) {
        Engine& gone = engines_.at(leaver);
        std::optional<std::uint32_t> leaf;
        const auto* group = members().front()->dave.session().group();
        for (const auto& [index, identity] : group->member_identities())
            if (identity_user_id(identity) == leaver) leaf = index;
        ASSERT_TRUE(leaf);
        departed_.push_back(std::move(gone));
        engines_.erase(leaver);
        std::erase(in_group_, leaver);
        for (Engine* m : members()) EXPECT_TRUE(m->dave.disconnect(leaver));
        propose_round(mls::Proposal{mls::ProposalType::remove, {}, {}, *leaf, {}}, std::nullopt, transition_id, execute);
    }

    void execute_transition(std::uint16_t transition_id) {
        for (auto& [id, engine] : engines_) apply(engine, signalling::execute_transition(engine.dave, transition_id));
    }

    Engine& engine(std::uint64_t id) { return engines_.at(id); }
    Engine& departed(std::size_t i) { return departed_.at(i); }

    // The frame the server would send for opcode and payload.
    static std::vector<std::uint8_t> frame(std::uint8_t opcode, ByteView payload, std::uint16_t sequence = 1) {
        std::vector<std::uint8_t> f{static_cast<std::uint8_t>(sequence >> 8), static_cast<std::uint8_t>(sequence), opcode};
        f.insert(f.end(), payload.begin(), payload.end());
        return f;
    }
    static Bytes append_payload(const std::vector<Bytes>& messages) {
        mls::Writer w;
        w.u8(0);
        w.nested([&](mls::Writer& inner) {
            for (const auto& m : messages) inner.raw(m);
        });
        return w.take();
    }
    static Bytes transition_payload(std::uint16_t id, ByteView message) {
        Bytes p{static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id)};
        append(p, message);
        return p;
    }

    void deliver(Engine& engine, std::uint8_t opcode, ByteView payload) {
        apply(engine, signalling::binary_frame(engine.dave, frame(opcode, payload, ++sequence_)));
    }

    // Tampering hook: applied to each announced commit before relaying.
    std::function<void(Bytes&)> tamper_commit;

private:
    std::vector<Engine*> members() {
        std::vector<Engine*> out;
        for (std::uint64_t id : in_group_) out.push_back(&engines_.at(id));
        return out;
    }

    void propose_round(const mls::Proposal& proposal, std::optional<std::uint64_t> newcomer,
                       std::uint16_t transition_id, bool execute) {
        const auto group_members = members();
        ASSERT_FALSE(group_members.empty());
        const Bytes payload = append_payload({proposal_for(*group_members.front(), proposal)});
        std::optional<test_support::DaveWire::CommitReply> winner;
        for (Engine* m : group_members) {
            m->last_commit_reply.reset();
            deliver(*m, 27, payload);
            if (!m->last_commit_reply) continue;
            // Every reply is read as the server reads it: 28, the commit, then nothing or a bare Welcome.
            auto parts = test_support::DaveWire::split(*m->last_commit_reply);
            ASSERT_TRUE(parts) << "user " << m->user_id << ": " << parts.error();
            if (!winner) winner = std::move(*parts);
        }
        ASSERT_TRUE(winner) << "nobody committed";
        Bytes commit_bytes = winner->commit;
        if (tamper_commit) tamper_commit(commit_bytes);
        for (Engine* m : group_members) deliver(*m, 29, transition_payload(transition_id, commit_bytes));
        if (newcomer) {
            ASSERT_FALSE(winner->welcome.empty()) << "no Welcome for the newcomer";
            deliver(engines_.at(*newcomer), 30, transition_payload(transition_id, winner->welcome));
            in_group_.push_back(*newcomer);
        } else {
            ASSERT_TRUE(winner->welcome.empty()) << "a Welcome without newcomers";
        }
        if (execute && transition_id != 0) execute_transition(transition_id);
    }

    void apply(Engine& engine, signalling::Handled handled) {
        for (auto& step : handled.steps) {
            if (auto* send = std::get_if<signalling::SendBinary>(&step)) {
                if (!send->frame.empty() && send->frame[0] == 26) engine.key_package = to_bytes(ByteView(send->frame).subspan(1));
                if (!send->frame.empty() && send->frame[0] == 28) engine.last_commit_reply = send->frame;
            } else if (auto* ready = std::get_if<signalling::SendReadyForTransition>(&step)) {
                engine.ready_for.push_back(ready->transition_id);
            } else if (auto* invalid = std::get_if<signalling::SendInvalidCommitWelcome>(&step)) {
                engine.invalid.push_back(invalid->transition_id);
            }
        }
        if (handled.end_reason && !engine.ended) engine.ended = handled.end_reason;
    }

    std::uint64_t channel_id_;
    P256Key key_ = P256Key::generate();
    std::map<std::uint64_t, Engine> engines_;
    std::vector<Engine> departed_;
    std::vector<std::uint64_t> in_group_;
    std::uint16_t sequence_ = 0;
};

}  // namespace voice::dave::testing
