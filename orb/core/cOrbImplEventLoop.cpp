// The event loop: one pass waits on the listen socket and every connection, reads and dispatches
// one message from each readable connection, accepts one connection, tests idle connections on
// every eleventh pass and, while the ORB shuts down, drains the connections and completes the
// shutdown. Passes nest: a servant waiting for a reply runs them, and the generation counter
// stops an outer pass whose table a nested one may have changed.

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
#include "orb/platform/ReadWaitSet.h"
#include "orb/platform/TickClock.h"
#include "orb/transport/cOrbSocket.h"

namespace zembra {
namespace {

constexpr int32_t kRunPassMs = 10;
constexpr int16_t kLastIdleCount = 10;  // the counter runs 0 to 10: every eleventh pass tests
constexpr int32_t kDrainIdleMs = 1000;
constexpr int32_t kDrainReuseMs = 15000;
constexpr int32_t kNotWaited = -1;
// After a failed accept the listen socket rests this long, and a failure is logged once a second
// at most: with the descriptors exhausted it stays readable, and would make the loop spin.
constexpr int64_t kAcceptPauseMs = 100;
constexpr int64_t kAcceptLogMs = 1000;

void refuseWhenDown(OrbState state) {
    if (state == OrbState::ORB_STATE_DESTROYED) mZembra::raiseSys(SysEx::OBJECT_NOT_EXIST, 1, CompletedNO);
    if (state == OrbState::ORB_STATE_SHUT_DOWN) mZembra::raiseSys(SysEx::BAD_INV_ORDER, 4, CompletedNO);
}

bool acceptPaused(OAEntry& oa, uint32_t now) {
    if (oa.acceptPausedAt && mZembra::tickCountDiff(now, *oa.acceptPausedAt) <= kAcceptPauseMs) return true;
    oa.acceptPausedAt.reset();
    return false;
}

}  // namespace

// What one pass waits on: each listen point's and each slot's index in the wait set (or none),
// and the incarnation each slot had then, so that a socket put into a slot after the wait is not
// taken for the one that was readable. A socket that holds octets read ahead is readable without
// the system's word, so the wait does not wait while one does; whether it still holds them is
// asked when the pass reaches its slot, as a nested read may have taken them meanwhile.
struct cOrbImpl::PassSockets {
    platform::ReadWaitSet set;
    std::vector<int32_t> listenAt;
    std::vector<int32_t> connAt;
    std::vector<uint32_t> incarnation;
    bool readAhead = false;

    bool listenReadable(int32_t i) const {
        return listenAt[static_cast<size_t>(i)] != kNotWaited &&
               set.isReadable(static_cast<size_t>(listenAt[static_cast<size_t>(i)]));
    }
    bool connReadable(int32_t slot, const ConnEntry& e) const {
        const auto at = static_cast<size_t>(slot);
        return connAt[at] != kNotWaited && incarnation[at] == e.incarnation &&
               (e.oSocket->readAheadLen() > 0 || set.isReadable(static_cast<size_t>(connAt[at])));
    }
};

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

        PassSockets ps;
        ps.listenAt.assign(static_cast<size_t>(lOACnt_), kNotWaited);
        const uint32_t start = platform::tickCount();
        bool resting = false;
        for (int32_t i = 0; i < lOACnt_; ++i) {
            OAEntry& oa = aOA_[static_cast<size_t>(i)];
            if (!oa.oSocket) continue;
            if (acceptPaused(oa, start)) resting = true;
            else ps.listenAt[static_cast<size_t>(i)] = static_cast<int32_t>(ps.set.add(oa.oSocket->socketFd()));
        }
        const int32_t bound = lConnCnt_;
        ps.connAt.assign(static_cast<size_t>(bound), kNotWaited);
        ps.incarnation.assign(static_cast<size_t>(bound), 0);
        for (int32_t slot = 0; slot < bound; ++slot) {
            ConnEntry& e = conn(slot);
            if (!e.oSocket) continue;
            // A socket that a failed send closed has no descriptor to wait on, and its requests
            // no reply to wait for.
            if (!e.oSocket->isOpen()) {
                ConnClose(slot, ResultType::kConnLost);
                continue;
            }
            ps.connAt[static_cast<size_t>(slot)] = static_cast<int32_t>(ps.set.add(e.oSocket->socketFd()));
            if (e.oSocket->readAheadLen() > 0) ps.readAhead = true;
            ps.incarnation[static_cast<size_t>(slot)] = e.incarnation;
        }
        if (ps.set.size() == 0 && !resting) {
            if (iState_ != OrbState::ORB_STATE_SHUTTING_DOWN) mZembra::raiseSys(SysEx::BAD_INV_ORDER, 4, CompletedNO);
            completeShutdown();
            return;
        }

