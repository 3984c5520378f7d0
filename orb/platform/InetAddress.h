#pragma once
// IPv4 addresses: the dotted text, name resolution and the local host's name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "orb/platform/WsaError.h"

namespace zembra::platform {

// An IPv4 address and port, both in host byte order; {0, 0} is the any-address.
struct InetAddress {
    uint32_t ip = 0;
    uint16_t port = 0;
    friend bool operator==(const InetAddress&, const InetAddress&) = default;
};

// The address of a dotted text ("127.0.0.1", also the short and hexadecimal forms the C library
// takes), or nullopt when the text is none.
std::optional<uint32_t> parseDottedIpv4(std::string_view text);
// "127.0.0.1".
std::string dottedText(uint32_t ip);
// The first IPv4 address of a host name: 11001 for a name the resolver does not know.
SockResult<uint32_t> resolveIpv4(std::string_view name);
// This machine's host name.
SockResult<std::string> localHostName();

// A "host:port" text split at its first colon; without a colon the whole text is the host and
// hasPort is false.
struct HostPortText {
    std::string_view host;
    std::string_view port;
    bool hasPort = false;
};
constexpr HostPortText splitHostPort(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return {text, {}, false};
    return {text.substr(0, colon), text.substr(colon + 1), true};
}

}  // namespace zembra::platform
