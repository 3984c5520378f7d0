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
    // Per entry up to the last one added readyNow, so that a pass without any allocates nothing.
    std::vector<uint8_t> readyNow;
    size_t readyCount = 0;
};

ReadWaitSet::ReadWaitSet() : entries_(std::make_unique<Entries>()) {}
ReadWaitSet::~ReadWaitSet() = default;

void ReadWaitSet::clear() {
    entries_->fds.clear();
    entries_->readyNow.clear();
    entries_->readyCount = 0;
}

size_t ReadWaitSet::add(int32_t fd, bool readyNow) {
    auto& e = *entries_;
    e.fds.push_back(pollfd{fd, POLLIN, 0});
    const size_t index = e.fds.size() - 1;
    if (readyNow) {
        e.readyNow.resize(index + 1);
        e.readyNow[index] = 1;
        ++e.readyCount;
    }
    return index;
}

size_t ReadWaitSet::size() const { return entries_->fds.size(); }

SockResult<int32_t> ReadWaitSet::wait(int32_t timeoutMs) {
    auto& fds = entries_->fds;
    for (auto& p : fds) p.revents = 0;
    const size_t ready = entries_->readyCount;
    Deadline deadline(ready > 0 ? 0 : std::max(timeoutMs, 0));
    for (;;) {
        int n = ::poll(fds.data(), fds.size(), deadline.remainingMs());
        if (n < 0) {
            if (errno == EINTR) continue;
            return {0, wsaCodeOfErrno(errno)};
        }
        if (ready == 0) return {n, 0};
        int32_t count = 0;
        for (size_t i = 0; i < fds.size(); ++i) count += isReadable(i) ? 1 : 0;
        return {count, 0};
    }
}

bool ReadWaitSet::isReadable(size_t index) const {
    if (index >= entries_->fds.size()) raisePlatform(errSubscript);
    if (index < entries_->readyNow.size() && entries_->readyNow[index]) return true;
    return (entries_->fds[index].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace zembra::platform
