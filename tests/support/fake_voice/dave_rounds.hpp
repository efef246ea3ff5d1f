#pragma once
// The voice server's DAVE rounds as tests drive them over the fake voice
// server: each client's key packages, the external sender and epoch 1 for a
// newcomer, and proposal rounds whose commit and welcome are relayed under a
// transition that runs once every member is ready.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "support/fake_voice/dave_wire.hpp"
#include "support/fake_voice/fake_voice_server.hpp"

namespace test_support {

class DaveRounds {
public:
    DaveRounds(FakeVoiceServer& server, uint64_t channel_id) : server_(server), wire(channel_id) {}

    static std::vector<uint8_t> bytes_of(const boost::json::value& binary_message) {
        std::vector<uint8_t> out;
        for (const auto& b : binary_message.at("binary").as_array()) out.push_back(static_cast<uint8_t>(b.to_number<int>()));
        return out;
    }
    static boost::json::value op(uint64_t code, boost::json::object d) {
        return boost::json::object{{"op", code}, {"d", std::move(d)}};
    }

    // The payload of the client's next key package (op 26).
    std::vector<uint8_t> next_key_package(size_t connection) {
        auto message = server_.wait_for_op(connection, 26, std::chrono::seconds(10), packages_seen[connection]++);
        EXPECT_TRUE(message);
        if (!message) return {};
        auto frame = bytes_of(*message);
        return {frame.begin() + 1, frame.end()};
    }

    // What the server does for a client that selected its protocol: the external sender, then epoch 1.
    std::vector<uint8_t> welcome_client(size_t connection) {
        next_key_package(connection);  // sent with the session description
        server_.send_binary(connection, wire.external_sender());
        server_.send(connection, op(24, {{"protocol_version", 1}, {"epoch", 1}}));
        return next_key_package(connection);
    }

    // A first client alone: transition 0 leaves it waiting for a peer.
    void settle_alone(size_t connection) {
        welcome_client(connection);
        server_.send(connection, op(21, {{"protocol_version", 1}, {"transition_id", 0}}));
    }

    // Sends `proposals` to the members and reads every member's commit reply
    // (op 28) as a server does; the committer's parts, none when a reply is
    // missing or does not split.
    std::optional<DaveWire::CommitReply> propose(const std::string& proposals, const std::vector<size_t>& members,
                                                 size_t committer) {
        for (size_t m : members) server_.send_binary(m, proposals);
        std::optional<DaveWire::CommitReply> chosen;
        for (size_t m : members) {
            auto reply = server_.wait_for_op(m, 28, std::chrono::seconds(10), commits_seen[m]++);
            EXPECT_TRUE(reply) << "connection " << m;
            if (!reply) return std::nullopt;
            auto parts = DaveWire::split(bytes_of(*reply));
            EXPECT_TRUE(parts) << "connection " << m << ": " << parts.error();
            if (!parts) return std::nullopt;
            if (m == committer) chosen = std::move(*parts);
        }
        return chosen;
    }

    // A proposal round: `committer` commits it, the members get the commit and
    // the newcomer the bare welcome under `transition`, which runs once all are ready.
    void round(const std::string& proposals, const std::vector<size_t>& members, size_t committer,
               std::optional<size_t> newcomer, uint16_t transition) {
        const auto parts = propose(proposals, members, committer);
        ASSERT_TRUE(parts);
        announce(*parts, members, newcomer, transition);
    }

    // The rest of a round once the commit is chosen: op 29 to the members, op 30
    // to the newcomer, and op 22 once everyone is ready for `transition` (unless
    // `execute` is off: the test sends it, late).
    void announce(const DaveWire::CommitReply& parts, const std::vector<size_t>& members,
                  std::optional<size_t> newcomer, uint16_t transition, bool execute = true) {
        for (size_t m : members) server_.send_binary(m, wire.transition(29, transition, parts.commit));
        std::vector<size_t> everyone = members;
        if (newcomer) {
            ASSERT_FALSE(parts.welcome.empty());
            server_.send_binary(*newcomer, wire.transition(30, transition, parts.welcome));
            everyone.push_back(*newcomer);
        } else {
            ASSERT_TRUE(parts.welcome.empty()) << "a Welcome without newcomers";
        }
        for (size_t c : everyone) {
            auto ready = server_.wait_for_op(c, 23, std::chrono::seconds(10), readies_seen[c]++);
            ASSERT_TRUE(ready) << "connection " << c;
            EXPECT_EQ(ready->at("d").at("transition_id"), transition);
        }
        if (execute) execute_transition(everyone, transition);
    }

    void execute_transition(const std::vector<size_t>& connections, uint16_t transition) {
        for (size_t c : connections) server_.send(c, op(22, {{"transition_id", transition}}));
    }

private:
    FakeVoiceServer& server_;

public:
    DaveWire wire;
    std::map<size_t, size_t> packages_seen;  // connection -> op 26 messages already used
    std::map<size_t, size_t> commits_seen;
    std::map<size_t, size_t> readies_seen;
};

}  // namespace test_support
