// The message cache of a channel: 1,000 messages written as one compact JSON
// array and read back from its bytes. Loading runs on the interface thread
// when a channel opens, saving on the cache thread.
// Budget: each way within one 60 Hz frame (16 ms) for the 1,000 messages.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "discord/model/message.hpp"

namespace {

using namespace discord::model;

// Seven users repeat through the history: i = 0 and i = 7 both give the id ending in 912 and
// "user_0", so a user's id and names agree on every message.
User author(int i) {
    User user;
    user.id = Id(80351110224678912ULL + static_cast<unsigned>(i % 7));
    user.username = "user_" + std::to_string(i % 7);
    // The two escaped bytes are UTF-8 for a non-ASCII letter. The space after them ends the hex
    // escape, which would otherwise take in any hex digit that followed.
    user.global_name = "User \xc3\xa9 " + std::to_string(i % 7);
    user.avatar = "8342729096ea3675442027381ff50dfe";
    user.discriminator = "0";
    user.public_flags = 64;
    return user;
}

// A channel's history as the cache keeps it: text with quotes and emoji, and
// now and then an attachment, an embed, a reaction or a reply.
std::vector<Message> channel(int count) {
    std::vector<Message> messages;
    messages.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Message message;
        // 4194304 is 2^22, and a snowflake keeps its milliseconds above the low 22 bits, so each
        // message is one millisecond younger than the one before and the ids rise with the index.
        message.id = Id(1300000000000000000ULL + static_cast<unsigned>(i) * 4194304ULL);
        message.channel_id = Id(1100000000000000002ULL);
        message.guild_id = Id(1100000000000000003ULL);
        message.author = author(i);
        message.content = "Message number " + std::to_string(i) +
                          " \xe2\x80\x94 with some \"quoted\" text, a link https://example.com/x?y=1 and an emoji "
                          "\xf0\x9f\x98\x80 that goes on for a while to look like chat.";
        message.timestamp = "2025-03-01T12:34:56.789000+00:00";
        if (i % 5 == 0) {
            message.attachments.push_back({.id = message.id, .filename = "image.png",
                                           .url = "https://cdn.discordapp.com/attachments/1/2/image.png?ex=1&is=2",
                                           .proxy_url = "https://media.discordapp.net/attachments/1/2/image.png?ex=1",
                                           .content_type = "image/png", .width = 1280, .height = 720, .size = 123456,
                                           .placeholder = "3PcJDQJ4iHeHh3d4d3d3eIeHdw==", .description = std::nullopt});
        }
        if (i % 4 == 0) {
            Embed embed;
            embed.type = "article";
            embed.url = "https://example.com/x?y=1";
            embed.title = "An article title";
            embed.description = "A description of the linked page that runs a sentence or two long.";
            embed.color = 3447003;
            embed.thumbnail = EmbedMedia{.url = "https://example.com/t.png", .proxy_url = std::nullopt,
                                         .width = 400, .height = 300, .placeholder = "abc"};
            message.embeds.push_back(std::move(embed));
        }
        if (i % 3 == 0) message.reactions.push_back({.count = 3, .me = true, .emoji = ReactionEmoji::unicode("\xf0\x9f\x91\x8d")});
        // The first message has nothing before it to answer, so index 0 stays a plain message and
        // the replies are 9, 18, 27 and so on: 111 of the 1,000.
        if (i % 9 == 0 && !messages.empty()) {
            message.type = 19;
            // This is a full copy of the previous message, with its attachments, embeds and
            // reactions, so a reply weighs about as much as two messages.
            message.referenced_message = messages.back();
            // Keeps a reply one level deep. Message 9 copies message 8, which is no reply itself,
            // but a shorter reply interval could otherwise nest each copy inside the next.
            message.referenced_message->referenced_message.reset();
        }
        messages.push_back(std::move(message));
    }
    return messages;
}

const std::vector<Message>& fixture() {
    static const std::vector<Message> messages = channel(1000);
    return messages;
}

// Built from the same messages that the write benchmark serializes, so the read benchmark takes in
// exactly what the writer puts out.
const std::string& fixture_text() {
    static const std::string text = [] {
        std::string out;
        Message::serialize_json_list(fixture(), out);
        return out;
    }();
    return text;
}

void BM_WriteCache(benchmark::State& state) {
    const auto& messages = fixture();
    for (auto _ : state) {
        std::string out;
        // Each iteration starts with a small new string, so the time includes growing it to the
        // full size.
        out.reserve(128);
        Message::serialize_json_list(messages, out);
        benchmark::DoNotOptimize(out);
    }
    // The loop is over by now, so building the text on its first use is not timed.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture_text().size()));
    state.SetLabel("1,000 messages; budget: <= 16 ms");
}

void BM_ReadCache(benchmark::State& state) {
    const std::string& text = fixture_text();
    // The view owns nothing. It stays valid because the text is a static.
    const ByteView bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    for (auto _ : state) {
        auto messages = Message::vec_from_json_slice(bytes);
        // The size is looked at only once the result is known to hold a list. A wrong count fails
        // the run just as a parse error does.
        if (!messages || messages->size() != fixture().size()) state.SkipWithError("the cache did not read back");
        benchmark::DoNotOptimize(messages);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel("1,000 messages; budget: <= 16 ms");
}

BENCHMARK(BM_WriteCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCache)->Unit(benchmark::kMillisecond);

}  // namespace
