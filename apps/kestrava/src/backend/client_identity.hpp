#pragma once
// What the backend sets up about the client's identity before its first command.

namespace kestrava::backend {

// Stores the REST client's browser user agent in voice::transport::USER_AGENT;
// a value already stored stays.
void init_client_identity();

}  // namespace kestrava::backend
