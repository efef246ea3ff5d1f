#include "backend/client_identity.hpp"

#include "discord/fingerprint/fingerprint.hpp"
#include "util/file_io.hpp"
#include "util/log.hpp"
#include "voice/transport/user_agent.hpp"

namespace kestrava::backend {
namespace {

void take_client_build(const std::filesystem::path& data_dir) {
    const auto text = util::read_file(data_dir / kClientBuildFile);
    if (!text) return;
    if (const auto build = discord::fingerprint::build_number_from_file(*text))
        discord::fingerprint::client_build_number.store(*build, std::memory_order_relaxed);
}

}  // namespace

void init_client_identity(const std::optional<std::filesystem::path>& data_dir) {
    voice::transport::USER_AGENT.set(discord::fingerprint::browser_user_agent());
    if (data_dir) take_client_build(*data_dir);
    static const auto log = util::log::logger("kestrava::backend");
    log->info("identity: {} {}, web build {}", discord::fingerprint::kBrowserName,
              discord::fingerprint::kBrowserVersion, discord::fingerprint::effective_build_number());
}

}  // namespace kestrava::backend
