// A frame of the chat view scrolled into a channel of 10,000 messages against
// the same frame over a channel of 50: the list lays out only the rows near
// the view, so the long channel must cost about what the short one does.
// Both are full ImGui frames turned into the painter's primitives, timed side
// by side in each iteration.
//
// Budget: long_to_short at most 1.2 (median of the iterations).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "chat_frame.hpp"
#include "store/store.hpp"

namespace {

using namespace kestrava;
using Clock = std::chrono::steady_clock;

constexpr Id kChannel{7000};

// A channel of `count` messages by four authors, a few minutes apart, some
// with markdown and code.
Store channel_of(int count) {
    Store store;
    store.me = discord::model::User{};
    store.me->id = Id(1);
    store.me->username = "me";
    discord::model::Channel channel;
    channel.id = kChannel;
    channel.name = "bench";
    store.channels.emplace(kChannel, channel);
    MessageList& list = store.messages[kChannel];
    list.loaded = true;
    for (int i = 0; i < count; ++i) {
        discord::model::Message message;
        message.id = Id(((1'000'000'000ull + static_cast<std::uint64_t>(i) * 150'000) << 22) | 1);
        message.channel_id = kChannel;
        message.author.id = Id(10 + (i / 3) % 4);
        message.author.username = "author" + std::to_string((i / 3) % 4);
        message.timestamp = "2026-12-18T10:00:00+00:00";
        message.content = i % 5 == 0 ? "Some **bold** and `code` in message " + std::to_string(i)
                                     : "A plain line of chat, number " + std::to_string(i);
        list.messages.push_back(std::move(message));
    }
    return store;
}

void BM_LongChannelAgainstShort(benchmark::State& state) {
    kestrava::bench::ChatFrame long_frame(channel_of(10'000), kChannel), short_frame(channel_of(50), kChannel);
    // The first frames measure every row once; afterwards the view rests at the bottom.
    kestrava::bench::long_against_short(state, long_frame, short_frame, 10, "vertices",
                                        "10,000 messages against 50; budget: long_to_short <= 1.2");
}
BENCHMARK(BM_LongChannelAgainstShort)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
