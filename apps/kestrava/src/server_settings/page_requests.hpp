#pragma once
// Page calls: a page files a write request while it draws, and the request
// starts after the frame under a fresh "ss:page-call:{n}" key. When its answer
// has come, the next frame hands it once to the page's completion function
// before anything is drawn, whatever page the window shows and whether it is
// open. The pending list lives in the page's own state, its handler data says
// what each call is for.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "server_settings/actions.hpp"
#include "server_settings/host.hpp"

namespace kestrava::server_settings {

template <class Handler>
struct PageCall {
    std::string key;  // "ss:page-call:{n}"
    Handler handler;
};
template <class Handler>
using PageCalls = std::vector<PageCall<Handler>>;

// Starts the call's request under its key.
using StartCall = std::function<void(Host&, const std::string& key)>;
template <class Handler>
using CallDone = std::function<void(Host&, const Handler&, Answer)>;

// A one-shot operation on the host as an action run after the frame.
act::Call box_call(std::function<void(Host&)> run);
// "ss:page-call:{n}" with the next number of the window's one counter.
std::string next_page_call_key();
// Takes the key's answer out of the results and hands it to `done`; nothing
// when the key holds no answer.
void complete_call(Host& host, const std::string& key, const std::function<void(Answer)>& done);

// Files a call: its entry at the end of `pending`, its start after the frame.
template <class Handler>
void page_call(PageCalls<Handler>& pending, Actions& actions, Handler handler, StartCall start) {
    std::string key = next_page_call_key();
    pending.push_back({.key = key, .handler = std::move(handler)});
    actions.push_back(box_call([key = std::move(key), start = std::move(start)](Host& host) { start(host, key); }));
}

// Once a frame before the window draws, whether the call's page is shown or
// the window open: every answered call leaves the list and is completed at
// once (a refusal becomes its toast as it comes); the others stay in order.
template <class Handler>
void settle_answered(Host& host, PageCalls<Handler>& pending, const CallDone<Handler>& done) {
    PageCalls<Handler> answered;
    std::erase_if(pending, [&](PageCall<Handler>& call) {
        if (!host.result(call.key)) return false;
        answered.push_back(std::move(call));
        return true;
    });
    // Completed after the list is settled: a completion may file a call of its own.
    for (const auto& call : answered) complete_call(host, call.key, [&](Answer answer) { done(host, call.handler, std::move(answer)); });
}

// A page state dropped with calls still out: their keys go to the window's
// dropped keys, whose answers are thrown away as they come.
template <class Handler>
void drop_page_calls(PageCalls<Handler>& pending, std::vector<std::string>& dropped_keys) {
    for (auto& call : pending) dropped_keys.push_back(std::move(call.key));
    pending.clear();
}

template <class Handler, class Match>
bool page_call_open(const PageCalls<Handler>& pending, Match&& match) {
    for (const auto& call : pending)
        if (match(call.handler)) return true;
    return false;
}

}  // namespace kestrava::server_settings
