#pragma once
// The ORB: one per process, made and initialised by the front object. It holds the settings, the
// listen point, the connection table, the servants of its object adapter, the TypeCode cache, the
// value factories and the initial references, and it drives the event loop. Streams, references
// and requests are bound to it.
//
// Sources by concern: cOrbImpl.cpp (life cycle, settings, log), cOrbImplConnections.cpp
// (connection table), cOrbImplDispatch.cpp (message dispatch, reply wait),
// cOrbImplEventLoop.cpp (performWork, run), cOrbImplAdapter.cpp (object adapter),
// cOrbImplUrls.cpp (object URLs), cOrbImplInitRefs.cpp (initial references),
// cOrbImplStreamObjects.cpp (references in streams), cOrbImplTypeCodes.cpp (the TypeCode
// factory); the value-factory registry forwards to the type system.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orb/core/ConnEntry.h"
#include "orb/platform/AutomationObject.h"
#include "orb/platform/Collection.h"
#include "orb/platform/Variant.h"
#include "orb/platform/WaitSet.h"
#include "orb/transport/StreamOrb.h"
#include "orb/types/TypeSystem.h"

namespace zembra {

class cOrbStream;
class cOrbSocket;
class cOrbObject;
class cOrbObjRef;
class cOrbRequest;
class cOrbSkeleton;
class cOrbException;
class cOrbTypeCode;
class cOrbValueFactory;
class c_StringSeq;
class cCBStructMemberSeq;
class cCBUnionMemberSeq;
class cCBValueMemberSeq;

enum class OrbState : int16_t {
    ORB_STATE_DESTROYED = 0,     // new, failed init, or destroyed
    ORB_STATE_INITIALIZED = 1,   // listen socket bound, not yet listening
    ORB_STATE_RUNNING = 2,       // listening and serving
    ORB_STATE_SHUTTING_DOWN = 3, // listen sockets closed, connections draining
    ORB_STATE_SHUT_DOWN = 4,
};

// One listen point.
struct OAEntry {
    std::string sHost;  // dotted address the ORB's own references carry
    std::string sPort;  // decimal
    std::shared_ptr<cOrbSocket> oSocket;
    int16_t iGIOPVersion = 0;  // IIOP version of the references connect makes
    // After a failed accept (the descriptors may be exhausted): when the accepts began to pause,
    // and when a failure was last logged.
    std::optional<uint32_t> acceptPausedAt;
    std::optional<uint32_t> acceptLoggedAt;
};

class cOrbImpl : public platform::AutomationObject, public StreamOrb {
public:
    std::string_view className() const override { return "cOrbImpl"; }

    // --- Members in type-library order ---

