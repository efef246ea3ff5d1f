#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/parse.hpp>

#include "util/json_document.hpp"

namespace {

using util::json::JsonArena;
using util::json::JsonDocument;
using util::json::ReadOnlyJson;

JsonDocument parse_in_arena(std::string_view text) { return std::move(util::json::parse_document(text).value()); }

constexpr std::string_view kText =
    R"({"guild":{"name":"a name longer than the inline buffer","roles":[1,2,3]},"n":7,"tag":"x"})";

// Parts copied out with a storage of their own outlive the document; the
// sanitizers check that nothing of theirs stays in the arena.
TEST(JsonDocument, PartsCopiedIntoTheirOwnStorageOutliveIt) {
    std::optional<boost::json::value> guild, n;
    {
        const JsonDocument document = parse_in_arena(kText);
        ASSERT_TRUE(document.in_arena());
        guild.emplace(document->at("guild"), boost::json::storage_ptr());
        n.emplace(document->at("n"), boost::json::storage_ptr());
    }
    guild->as_object()["roles"].as_array().push_back(4);
    EXPECT_EQ(*guild, boost::json::parse(R"({"name":"a name longer than the inline buffer","roles":[1,2,3,4]})"));
    EXPECT_EQ(*n, 7);
}

// A plain copy would allocate in the arena and dangle once the document is
// gone: it fails at once, and so does growing a plain copy that needed no
// memory, even after the document is gone.
TEST(JsonDocument, PlainCopiesOfPartsFailLoudly) {
    std::optional<boost::json::value> tag;
    {
        const JsonDocument document = parse_in_arena(kText);
        EXPECT_THROW(boost::json::value copy = document->at("guild"), ReadOnlyJson);
        EXPECT_THROW(boost::json::object copy = document->at("guild").as_object(), ReadOnlyJson);
        EXPECT_THROW(boost::json::value copy = *document, ReadOnlyJson);
        tag.emplace(document->at("tag"));  // short: kept inline, no memory asked
    }
    EXPECT_EQ(*tag, "x");
    EXPECT_THROW(tag->as_string().append(std::string(64, 'y')), ReadOnlyJson);
}

TEST(JsonDocument, MovesKeepTheArenaAndPlainValuesStayPlain) {
    JsonDocument moved = parse_in_arena(kText);
    JsonDocument target = boost::json::parse(R"({"old":[1,2,3]})");
    EXPECT_FALSE(target.in_arena());
    target = std::move(moved);
    EXPECT_TRUE(target.in_arena());
    EXPECT_EQ(target->at("guild").at("roles").as_array().size(), 3u);

    JsonDocument plain = boost::json::parse(kText);
    const boost::json::value copy = *plain;  // a plain value copies as it always did
    EXPECT_EQ(copy, *plain);
}

TEST(JsonDocument, EraseMemberNeedsNoMemory) {
    JsonDocument document = parse_in_arena(kText);
    EXPECT_TRUE(document.erase_member("guild"));
    EXPECT_FALSE(document.erase_member("guild"));
    EXPECT_EQ(document.copy(), boost::json::parse(R"({"n":7,"tag":"x"})"));
}

}  // namespace

TEST(ArenaBlocks, AlignsEachAllocationAndGrowsPastItsFirstBlock) {
    util::json::ArenaBlocks arena(64);
    std::vector<char*> taken;
    for (std::size_t align : {1, 8, 16, 64, 2, 16}) {
        auto* p = static_cast<char*>(arena.allocate(24, align));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << align;
        std::memset(p, 0x5A, 24);
        taken.push_back(p);
    }
    auto* large = static_cast<char*>(arena.allocate(10'000, 16));  // past any block so far
    std::memset(large, 0x33, 10'000);
    for (char* p : taken) EXPECT_EQ(p[23], 0x5A) << "a later allocation overlapped an earlier one";

    // A document far larger than its arena's first block reads as the heap's.
    std::string text = "[";
    for (int i = 0; i < 5000; ++i) text += R"({"name":"a name longer than the inline buffer","n":)" + std::to_string(i) + "},";
    text.back() = ']';
    JsonArena small(1);
    boost::system::error_code ec;
    auto value = boost::json::parse(text, ec, small.storage());
    ASSERT_FALSE(ec);
    const JsonDocument document = small.take(std::move(value));
    EXPECT_EQ(document.copy(), boost::json::parse(text));
}
