/*
 * Converts IPv4 addresses between text and host-order numbers and asks the system for host names
 * and their addresses. The two system lookups first require a socket start-up and return failures
 * as codes beside the value; the text conversions need neither.
 */
#include "orb/platform/InetAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "orb/platform/SocketStartup.h"

namespace zembra::platform {
namespace {

// A text handed to the C library: one with an embedded zero octet would be read as less.
std::optional<std::string> cText(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    return std::string(text);
}

struct AddrInfoFree {
    void operator()(addrinfo* a) const { ::freeaddrinfo(a); }
};

}  // namespace

std::optional<uint32_t> parseDottedIpv4(std::string_view text) {
    auto s = cText(text);
    in_addr a{};
    if (!s || ::inet_aton(s->c_str(), &a) == 0) return std::nullopt;
    return ntohl(a.s_addr);
}

std::string dottedText(uint32_t ip) {
    return std::to_string(ip >> 24) + '.' + std::to_string((ip >> 16) & 0xFF) + '.' + std::to_string((ip >> 8) & 0xFF) +
           '.' + std::to_string(ip & 0xFF);
}

SockResult<uint32_t> resolveIpv4(std::string_view name) {
    if (!wsaStarted()) return {0, wsaNotInitialised};
    auto s = cText(name);
    if (!s || s->empty()) return {0, wsaHostNotFound};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type the resolver may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(s->c_str(), nullptr, &hints, &found);
    // Frees the whole list on every return below.
    std::unique_ptr<addrinfo, AddrInfoFree> owner(found);
    if (rc != 0) return {0, wsaCodeOfResolver(rc)};
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in sa{};
            // Copied out rather than read through a cast pointer, which avoids aliasing and
            // alignment trouble.
            std::memcpy(&sa, a->ai_addr, sizeof sa);
            return {ntohl(sa.sin_addr.s_addr), 0};
        }
    }
    return {0, wsaCodeOfResolver(EAI_NODATA)};
}

SockResult<std::string> localHostName() {
    if (!wsaStarted()) return {{}, wsaNotInitialised};
    std::array<char, 256> buf{};
    // The last octet is held back and stays zero, so even a truncated name is terminated.
    if (::gethostname(buf.data(), buf.size() - 1) != 0) return {{}, wsaCodeOfErrno(errno)};
    return {std::string(buf.data()), 0};
}

}  // namespace zembra::platform