    int32_t getNextReqId();
    std::shared_ptr<cOrbObject> stringToObject(const std::string& sURL);
    std::string objectToString(const std::shared_ptr<cOrbObject>& Obj);
    int32_t ConnOCIdAlloc(const std::string& sHostPort);
    void ConnOCIdFree(int32_t ConnId, bool MarkOnly);
    std::shared_ptr<cOrbSocket> ConnGet(bool& SameProcess, int32_t ConnId, bool& AutoOpen);
    void ConnClose(int32_t ConnId, int16_t ReqCancelType);
    platform::Variant ConnReqWait(int32_t lOCId, const std::shared_ptr<cOrbRequest>& oReqOut);
    std::string localHost() const;
    void init(const std::string& ORBId, const std::string& OAHost, const std::string& OAPort, int16_t OAVersion,
              const std::string& ORBDefaultInitRef, const std::string& ORBInitRef, const std::string& LogFile,
              int16_t LogLevel, bool VisiWorkaround);
    std::string id() const;
    std::string getLogFile() const override;
    int16_t getLogLevel() const override;
    void logException(const std::shared_ptr<cOrbException>& oEx);
    void logErr(const std::string& SourcePrefix) override;
    void logMsg(const std::string& sMsg) override;
    void registerInitRefStr(const std::string& id, const std::string& ref);
    void registerInitialReference(const std::string& id, const std::shared_ptr<cOrbObject>& Obj);
    std::shared_ptr<c_StringSeq> listInitialServices();
    std::shared_ptr<cOrbObject> resolveInitialReferences(const std::string& id);
    std::shared_ptr<cOrbTypeCode> createPrimitiveTc(int32_t kind);
    std::shared_ptr<cOrbTypeCode> createStructTc(const std::string& id, const std::string& name,
                                                 const std::shared_ptr<cCBStructMemberSeq>& members);
    std::shared_ptr<cOrbTypeCode> createUnionTc(const std::string& id, const std::string& name,
                                                const std::shared_ptr<cOrbTypeCode>& discriminator_type,
                                                const std::shared_ptr<cCBUnionMemberSeq>& members);
    std::shared_ptr<cOrbTypeCode> createEnumTc(const std::string& id, const std::string& name,
                                               const std::shared_ptr<c_StringSeq>& members);
    std::shared_ptr<cOrbTypeCode> createAliasTc(const std::string& id, const std::string& name,
                                                const std::shared_ptr<cOrbTypeCode>& original_type);
    std::shared_ptr<cOrbTypeCode> createExceptionTc(const std::string& id, const std::string& name,
                                                    const std::shared_ptr<cCBStructMemberSeq>& members);
    std::shared_ptr<cOrbTypeCode> createInterfaceTc(const std::string& id, const std::string& name);
    std::shared_ptr<cOrbTypeCode> createStringTc(int32_t bound);
    std::shared_ptr<cOrbTypeCode> createWstringTc(int32_t bound);
    std::shared_ptr<cOrbTypeCode> createFixedTc(int16_t digits, int16_t scale_);
    std::shared_ptr<cOrbTypeCode> createSequenceTc(int32_t bound, const std::shared_ptr<cOrbTypeCode>& element_type);
    std::shared_ptr<cOrbTypeCode> createRecursiveSequenceTc(int32_t bound, int32_t offset);
    std::shared_ptr<cOrbTypeCode> createArrayTc(int32_t Length, const std::shared_ptr<cOrbTypeCode>& element_type);
    std::shared_ptr<cOrbTypeCode> createValueTc(const std::string& id, const std::string& name, int16_t type_modifier,
                                                const std::shared_ptr<cOrbTypeCode>& concrete_base,
                                                const std::shared_ptr<cCBValueMemberSeq>& members);
    std::shared_ptr<cOrbTypeCode> createValueBoxTc(const std::string& id, const std::string& name,
                                                   const std::shared_ptr<cOrbTypeCode>& boxed_type);
    std::shared_ptr<cOrbTypeCode> createNativeTc(const std::string& id, const std::string& name);
    std::shared_ptr<cOrbTypeCode> getCachedTc(const std::string& ChId, int32_t kind);
    std::shared_ptr<cOrbTypeCode> getRecursiveTc(const std::string& id, int32_t kind);
    std::shared_ptr<cOrbTypeCode> createRecursiveTc(const std::string& id);
    std::shared_ptr<cOrbTypeCode> createAbstractInterfaceTc(const std::string& id, const std::string& name);
    std::shared_ptr<cOrbTypeCode> createLocalInterfaceTc(const std::string& id, const std::string& name);
    std::shared_ptr<cOrbTypeCode> createComponentTc(const std::string& id, const std::string& name);
    std::shared_ptr<cOrbTypeCode> createHomeTc(const std::string& id, const std::string& name);
    std::shared_ptr<cOrbTypeCode> createEventTc(const std::string& id, const std::string& name, int16_t type_modifier,
                                                const std::shared_ptr<cOrbTypeCode>& concrete_base,
                                                const std::shared_ptr<cCBValueMemberSeq>& members);
    void connect(const std::shared_ptr<cOrbSkeleton>& newImpl, const std::string& sKey = "");
    void disconnect(const std::shared_ptr<cOrbSkeleton>& oldImpl);
    void run();
    bool workPending();
    void performWork(int32_t lWaitTime = 0);
    void shutdown(bool sWait);
    void destroy();
    bool OnewayRebind() const { return bOnewayRebind_; }
    void OnewayRebind(bool value) { bOnewayRebind_ = value; }
    int32_t RelativeRoundtripTimeout() const { return lRelativeRoundtripTimeout_; }
    void RelativeRoundtripTimeout(int32_t value) { lRelativeRoundtripTimeout_ = value; }
    int32_t RelativeConnReuseTimeout() const { return lRelativeConnReuseTimeout_; }
    void RelativeConnReuseTimeout(int32_t value) { lRelativeConnReuseTimeout_ = value; }
    bool VisiWorkaround() const override { return bVisiWorkaround_; }
    // The size of the connection table: 1000 unless set, and never more than the process's
    // descriptor limit leaves room for (beside the descriptors kept for the listen points, the
    // log and the program's own).
    static constexpr int32_t kDefaultMaxConnections = 1000;
    static constexpr int32_t kReservedDescriptors = 64;
    int32_t MaxConnections() const;
    void MaxConnections(int32_t value);
    StreamTypes& streamTypes() override { return *typeSystem_; }
    std::shared_ptr<cOrbValueFactory> registerValueFactory(const std::string& RepositoryId,
                                                           const std::shared_ptr<cOrbValueFactory>& ValueFactory) {
        return typeSystem_->registerValueFactory(RepositoryId, ValueFactory);
    }
    void unregisterValueFactory(const std::string& RepositoryId) { typeSystem_->unregisterValueFactory(RepositoryId); }
    std::shared_ptr<cOrbValueFactory> lookupValueFactory(const std::string& RepositoryId) {
        return typeSystem_->lookupValueFactory(RepositoryId);
    }

