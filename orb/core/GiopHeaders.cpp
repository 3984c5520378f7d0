/*
 * Writes and reads the headers of Reply and LocateReply messages and finds the request id of a
 * message without consuming it. The Reply functions take their field order from the stream's GIOP
 * version, so that version must be set before they are called. Writer and reader have to stay
 * mirror images, since a field out of place shifts everything after it.
 */
#include "orb/core/GiopHeaders.h"

#include "orb/foundation/Handler.h"

namespace zembra::giop {

int32_t readContextCount(cOrbStream& oIn) {
    // With 16 octets left a count of 2 passes and 3 raises MARSHAL. The product is taken in 64
    // bits because a large count times 8 would overflow 32.
    const int32_t count = oIn.readUlong();
    if (count < 0 || int64_t{count} * kMinContextOctets > oIn.Available())
        mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "Unexpected service context count: " + std::to_string(count));
    return count;
}

int32_t peekRequestId(cOrbStream& oIn, GiopMsg type) {
    const int32_t start = oIn.getPos();
    if (type != GiopMsg::LocateReply && layoutOf(oIn.getGIOPVersion()).contextsFirst) {
        const int32_t count = readContextCount(oIn);
        for (int32_t i = 0; i < count; ++i) {
            oIn.readUlong();
            // The inner call reads the data's length, the outer one skips that many octets; the
            // context's id was dropped just before.
            oIn.readSkip(oIn.readUlong());
        }
    }
    const int32_t id = oIn.readUlong();
    oIn.setPos(start);
    return id;
}

int32_t writeReplyHeader(cOrbStream& oOut, int32_t ReqId, int32_t ReplyStatus) {
    return labeled("writeReplyHeader", [&] {
        const HeaderLayout& layout = layoutOf(oOut.getGIOPVersion());
        auto writeContexts = [&] { labeled("writeReplyServiceContext", [&] { oOut.writeUlong(0); }); };
        if (layout.contextsFirst) writeContexts();
        oOut.writeUlong(ReqId);
        // The status word is aligned already: it follows an unsigned long.
        const int32_t statusPos = oOut.getPos();
        oOut.writeUlong(ReplyStatus);
        if (!layout.contextsFirst) writeContexts();
        // With the empty list this adds nothing: 12 octets of GIOP header and three 4-octet words
        // make 24. It matters once contexts are written.
        if (layout.alignBody) oOut.writeAlign(8);
        return statusPos;
    });
}

ReplyHead readReplyHeader(cOrbStream& oIn) {
    const HeaderLayout& layout = layoutOf(oIn.getGIOPVersion());
    if (layout.contextsFirst) readReplyContexts(oIn);
    ReplyHead head{};
    head.reqId = oIn.readUlong();
    head.status = oIn.readUlong();
    if (!layout.contextsFirst) {
        readReplyContexts(oIn);
        oIn.readAlign(8);
    }
    return head;
}

void readReplyContexts(cOrbStream& oIn) {
    labeled("readReplyServiceContextFw", [&] {
        const int32_t count = readContextCount(oIn);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t id = oIn.readUlong();
            const int32_t length = oIn.readUlong();
            if (id == kUnknownExceptionInfo || id == kExceptionDetailMessage) {
                // The closing call has to leave the stream at the end of these length octets,
                // because the contents of kUnknownExceptionInfo are not read.
                oIn.readEncapOpen(length);
                if (id == kExceptionDetailMessage) oIn.readWString();
                oIn.readEncapClose();
            } else {
                oIn.readSkip(length);
            }
        }
    });
}

void writeLocateReplyHeader(cOrbStream& oOut, int32_t ReqId, int32_t LocateStatus) {
    labeled("writeLocateReplyHeader", [&] {
        oOut.writeUlong(ReqId);
        oOut.writeUlong(LocateStatus);
    });
}

ReplyHead readLocateReplyHeader(cOrbStream& oIn) {
    ReplyHead head{};
    head.reqId = oIn.readUlong();
    head.status = oIn.readUlong();
    return head;
}

}  // namespace zembra::giop
