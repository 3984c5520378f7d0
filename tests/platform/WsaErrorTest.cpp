/*
 * Compares the translation of errno values and getaddrinfo results into Windows Sockets codes with
 * two tables of expected pairs. Each test walks its table and names the failing input, and the
 * resolver test adds the one result whose code depends on errno.
 */
#include "orb/platform/WsaError.h"

#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>

using namespace zembra::platform;

namespace {

// One expected pair: the system's number and the code it must become. Several inputs may share a
// code, as EPIPE and ECONNRESET share 10054, so the mapping cannot be reversed.
struct Row {
    int from;
    int32_t wsa;
};

// Written out from the Windows Sockets numbering, not from the library's table.
const Row kErrno[] = {
    {EINTR, 10004},         {EBADF, 10038},         {EACCES, 10013},          {EPERM, 10013},
    {EFAULT, 10014},        {EINVAL, 10022},        {EMFILE, 10024},          {ENFILE, 10024},
    {EAGAIN, 10035},        {EWOULDBLOCK, 10035},   {EINPROGRESS, 10036},     {EALREADY, 10037},
    {ENOTSOCK, 10038},      {EDESTADDRREQ, 10039},  {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},
    {ENOPROTOOPT, 10042},   {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},
    {EPFNOSUPPORT, 10046},  {EAFNOSUPPORT, 10047},  {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},      {ENETUNREACH, 10051},   {ENETRESET, 10052},       {ECONNABORTED, 10053},
    {ECONNRESET, 10054},    {EPIPE, 10054},         {ENOBUFS, 10055},         {ENOMEM, 10055},
    {EISCONN, 10056},       {ENOTCONN, 10057},      {ESHUTDOWN, 10058},       {ETOOMANYREFS, 10059},
    {ETIMEDOUT, 10060},     {ECONNREFUSED, 10061},  {ELOOP, 10062},           {ENAMETOOLONG, 10063},
    {EHOSTDOWN, 10064},     {EHOSTUNREACH, 10065},  {ENOTEMPTY, 10066},       {EUSERS, 10068},
    {EDQUOT, 10069},        {ESTALE, 10070},        {EREMOTE, 10071},
    // no counterpart: the generic system-call failure
    {ENOENT, 10107},        {EIO, 10107},           {0, 10107},
};

// EAI_SYSTEM is left out because it has no fixed code; the test checks it separately.
const Row kResolver[] = {
    {EAI_NONAME, 11001}, {EAI_AGAIN, 11002},  {EAI_FAIL, 11003},    {EAI_NODATA, 11004}, {EAI_ADDRFAMILY, 11004},
    {EAI_FAMILY, 10047}, {EAI_MEMORY, 10055}, {EAI_SERVICE, 10109}, {EAI_OVERFLOW, 10107},
};

}  // namespace

TEST(WsaError, ErrnoTable) {
    // The input is added to the message because the two compared codes alone would not tell which
    // row failed.
    for (const auto& r : kErrno) EXPECT_EQ(wsaCodeOfErrno(r.from), r.wsa) << "errno " << r.from;
}

TEST(WsaError, ResolverTable) {
    for (const auto& r : kResolver) EXPECT_EQ(wsaCodeOfResolver(r.from), r.wsa) << "getaddrinfo result " << r.from;
    // errno is set right before the call, so that nothing in between can change it.
    errno = ECONNREFUSED;
    EXPECT_EQ(wsaCodeOfResolver(EAI_SYSTEM), 10061);  // a system failure goes by errno
}