    // --- For the library's other classes ---

    // State 0 (never initialised or destroyed) or 4 (shut down).
    bool isDown() const;
    // Reads the target of a Request or LocateRequest; returns its servant, or null.
    std::shared_ptr<cOrbSkeleton> readReqObjKey(cOrbStream& oIn, std::string& sObjKey);
    // Fills oOut, a new stream, with the LocateReply for the LocateRequest in oIn.
    void replyLocateRequest(cOrbStream& oIn, cOrbStream& oOut);
    // Notes the GIOP version of a message sent on the connection, its own until one is received.
    void ConnNoteSent(int32_t ConnId, int16_t GIOPVersion);
    // Sends Request's message (its InArg, as msgType) on the connection's open socket, behind
    // what is queued there, and waits until the socket has taken it whole, running the event
    // loop meanwhile as the reply wait does. Past the round-trip timeout it fails as the reply
    // wait does (the request gets result 1100); a message that did not go out whole closes the
    // connection. It is pending there while it waits: a nested pass may read its reply.
    void ConnSendRequest(int32_t ConnId, uint8_t msgType, const std::shared_ptr<cOrbRequest>& Request);
    // Object references and abstract interfaces in the ORB's streams.
    std::shared_ptr<cOrbObject> readObjectFrom(cOrbStream& oIn) override;
    void writeObjectTo(cOrbStream& oOut, const std::shared_ptr<cOrbObject>& Obj) override;
    std::shared_ptr<cOrbAbstractBase> readAbstractFrom(cOrbStream& oIn,
                                                       const std::shared_ptr<cOrbValueBase>& oValueBase) override;
    void writeAbstractTo(cOrbStream& oOut, const std::shared_ptr<cOrbAbstractBase>& oAbstract) override;
    std::shared_ptr<cCBIDLType> typeDefOf(const std::shared_ptr<cOrbObject>& obj) override;
    std::shared_ptr<cOrbObject> objectOfTypeDef(const std::shared_ptr<cCBIDLType>& stub) override;

