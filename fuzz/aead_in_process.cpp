// The fuzzers link the call encryption module's source in and take its table
// directly, instead of loading the module beside a program.
#include "voice/transport/aead_module.hpp"

extern "C" const voice::crypto::aead_module::Api* kestrava_aead_module_api();

namespace voice::crypto::aead_module {

const std::expected<const Api*, std::string>& module() {
    static const std::expected<const Api*, std::string> table = kestrava_aead_module_api();
    return table;
}

}  // namespace voice::crypto::aead_module
