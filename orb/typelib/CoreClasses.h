#pragma once
// The ORB core: the ORB object, object references, requests, the servant and object interfaces.

#include "orb/typelib/Notation.h"

namespace zembra::typelib::core {
using namespace notation;

inline constexpr Type tTypeCode = obj(C::cOrbTypeCode);

inline constexpr Param pURL[] = {ref("sURL", tStr)};
inline constexpr Param pObj[] = {in("Obj", obj(C::cOrbObject))};
inline constexpr Param pHostPort[] = {ref("sHostPort", tStr)};
inline constexpr Param pConnFree[] = {in("ConnId", tI32), in("MarkOnly", tBool)};
inline constexpr Param pConnGet[] = {ref("SameProcess", tBool), in("ConnId", tI32), ref("AutoOpen", tBool)};
inline constexpr Param pConnClose[] = {in("ConnId", tI32), in("ReqCancelType", tI16)};
inline constexpr Param pConnReqWait[] = {in("lOCId", tI32), in("oReqOut", obj(C::cOrbRequest))};
inline constexpr Param pInit[] = {
    in("ORBId", tStr),
    in("OAHost", tStr),
    in("OAPort", tStr),
    in("OAVersion", tI16),
    in("ORBDefaultInitRef", tStr),
    in("ORBInitRef", tStr),
    in("LogFile", tStr),
    in("LogLevel", tI16),
    in("VisiWorkaround", tBool),
};
inline constexpr Param pException[] = {in("oEx", obj(C::cOrbException))};
inline constexpr Param pSourcePrefix[] = {ref("SourcePrefix", tStr)};
inline constexpr Param pMsg[] = {ref("sMsg", tStr)};
inline constexpr Param pInitRefStr[] = {in("id", tStr), in("ref", tStr)};
inline constexpr Param pInitRef[] = {in("id", tStr), in("Obj", obj(C::cOrbObject))};
inline constexpr Param pId[] = {in("id", tStr)};
inline constexpr Param pKind[] = {in("kind", tI32)};
inline constexpr Param pIdName[] = {in("id", tStr), in("name", tStr)};
inline constexpr Param pStructTc[] = {in("id", tStr), in("name", tStr), in("members", obj(C::cCBStructMemberSeq))};
inline constexpr Param pUnionTc[] = {in("id", tStr), in("name", tStr), in("discriminator_type", tTypeCode),
                                     in("members", obj(C::cCBUnionMemberSeq))};
inline constexpr Param pEnumTc[] = {in("id", tStr), in("name", tStr), in("members", obj(C::c_StringSeq))};
inline constexpr Param pAliasTc[] = {in("id", tStr), in("name", tStr), in("original_type", tTypeCode)};
inline constexpr Param pBound[] = {in("bound", tI32)};
inline constexpr Param pFixedTc[] = {in("digits", tI16), in("scale_", tI16)};
inline constexpr Param pSequenceTc[] = {in("bound", tI32), in("element_type", tTypeCode)};
inline constexpr Param pRecursiveSequenceTc[] = {in("bound", tI32), in("offset", tI32)};
inline constexpr Param pArrayTc[] = {in("Length", tI32), in("element_type", tTypeCode)};
inline constexpr Param pValueTc[] = {in("id", tStr), in("name", tStr), in("type_modifier", tI16),
                                     in("concrete_base", tTypeCode), in("members", obj(C::cCBValueMemberSeq))};
inline constexpr Param pValueBoxTc[] = {in("id", tStr), in("name", tStr), in("boxed_type", tTypeCode)};
inline constexpr Param pCachedTc[] = {in("ChId", tStr), in("kind", tI32)};
inline constexpr Param pIdKind[] = {in("id", tStr), in("kind", tI32)};
inline constexpr Param pConnect[] = {in("newImpl", obj(C::cOrbSkeleton)), opt("sKey", tStr, "")};
inline constexpr Param pDisconnect[] = {in("oldImpl", obj(C::cOrbSkeleton))};
inline constexpr Param pPerformWork[] = {opt("lWaitTime", tI32, "0")};
inline constexpr Param pShutdown[] = {in("sWait", tBool)};
inline constexpr Param pLetBool[] = {in("value", tBool)};
inline constexpr Param pLetI32[] = {in("value", tI32)};
inline constexpr Param pRegisterVF[] = {ref("RepositoryId", tStr), in("ValueFactory", obj(C::cOrbValueFactory))};
inline constexpr Param pRepositoryId[] = {ref("RepositoryId", tStr)};

inline constexpr Member kImpl[] = {
    method("getNextReqId", tI32),
    method("stringToObject", pURL, obj(C::cOrbObject)),
    method("objectToString", pObj, tStr),
    method("ConnOCIdAlloc", pHostPort, tI32),
    method("ConnOCIdFree", pConnFree),
    method("ConnGet", pConnGet, obj(C::cOrbSocket)),
    method("ConnClose", pConnClose),
    method("ConnReqWait", pConnReqWait, tVar),
    get("localHost", tStr),
    method("init", pInit),
    method("id", tStr),
    method("getLogFile", tStr),
    method("getLogLevel", tI16),
    method("logException", pException),
    method("logErr", pSourcePrefix),
    method("logMsg", pMsg),
    method("registerInitRefStr", pInitRefStr),
    method("registerInitialReference", pInitRef),
    method("listInitialServices", obj(C::c_StringSeq)),
    method("resolveInitialReferences", pId, obj(C::cOrbObject)),
    method("createPrimitiveTc", pKind, tTypeCode),
    method("createStructTc", pStructTc, tTypeCode),
    method("createUnionTc", pUnionTc, tTypeCode),
    method("createEnumTc", pEnumTc, tTypeCode),
    method("createAliasTc", pAliasTc, tTypeCode),
    method("createExceptionTc", pStructTc, tTypeCode),
    method("createInterfaceTc", pIdName, tTypeCode),
    method("createStringTc", pBound, tTypeCode),
    method("createWstringTc", pBound, tTypeCode),
    method("createFixedTc", pFixedTc, tTypeCode),
    method("createSequenceTc", pSequenceTc, tTypeCode),
    method("createRecursiveSequenceTc", pRecursiveSequenceTc, tTypeCode),
    method("createArrayTc", pArrayTc, tTypeCode),
    method("createValueTc", pValueTc, tTypeCode),
    method("createValueBoxTc", pValueBoxTc, tTypeCode),
    method("createNativeTc", pIdName, tTypeCode),
    method("getCachedTc", pCachedTc, tTypeCode),
    method("getRecursiveTc", pIdKind, tTypeCode),
    method("createRecursiveTc", pId, tTypeCode),
    method("createAbstractInterfaceTc", pIdName, tTypeCode),
    method("createLocalInterfaceTc", pIdName, tTypeCode),
    method("createComponentTc", pIdName, tTypeCode),
    method("createHomeTc", pIdName, tTypeCode),
    method("createEventTc", pValueTc, tTypeCode),
    method("connect", pConnect),
    method("disconnect", pDisconnect),
    method("run"),
    method("workPending", tBool),
    method("performWork", pPerformWork),
    method("shutdown", pShutdown),
    method("destroy"),
    get("OnewayRebind", tBool),
    let("OnewayRebind", pLetBool),
    get("RelativeRoundtripTimeout", tI32),
    let("RelativeRoundtripTimeout", pLetI32),
    get("RelativeConnReuseTimeout", tI32),
    let("RelativeConnReuseTimeout", pLetI32),
    get("VisiWorkaround", tBool),
    method("registerValueFactory", pRegisterVF, obj(C::cOrbValueFactory)),
    method("unregisterValueFactory", pRepositoryId),
    method("lookupValueFactory", pRepositoryId, obj(C::cOrbValueFactory)),
};

inline constexpr Param pInitByIOR[] = {in("Orb", obj(C::cOrbImpl)), in("oIn", obj(C::cOrbStream)),
                                       opt("bProfileOnly", tBool, "False")};
inline constexpr Param pObjRefWriteMe[] = {in("oOut", obj(C::cOrbStream)), ref("TypeId", tStr)};
inline constexpr Param pProfNo[] = {in("ProfNo", tI32)};
inline constexpr Param pIsA[] = {ref("sRepId", tStr)};
inline constexpr Param pNarrow[] = {ref("RepId", tStr), in("Check", tBool), in("isLocal", tBool)};
inline constexpr Param pRebindMode[] = {in("RebindMode", tI16)};
inline constexpr Param pRequest[] = {ref("Operation", tStr), in("OneWay", tBool)};
inline constexpr Param pInvoke[] = {in("Request", obj(C::cOrbRequest))};

inline constexpr Member kObjRef[] = {
    method("releaseMe"),
    method("initByIOR", pInitByIOR, tBool),
    method("writeMe", pObjRefWriteMe),
    get("Orb", obj(C::cOrbImpl)),
    get("TypeId", tStr),
    get("TypeIdFw", tStr),
    get("ObjRefFw", obj(C::cOrbObjRef)),
    method("selectIIOPProfile", pProfNo),
    method("unselectProfile"),
    get("objectKey", tStr),
    get("objectKeyFw", tStr),
    get("IIOPAddress", tStr),
    get("IIOPAddressFw", tStr),
    get("IIOPVersion", tI16),
    get("IIOPVersionFw", tI16),
    get("SNCSC", tI32),
    get("SNCSCFw", tI32),
    get("SNCSW", tI32),
    get("SNCSWFw", tI32),
    get("TCSCFw", tI32),
    get("TCSWFw", tI32),
    method("isNil", tBool),
    method("isA", pIsA, tBool),
    method("narrow", pNarrow),
    method("nonExistent", tBool),
    method("setRebindMode", pRebindMode),
    method("Request", pRequest, obj(C::cOrbRequest)),
    method("invokeLocateReqst", pInvoke, tBool),
    method("invokeReqst", pInvoke, tBool),
};

inline constexpr Param pSetNextRequest[] = {ref("value", obj(C::cOrbRequest))};
inline constexpr Param pInitInRequest[] = {in("Orb", obj(C::cOrbImpl)), in("ReqId", tI32),
                                           in("ReqsStream", obj(C::cOrbStream))};
inline constexpr Param pInitOutRequest[] = {
    in("Orb", obj(C::cOrbImpl)),        in("ObjRef", obj(C::cOrbObjRef)), ref("Operation", tStr),
    in("ResponseExpected", tBool),      in("ReqId", tI32),                in("InArg", obj(C::cOrbStream)),
};
inline constexpr Param pHasUserExceptions[] = {in("HasUserExceptions", tBool)};
inline constexpr Param pSetRes[] = {in("msgType", tI16), in("oIn", obj(C::cOrbStream))};

inline constexpr Member kRequest[] = {
    get("NextRequest", obj(C::cOrbRequest)),
    set("NextRequest", pSetNextRequest),
    method("initInRequest", pInitInRequest, tBool),
    method("replyRequest", obj(C::cOrbStream)),
    method("initOutRequest", pInitOutRequest),
    method("isInitialized", tBool),
    method("isIncoming", tBool),
    method("isOutgoing", tBool),
    method("delete"),
    method("getTarget", obj(C::cOrbObjRef)),
    get("Operation", tStr),
    get("ResponseExpected", tBool),
    get("ResponseFlags", tOctet),
    get("ReqId", tI32),
    get("InArg", obj(C::cOrbStream)),
    get("ReqstBodyPos", tI32),
    method("invokeReqst", pHasUserExceptions, tBool),
    method("setRes", pSetRes),
    method("isRes", tBool),
    method("getResType", tI16),
    get("OutRes", obj(C::cOrbStream)),
};

inline constexpr Param pItem[] = {in("Item", tI16)};
inline constexpr Param pSetObjRef[] = {ref("value", obj(C::cOrbObjRef))};
inline constexpr Param pExecute[] = {in("sOperation", tStr), in("oIn", obj(C::cOrbStream)),
                                     in("oOut", obj(C::cOrbStream))};

inline constexpr Member kSkeleton[] = {
    get("TypeId", tStr, pItem),
    get("ObjRef", obj(C::cOrbObjRef)),
    set("ObjRef", pSetObjRef),
    method("execute", pExecute, tI32),
};

inline constexpr Param pObjectSetObjRef[] = {in("ObjRef", obj(C::cOrbObjRef)), in("Check", tBool)};

inline constexpr Member kObject[] = {
    method("setObjRef", pObjectSetObjRef, tBool),
    method("getObjRef", obj(C::cOrbObjRef)),
    method("getId", tStr),
};

inline constexpr ClassId kObjRefImplements[] = {C::cOrbObject, C::cOrbAbstractBase};

inline constexpr ClassDesc kClasses[] = {
    {C::cOrbImpl, "cOrbImpl", Role::Creatable, kImpl},
    {C::cOrbObjRef, "cOrbObjRef", Role::Creatable, kObjRef, kObjRefImplements},
    {C::cOrbRequest, "cOrbRequest", Role::Creatable, kRequest},
    {C::cOrbSkeleton, "cOrbSkeleton", Role::Interface, kSkeleton},
    {C::cOrbObject, "cOrbObject", Role::Interface, kObject},
};

}  // namespace zembra::typelib::core