    // Passes nest while servants wait for replies. Beyond this depth a connection that already has
    // a request being served gets no further one until the stack unwinds: new requests wait on it,
    // and are then served in order. A connection with nothing being served is still served, so
    // that a call back from the peer being waited for is answered.
    static constexpr int32_t kMaxServingDepth = 32;
    // A connection holding this many waiting requests is not read until they drain.
    static constexpr int32_t kMaxDeferredRequests = 64;
    // What one pass reads and sends at most per connection, so that a large message goes over
    // several passes and the other connections are served between them.
    static constexpr int32_t kSliceOctets = 256 * 1024;
    // A connection whose unsent messages hold this much is not read until they drain; each
    // message counts its octets and kQueuedMessageRoom for its stream.
    static constexpr int64_t kMaxQueuedOctets = 1024 * 1024;
    static constexpr int64_t kQueuedMessageRoom = 1024;

    // --- Read-only views for diagnostics and tests ---

    // performWork calls now running, one inside the other.
    int32_t workDepth() const { return lWorkDepth_; }

    OrbState state() const { return iState_; }
    int32_t connCount() const { return lConnCnt_; }
    const ConnEntry& connEntry(int32_t ConnId) const;
    const OAEntry& listenPoint() const { return aOA_.at(0); }
    // The initial references by id, in registration order.
    const platform::Collection<platform::Variant>& initRefs() const { return colInitRefs_; }
    const TypeCodeCache& typeCodeCache() const { return typeSystem_->typeCodes(); }

private:
    // --- Life cycle ---
    // Registers each blank-separated id=URL item of an ORBInitRef text.
    void registerInitRefList(std::string_view list);
    // Closes and clears the sockets of the first count listen points.
    void releaseListenPoints(int32_t count);

    // --- Connection table ---
    void ConnIncCnt();
    int16_t ConnGIOPVersion(int32_t ConnId);
    bool ConnIsOpen(int32_t ConnId, uint32_t now);
    void ConnSendCloseAndClose(int32_t ConnId, int16_t ReqCancelType);
    void ConnSendMessageError(int32_t ConnId);
    void ConnSendCloseConnection(int32_t ConnId);
    // The slot, or subscript error 9 for an id the table never handed out. Inline: a call takes
    // it a score of times.
    ConnEntry& conn(int32_t ConnId) { return const_cast<ConnEntry&>(std::as_const(*this).connEntry(ConnId)); }
    [[noreturn]] static void raiseNoSlot();
    // Sends a message without body (CloseConnection, MessageError) under the rules for each.
    void connSendEmptyMessage(int32_t ConnId, uint8_t msgType);
    // Sends a message of the server side on the connection's socket and takes the stream: what
    // the socket does not take at once (or all of it, behind earlier messages) is queued, and the
    // stream destroyed once sent. An outgoing connection's socket is waited for, as its requests are.
    void connSend(int32_t ConnId, uint8_t msgType, std::shared_ptr<cOrbStream> msg);
    // Sends at most a slice of the connection's queue, as far as the socket takes it.
    void connFlush(int32_t ConnId, uint32_t now);
    // Whether the queue has made no progress for the socket's send deadline; a request at its
    // head is timed by its own sender instead.
    bool connSendOverdue(const ConnEntry& e, uint32_t now) const;
    // Whether msg waits in the connection's queue.
    static bool connQueued(const ConnEntry& e, const cOrbStream& msg);
    // Destroys the queued messages the queue owns.
    static void dropQueue(ConnEntry& e);
    // Tests reach the table's private procedures and set up entries the event loop would make.
    friend struct CoreTestAccess;

