/*
 * Gathers sockets as pollfd entries, waits on them with a single poll, and answers isReadable and
 * isWritable from the revents it left. An index from add holds until clear.
 */
#include "orb/platform/ReadWaitSet.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "orb/platform/Deadline.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"

namespace zembra::platform {

struct ReadWaitSet::Entries {
    std::vector<pollfd> fds;
};

ReadWaitSet::ReadWaitSet() : entries_(std::make_unique<Entries>()) {}
ReadWaitSet::~ReadWaitSet() = default;

void ReadWaitSet::clear() { entries_->fds.clear(); }

size_t ReadWaitSet::add(int32_t fd, bool writable, bool readable) {
    entries_->fds.push_back(pollfd{fd, static_cast<short>((readable ? POLLIN : 0) | (writable ? POLLOUT : 0)), 0});
    return entries_->fds.size() - 1;
}

size_t ReadWaitSet::size() const { return entries_->fds.size(); }

SockResult<int32_t> ReadWaitSet::wait(int32_t timeoutMs) {
    auto& fds = entries_->fds;
    // A failed poll may leave revents untouched, so results of an earlier wait are wiped first.
    for (auto& p : fds) p.revents = 0;
    // Clamped because a negative Deadline has no end. It is set once, outside the loop, so a wait
    // resumed after EINTR gets only the time left.
    Deadline deadline(std::max(timeoutMs, 0));
    for (;;) {
        int n = ::poll(fds.data(), fds.size(), deadline.remainingMs());
        if (n >= 0) return {n, 0};
        if (errno != EINTR) return {0, wsaCodeOfErrno(errno)};
    }
}

bool ReadWaitSet::isReadable(size_t index) const {
    if (index >= entries_->fds.size()) raisePlatform(errSubscript);
    // poll reports hang-up, error and invalid descriptor even when not asked for.
    return (entries_->fds[index].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool ReadWaitSet::isWritable(size_t index) const {
    if (index >= entries_->fds.size()) raisePlatform(errSubscript);
    return (entries_->fds[index].revents & (POLLOUT | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace zembra::platform
