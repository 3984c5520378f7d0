#pragma once
// GIOP Requests and LocateRequests sent by an omniORB 4.2 client (Debian's 4.2.5), captured on a
// raw loopback socket that answered each one so the client went on. They are little-endian, as
// that client sends them on this machine, and the octets it leaves as padding (and the reserved
// octets of GIOP 1.1) hold whatever its buffer held. Object key "EchoAkey". The Requests with the
// CodeSets context went to a stringified IOR whose IIOP 1.1 or 1.2 profile names ISO 8859-1 and
// UTF-16 as the server's code sets (the client sends the context on a connection's first Request
// only); the others to corbaloc::1.x@127.0.0.1:port/Echo%41key.

#include <cstdint>

#include "orb/transport/GiopMessageType.h"

namespace zembra::testing {

struct OmniOrbMessage {
    const char* what;
    const char* hex;
    GiopMsg type;
    int16_t version;
    int32_t reqId;
    uint8_t responseFlags;  // as the request stands: 3 two-way, 0 oneway
    const char* operation;  // "" for a LocateRequest
    // The wchar code set of the CodeSets context, as logged (its char code set is ISO 8859-1);
    // null when there is no context. Under GIOP 1.1 the client names none (0).
    const char* tcsw = nullptr;
};

// The arguments of the operations: echoString(in string "Hello", in long 42), oneway notify(in
// long 7), _is_a(in string "IDL:Echo:1.0").
inline constexpr const char* kOmniKey = "EchoAkey";

inline constexpr OmniOrbMessage kOmniOrbMessages[] = {
    {"1.0 LocateRequest", "47494F50010001031000000002000000080000004563686F416B6579", GiopMsg::LocateRequest,
     0x100, 2, 0, ""},
    {"1.0 echoString",
     "47494F50010001003C00000000000000060000000163686F080000004563686F416B65790B0000006563686F537472696E6700000000"
     "00000600000048656C6C6F0000002A000000",
     GiopMsg::Request, 0x100, 6, 3, "echoString"},
    {"1.0 oneway notify",
     "47494F50010001002C00000000000000080000000063686F080000004563686F416B6579070000006E6F7469667900690000000007"
     "000000",
     GiopMsg::Request, 0x100, 8, 0, "notify"},
    {"1.0 _is_a",
     "47494F500100010039000000000000000A0000000163686F080000004563686F416B6579060000005F69735F61000069000000000D"
     "00000049444C3A4563686F3A312E3000",
     GiopMsg::Request, 0x100, 10, 3, "_is_a"},
    {"1.1 LocateRequest", "47494F50010101031000000002000000080000004563686F416B6579", GiopMsg::LocateRequest,
     0x101, 2, 0, ""},
    {"1.1 echoString with CodeSets",
     "47494F50010101005000000001000000010000000C0000000100000001000100000000000600000001000000080000004563686F41"
     "6B65790B0000006563686F537472696E670000000000000600000048656C6C6F0001002A000000",
     GiopMsg::Request, 0x101, 6, 3, "echoString", "0"},
    {"1.1 oneway notify",
     "47494F50010101002C000000000000000800000000000000080000004563686F416B6579070000006E6F746966790000000000000700"
     "0000",
     GiopMsg::Request, 0x101, 8, 0, "notify"},
    {"1.1 _is_a",
     "47494F500101010039000000000000000A0000000163686F080000004563686F416B6579060000005F69735F61000069000000000D"
     "00000049444C3A4563686F3A312E3000",
     GiopMsg::Request, 0x101, 10, 3, "_is_a"},
    {"1.2 LocateRequest", "47494F5001020103140000000200000000004200080000004563686F416B6579",
     GiopMsg::LocateRequest, 0x102, 2, 0, ""},
    {"1.2 echoString with CodeSets",
     "47494F500102010054000000060000000300000000000000080000004563686F416B65790B0000006563686F537472696E67000001"
     "000000010000000C000000010000000100010009010100000000000600000048656C6C6F0001002A000000",
     GiopMsg::Request, 0x102, 6, 3, "echoString", "10109"},
    {"1.2 oneway notify",
     "47494F500102010030000000080000000000000000000000080000004563686F416B6579070000006E6F74696679006900000000010"
     "0000007000000",
     GiopMsg::Request, 0x102, 8, 0, "notify"},
    {"1.2 _is_a",
     "47494F50010201003D0000000A0000000300000000000000080000004563686F416B6579060000005F69735F6100006900000000000"
     "000000D00000049444C3A4563686F3A312E3000",
     GiopMsg::Request, 0x102, 10, 3, "_is_a"},
};

}  // namespace zembra::testing
