#pragma once
// GIOP messages as they travel, for the framing tests. The omniORB ones were captured on
// loopback from omniORB 4.2 (which sends little-endian): a client calling echo("hello", 7) on a
// corbaloc reference, and a server whose servant raises BAD_PARAM minor 7, COMPLETED_NO.

#include <string>

#include "tests/transport/StreamTesting.h"

namespace zembra::testing::captures {

// omniORB client, corbaloc::1.2@: the LocateRequest it sends before the first call (request 2,
// target "Key").
inline const Octets kOmniLocateRequest12 = fromHex("47494f50 01020103 0f000000 02000000 00000000 03000000 4b6579");
// The Request that follows (request 4, "echo", no service contexts, the arguments "hello" and 7).
inline const Octets kOmniRequest12 =
    fromHex("47494f50 01020100 34000000 04000000 03000000 00000000 03000000 4b657900 05000000 6563686f 00000000"
            "00000000 06000000 68656c6c 6f000000 07000000");
// The same call from corbaloc::1.0@ and corbaloc::1.1@: the three octets after the response
// flag are whatever omniORB's buffer held.
inline const Octets kOmniRequest10 =
    fromHex("47494f50 01000100 34000000 00000000 04000000 01657900 03000000 4b657900 05000000 6563686f 00000000"
            "00000000 06000000 68656c6c 6f000000 07000000");
inline const Octets kOmniRequest11 =
    fromHex("47494f50 01010100 34000000 00000000 04000000 01657900 03000000 4b657900 05000000 6563686f 00000000"
            "00000000 06000000 68656c6c 6f000000 07000000");
// omniORB server: the Reply to request 5 with status SYSTEM_EXCEPTION, BAD_PARAM minor 7,
// COMPLETED_NO, and the CloseConnection it sends when it closes the idle connection.
inline const Octets kOmniReplyBadParam12 =
    fromHex("47494f50 01020101 38000000 05000000 02000000 00000000 20000000 49444c3a 6f6d672e 6f72672f 434f5242"
            "412f4241 445f5041 52414d3a 312e3000 07000000 01000000");
inline constexpr int32_t kOmniReplyBodyAt = 24;  // the exception body, 8-aligned after the reply header
inline const Octets kOmniCloseConnection12 = fromHex("47494f50 01020105 00000000");

// omniORB client, corbaloc::1.2@, echo(20000 times "a", 7): the Request in three parts of at
// most 8192 octets, a Request announcing more fragments and two Fragments (fragment header:
// request id 4). The runs of "a" are written as counts; the three octets behind the string's
// terminating zero are left-over buffer octets.
inline Octets runOfA(size_t n) { return Octets(n, 'a'); }
inline const Octets kOmniFragmentedRequest[] = {
    cat({fromHex("47494f50 01020300 f41f0000 04000000 03000000 00000000 03000000 4b657900 05000000 6563686f"
                 "00000000 00000000 214e0000"),
         runOfA(8140)}),
    cat({fromHex("47494f50 01020307 f41f0000 04000000"), runOfA(8176)}),
    cat({fromHex("47494f50 01020107 700e0000 04000000"), runOfA(3684), fromHex("00"), runOfA(3),
         fromHex("07000000")}),
};

}  // namespace zembra::testing::captures
