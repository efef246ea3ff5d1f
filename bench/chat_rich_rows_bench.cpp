// A frame of the chat view over 50 messages that each carry five reactions,
// a picture and a poll, against the same 50 messages as plain text: the
// pieces below a message's text must not make its row expensive. Both are
// full ImGui frames turned into the painter's primitives, timed side by side
// in each iteration.
//
// Budget: long_to_short at most 2 (median of the iterations).

#include <benchmark/benchmark.h>

#include <string>

#include "chat_frame.hpp"
#include "store/store.hpp"

namespace {

using namespace kestrava;
namespace model = discord::model;

constexpr Id kChannel{7000};
constexpr int kMessages = 50;

void add_pieces(model::Message& message, int i) {
    for (const char* emoji : {"\U0001F44D", "\U0001F980", "\U0001F389", "\u2764\uFE0F", "\U0001F440"}) {
        model::Reaction reaction;
        reaction.count = static_cast<std::uint32_t>(1 + i % 7);
        reaction.me = i % 3 == 0;
        reaction.emoji = model::ReactionEmoji::unicode(emoji);
        message.reactions.push_back(std::move(reaction));
    }
    model::Attachment picture;
    picture.id = Id(900'000 + static_cast<std::uint64_t>(i));
    picture.filename = "picture" + std::to_string(i) + ".png";
    picture.url = "https://cdn.example.com/attachments/" + std::to_string(i) + "/picture.png";
    picture.content_type = "image/png";
    picture.width = 1000;
    picture.height = 500;
    picture.size = 46'286;
    message.attachments.push_back(std::move(picture));
    model::Poll poll;
    poll.question.text = "Which one for lunch, number " + std::to_string(i) + "?";
    model::PollResults results;
    for (std::uint32_t answer = 1; answer <= 3; ++answer) {
        model::PollAnswer option;
        option.answer_id = answer;
        option.poll_media.text = "Answer " + std::to_string(answer);
        poll.answers.push_back(std::move(option));
        results.answer_counts.push_back({answer, answer * 2, answer == 2 && i % 2 == 0});
    }
    poll.results = std::move(results);
    poll.expiry = "2099-01-01T00:00:00+00:00";
    message.poll = model::Box<model::Poll>(std::move(poll));
}

// The channel's 50 messages by four authors, with or without their pieces.
Store channel(bool rich) {
    Store store;
    store.me = model::User{};
    store.me->id = Id(1);
    store.me->username = "me";
    model::Channel channel;
    channel.id = kChannel;
    channel.name = "bench";
    store.channels.emplace(kChannel, channel);
    MessageList& list = store.messages[kChannel];
    list.loaded = true;
    for (int i = 0; i < kMessages; ++i) {
        model::Message message;
        message.id = Id(((1'000'000'000ull + static_cast<std::uint64_t>(i) * 150'000) << 22) | 1);
        message.channel_id = kChannel;
        message.author.id = Id(10 + static_cast<std::uint64_t>(i / 3) % 4);
        message.author.username = "author" + std::to_string((i / 3) % 4);
        message.timestamp = "2026-12-18T10:00:00+00:00";
        message.content = "A line of chat, number " + std::to_string(i);
        if (rich) add_pieces(message, i);
        list.messages.push_back(std::move(message));
    }
    return store;
}

void BM_RichRowsAgainstPlain(benchmark::State& state) {
    kestrava::bench::ChatFrame rich(channel(true), kChannel), plain(channel(false), kChannel);
    // The first frames measure every row once; afterwards the view rests at the bottom.
    kestrava::bench::long_against_short(state, rich, plain, 10, "vertices",
                                        "50 messages with reactions, a picture and a poll against plain text; "
                                        "budget: long_to_short <= 2");
}
BENCHMARK(BM_RichRowsAgainstPlain)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
