#include "demo/start.hpp"

#include "demo/run.hpp"

namespace kestrava::demo {

backend::BackendEnds start(std::shared_ptr<backend::RepaintRequester> repaint) {
    return backend::start_with_loop(std::move(repaint),
                                    [](std::shared_ptr<backend::CommandQueue> commands, backend::EventSink sink) {
                                        return run(std::move(commands), std::move(sink));
                                    });
}

}  // namespace kestrava::demo
