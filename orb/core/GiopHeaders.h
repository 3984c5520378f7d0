#pragma once
// The message headers that follow the 12-octet GIOP header: what differs between GIOP 1.0, 1.1
// and 1.2 (in one table), and the numbers the headers carry. Shared by the writers and readers of
// the object reference (client side), the request (server side), the ORB's object adapter and its
// dispatcher; the Reply and LocateReply headers are read and written here only.

#include <cstdint>
#include <string>

#include "orb/foundation/mZembra.h"
#include "orb/platform/Text.h"
#include "orb/transport/GiopMessageType.h"
#include "orb/transport/cOrbStream.h"

namespace zembra::giop {

// How a Request and a Reply header are laid out in one GIOP version.
struct HeaderLayout {
    bool contextsFirst;    // 1.0, 1.1: the service contexts open the header; 1.2: they follow the operation
    bool reservedOctets;   // 1.1, 1.2: three octets after the response flags
    bool flagsOctet;       // 1.2: response flags as an octet; 1.0, 1.1: the response-expected boolean
    bool targetAddress;    // 1.2: a TargetAddress; 1.0, 1.1: the bare object key
    bool principal;        // 1.0, 1.1: the requesting principal closes the Request header
    bool alignBody;        // 1.2: the body starts at a multiple of 8 from the message start
};

inline constexpr HeaderLayout kLayout_1_0{true, false, false, false, true, false};
inline constexpr HeaderLayout kLayout_1_1{true, true, false, false, true, false};
inline constexpr HeaderLayout kLayout_1_2{false, true, true, true, false, true};

// The layout of a stream's GIOP version word; every version from 1.2 up reads as 1.2.
constexpr const HeaderLayout& layoutOf(int16_t version) {
    if (version == cOrbStream::kGIOP_1_0) return kLayout_1_0;
    if (version == cOrbStream::kGIOP_1_1) return kLayout_1_1;
    return kLayout_1_2;
}

// The GIOP version a request to a profile of this IIOP version goes out in: the profile's own up
// to 1.2, the highest this ORB speaks. Below 1.0 is no version: BAD_PARAM minor 8.
inline int16_t requestVersion(int16_t iiopVersion) {
    if (iiopVersion >= cOrbStream::kGIOP_1_2) return cOrbStream::kGIOP_1_2;
    mZembra::giopVersionStr(iiopVersion);  // refuses what is not 1.0 or 1.1
    return iiopVersion;
}

// Service context ids.
inline constexpr int32_t kCodeSetsContext = 1;
inline constexpr int32_t kUnknownExceptionInfo = 9;
inline constexpr int32_t kExceptionDetailMessage = 14;
// A service context takes at least its id and the length of its data.
inline constexpr int32_t kMinContextOctets = 8;

// GIOP 1.2 addressing dispositions.
inline constexpr int16_t kKeyAddr = 0;
inline constexpr int16_t kProfileAddr = 1;
inline constexpr int16_t kReferenceAddr = 2;

// Reply status values.
inline constexpr int32_t kNoException = 0;
inline constexpr int32_t kUserException = 1;
inline constexpr int32_t kSystemException = 2;
inline constexpr int32_t kLocationForward = 3;
inline constexpr int32_t kLocationForwardPerm = 4;
inline constexpr int32_t kNeedsAddressingMode = 5;

// LocateReply status values.
inline constexpr int32_t kUnknownObject = 0;
inline constexpr int32_t kObjectHere = 1;
inline constexpr int32_t kObjectForward = 2;
inline constexpr int32_t kObjectForwardPerm = 3;
inline constexpr int32_t kLocSystemException = 4;
inline constexpr int32_t kLocNeedsAddressingMode = 5;

// GIOP 1.2 response flags.
inline constexpr uint8_t kFlagsNone = 0;         // oneway: nothing is sent back
inline constexpr uint8_t kFlagsNoBody = 1;       // an empty NO_EXCEPTION reply
inline constexpr uint8_t kFlagsFullReply = 3;

// Upper-case hexadecimal without leading zeros, of the 32-bit pattern: the form of code set ids
// in log lines.
using platform::hexText;

// The service context count at the stream's position, checked against the octets left: every
// context takes at least its id and its length, so a larger count cannot be there.
int32_t readContextCount(cOrbStream& oIn);

// --- Reply and LocateReply headers ---

// What a Reply and a LocateReply header carry.
struct ReplyHead {
    int32_t reqId;
    int32_t status;
};

// The request id of a Request, Reply or LocateReply, read without moving the stream: in the
// Request and Reply headers of GIOP 1.0 and 1.1 it follows the service contexts.
int32_t peekRequestId(cOrbStream& oIn, GiopMsg type);

// Writes the Reply header with the empty service context list a server sends; returns the offset
// of the status word, which serving overwrites when the reply turns into an exception.
int32_t writeReplyHeader(cOrbStream& oOut, int32_t ReqId, int32_t ReplyStatus);
// Reads the Reply header as the client does, its service contexts passed over; the stream is left
// at the body.
ReplyHead readReplyHeader(cOrbStream& oIn);
// A Reply's service context list, passed over: UnknownExceptionInfo and ExceptionDetailMessage
// are entered as encapsulations (the detail's wstring read), every other context skipped.
void readReplyContexts(cOrbStream& oIn);

// The LocateReply header is the same in every version: the request id and the locate status.
void writeLocateReplyHeader(cOrbStream& oOut, int32_t ReqId, int32_t LocateStatus);
ReplyHead readLocateReplyHeader(cOrbStream& oIn);

}  // namespace zembra::giop
