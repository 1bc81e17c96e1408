// The IPv4 address of this computer as others would reach it.
#pragma once
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {

// Of the addresses (count times four bytes, in network order as the resolver lists them) the first of
// the best kind: a public address before a private one (10.x.x.x, 192.168.x.x), a private one
// before loopback (127.0.0.x). Dotted text; empty for an empty list.
TStrW ChooseHostAddress(const uint8_t* addresses, int count);
// ChooseHostAddress over the addresses the host name resolves to; empty when sockets or the
// resolver fail.
TStrW GetIPAddressLAN();
// The same answer: the computer does not ask outside for its public address.
TStrW GetIPAddressWAN();

} // namespace Velmorak
