#include "demo/misc_answers.hpp"

#include <string>

#include "demo/sample_users.hpp"

namespace kestrava::demo {
namespace {

constexpr std::uint64_t kDay = 86'400;
constexpr std::uint64_t kAccountRegisteredFor = 122 * kDay;
constexpr std::uint64_t kSampleUserRegisteredFor = 365 * kDay;
constexpr std::uint64_t kSampleUserLastSeenAgo = 3 * kDay;
// The one sample person who also uses this program.
constexpr std::uint64_t kRegisteredSampleUser = 1001;

// A time `ago` seconds before `now_s`; 0 rather than wrapping for a clock
// that reads before 1971.
std::uint64_t before(std::uint64_t now_s, std::uint64_t ago) { return now_s > ago ? now_s - ago : 0; }

backend::RegistryEntry registered(std::uint64_t user_id, std::uint64_t first_seen, std::uint64_t last_seen) {
    return {.user_id = user_id, .registered = true, .first_seen = first_seen, .last_seen = last_seen};
}

backend::RegistryEntry absent(std::uint64_t user_id) { return {.user_id = user_id}; }

backend::RegistryEntry announced_account(std::uint64_t user_id, std::uint64_t now_s) {
    return registered(user_id, before(now_s, kAccountRegisteredFor), now_s);
}

}  // namespace

void answer_subscriptions(const backend::EventSink& sink) {
    sink.send({backend::Event::SubscriptionsLoaded{std::vector<discord::commerce::Subscription>{}}});
}

void refuse_voice(const backend::EventSink& sink) {
    sink.send({backend::Event::Error{std::string(kVoiceRefusal)}});
}

backend::Event::RegistryResult registry_announce_result(std::uint64_t user_id, bool announce, std::uint64_t now_s) {
    return {{announce ? announced_account(user_id, now_s) : absent(user_id)}, now_s};
}

backend::Event::RegistryResult registry_lookup_result(std::span<const discord::model::Id> user_ids,
                                                      bool account_announced, std::uint64_t now_s) {
    backend::Event::RegistryResult result{{}, now_s};
    result.entries.reserve(user_ids.size());
    for (const discord::model::Id user_id : user_ids) {
        const std::uint64_t id = user_id.value;
        if (id == kRegisteredSampleUser)
            result.entries.push_back(
                registered(id, before(now_s, kSampleUserRegisteredFor), before(now_s, kSampleUserLastSeenAgo)));
        else if (id == DEMO_ACCOUNT_ID && account_announced)
            result.entries.push_back(announced_account(id, now_s));
        else
            result.entries.push_back(absent(id));
    }
    return result;
}

}  // namespace kestrava::demo