    // --- Dispatch ---
    // With waitMs above 0, a message not yet begun is waited for that long. False when nothing
    // arrived.
    bool ConnRecvMsg(int32_t ConnId, int32_t waitMs = 0);
    // Acts on a whole message by its type; true when a request now owns the stream.
    bool dispatchMessage(int32_t ConnId, int16_t msgType, const std::shared_ptr<cOrbStream>& in);
    // One per message type. The stream goes to a request or stays the caller's, as above.
    bool onRequest(int32_t ConnId, const std::shared_ptr<cOrbStream>& in);
    bool onReply(int32_t ConnId, const std::shared_ptr<cOrbStream>& in);
    void onCancelRequest(int32_t ConnId, cOrbStream& in);
    void onLocateRequest(int32_t ConnId, cOrbStream& in);
    bool onLocateReply(int32_t ConnId, const std::shared_ptr<cOrbStream>& in);
    // A fragment joins its message and is the caller's to destroy once appended.
    void onFragment(int32_t ConnId, const std::shared_ptr<cOrbStream>& in);
    std::shared_ptr<cOrbRequest> ConnReqFind(int32_t ConnId, int32_t ReqId, bool bUnlink);
    // Serves a whole incoming request and sends its reply on the socket the request came from.
    void connServe(int32_t ConnId, const std::shared_ptr<cOrbRequest>& req);
    // Serves a whole incoming request now, or leaves it waiting on its connection when passes
    // nest too deep or older requests of the connection wait.
    void connServeOrDefer(int32_t ConnId, const std::shared_ptr<cOrbRequest>& req);
    // Serves the oldest waiting request of the connection; false when none waits.
    bool connServeDeferred(int32_t ConnId);
    // Whether a pass at this depth serves the connection's waiting requests.
    bool servesDeferred(const ConnEntry& e) const { return e.oDeferred && lWorkDepth_ <= kMaxServingDepth; }
    // Takes req out of the connection's pending list, wherever it stands.
    void connUnlink(int32_t ConnId, const cOrbRequest& req);

    // --- Event loop ---
    struct PassSockets;
    // The lists of one pass, kept between the passes of one depth.
    struct PassScratch {
        std::vector<int32_t> noted;
        std::vector<int32_t> visit;
        std::vector<bool> listenReady;
    };
    // The lists of the pass now running at lWorkDepth_.
    PassScratch& passScratch();
    // The phases of one pass; false when a nested pass ended it.
    bool passConnections(PassSockets& ps, uint32_t generation, uint32_t now, int32_t& busy);
    bool passListenPoints(PassSockets& ps, uint32_t generation, uint32_t now, int32_t& busy);
    // Sends a slice of the slot's queue when its socket takes octets, and closes the connection
    // once the queue is overdue; false when the connection is gone.
    bool passSendQueue(PassSockets& ps, int32_t slot, uint32_t now);
    // The slot's part of a pass's set-up: a closed socket's entry closed, the registration
    // brought up to date, whether the wait may wait.
    void prepareSlot(PassSockets& ps, int32_t slot, bool& anySocket);
    // Adds the slot to those the pass visits, once.
    void visitSlot(PassSockets& ps, int32_t slot);
    // What the slot's socket is to be watched for: input unless its queues are over their limits,
    // room to send while messages wait.
    static uint32_t wantedInterest(const ConnEntry& e);
    // Notes the slot for the next pass, which visits it whether or not its socket is ready.
    void noteSlot(int32_t slot);
    void noteIfPending(int32_t slot);
    // --- Idle deadlines ---
    // When each slot is to be tested next, earliest first: idle tests look at those that are due,
    // not at every slot. A slot's deadline is its last use plus the limit of its kind; a test that
    // finds it still open (in use meanwhile, or serving) sets the next one.
    struct IdleDue {
        int64_t due;
        int32_t slot;
        uint32_t incarnation;
        bool operator>(const IdleDue& o) const { return due > o.due; }
    };
    // The tick count on a clock that does not wrap, for the deadlines.
    int64_t tick64(uint32_t tick) const { return lTick64_ - static_cast<int32_t>(lTick32_ - tick); }
    void advanceTick(uint32_t now);
    void queueIdleTest(int32_t slot, const ConnEntry& e, int64_t notBefore);
    // Tests the slots that are due; false when a nested pass ended the pass.
    bool passIdleDue(uint32_t generation, uint32_t now);
    // Whether the limits have changed since the deadlines were set: then they are set anew.
    bool idleLimitsChanged() const;
    // Keeps the slot's socket registered with the wait set for interest (none: not at all).
    void watchSlot(ConnEntry& e, int32_t slot, uint32_t interest);
    void unwatchSlot(ConnEntry& e);
    platform::WaitSet& waitSet();
    // Accepts one connection from a readable listen socket; false when it took none (the table
    // is full, or the accept failed).
    bool connAccept(OAEntry& oa, uint32_t now);
    // The connection a full table closes to make room: the one idle longest whose slot its close
    // frees, with no request pending, waiting or being served and no message arriving; -1 when
    // there is none.
    int32_t connIdlest(uint32_t now);
    void completeShutdown();

