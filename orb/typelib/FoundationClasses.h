#pragma once
// The foundation's classes: the front object and the user exceptions.

#include "orb/foundation/SystemExceptionTable.h"
#include "orb/typelib/Notation.h"

namespace zembra::typelib::foundation {
using namespace notation;

inline constexpr Param pInit[] = {
    opt("ORBId", tStr, ""),
    opt("OAHost", tStr, ""),
    opt("OAPort", tStr, "0"),
    opt("OAVersion", tI16, "258"),
    opt("ORBDefaultInitRef", tStr, ""),
    opt("ORBInitRef", tStr, ""),
    opt("LogFile", tStr, ""),
    opt("LogLevel", tI16, "4"),
    opt("VisiWorkaround", tBool, "False"),
};
inline constexpr Param pLogException[] = {ref("sLogFile", tStr), ref("oUserEx", obj(C::cOrbException))};
inline constexpr Param pLogErr[] = {ref("sLogFile", tStr), ref("ErrObj", tErr), ref("SourcePrefix", tStr)};
inline constexpr Param pLogMsg[] = {ref("sLogFile", tStr), ref("sMsg", tStr)};
inline constexpr Param pErrRaise[] = {in("Number", tI32), ref("Description", tStr), opt("Source", tStr, "")};
inline constexpr Param pErrReraise[] = {in("ErrObj", tErr), ref("SourcePrefix", tStr), optRef("PostDescr", tStr, "")};
inline constexpr Param pErrObj[] = {in("ErrObj", tErr)};
inline constexpr Param pErrMsgBox[] = {in("ErrObj", tErr), ref("SourcePrefix", tStr)};
inline constexpr Param pRaise[] = {in("minor", tI32), in("completed", tI32), optRef("PostDescr", tStr, "")};
inline constexpr Param pRaiseUserEx[] = {in("oEx", obj(C::cOrbException))};

inline constexpr Member kZembra[] = {
    method("getNextUniqueID", tI32),
    method("init", pInit, obj(C::cOrbImpl)),
    method("defaultOrb", obj(C::cOrbImpl)),
    method("logException", pLogException),
    method("logErr", pLogErr),
    method("logMsg", pLogMsg),
    method("ErrRaise", pErrRaise),
    method("ErrReraise", pErrReraise),
    method("ErrSave", pErrObj),
    method("ErrLoad", tErr),
    method("ErrMsgBox", pErrMsgBox),
    method("ErrToDll", pErrObj),
    method("ErrOfDll", tErr),
    get("MinorOMGVMCID", tI32),
    get("CompletedYES", tI32),
    get("CompletedNO", tI32),
    get("CompletedMAYBE", tI32),
#define ZEMBRA_TYPELIB_ITF(NAME, MEMBER, ITF) get("ITF_E_" #NAME "_NO", tI32),
    ZEMBRA_SYSTEM_EXCEPTIONS(ZEMBRA_TYPELIB_ITF)
#undef ZEMBRA_TYPELIB_ITF
#define ZEMBRA_TYPELIB_RAISE(NAME, MEMBER, ITF) method("raise" #MEMBER, pRaise),
    ZEMBRA_SYSTEM_EXCEPTIONS(ZEMBRA_TYPELIB_RAISE)
#undef ZEMBRA_TYPELIB_RAISE
    method("raiseUserEx", pRaiseUserEx),
    method("getException", obj(C::cOrbException)),
    method("ErrIsSystemEx", tBool),
    method("ErrIsUserEx", tBool),
    // The TypeCodes of the primitive kinds, each in a variant.
    method("TCNull", tVar),
    method("TCVoid", tVar),
    method("TCShort", tVar),
    method("TCLong", tVar),
    method("TCLonglong", tVar),
    method("TCUshort", tVar),
    method("TCUlong", tVar),
    method("TCUlonglong", tVar),
    method("TCFloat", tVar),
    method("TCDouble", tVar),
    method("TCLongdouble", tVar),
    method("TCBoolean", tVar),
    method("TCChar", tVar),
    method("TCWChar", tVar),
    method("TCOctet", tVar),
    method("TCAny", tVar),
    method("TCTypeCode", tVar),
    method("TCObject", tVar),
    method("TCString", tVar),
    method("TCWstring", tVar),
    method("TCValueBase", tVar),
    method("TCComponent", tVar),
    method("TCHome", tVar),
    method("TCEventBase", tVar),
};

inline constexpr Param pAddInfos[] = {optRef("SourcePrefix", tStr, ""), optRef("PostDescr", tStr, "")};

inline constexpr Member kException[] = {
    get("TypeId", tStr),
    get("Source", tStr),
    get("Description", tStr),
    method("addInfos", pAddInfos),
    method("initByRead", pStreamIn),
    method("writeMe", pStreamOut),
};

// The members of the three standard exceptions; the cOrbException members come through that
// interface.
inline constexpr Member kStandardException[] = {
    method("thisOrbException", obj(C::cOrbException)),
    method("initByAny", pAny),
    method("insertIntoAny", pAny),
};

inline constexpr ClassId kIsException[] = {C::cOrbException};

inline constexpr ClassDesc kClasses[] = {
    {C::cZembra, "cZembra", Role::Application, kZembra},
    {C::cOrbException, "cOrbException", Role::Creatable, kException},
    {C::cOrbInvalidName, "cOrbInvalidName", Role::Creatable, kStandardException, kIsException},
    {C::cOrbTypeCodeBadKind, "cOrbTypeCodeBadKind", Role::Creatable, kStandardException, kIsException},
    {C::cOrbTypeCodeBounds, "cOrbTypeCodeBounds", Role::Creatable, kStandardException, kIsException},
};

}  // namespace zembra::typelib::foundation
