// The client's side of the message headers: Request and LocateRequest headers written for the
// forward reference when one is set (else for this reference), the CodeSets context of every
// Request; the Reply header is read in GiopHeaders.cpp.

#include <array>
#include <string>

#include "orb/core/GiopHeaders.h"
#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/LogLevels.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {

constexpr int32_t kHeaderRoom = 1024;
constexpr std::array<uint8_t, 3> kReserved{};
constexpr std::array<uint8_t, 7> kPrincipalPad{};
// The CodeSets context's encapsulation: the order octet, padding, two code sets.
constexpr int32_t kCodeSetsEncapLength = 12;

// The char code set a request's strings are written in: UTF-8 to a server whose own char code set
// it is, else ISO 8859-1, which every server converts from. Announcing another code set while
// writing ISO 8859-1 octets would corrupt every string that is not ASCII.
int32_t requestCharCodeSet(int32_t serverNative) {
    return serverNative == cOrbStream::kTcsUtf8 ? cOrbStream::kTcsUtf8 : mZembra::getCNCSC();
}

}  // namespace

void cOrbObjRef::writeReqstHeadFw(cOrbStream& oOut, cOrbRequest& Request, const BodyForm* keep) {
    labeled("writeReqstHeadFw", [&] {
        cOrbObjRef& target = fw();
        const int16_t version = giop::requestVersion(target.IIOPVersion());
        // Copied strings keep the code set they were written in, and the context names it.
        const int32_t tcsc = keep ? keep->tcsc : requestCharCodeSet(target.SNCSC());
        oOut.initStream(oOrb_, version, kHeaderRoom, tcsc, mZembra::getCNCSW());
        oOut.writeGIOPHead();
        const giop::HeaderLayout& layout = giop::layoutOf(version);
        if (layout.contextsFirst) writeReqstServiceContextFw(oOut);
        oOut.writeUlong(Request.ReqId());
        if (layout.flagsOctet) oOut.writeOctet(Request.ResponseFlags());
        else oOut.writeBoolean(Request.ResponseFlags() != 0);
        if (layout.reservedOctets) oOut.writeOctets(kReserved, static_cast<int32_t>(kReserved.size()));
        target.writeTargetAdrOfMe(oOut);
        oOut.writeString(Request.Operation());
        if (!layout.contextsFirst) writeReqstServiceContextFw(oOut);
        if (layout.principal) {
            // Empty, or as long as it takes to start the body where copied arguments were
            // aligned for: servers pass the principal over.
            oOut.writeUlong(0);
            const int32_t end = oOut.getPos();
            const int32_t pad = keep ? ((keep->offsetMod8 - end) % 8 + 8) % 8 : 0;
            if (pad > 0) {
                oOut.setPos(end - 4);
                oOut.writeUlong(pad);
                oOut.writeOctets(kPrincipalPad, pad);
            }
        }
        if (layout.alignBody) oOut.writeAlign(8);
    });
}

void cOrbObjRef::writeLocateReqstFw(cOrbStream& oOut, cOrbRequest& Request) {
    labeled("writeLocateReqstFw", [&] {
        cOrbObjRef& target = fw();
        oOut.initStream(oOrb_, giop::requestVersion(target.IIOPVersion()), kHeaderRoom, 0, 0);
        oOut.writeGIOPHead();
        oOut.writeUlong(Request.ReqId());
        target.writeTargetAdrOfMe(oOut);
    });
}

void cOrbObjRef::writeTargetAdrOfMe(cOrbStream& oOut) {
    labeled("writeTargetAdrOfMe", [&] {
        if (giop::layoutOf(oOut.getGIOPVersion()).targetAddress) oOut.writeShort(iAdrDisp_);
        oOut.writeSeqOctet(abObjKey_, static_cast<int32_t>(abObjKey_.size()));
    });
}

void cOrbObjRef::writeReqstServiceContextFw(cOrbStream& oOut) {
    labeled("writeReqstServiceContextFw", [&] {
        if ((iLogLevel_ & kLogReferences) != 0) {
            cOrbImpl& orb = platform::deref(oOrb_);
            orb.logMsg("D writeReqstServiceContextFw");
            orb.logMsg("D CNCS-C " + giop::hexText(mZembra::getCNCSC()) + " -> TCS-C " +
                       giop::hexText(oOut.getTCSC()) + " -> SNCS-C " + giop::hexText(SNCSCFw()));
            orb.logMsg("D CNCS-W " + giop::hexText(mZembra::getCNCSW()) + " -> TCS-W " +
                       giop::hexText(oOut.getTCSW()) + " -> SNCS-W " + giop::hexText(SNCSWFw()));
        }
        oOut.writeUlong(1);
        oOut.writeUlong(giop::kCodeSetsContext);
        if (oOut.littleEndian()) {
            oOut.writeEncapOpen(false);
            oOut.writeUlong(oOut.getTCSC());
            oOut.writeUlong(oOut.getTCSW());
            oOut.writeEncapClose();
            return;
        }
        // In a big-endian message the big-endian encapsulation is written in place, the same
        // octets without the frame: its length, the order octet, and the two code sets at the
        // encapsulation's 4-aligned offsets, which are the message's too.
        oOut.writeUlong(kCodeSetsEncapLength);
        oOut.writeBoolean(false);
        oOut.writeUlong(oOut.getTCSC());
        oOut.writeUlong(oOut.getTCSW());
    });
}

void cOrbObjRef::readReplyServiceContextFw(cOrbStream& oIn) { giop::readReplyContexts(oIn); }

}  // namespace zembra
