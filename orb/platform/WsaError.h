#pragma once
// Socket failures in the Windows Sockets numbering, which the socket class raises as its error
// numbers (10048, address in use, reaches callers as 0x80042740). errno values and resolver
// results are mapped in one table each (WsaError.cpp).

#include <cstdint>

namespace zembra::platform {

inline constexpr int32_t wsaNotSock = 10038;
inline constexpr int32_t wsaAddrInUse = 10048;
inline constexpr int32_t wsaConnAborted = 10053;
inline constexpr int32_t wsaConnReset = 10054;
inline constexpr int32_t wsaShutdown = 10058;
inline constexpr int32_t wsaTimedOut = 10060;
inline constexpr int32_t wsaConnRefused = 10061;
inline constexpr int32_t wsaHostUnreach = 10065;
inline constexpr int32_t wsaNotInitialised = 10093;
// The code for an errno that has no Windows Sockets counterpart.
inline constexpr int32_t wsaSysCallFailure = 10107;
inline constexpr int32_t wsaHostNotFound = 11001;

// The Windows Sockets code of an errno value.
int32_t wsaCodeOfErrno(int err);
// The Windows Sockets code of a getaddrinfo result (EAI_...); EAI_SYSTEM reads errno.
int32_t wsaCodeOfResolver(int eai);

// The outcome of a socket call: its value, or the Windows Sockets code it failed with.
template <class T>
struct SockResult {
    T value{};
    int32_t error = 0;
    bool ok() const { return error == 0; }
};

}  // namespace zembra::platform
