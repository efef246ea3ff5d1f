// Asio's TLS functions, compiled once; apart from the rest so that programs without TLS need no libssl.
#include <boost/asio/ssl/impl/src.hpp>
