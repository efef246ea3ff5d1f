#pragma once
// A media loader that answers every address starting with a prefix with one
// animation: a magenta square over the whole picture, 30 frames. Window tests
// put it in front of the loaders that would reach the network.

#include <string>
#include <string_view>
#include <utility>

#include "media/loader.hpp"
#include "media/registry.hpp"

namespace window_test {

class MagentaLottieBytes final : public kestrava::media::BytesLoader {
public:
    explicit MagentaLottieBytes(std::string prefix) : prefix_(std::move(prefix)) {}

    std::string_view id() const override { return "test::magenta_lottie"; }
    kestrava::media::BytesPoll load(kestrava::media::Registry&, std::string_view uri) override {
        if (!uri.starts_with(prefix_)) return kestrava::media::NotSupported{};
        static const std::string lottie =
            R"({"fr": 30, "ip": 0, "op": 30, "w": 100, "h": 100, "layers": [{"ty": 1, "sw": 100, "sh": 100, "sc": "#ff00ff"}]})";
        return kestrava::media::BytesReady{kestrava::media::SharedBytes::borrow_static(lottie), std::string("application/json")};
    }
    void forget(std::string_view) override {}
    void forget_all() override {}
    std::size_t byte_size() const override { return 0; }

private:
    std::string prefix_;
};

}  // namespace window_test
