/*
 * Wraps an epoll instance that reports which registered sockets are ready. The interest given to
 * watch becomes epoll events, and wait translates the reported events back into readable and
 * writable flags beside the caller's token. Both event buffers are members reused by each wait, so
 * a result must be consumed before the next one.
 */
#include "orb/platform/WaitSet.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "orb/platform/Deadline.h"

namespace zembra::platform {
namespace {

constexpr size_t kEventsPerWait = 256;

uint32_t systemEvents(uint32_t interest) {
    // Hang-up and error events are not requested, because epoll reports them regardless.
    return ((interest & WaitSet::kReadable) ? EPOLLIN | EPOLLRDHUP : 0u) | ((interest & WaitSet::kWritable) ? EPOLLOUT : 0u);
}

}  // namespace

// A failed creation leaves fd_ at -1 without throwing; watch, unwatch and wait then return the
// code for EBADF.
WaitSet::WaitSet() : fd_(::epoll_create1(EPOLL_CLOEXEC)), events_(kEventsPerWait * sizeof(epoll_event)) {
    ready_.reserve(kEventsPerWait);
}

WaitSet::~WaitSet() {
    if (fd_ >= 0) ::close(fd_);
}

int32_t WaitSet::watch(int32_t fd, uint32_t interest, uint64_t token, bool registered) {
    if (fd_ < 0) return wsaCodeOfErrno(EBADF);
    epoll_event ev{};
    ev.events = systemEvents(interest);
    ev.data.u64 = token;
    if (::epoll_ctl(fd_, registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &ev) == 0) return 0;
    // The registration's own state differs from what the caller thought: the other way round.
    if ((registered && errno == ENOENT) || (!registered && errno == EEXIST))
        if (::epoll_ctl(fd_, registered ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &ev) == 0) return 0;
    return wsaCodeOfErrno(errno);
}

int32_t WaitSet::unwatch(int32_t fd) {
    if (fd_ < 0) return wsaCodeOfErrno(EBADF);
    if (::epoll_ctl(fd_, EPOLL_CTL_DEL, fd, nullptr) == 0 || errno == ENOENT || errno == EBADF) return 0;
    return wsaCodeOfErrno(errno);
}

SockResult<std::span<const WaitSet::Ready>> WaitSet::wait(int32_t timeoutMs) {
    ready_.clear();
    if (fd_ < 0) return {{}, wsaCodeOfErrno(EBADF)};
    auto* events = reinterpret_cast<epoll_event*>(events_.data());
    // The clock is read only for a wait that a signal broke.
    std::optional<Deadline> deadline;
    for (int32_t wait = std::max(timeoutMs, 0);; wait = deadline->remainingMs()) {
        // At most 256 events come back at once; being level-triggered, sockets left out stay ready
        // for a later wait. On a time-out n is 0, and the result is an empty span with error 0.
        const int n = ::epoll_wait(fd_, events, static_cast<int>(kEventsPerWait), wait);
        if (n < 0 && errno == EINTR) {
            if (!deadline) deadline.emplace(wait);
            continue;
        }
        if (n < 0) return {{}, wsaCodeOfErrno(errno)};
        for (int i = 0; i < n; ++i) {
            const uint32_t e = events[i].events;
            // Hang-up and error set both flags whatever the interest was: a socket watched only
            // for writing can come back readable.
            ready_.push_back({events[i].data.u64, (e & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0,
                              (e & (EPOLLOUT | EPOLLHUP | EPOLLERR)) != 0});
        }
        return {ready_, 0};
    }
}

}  // namespace zembra::platform
