// The event loop: one pass waits on the listen socket and every connection, reads and dispatches
// one message from each readable connection, accepts one connection, tests idle connections on
// every eleventh pass and, while the ORB shuts down, drains the connections and completes the
// shutdown. Passes nest: a servant waiting for a reply runs them, and the generation counter
// stops an outer pass whose table a nested one may have changed.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/core/cOrbSkeleton.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/LogLevels.h"
#include "orb/foundation/ScopeGuard.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/HostHooks.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/TickClock.h"
#include "orb/transport/cOrbSocket.h"

namespace zembra {
namespace {

constexpr int32_t kRunPassMs = 10;
constexpr int16_t kLastIdleCount = 10;  // the counter runs 0 to 10: every eleventh pass tests
constexpr int32_t kDrainIdleMs = 1000;
constexpr int32_t kDrainReuseMs = 15000;
constexpr int32_t kAcceptsPerPass = 16;
// After a failed accept the listen socket rests this long, and a failure is logged once a second
// at most: with the descriptors exhausted it stays readable, and would make the loop spin.
constexpr int64_t kAcceptPauseMs = 100;
constexpr int64_t kAcceptLogMs = 1000;

void refuseWhenDown(OrbState state) {
    if (state == OrbState::ORB_STATE_DESTROYED) mZembra::raiseSys(SysEx::OBJECT_NOT_EXIST, 1, CompletedNO);
    if (state == OrbState::ORB_STATE_SHUT_DOWN) mZembra::raiseSys(SysEx::BAD_INV_ORDER, 4, CompletedNO);
}

bool acceptPaused(OAEntry& oa) {
    if (!oa.acceptPausedAt) return false;
    if (mZembra::tickCountDiff(platform::tickCount(), *oa.acceptPausedAt) <= kAcceptPauseMs) return true;
    oa.acceptPausedAt.reset();
    return false;
}

}  // namespace


// What one pass found ready. The wait set keeps every socket registered between passes, with
// what it is watched for; the wait tells the ready ones, each slot's under a token of its slot and
// incarnation, so that a socket put into a slot after the wait is not taken for the one that was
// ready. Each ready slot keeps the pass's generation with its readiness. A socket that holds
// octets read ahead is readable without the system's word, so the wait does not wait while one
// does; whether it still holds them is asked when the pass reaches its slot, as a nested read may
// have taken them meanwhile.
struct cOrbImpl::PassSockets {
    PassSockets(std::vector<int32_t>& visitList, std::vector<bool>& listenReadiness)
        : visit(visitList), listenReady(listenReadiness) {
        visit.clear();
        listenReady.clear();
    }
    uint32_t generation = 0;
    int32_t bound = 0;  // the slots of the table at the pass's start
    // An idle-check pass walks every slot; the others only those that are ready or noted.
    bool fullWalk = true;
    bool idleRebuild = false;  // the idle deadlines were dropped: the walk sets them anew
    // The pass's lists, kept by the ORB for the passes of its depth, so that a pass allocates
    // nothing once they have grown.
    std::vector<int32_t>& visit;
    std::vector<bool>& listenReady;
    bool readAhead = false;

