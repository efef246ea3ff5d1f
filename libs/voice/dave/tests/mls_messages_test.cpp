/*
 * Checks that MLS structures survive decoding and encoding byte for byte, and that malformed bytes
 * end in DecodeError. The exact round trip matters because hashes and signatures are computed over
 * encoded forms.
 */
#include "voice/dave/mls/messages.hpp"

#include "test_data.hpp"

#include <gtest/gtest.h>

namespace voice::dave::mls {
namespace {

using testing::hex;
using testing::read_json;

template <class T>
void expect_round_trip(const boost::json::value& entry, const char* field) {
    const Bytes bytes = hex(entry.at(field));
    T value;
    try {
        // A decode error is recorded and not passed on, so the remaining fields of the vector are
        // still tried.
        value = decoded<T>(bytes);
    } catch (const DecodeError& e) {
        ADD_FAILURE() << field << ": " << e.what();
        return;
    }
    EXPECT_EQ(to_hex(encoded(value)), to_hex(bytes)) << field;
}

TEST(MlsMessages, EveryVectorDecodesAndReencodesToTheSameBytes) {
    const auto vectors = read_json("messages.json");
    for (const auto& entry : vectors.as_array()) {
        for (const char* field : {"mls_welcome", "mls_group_info", "mls_key_package", "public_message_application",
                                  "public_message_proposal", "public_message_commit", "private_message"})
            expect_round_trip<MlsMessage>(entry, field);
        expect_round_trip<RatchetTree>(entry, "ratchet_tree");
        expect_round_trip<GroupSecrets>(entry, "group_secrets");
        // These two fields hold the inner key package and leaf node without the proposal type in
        // front, so they are not read as proposals.
        expect_round_trip<KeyPackage>(entry, "add_proposal");
        expect_round_trip<LeafNode>(entry, "update_proposal");
        expect_round_trip<Commit>(entry, "commit");
    }
}

TEST(MlsMessages, MalformedInputIsRefusedBeforeAllocation) {
    const Bytes key_package = hex(read_json("messages.json").as_array().at(0).at("mls_key_package"));
    // Starts with the empty input and cuts at every seventh byte, so the breaks fall inside
    // different fields.
    for (std::size_t cut = 0; cut < key_package.size(); cut += 7)
        EXPECT_THROW(decoded<MlsMessage>(ByteView(key_package).first(cut)), DecodeError) << cut;
    Bytes trailing = key_package;
    trailing.push_back(0);
    EXPECT_THROW(decoded<MlsMessage>(trailing), DecodeError);
    // A vector claiming a gigabyte in a four-byte message.
    EXPECT_THROW(decoded<GroupSecrets>(from_hex("bfffffff")), DecodeError);
    // A wrong protocol version.
    Bytes wrong_version = key_package;
    // The version is the first two bytes, high byte first, so this turns 00 01 into 00 02.
    wrong_version[1] = 2;
    EXPECT_THROW(decoded<MlsMessage>(wrong_version), DecodeError);
}

}  // namespace
}  // namespace voice::dave::mls
