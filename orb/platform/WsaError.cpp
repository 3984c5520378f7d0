/*
 * Translates Linux errno values and getaddrinfo results into Windows Sockets codes by searching
 * one constant table for each. A number without a row gives 10107, and so does 0, so call these
 * functions only after a failure.
 */
#include "orb/platform/WsaError.h"

#include <netdb.h>

#include <array>
#include <cerrno>

namespace zembra::platform {
namespace {

// One row of either table: from is an errno value in the first and an EAI_ result in the second,
// so a number must be looked up in the table of its own kind.
struct CodeRow {
    int from;
    int32_t wsa;
};

// Windows Sockets numbers its codes after the BSD errno values (10000 + n); Linux numbers differ,
// so each is listed by name.
constexpr std::array kErrnoRows = {
    CodeRow{EINTR, 10004},         CodeRow{EBADF, wsaNotSock},      CodeRow{EACCES, 10013},
    CodeRow{EPERM, 10013},         CodeRow{EFAULT, 10014},          CodeRow{EINVAL, 10022},
    CodeRow{EMFILE, 10024},        CodeRow{ENFILE, 10024},          CodeRow{EAGAIN, 10035},
    CodeRow{EINPROGRESS, 10036},   CodeRow{EALREADY, 10037},        CodeRow{ENOTSOCK, wsaNotSock},
    CodeRow{EDESTADDRREQ, 10039},  CodeRow{EMSGSIZE, 10040},        CodeRow{EPROTOTYPE, 10041},
    CodeRow{ENOPROTOOPT, 10042},   CodeRow{EPROTONOSUPPORT, 10043}, CodeRow{ESOCKTNOSUPPORT, 10044},
    CodeRow{EOPNOTSUPP, 10045},    CodeRow{EPFNOSUPPORT, 10046},    CodeRow{EAFNOSUPPORT, 10047},
    CodeRow{EADDRINUSE, wsaAddrInUse}, CodeRow{EADDRNOTAVAIL, 10049}, CodeRow{ENETDOWN, 10050},
    CodeRow{ENETUNREACH, 10051},   CodeRow{ENETRESET, 10052},       CodeRow{ECONNABORTED, wsaConnAborted},
    CodeRow{ECONNRESET, wsaConnReset},
    // A send after the peer reset reports EPIPE once the reset itself was reported.
    CodeRow{EPIPE, wsaConnReset},
    CodeRow{ENOBUFS, 10055},       CodeRow{ENOMEM, 10055},          CodeRow{EISCONN, 10056},
    CodeRow{ENOTCONN, 10057},      CodeRow{ESHUTDOWN, wsaShutdown}, CodeRow{ETOOMANYREFS, 10059},
    CodeRow{ETIMEDOUT, wsaTimedOut}, CodeRow{ECONNREFUSED, wsaConnRefused}, CodeRow{ELOOP, 10062},
    CodeRow{ENAMETOOLONG, 10063},  CodeRow{EHOSTDOWN, 10064},       CodeRow{EHOSTUNREACH, wsaHostUnreach},
    CodeRow{ENOTEMPTY, 10066},     CodeRow{EUSERS, 10068},          CodeRow{EDQUOT, 10069},
    CodeRow{ESTALE, 10070},        CodeRow{EREMOTE, 10071},
};

// Several results may share a code: EAI_NODATA and EAI_ADDRFAMILY both give 11004.
constexpr std::array kResolverRows = {
    CodeRow{EAI_NONAME, wsaHostNotFound}, CodeRow{EAI_AGAIN, 11002},  CodeRow{EAI_FAIL, 11003},
    CodeRow{EAI_NODATA, 11004},           CodeRow{EAI_ADDRFAMILY, 11004}, CodeRow{EAI_FAMILY, 10047},
    CodeRow{EAI_SOCKTYPE, 10044},         CodeRow{EAI_SERVICE, 10109}, CodeRow{EAI_MEMORY, 10055},
    CodeRow{EAI_BADFLAGS, 10022},
};

template <size_t N>
int32_t lookup(const std::array<CodeRow, N>& rows, int from) {
    // The first match wins, so a second row for the same number would have no effect. EWOULDBLOCK
    // equals EAGAIN on Linux and is covered by that row.
    for (const auto& row : rows)
        if (row.from == from) return row.wsa;
    return wsaSysCallFailure;
}

}  // namespace

int32_t wsaCodeOfErrno(int err) { return lookup(kErrnoRows, err); }

// EAI_SYSTEM says only that the cause is in errno, so call this right after getaddrinfo, before
// another call can change errno. Other results never look at errno.
int32_t wsaCodeOfResolver(int eai) { return eai == EAI_SYSTEM ? wsaCodeOfErrno(errno) : lookup(kResolverRows, eai); }

}  // namespace zembra::platform
