#pragma once
// The event loop's wait: sockets stay registered with what they are watched for (input, room to
// send), and a wait hands back only those that are ready, so that it costs by the ready sockets,
// not by the registered ones (epoll, level-triggered). A closed or reset peer counts as readable,
// so that it takes the normal read path; a failed socket counts as readable and writable.

#include <cstdint>
#include <span>
#include <vector>

#include "orb/platform/WsaError.h"

namespace zembra::platform {

class WaitSet {
public:
    static constexpr uint32_t kReadable = 1;
    static constexpr uint32_t kWritable = 2;

    struct Ready {
        uint64_t token;
        bool readable;
        bool writable;
    };

    WaitSet();
    ~WaitSet();
    WaitSet(const WaitSet&) = delete;
    WaitSet& operator=(const WaitSet&) = delete;

    // Registers fd for interest (kReadable, kWritable or both), handing token back with its
    // readiness; a registered fd gets the new interest and token.
    int32_t watch(int32_t fd, uint32_t interest, uint64_t token, bool registered);
    // Ends the registration of an open fd (a closed one has left the set by itself).
    int32_t unwatch(int32_t fd);
    // Waits up to timeoutMs (negative counts as 0) for a registered socket to become ready; the
    // ready ones, valid until the next wait.
    SockResult<std::span<const Ready>> wait(int32_t timeoutMs);

private:
    int fd_ = -1;
    std::vector<uint8_t> events_;  // room for the system's event records
    std::vector<Ready> ready_;
};

}  // namespace zembra::platform
