// The answers of the message tools over the App's keyed requests and toasts.

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/new_thread_step.hpp"
#include "chat/composer_tools.hpp"
#include "content/action_handler.hpp"
#include "hosts/tool_answers.hpp"

namespace kestrava::app {
namespace {

hosts::Answer as_answer(RequestResult result) {
    if (!result) return std::unexpected(std::move(result.error().text));
    return std::move(*result);
}

class AppToolAnswersPort final : public hosts::ToolAnswersPort {
public:
    explicit AppToolAnswersPort(App& app) : app_(app) {}
    std::optional<hosts::Answer> take(std::string_view key) override {
        auto result = app_.take_result(key);
        if (!result) return std::nullopt;
        return as_answer(std::move(*result));
    }
    std::vector<hosts::Answer> take_prefixed(std::string_view prefix) override {
        std::vector<hosts::Answer> out;
        for (auto& [key, result] : app_.take_results_with_prefix(prefix)) out.push_back(as_answer(std::move(result)));
        return out;
    }
    void toast(std::string text, bool is_error) override { app_.push_toast(std::move(text), is_error); }

private:
    App& app_;
};

}  // namespace

// A vote the service refused is taken back from the local copy, which
// showed it at once.
void undo_refused_votes(App& app) {
    auto& waiting = app.chat().message_actions.votes_before;
    for (auto it = waiting.begin(); it != waiting.end();) {
        const auto* answer = app.result(std::string(hosts::kPollVotePrefix) + ":" + std::to_string(it->first.value));
        if (!answer) {
            ++it;
            continue;
        }
        if (!*answer) {
            if (auto* message = app.store().message(it->second.channel_id, it->first); message && message->poll) {
                content::set_my_votes(*message->poll, it->second.votes);
                app.store().note_messages_change(it->second.channel_id);
            }
        }
        it = waiting.erase(it);
    }
}

void message_tools_step(App& app, const FrameSteps&) {
    undo_refused_votes(app);
    AppToolAnswersPort port(app);
    hosts::read_tool_answers(port, {.poll_posted = [&app] { app.conversation_dialogs().poll.reset(); },
                                    .scheduled_label = [&app] { return app.conversation_dialogs().schedule_text; },
                                    .schedule_answered = [](bool accepted) { chat::scheduled_texts().answered(accepted); },
                                    .thread_created = [&app](const boost::json::value& thread) {
                                        on_thread_created(app, thread);
                                    }});
}

}  // namespace kestrava::app
