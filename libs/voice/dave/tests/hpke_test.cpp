/*
 * Checks the HPKE implementation against the RFC 9180 listing for P-256, SHA-256 and AES-128-GCM,
 * then with freshly generated keys. parse_vectors turns the text listing into sections, and the
 * fixture keeps the ones in mode 0 or 1. Each kept section is replayed from key derivation through
 * sender and receiver setup to sealing, opening and exporting, so a mismatch early on usually
 * explains the later ones. The last test has no fixed outputs and looks at refusals instead.
 */
#include "voice/dave/hpke.hpp"

#include "test_data.hpp"

#include <gtest/gtest.h>

#include <map>

namespace voice::dave::hpke {
namespace {

using testing::read_data;

// One record of the RFC's listing: "key: hex" pairs whose hex may wrap onto
// following lines.
using Record = std::map<std::string, std::string>;

struct Section {
    std::string name;
    Record setup;
    std::vector<Record> encryptions;
    std::vector<Record> exports;
};

// Works as a line-by-line state machine. record is the map that receives keys now, block the list
// that receives new records, null while the setup of a section is read. Both point into
// sections.back(), and push_back may move the sections, so they have to be set anew at each "### "
// heading.
std::vector<Section> parse_vectors(const std::string& text) {
    std::vector<Section> sections;
    std::vector<Record>* block = nullptr;
    Record* record = nullptr;
    std::string last_key;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        // A key is a run of letters, underscores and spaces that ends exactly at the first colon;
        // a wrapped hex line has no colon and so can't pass for one.
        const bool is_key = colon != std::string::npos && colon > 0 &&
                            line.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_ ") == colon;
        if (line.starts_with("### ")) {
            sections.push_back(Section{line.substr(4), {}, {}, {}});
            record = &sections.back().setup;
            block = nullptr;
        } else if (line.starts_with("#### Encryptions")) {
            block = &sections.back().encryptions;
            record = nullptr;
        } else if (line.starts_with("#### Exported")) {
            block = &sections.back().exports;
            record = nullptr;
        } else if (is_key && !sections.empty()) {
            const std::string key = line.substr(0, colon);
            std::string value = line.substr(colon + 1);
            std::erase(value, ' ');
            // Inside a block a new record starts after a blank line or when a key repeats. With a
            // second "sequence number" and no blank line before it, the repeated key alone opens
            // the next record. In the setup block is null, so the keys keep going into the same
            // map.
            if (block && (!record || record->contains(key))) record = &block->emplace_back();
            // Kept beyond this line so that wrapped hex on the following lines is appended to the
            // same value.
            last_key = key;
            (*record)[last_key] = value;
        } else if (!line.empty() && line.find_first_not_of("0123456789abcdef") == std::string::npos && record) {
            (*record)[last_key] += line;
        } else if (line.empty() && block) {
            // Ends the record but not the block; the next key then appends a new record. In the
            // setup a blank line changes nothing.
            record = nullptr;
        }
    }
    return sections;
}

Bytes field(const Record& r, const std::string& key) { return from_hex(r.at(key)); }

class HpkeVectors : public ::testing::Test {
protected:
    static std::vector<Section> sections() {
        auto all = parse_vectors(read_data("rfc9180-a3-p256-sha256-aes128gcm.txt"));
        // at() throws for a section without a "mode" key, so each "### " heading in the data file
        // has to be followed by a setup that has one.
        std::erase_if(all, [](const Section& s) { return s.setup.at("mode") != "0" && s.setup.at("mode") != "1"; });
        return all;
    }
};

TEST_F(HpkeVectors, BaseAndPskModesMatchTheRfc) {
    const auto all = sections();
    ASSERT_EQ(all.size(), 2u);
    for (const Section& section : all) {
        SCOPED_TRACE(section.name);
        const Record& s = section.setup;
        const auto recipient = derive_key_pair(field(s, "ikmR"));
        ASSERT_TRUE(recipient);
        EXPECT_EQ(to_hex(recipient->private_scalar()), s.at("skRm"));
        EXPECT_EQ(to_hex(recipient->public_point()), s.at("pkRm"));

        std::optional<PskInput> psk;
        Bytes psk_value, psk_id;
        if (s.at("mode") == "1") {
            psk_value = field(s, "psk");
            psk_id = field(s, "psk_id");
            psk = PskInput{psk_value, psk_id};
        }
        // Passing ikmE fixes the ephemeral key, which is otherwise random; without it enc and the
        // values derived from it could not be compared with the listing.
        auto sender = setup_sender(recipient->public_point(), field(s, "info"), psk, field(s, "ikmE"));
        ASSERT_TRUE(sender);
        EXPECT_EQ(to_hex(sender->enc), s.at("enc"));
        EXPECT_EQ(to_hex(sender->context.key()), s.at("key"));
        EXPECT_EQ(to_hex(sender->context.base_nonce()), s.at("base_nonce"));
        EXPECT_EQ(to_hex(sender->context.exporter_secret()), s.at("exporter_secret"));

        auto receiver = setup_receiver(sender->enc, *recipient, field(s, "info"), psk);
        ASSERT_TRUE(receiver);
        ASSERT_GE(section.encryptions.size(), 6u);
        for (const Record& e : section.encryptions) {
            const auto sequence = std::stoull(e.at("sequence number"));
            // Both contexts are moved to the record's own number, since the nonce depends on it.
            // The records therefore need not be consecutive.
            sender->context.set_sequence(sequence);
            receiver->set_sequence(sequence);
            EXPECT_EQ(to_hex(sender->context.seal(field(e, "aad"), field(e, "pt"))), e.at("ct")) << sequence;
            const auto opened = receiver->open(field(e, "aad"), field(e, "ct"));
            ASSERT_TRUE(opened);
            EXPECT_EQ(to_hex(*opened), e.at("pt"));
        }
        ASSERT_EQ(section.exports.size(), 3u);
        for (const Record& x : section.exports) {
            const auto length = std::stoul(x.at("L"));
            EXPECT_EQ(to_hex(receiver->export_secret(field(x, "exporter_context"), length)), x.at("exported_value"));
        }
    }
}

TEST(Hpke, SingleShotRoundTripRefusesTamperingAndWrongKeys) {
    const P256Key recipient = P256Key::generate();
    const auto info = view_of("info"), aad = view_of("aad"), plain = view_of("a secret");
    auto sealed = seal_base(recipient.public_point(), info, aad, plain);
    ASSERT_TRUE(sealed);
    auto opened = open_base(sealed->enc, recipient, info, aad, sealed->ciphertext);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(equal(*opened, plain));

    Bytes tampered = sealed->ciphertext;
    // Flipping one bit is enough for the GCM tag check to fail.
    tampered[0] ^= 1;
    EXPECT_FALSE(open_base(sealed->enc, recipient, info, aad, tampered));
    EXPECT_FALSE(open_base(sealed->enc, recipient, view_of("other"), aad, sealed->ciphertext));
    EXPECT_FALSE(open_base(sealed->enc, P256Key::generate(), info, aad, sealed->ciphertext));
    Bytes off_curve = sealed->enc;
    // enc is an uncompressed point: one format byte, 32 bytes of X, then 32 bytes of Y. Index 40
    // lies in Y (33 to 64), so X stays and the pair no longer satisfies the curve equation. Both
    // the opening and the sealing side must refuse it.
    off_curve[40] ^= 1;
    EXPECT_FALSE(open_base(off_curve, recipient, info, aad, sealed->ciphertext));
    EXPECT_FALSE(seal_base(off_curve, info, aad, plain));
}

}  // namespace
}  // namespace voice::dave::hpke