    bool listenReadable(int32_t i) const { return listenReady[static_cast<size_t>(i)]; }
    bool ready(const ConnEntry& e, uint32_t bit) const {
        return e.lReadyPass == generation && e.lReadyIncarnation == e.incarnation && (e.lReadyBits & bit) != 0;
    }
    bool connReadable(int32_t, const ConnEntry& e) const {
        return e.lWatchBits & platform::WaitSet::kReadable &&
               (e.oSocket->readAheadLen() > 0 || ready(e, platform::WaitSet::kReadable));
    }
    bool connWritable(int32_t, const ConnEntry& e) const { return ready(e, platform::WaitSet::kWritable); }
};

namespace {

constexpr uint64_t kListenToken = uint64_t{1} << 63;

uint64_t slotToken(int32_t slot, uint32_t incarnation) {
    return uint64_t{incarnation} << 32 | static_cast<uint32_t>(slot);
}

}  // namespace

void cOrbImpl::watchSlot(ConnEntry& e, int32_t slot, uint32_t interest) {
    const int32_t fd = e.oSocket ? e.oSocket->socketFd() : -1;
    if (fd < 0 || interest == 0) {
        unwatchSlot(e);
        return;
    }
    if (fd == e.lWatchFd && interest == e.lWatchBits && e.lWatchIncarnation == e.incarnation) return;
    const bool registered = fd == e.lWatchFd;
    if (waitSet().watch(fd, interest, slotToken(slot, e.incarnation), registered) != 0) return;
    e.lWatchFd = fd;
    e.lWatchBits = interest;
    e.lWatchIncarnation = e.incarnation;
}

void cOrbImpl::unwatchSlot(ConnEntry& e) {
    // Only a socket still open under that descriptor is taken out: a closed one has left the set
    // by itself, and its number may be another socket's by now.
    if (e.lWatchFd >= 0 && e.oSocket && e.oSocket->isOpen() && e.oSocket->socketFd() == e.lWatchFd)
        waitSet().unwatch(e.lWatchFd);
    e.lWatchFd = -1;
    e.lWatchBits = 0;
}

cOrbImpl::PassScratch& cOrbImpl::passScratch() {
    // One a depth: a nested pass keeps its own, and the outer one's stay where they are.
    while (aPassScratch_.size() < static_cast<size_t>(lWorkDepth_)) aPassScratch_.emplace_back();
    return aPassScratch_[static_cast<size_t>(lWorkDepth_ - 1)];
}

platform::WaitSet& cOrbImpl::waitSet() {
    if (!waitSet_) waitSet_ = std::make_unique<platform::WaitSet>();
    return *waitSet_;
}

void cOrbImpl::run() {
    labeled("Orb.run", [&] {
        while (iState_ != OrbState::ORB_STATE_SHUT_DOWN) {
            performWork(kRunPassMs);
            platform::pumpMessages();
        }
    });
}

bool cOrbImpl::workPending() {
    return labeled("Orb.workPending", [&] {
        refuseWhenDown(iState_);
        return true;
    });
}

void cOrbImpl::performWork(int32_t lWaitTime) {
    // Counts the passes now running, also through a failure.
    const auto depth = countedScope(lWorkDepth_);
    labeled("Orb.performWork", [&] {
        refuseWhenDown(iState_);
        if (iState_ == OrbState::ORB_STATE_INITIALIZED) {
            const OAEntry& oa = aOA_.at(0);
            platform::deref(oa.oSocket).startListen();
            if (iLogLevel_ >= kLogInfo) logMsg("I ORB is listening on port " + oa.sPort + " at " + oa.sHost);
            iState_ = OrbState::ORB_STATE_RUNNING;
        } else if (iState_ == OrbState::ORB_STATE_SHUTTING_DOWN) {
            lConnIdleTimeout_ = kDrainIdleMs;
            lRelativeConnReuseTimeout_ = kDrainReuseMs;
        }
        // Unsigned: it wraps, and only equality counts.
        const uint32_t generation = ++lConnTblGen_;

        PassScratch& scratch = passScratch();
        PassSockets ps(scratch.visit, scratch.listenReady);
        ps.generation = generation;
        // Changed limits make every deadline new: a walk of the table sets them.
        ps.fullWalk = iState_ != OrbState::ORB_STATE_RUNNING || lOACnt_ == 0 || idleLimitsChanged();
        if (idleLimitsChanged()) {
            ps.idleRebuild = true;
            idleDue_ = {};
            aIdleLimits_[0] = lConnIdleTimeout_;
            aIdleLimits_[1] = lRelativeConnReuseTimeout_;
            aIdleLimits_[2] = lRelativeRoundtripTimeout_;
        }
        bool anySocket = false;
        aListenWatchFd_.resize(static_cast<size_t>(lOACnt_), -1);
        for (int32_t i = 0; i < lOACnt_; ++i) {
            OAEntry& oa = aOA_[static_cast<size_t>(i)];
            const auto& s = oa.oSocket;
            int32_t& watched = aListenWatchFd_[static_cast<size_t>(i)];
            if (s) anySocket = true;
            if (!s || s->socketFd() < 0) ps.fullWalk = true;
            // A resting listen socket is not waited on.
            const int32_t fd = s && !acceptPaused(oa) ? s->socketFd() : -1;
            if (fd == watched) continue;
            // One closed has left the set by itself, and its number may be another socket's.
            if (watched >= 0 && s && s->isOpen() && s->socketFd() == watched) waitSet().unwatch(watched);
            watched = fd >= 0 && waitSet().watch(fd, platform::WaitSet::kReadable,
                                                 kListenToken | static_cast<uint32_t>(i), false) == 0
                          ? fd
                          : -1;
        }
        ps.bound = lConnCnt_;
        // The slots noted for this pass; the next pass's list takes over the room.
        std::vector<int32_t>& noted = scratch.noted;
        noted.clear();
        noted.swap(aNoted_);
        for (const int32_t slot : noted)
            if (slot < lConnCnt_) conn(slot).bNoted = false;
        if (ps.fullWalk) {
            for (int32_t slot = 0; slot < ps.bound; ++slot) prepareSlot(ps, slot, anySocket);
        } else {
            for (const int32_t slot : noted)
                if (slot < ps.bound) prepareSlot(ps, slot, anySocket);
            for (const int32_t slot : noted) visitSlot(ps, slot);
        }
        if (!anySocket) {
            if (iState_ != OrbState::ORB_STATE_SHUTTING_DOWN) mZembra::raiseSys(SysEx::BAD_INV_ORDER, 4, CompletedNO);
            completeShutdown();
            return;
        }

        const auto waited = waitSet().wait(ps.readAhead ? 0 : lWaitTime);
        if (!waited.ok())
            mZembra::raiseSys(SysEx::INTERNAL, 1, CompletedMAYBE, "select() failed, " + std::to_string(waited.error));
        ps.listenReady.assign(static_cast<size_t>(lOACnt_), false);
        for (const platform::WaitSet::Ready& r : waited.value) {
            if (r.token & kListenToken) {
                const auto i = static_cast<size_t>(r.token & 0xFFFFFFFFu);
                if (i < ps.listenReady.size()) ps.listenReady[i] = r.readable;
                continue;
            }
            const auto slot = static_cast<int32_t>(r.token & 0xFFFFFFFFu);
            if (slot >= lConnCnt_) continue;
            ConnEntry& e = conn(slot);
            e.lReadyPass = generation;
            e.lReadyIncarnation = static_cast<uint32_t>(r.token >> 32);
            e.lReadyBits = (r.readable ? platform::WaitSet::kReadable : 0u) | (r.writable ? platform::WaitSet::kWritable : 0u);
            if (!ps.fullWalk) visitSlot(ps, slot);
        }
        const uint32_t now = platform::tickCount();
        advanceTick(now);

        int32_t busy = 0;
        if (!passConnections(ps, generation, now, busy)) return;
        if (!ps.fullWalk && iIdleCheckCnt_ == 0 && !passIdleDue(generation, now)) return;
        if (!passListenPoints(ps, generation, now, busy)) return;
        iIdleCheckCnt_ = iIdleCheckCnt_ >= kLastIdleCount ? int16_t{0} : static_cast<int16_t>(iIdleCheckCnt_ + 1);
        if (busy == 0 && iState_ == OrbState::ORB_STATE_SHUTTING_DOWN) completeShutdown();
    });
}

void cOrbImpl::prepareSlot(PassSockets& ps, int32_t slot, bool& anySocket) {
    ConnEntry& e = conn(slot);
    if (!e.oSocket) return;
    // A socket that a failed send closed has no descriptor to wait on, and its requests no reply
    // to wait for.
    if (!e.oSocket->isOpen()) {
        ConnClose(slot, ResultType::kConnLost);
        return;
    }
    anySocket = true;
    if (e.lIdleIncarnation != e.incarnation || ps.idleRebuild) queueIdleTest(slot, e, 0);
    // Waiting requests are served without the system's word; while too many wait, or too much
    // waits to be sent, the connection is not read (only sent to).
    if (servesDeferred(e)) ps.readAhead = true;
    watchSlot(e, slot, wantedInterest(e));
    if ((e.lWatchBits & platform::WaitSet::kReadable) && e.oSocket->readAheadLen() > 0) ps.readAhead = true;
}

void cOrbImpl::visitSlot(PassSockets& ps, int32_t slot) {
    if (slot >= ps.bound) return;
    ConnEntry& e = conn(slot);
    if (e.lVisitPass == ps.generation) return;
    e.lVisitPass = ps.generation;
    ps.visit.push_back(slot);
}

uint32_t cOrbImpl::wantedInterest(const ConnEntry& e) {
    // What waits to go out on an outgoing connection is its own requests, whose replies it reads.
    const bool reading =
        e.lDeferredCnt < kMaxDeferredRequests && (e.lQueuedOctets < kMaxQueuedOctets || e.isOutgoing());
    return (reading ? platform::WaitSet::kReadable : 0u) | (e.hasQueue() ? platform::WaitSet::kWritable : 0u);
}

void cOrbImpl::noteSlot(int32_t slot) {
    ConnEntry& e = conn(slot);
    if (e.bNoted) return;
    e.bNoted = true;
    aNoted_.push_back(slot);
}

void cOrbImpl::noteIfPending(int32_t slot) {
    const ConnEntry& e = conn(slot);
    if (!e.oSocket) return;
    if (!e.oSocket->isOpen() || e.oDeferred || e.hasQueue() || e.oPending || e.oSocket->readAheadLen() > 0 ||
        e.lIdleIncarnation != e.incarnation ||
        wantedInterest(e) != e.lWatchBits || e.lWatchIncarnation != e.incarnation)
        noteSlot(slot);
}

bool cOrbImpl::passConnections(PassSockets& ps, uint32_t generation, uint32_t now, int32_t& busy) {
    const bool idleCheck = iIdleCheckCnt_ == 0;
    // Between idle tests every connection counts as busy: a drain completes on an idle test only.
    if (!ps.fullWalk) ++busy;
    // Connections in the middle of a message go last: a small request ready in the same pass does
    // not wait for their slices.
    if (!ps.fullWalk)
        std::stable_partition(ps.visit.begin(), ps.visit.end(), [this](int32_t slot) {
            const ConnEntry& e = conn(slot);
            return !e.oPending && !e.hasQueue();
        });
    const size_t count = ps.fullWalk ? static_cast<size_t>(ps.bound) : ps.visit.size();
    for (size_t at = 0; at < count; ++at) {
        const int32_t slot = ps.fullWalk ? static_cast<int32_t>(at) : ps.visit[at];
        if (lConnTblGen_ != generation) return false;
        // Whatever the slot's handling leaves to do without the system's word is the next pass's.
        const ScopeGuard note([this, slot]() noexcept {
            try {
                noteIfPending(slot);
            } catch (...) {
                // Only a slot out of range, which there is nothing to note of.
            }
        });
        ConnEntry& e = conn(slot);
        if (!e.oSocket) continue;
        if (e.hasQueue() && !passSendQueue(ps, slot, now)) continue;
        if (servesDeferred(e)) {
            // The oldest waiting request first; the connection is read on a later pass.
            const uint32_t incarnation = e.incarnation;
            if (!logAndGoOnQuietly(sLogFile_, "Orb.performWork", [&] { connServeDeferred(slot); }) &&
                e.incarnation == incarnation && e.oSocket)
                ConnSendCloseAndClose(slot, ResultType::kConnLost);
            ++busy;
            continue;
        }
        const bool readable = ps.connReadable(slot, e);
        // A message that stopped arriving part way is looked at by the idle test: its receive
        // fails once the message is overdue, and the connection is closed as after any failure.
        const bool partial = !readable && idleCheck && e.oPending;
        logAndGoOnQuietly(sLogFile_, "Orb.performWork", [&] {
            if (readable || partial) {
                if (readable) e.lLastTick = now;
                const uint32_t incarnation = e.incarnation;
                if (!logAndGoOnQuietly(sLogFile_, "Orb.performWork", [&] { ConnRecvMsg(slot); })) {
                    // Only the connection that failed: a nested pass may have given the slot to
                    // another one.
                    if (e.incarnation == incarnation) ConnSendCloseAndClose(slot, ResultType::kConnLost);
                } else if (e.oSocket) {
                    ++busy;
                }
            } else if (!idleCheck) {
                ++busy;
            } else if (iState_ == OrbState::ORB_STATE_SHUTTING_DOWN && !e.oReqList && e.lExecuting == 0 &&
                       !e.oDeferred && !e.hasQueue()) {
                ConnSendCloseAndClose(slot, ResultType::kReplyTimeout);
            } else if (ConnIsOpen(slot, now)) {
                ++busy;
            }
        });
    }
    return true;
}

void cOrbImpl::advanceTick(uint32_t now) {
    lTick64_ += static_cast<int32_t>(now - lTick32_);
    lTick32_ = now;
}

bool cOrbImpl::idleLimitsChanged() const {
    return aIdleLimits_[0] != lConnIdleTimeout_ || aIdleLimits_[1] != lRelativeConnReuseTimeout_ ||
           aIdleLimits_[2] != lRelativeRoundtripTimeout_;
}

void cOrbImpl::queueIdleTest(int32_t slot, const ConnEntry& e, int64_t notBefore) {
    // The limit ConnIsOpen applies; a request that comes later with a shorter one is timed by
    // its own reply wait.
    int32_t limit = lConnIdleTimeout_;
    if (e.oReqList) limit = e.oReqList->isOutgoing() ? lRelativeRoundtripTimeout_ : lConnIdleTimeout_;
    else if (e.oSocket && e.oSocket->isOutgoing()) limit = lRelativeConnReuseTimeout_;
    const int64_t due = std::max(tick64(e.lLastTick) + std::max(limit, 0) + 1, notBefore);
    idleDue_.push({due, slot, e.incarnation});
    conn(slot).lIdleIncarnation = e.incarnation;
}

bool cOrbImpl::passIdleDue(uint32_t generation, uint32_t now) {
    const int32_t shortest = std::max(1, std::min({lConnIdleTimeout_, lRelativeConnReuseTimeout_,
                                                   lRelativeRoundtripTimeout_}));
    while (!idleDue_.empty() && idleDue_.top().due <= lTick64_) {
        if (lConnTblGen_ != generation) return false;
        const IdleDue d = idleDue_.top();
        idleDue_.pop();
        if (d.slot >= lConnCnt_) continue;
        ConnEntry& e = conn(d.slot);
        if (e.incarnation != d.incarnation || !e.oSocket) continue;
        logAndGoOnQuietly(sLogFile_, "Orb.performWork", [&] {
            // Still open: in use meanwhile, or kept by what it serves.
            if (ConnIsOpen(d.slot, now)) queueIdleTest(d.slot, e, lTick64_ + shortest);
        });
    }
    return true;
}

bool cOrbImpl::passSendQueue(PassSockets& ps, int32_t slot, uint32_t now) {
    ConnEntry& e = conn(slot);
    const uint32_t incarnation = e.incarnation;
    if (ps.connWritable(slot, e) &&
        !logAndGoOnQuietly(sLogFile_, "Orb.performWork", [&] { connFlush(slot, now); })) {
        if (e.incarnation == incarnation && e.oSocket) ConnClose(slot, ResultType::kConnLost);
        return false;
    }
    if (!connSendOverdue(e, now)) return true;
    // Its peer takes nothing: it alone is given up.
    logAndGoOnQuietly(sLogFile_, "Orb.performWork", [&] {
        if (iLogLevel_ >= kLogWarn)
            logMsg("W " + connTag(slot) + " Nothing sent for " + std::to_string(e.oSocket->SendDeadline()) +
                   " ms, connection closed");
    });
    ConnClose(slot, ResultType::kConnLost);
    return false;
}

bool cOrbImpl::passListenPoints(PassSockets& ps, uint32_t generation, uint32_t now, int32_t& busy) {
    for (int32_t i = 0; i < static_cast<int32_t>(ps.listenReady.size()); ++i) {
        if (lConnTblGen_ != generation) return false;
        OAEntry& oa = aOA_[static_cast<size_t>(i)];
        if (!oa.oSocket) continue;
        ++busy;
        if (!ps.listenReadable(i)) continue;
        // A burst of new clients is taken in a few passes, before their connects time out in the
        // listen queue; a connection whose accept fails is not asked for again in this pass.
        const std::shared_ptr<cOrbSocket> listener = oa.oSocket;
        for (int32_t n = 1; connAccept(oa, now) && n < kAcceptsPerPass; ++n) {
            bool more = false;
            logAndGoOnQuietly(sLogFile_, "Orb.performWork",
                              [&] { more = listener->isOpen() && listener->recvWait(0); });
            if (!more) break;
        }
    }
    return true;
}

bool cOrbImpl::connAccept(OAEntry& oa, uint32_t now) {
    const std::shared_ptr<cOrbSocket> listener = oa.oSocket;
    bool taken = false;
    // Whatever fails here is written to the log (nor can the log end the loop): no peer can end it.
    const std::optional<platform::ErrorRecord> failure = failureOf([&] {
        int32_t slot = 0;
        while (slot < lConnCnt_ && !conn(slot).isFree()) ++slot;
        if (slot == lConnCnt_ && lConnCnt_ >= MaxConnections()) {
            // Full: the connection idle longest goes, as the idle test would close it.
            if (const int32_t idlest = connIdlest(now); idlest >= 0) {
                logAndGoOnQuietly(sLogFile_, "Orb.performWork", [&] {
                    if (iLogLevel_ >= kLogInfo)
                        logMsg("I " + connTag(idlest) + " Closed to make room for a new connection");
                });
                ConnSendCloseAndClose(idlest, ResultType::kReplyTimeout);
                if (conn(idlest).isFree()) slot = idlest;
            }
        }
        if (slot == lConnCnt_ && !logAndGoOnQuietly(sLogFile_, "Orb.performWork", [&] { ConnIncCnt(); })) {
            // The table is full. Left waiting, the peer would keep the listen socket readable.
            cOrbSocket refused;
            refused.initAccept(listener);
            refused.termAccept();
            return;
        }
        auto socket = std::make_shared<cOrbSocket>();
        socket->initAccept(listener);
        conn(slot).accepted(socket, now);
        noteSlot(slot);
        taken = true;
        logAndGoOnQuietly(sLogFile_, "Orb.performWork", [&] {
            if (iLogLevel_ >= kLogInfo)
                logMsg("I " + connTag(slot) + " Accept new ORB connection from " + socket->socketHost() + ":" +
                       socket->socketPort());
        });
    });
    if (!failure) return taken;
    oa.acceptPausedAt = now;
    if (oa.acceptLoggedAt && mZembra::tickCountDiff(now, *oa.acceptLoggedAt) <= kAcceptLogMs) {
        platform::clearCurrentError();
        return false;
    }
    oa.acceptLoggedAt = now;
    logAndGoOnQuietly(sLogFile_, "Orb.performWork", [&] { platform::raise(*failure); });
    return false;
}

int32_t cOrbImpl::connIdlest(uint32_t now) {
    int32_t idlest = -1;
    int64_t longest = -1;
    for (int32_t slot = 0; slot < lConnCnt_; ++slot) {
        const ConnEntry& e = conn(slot);
        if (!e.oSocket || e.bSameProcess || e.oReqList || e.lExecuting > 0 || e.oDeferred || e.oPending ||
            e.hasQueue())
            continue;
        // An outgoing entry that references still claim stays reserved when closed.
        if (e.isOutgoing() && e.lRefCnt > 0) continue;
        const int64_t idle = mZembra::tickCountDiff(now, e.lLastTick);
        if (idle > longest) {
            longest = idle;
            idlest = slot;
        }
    }
    return idlest;
}

void cOrbImpl::completeShutdown() {
    if (!colSkeletons_) colSkeletons_ = std::make_unique<platform::Collection<std::shared_ptr<cOrbSkeleton>>>();
    // Over a copy: releasing a reference runs code that may reach the adapter.
    std::vector<std::shared_ptr<cOrbSkeleton>> servants;
    for (const auto& item : *colSkeletons_) servants.push_back(item.value);
    for (const auto& servant : servants) {
        if (const std::shared_ptr<cOrbObjRef> ref = servant->ObjRef()) ref->releaseMe();
        servant->ObjRef(nullptr);
    }
    colSkeletons_->Clear();
    typeSystem_->typeCodes().shutdown();
    // The shutdown is complete whether or not the log takes its line.
    logAndGoOnQuietly(sLogFile_, "Orb.performWork", [&] { logMsg("ORB shutdown completed"); });
    iState_ = OrbState::ORB_STATE_SHUT_DOWN;
}

}  // namespace zembra
