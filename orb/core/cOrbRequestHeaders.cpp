// The server's side of the message headers: the Request header read into the request (its
// service contexts passed over, a CodeSets context logged).

#include <string>

#include "orb/core/GiopHeaders.h"
#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/LogLevels.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {

// Takes the fields strictly in wire order, since each read moves oIn on; the layout for the
// message's GIOP version decides which optional fields are read and on which side the service
// contexts lie. oOrb_ must be set beforehand, as the object key is resolved through it.
void cOrbRequest::readReqstHead(cOrbStream& oIn) {
    labeled("readReqstHead", [&] {
        const giop::HeaderLayout& layout = giop::layoutOf(oIn.getGIOPVersion());
        if (layout.contextsFirst) readReqstServiceContext(oIn);
        lReqId_ = oIn.readUlong();
        // Both forms end as flags: the octet is kept as read, while a boolean true becomes
        // kFlagsFullReply and false kFlagsNone.
        if (layout.flagsOctet) byResponseFlags_ = oIn.readOctet();
        else byResponseFlags_ = oIn.readBoolean() ? giop::kFlagsFullReply : giop::kFlagsNone;
        bResponseExpected_ = byResponseFlags_ != giop::kFlagsNone;
        if (layout.reservedOctets) oIn.readSkip(3);
        oSkeleton_ = platform::deref(oOrb_).readReqObjKey(oIn, sObjKey_);
        sOperation_ = oIn.readString();
        if (!layout.contextsFirst) readReqstServiceContext(oIn);
        // The inner read takes the principal's length, then that many bytes are passed over.
        if (layout.principal) oIn.readSkip(oIn.readUlong());
        // A header ending at offset 61, for example, leaves oIn at 64, where the arguments start.
        if (layout.alignBody) oIn.readAlign(8);
    });
}

void cOrbRequest::readReqstServiceContext(cOrbStream& oIn) {
    labeled("readReqstServiceContext", [&] {
        // A bit test, not a threshold: level 0x28 logs here, level 8 does not.
        const bool logCodeSets = (iLogLevel_ & kLogReferences) != 0;
        if (logCodeSets) platform::deref(oOrb_).logMsg("D readReqstServiceContext");
        const int32_t count = giop::readContextCount(oIn);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t id = oIn.readUlong();
            const int32_t length = oIn.readUlong();
            if (id != giop::kCodeSetsContext) {
                // Skipping exactly length bytes puts oIn at the next context's id.
                oIn.readSkip(length);
                continue;
            }
            // Announced code sets are only logged: strings are read as this ORB's own.
            oIn.readEncapOpen(length);
            const int32_t tcsc = oIn.readUlong();
            const int32_t tcsw = oIn.readUlong();
            oIn.readEncapClose();
            if (logCodeSets) {
                cOrbImpl& orb = platform::deref(oOrb_);
                orb.logMsg("D TCS-C " + giop::hexText(tcsc) + " -> SNCS-C " + giop::hexText(mZembra::getCNCSC()));
                orb.logMsg("D TCS-W " + giop::hexText(tcsw) + " -> SNCS-W " + giop::hexText(mZembra::getCNCSW()));
            }
        }
    });
}

}  // namespace zembra
