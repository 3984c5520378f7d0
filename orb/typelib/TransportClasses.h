#pragma once
// Marshalling and transport: the CDR stream, the long double holder, the TCP socket.

#include "orb/typelib/Notation.h"

namespace zembra::typelib::transport {
using namespace notation;

inline constexpr Type tOctets = arrayOf(tOctet);

inline constexpr Param pInitStream[] = {
    in("Orb", obj(C::cOrbImpl)),
    in("GIOPVersion", tI16),
    opt("lSize", tI32, "1024"),
    opt("TCS_C", tI32, "0"),
    opt("TCS_W", tI32, "0"),
};
inline constexpr Param pSendGIOP[] = {in("msgType", tOctet), in("oSock", obj(C::cOrbSocket))};
inline constexpr Param pIORText[] = {ref("sIOR", tStr)};
inline constexpr Param pSock[] = {in("oSock", obj(C::cOrbSocket))};
inline constexpr Param pNewBufPos[] = {in("newBufPos", tI32)};
inline constexpr Param pSkipLen[] = {in("skiplen", tI32)};
inline constexpr Param pSeqLen[] = {in("seqLen", tI32)};
inline constexpr Param pSeqArrLen[] = {ref("seqArr", tOctets), in("seqLen", tI32)};
inline constexpr Param pSeqArr[] = {ref("seqArr", tOctets)};
inline constexpr Param pMaxLen[] = {opt("maxLen", tI32, "0")};
inline constexpr Param pValueBase[] = {in("oValueBase", obj(C::cOrbValueBase))};
inline constexpr Param pAlign[] = {in("algnVal", tI32)};
inline constexpr Param pMinSize[] = {in("minSize", tI32)};
inline constexpr Param pNewLittleEndian[] = {in("newLittleEndian", tBool)};
inline constexpr Param pOctet[] = {in("wVal", tOctet)};
inline constexpr Param pAnyVal[] = {in("wVal", obj(C::cOrbAny))};
inline constexpr Param pBool[] = {in("wVal", tBool)};
inline constexpr Param pI16[] = {in("wVal", tI16)};
inline constexpr Param pI32[] = {in("wVal", tI32)};
inline constexpr Param pVariant[] = {in("wVal", tVar)};
inline constexpr Param pF32[] = {in("wVal", tF32)};
inline constexpr Param pF64[] = {in("wVal", tF64)};
inline constexpr Param pLongdouble[] = {in("wVal", obj(C::cOrblongdouble))};
inline constexpr Param pString[] = {ref("wVal", tStr)};
inline constexpr Param pObject[] = {in("Obj", obj(C::cOrbObject))};
inline constexpr Param pAbstract[] = {in("oAbstract", obj(C::cOrbAbstractBase))};
inline constexpr Param pTypeCode[] = {in("wVal", obj(C::cOrbTypeCode))};
inline constexpr Param pWriteStream[] = {in("oIn", obj(C::cOrbStream)), in("seqLen", tI32)};
inline constexpr Param pFileName[] = {in("FileName", tStr)};

inline constexpr Member kStream[] = {
    method("initStream", pInitStream),
    method("isInitialized", tBool),
    method("destroy"),
    method("getTCSC", tI32),
    method("getTCSW", tI32),
    method("sendGIOPToReadAgain"),
    method("writeGIOPHead"),
    method("sendGIOPToSocket", pSendGIOP),
    method("sendToIOR", pIORText),
    method("recvFromIOR", pIORText),
    method("recvGIOPFromSocket", pSock, tI16),
    method("isComplete", tBool),
    method("addFragment", pStreamIn, tBool),
    method("getGIOPVersion", tI16),
    get("littleEndian", tBool),
    method("getPos", tI32),
    method("setPos", pNewBufPos),
    get("Available", tI32),
    method("readSkip", pSkipLen),
    method("readEncapOpen", pSeqLen),
    method("readEncapClose"),
    method("readOctet", tOctet),
    method("readOctets", pSeqArrLen),
    method("readSeqOctet", pSeqArr, tI32),
    method("readAny", obj(C::cOrbAny)),
    method("readBoolean", tBool),
    method("readChar", tOctet),
    method("readChars", pSeqArrLen),
    method("readWchar", tI16),
    method("readShort", tI16),
    method("readUshort", tI16),
    method("readLong", tI32),
    method("readUlong", tI32),
    method("readLonglong", tVar),
    method("readUlonglong", tVar),
    method("readFloat", tF32),
    method("readDouble", tF64),
    method("readLongdouble", obj(C::cOrblongdouble)),
    method("readString", pMaxLen, tStr),
    method("readWString", pMaxLen, tStr),
    method("readObject", obj(C::cOrbObject)),
    method("readValue", pValueBase, obj(C::cOrbValueBase)),
    method("readAbstract", pValueBase, obj(C::cOrbAbstractBase)),
    method("readTypeCode", obj(C::cOrbTypeCode)),
    method("readAlign", pAlign),
    method("writeAlign", pAlign),
    method("writeEnsure", pMinSize),
    method("writeSkip", pSkipLen),
    method("writeEncapOpen", pNewLittleEndian),
    method("writeEncapClose"),
    method("writeOctet", pOctet),
    method("writeOctets", pSeqArrLen),
    method("writeSeqOctet", pSeqArrLen),
    method("writeAny", pAnyVal),
    method("writeBoolean", pBool),
    method("writeChar", pOctet),
    method("writeChars", pSeqArrLen),
    method("writeWchar", pI16),
    method("writeShort", pI16),
    method("writeUshort", pI16),
    method("writeLong", pI32),
    method("writeUlong", pI32),
    method("writeLonglong", pVariant),
    method("writeUlonglong", pVariant),
    method("writeFloat", pF32),
    method("writeDouble", pF64),
    method("writeLongdouble", pLongdouble),
    method("writeString", pString),
    method("writeWString", pString, tVar),
    method("writeObject", pObject),
    method("writeValue", pValueBase),
    method("writeAbstract", pAbstract),
    method("writeTypeCode", pTypeCode),
    method("writeStream", pWriteStream),
    method("dumpBuffer", pFileName),
};

inline constexpr Param pBytes[] = {ref("bytes", tOctets)};

inline constexpr Member kLongdouble[] = {
    method("getBytes", pBytes),
    method("setBytes", pBytes),
};

inline constexpr Param pTermAll[] = {in("bNewTermAll", tBool)};
inline constexpr Param pDotStyle[] = {in("dotStyle", tBool)};
inline constexpr Param pHostPort[] = {ref("HostPort", tStr), opt("DefaultPort", tStr, "")};
inline constexpr Param pSendBuffer[] = {ref("buffer", tOctets), in("bufLen", tI32)};
inline constexpr Param pSendString[] = {ref("str", tStr)};
inline constexpr Param pRecvBuffer[] = {ref("buffer", tOctets), in("bufOff", tI32), in("bufLen", tI32)};
inline constexpr Param pRecvBufall[] = {ref("buffer", tOctets)};
inline constexpr Param pBind[] = {in("Host", tStr), in("Port", tStr)};
inline constexpr Param pAccept[] = {in("oSocket", obj(C::cOrbSocket))};
inline constexpr Param pWait[] = {in("lMilliSec", tI32)};

inline constexpr Member kSocket[] = {
    method("initTermAll", pTermAll),
    method("getHostName", pDotStyle, tStr),
    method("openSocket", pHostPort),
    method("isOpen", tBool),
    method("closeSocket"),
    get("socketFd", tI32),
    get("socketHost", tStr),
    get("socketPort", tStr),
    method("connectSocket"),
    method("initConnect", pHostPort),
    method("isOutgoing", tBool),
    method("termConnect"),
    method("sendBuffer", pSendBuffer),
    method("sendString", pSendString),
    method("recvBuffer", pRecvBuffer),
    method("recvCurrentLen", tI32),
    method("recvBufall", pRecvBufall, tI32),
    method("recvString", tStr),
    method("initBind", pBind),
    method("startListen"),
    method("isListen", tBool),
    method("termBind"),
    method("initAccept", pAccept),
    method("isIncoming", tBool),
    method("termAccept"),
    method("recvWait", pWait, tBool),
};

inline constexpr ClassDesc kClasses[] = {
    {C::cOrbStream, "cOrbStream", Role::Creatable, kStream},
    {C::cOrblongdouble, "cOrblongdouble", Role::Creatable, kLongdouble},
    {C::cOrbSocket, "cOrbSocket", Role::Creatable, kSocket},
};

}  // namespace zembra::typelib::transport