    // --- Object URLs ---
    std::shared_ptr<cOrbObject> urlFileToObject(const std::string& sURL);
    std::shared_ptr<cOrbObject> urlHttpToObject(const std::string& sURL);
    std::shared_ptr<cOrbObject> urlIor(const std::string& sIOR);
    // Splits "list/key#fragment"; sKey and sFragment stay as they are when their separator is
    // missing. Returns the address list.
    std::string urlIiopAddrList(const std::string& sText, std::string& sKey, std::string& sFragment);
    std::shared_ptr<cOrbObjRef> urlCorbaloc(const std::string& sText);
    std::shared_ptr<cOrbObjRef> urlCorbaname(const std::string& sText);
    std::shared_ptr<cOrbObjRef> urlIas_ejb(const std::string& sText);

    // --- Initial references ---
    // The entry under id: a cCBStringValue holding URL text, or a registered cOrbObject; null
    // when there is none.
    std::shared_ptr<platform::AutomationObject> findInitRef(const std::string& id);
    std::shared_ptr<cOrbObjRef> str2NmCtxRef(const std::string& sURL);
    // The naming bootstrap's second try: the root context that the object "INIT" at the
    // addresses of a corbaloc ".../NameService" URL answers, narrowed.
    std::shared_ptr<cOrbObjRef> initNmCtxRef(const std::string& sURL);

    // --- Fields ---

    std::string sORBId_;
    OrbState iState_ = OrbState::ORB_STATE_DESTROYED;
    std::string sDefaultInitRef_;
    platform::Collection<platform::Variant> colInitRefs_;
    platform::Collection<std::string> colInitRefIds_;
    int32_t lRirDepth_ = 0;  // rir: references being resolved, one inside the other
    int32_t lWorkDepth_ = 0;
    int32_t lRelativeConnReuseTimeout_ = 0;
    int32_t lRelativeRoundtripTimeout_ = 0;
    int32_t lConnIdleTimeout_ = 0;
    bool bOnewayRebind_ = false;
    std::string sLogFile_;
    int16_t iLogLevel_ = 0;
    bool bVisiWorkaround_ = false;
    int16_t iIdleCheckCnt_ = 0;
    int32_t lOACnt_ = 0;
    std::vector<OAEntry> aOA_;
    std::unique_ptr<platform::Collection<std::shared_ptr<cOrbSkeleton>>> colSkeletons_;
    int32_t lConnCnt_ = 0;
    int32_t lMaxConns_ = kDefaultMaxConnections;
    std::vector<std::unique_ptr<ConnEntry>> aConn_;
    std::unique_ptr<platform::WaitSet> waitSet_;
    std::vector<int32_t> aListenWatchFd_;  // the listen points' descriptors registered, -1 for none
    std::vector<int32_t> aNoted_;          // slots the next pass visits, ready or not
    std::deque<PassScratch> aPassScratch_;  // by depth; a deque, so that each stays where it is
    std::priority_queue<IdleDue, std::vector<IdleDue>, std::greater<IdleDue>> idleDue_;
    int64_t lTick64_ = 0;
    uint32_t lTick32_ = 0;
    int32_t aIdleLimits_[3] = {-1, -1, -1};  // idle, reuse and round-trip limits the deadlines used
    int32_t lLastReqId_ = 0;
    uint32_t lConnTblGen_ = 0;
    // TypeCodes, Anys and values on the wire, for the streams bound to this ORB; it holds the
    // value factories.
    std::unique_ptr<TypeSystem> typeSystem_ = std::make_unique<TypeSystem>();
};

inline const ConnEntry& cOrbImpl::connEntry(int32_t ConnId) const {
    if (ConnId < 0 || ConnId >= lConnCnt_) [[unlikely]] raiseNoSlot();
    return *aConn_[static_cast<size_t>(ConnId)];
}

}  // namespace zembra