        const platform::SockResult<int32_t> waited = ps.set.wait(ps.readAhead ? 0 : lWaitTime);
        if (!waited.ok())
            mZembra::raiseSys(SysEx::INTERNAL, 1, CompletedMAYBE, "select() failed, " + std::to_string(waited.error));
        const uint32_t now = platform::tickCount();

        int32_t busy = 0;
        if (!passConnections(ps, generation, now, busy) || !passListenPoints(ps, generation, now, busy)) return;
        iIdleCheckCnt_ = iIdleCheckCnt_ >= kLastIdleCount ? int16_t{0} : static_cast<int16_t>(iIdleCheckCnt_ + 1);
        if (busy == 0 && iState_ == OrbState::ORB_STATE_SHUTTING_DOWN) completeShutdown();
    });
}

bool cOrbImpl::passConnections(PassSockets& ps, uint32_t generation, uint32_t now, int32_t& busy) {
    const bool idleCheck = iIdleCheckCnt_ == 0;
    for (int32_t slot = 0; slot < static_cast<int32_t>(ps.connAt.size()); ++slot) {
        if (lConnTblGen_ != generation) return false;
        ConnEntry& e = conn(slot);
        if (!e.oSocket) continue;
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
            } else if (iState_ == OrbState::ORB_STATE_SHUTTING_DOWN && !e.oReqList && e.lExecuting == 0) {
                ConnSendCloseAndClose(slot, ResultType::kReplyTimeout);
            } else if (ConnIsOpen(slot, now)) {
                ++busy;
            }
        });
    }
    return true;
}

bool cOrbImpl::passListenPoints(PassSockets& ps, uint32_t generation, uint32_t now, int32_t& busy) {
    for (int32_t i = 0; i < static_cast<int32_t>(ps.listenAt.size()); ++i) {
        if (lConnTblGen_ != generation) return false;
        OAEntry& oa = aOA_[static_cast<size_t>(i)];
        if (!oa.oSocket) continue;
        ++busy;
        if (ps.listenReadable(i)) connAccept(oa, now);
    }
    return true;
}

void cOrbImpl::connAccept(OAEntry& oa, uint32_t now) {
    const std::shared_ptr<cOrbSocket> listener = oa.oSocket;
    // Whatever fails here is written to the log (nor can the log end the loop): no peer can end it.
    const std::optional<platform::ErrorRecord> failure = failureOf([&] {
        int32_t slot = 0;
        while (slot < lConnCnt_ && !conn(slot).isFree()) ++slot;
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
        logAndGoOnQuietly(sLogFile_, "Orb.performWork", [&] {
            if (iLogLevel_ >= kLogInfo)
                logMsg("I " + connTag(slot) + " Accept new ORB connection from " + socket->socketHost() + ":" +
                       socket->socketPort());
        });
    });
    if (!failure) return;
    oa.acceptPausedAt = now;
    if (oa.acceptLoggedAt && mZembra::tickCountDiff(now, *oa.acceptLoggedAt) <= kAcceptLogMs) {
        platform::clearCurrentError();
        return;
    }
    oa.acceptLoggedAt = now;
    logAndGoOnQuietly(sLogFile_, "Orb.performWork", [&] { platform::raise(*failure); });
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
