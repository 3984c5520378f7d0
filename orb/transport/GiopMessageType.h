#pragma once
// The GIOP message types (octet 7 of the GIOP header).

#include <cstdint>

namespace zembra {

enum class GiopMsg : uint8_t {
    Request = 0,
    Reply = 1,
    CancelRequest = 2,
    LocateRequest = 3,
    LocateReply = 4,
    CloseConnection = 5,
    MessageError = 6,
    Fragment = 7,
};

// What a receive returns when the socket was readable but held no octet: the peer has closed.
inline constexpr int16_t kNothingReceived = 2005;
// What the event loop's receive returns while a message has arrived only in part, and when no
// message was under way and nothing has arrived (the socket was readable, but another receive
// took its octets first).
inline constexpr int16_t kMessageNotWhole = -1;
inline constexpr int16_t kNothingArrived = -2;

}  // namespace zembra
