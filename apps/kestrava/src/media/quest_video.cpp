#include "media/quest_video.hpp"

#include "util/named_thread.hpp"

namespace kestrava::quest_video {
namespace {

void set_message(State& state, std::string text, const std::function<void()>& repaint) {
    {
        std::lock_guard lock(state.mutex);
        state.error = std::move(text);
        state.loading = false;
    }
    repaint();
}

}  // namespace

double start_position(double progress, double needed) { return progress + 2 < needed ? progress : 0; }

QuestVideo::QuestVideo(QuestVideoArgs args, std::function<void()> repaint)
    : title(std::move(args.title)),
      quest_id(args.quest_id),
      needed(args.needed),
      reported(args.start),
      width(args.width),
      height(args.height),
      state_(std::make_shared<State>()),
      stop_(std::make_shared<std::atomic<bool>>(false)) {
    state_->position = args.start;
    auto worker = util::start_named_thread(
        "kestrava-quest-video", [state = state_, repaint = std::move(repaint), stop = stop_] {
            // Without a playback layer the video is not fetched: it could not be shown.
            if (!*stop) set_message(*state, std::string(i18n::tr(kQuestPlaybackUnavailable)), repaint);
        });
    if (worker) worker->detach();
    else set_message(*state_, i18n::tr_args("Couldn't download the video: {error}", {{"error", worker.error().message()}}), [] {});
}

QuestVideo::~QuestVideo() { *stop_ = true; }

}  // namespace kestrava::quest_video
