#include "demo/start.hpp"

#include "demo/run.hpp"

namespace kestrava::demo {

backend::BackendEnds start(std::shared_ptr<backend::RepaintRequester> repaint,
                           std::shared_ptr<DemoClock> chatter_clock,
                           std::shared_ptr<const discord::http::ClientConfig> theme_client,
                           std::shared_ptr<DemoClock> clock) {
    if (!clock) clock = steady_clock_waits();
    return backend::start_with_loop(std::move(repaint), [chatter_clock, theme_client, clock](
                                                            std::shared_ptr<backend::CommandQueue> commands,
                                                            backend::EventSink sink) {
        return run(std::move(commands), std::move(sink), clock, chatter_clock, theme_client);
    });
}

}  // namespace kestrava::demo
