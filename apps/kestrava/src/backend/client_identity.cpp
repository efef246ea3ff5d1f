#include "backend/client_identity.hpp"

#include "discord/fingerprint/fingerprint.hpp"
#include "voice/transport/user_agent.hpp"

namespace kestrava::backend {

void init_client_identity() { voice::transport::USER_AGENT.set(discord::fingerprint::browser_user_agent()); }

}  // namespace kestrava::backend
