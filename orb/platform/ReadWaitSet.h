#pragma once
// One wait on many sockets for the event loop, for input and for room to send: poll, so no limit on descriptor numbers. A closed
// or reset peer counts as readable, so that it takes the normal read path (which then reads it as
// closed); so does a descriptor that is no open file, so that the read fails and drops it.
// Negative descriptors are passed over.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "orb/platform/WsaError.h"

namespace zembra::platform {

class ReadWaitSet {
public:
    ReadWaitSet();
    ~ReadWaitSet();
    ReadWaitSet(const ReadWaitSet&) = delete;
    ReadWaitSet& operator=(const ReadWaitSet&) = delete;

    // Empties the set, keeping its storage for the next pass.
    void clear();
    // Adds a socket; returns its index in the set. With writable it is also watched for room to
    // send; without readable only for that (a closed peer still counts as readable).
    size_t add(int32_t fd, bool writable = false, bool readable = true);
    size_t size() const;
    // Waits up to timeoutMs (negative counts as 0) for any socket to become readable; returns how
    // many are.
    SockResult<int32_t> wait(int32_t timeoutMs);
    // After wait: whether the socket at that index is readable.
    bool isReadable(size_t index) const;
    // After wait: whether the socket at that index takes octets (or has failed, so that the send
    // meets the failure).
    bool isWritable(size_t index) const;

private:
    struct Entries;
    std::unique_ptr<Entries> entries_;
};

}  // namespace zembra::platform
