// The Lottie module: the cairo renderer of lottie_render.hpp. Its one exported
// symbol is the table of its functions.
#include "media/lottie_module.hpp"
#include "media/lottie_render.hpp"

namespace kestrava::lottie_module {
namespace {

constexpr Api kApi{kApiVersion, lottie::render_frame};

}  // namespace
}  // namespace kestrava::lottie_module

extern "C" __attribute__((visibility("default"))) const kestrava::lottie_module::Api* kestrava_lottie_module_api() {
    return &kestrava::lottie_module::kApi;
}
