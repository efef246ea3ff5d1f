#include "demo/start.hpp"

#include "demo/run.hpp"

namespace kestrava::demo {

backend::BackendEnds start(std::shared_ptr<backend::RepaintRequester> repaint,
                           std::shared_ptr<DemoClock> chatter_clock) {
    return backend::start_with_loop(
        std::move(repaint), [chatter_clock](std::shared_ptr<backend::CommandQueue> commands, backend::EventSink sink) {
            return run(std::move(commands), std::move(sink), steady_clock_waits(), chatter_clock);
        });
}

}  // namespace kestrava::demo
