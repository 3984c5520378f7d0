#pragma once
// The front object: the library's members for client programs. It holds no state; every member
// works on the module state of mZembra, so any number of instances behave the same.

#include <cstdint>
#include <memory>
#include <string>

#include "orb/foundation/SystemExceptionTable.h"
#include "orb/platform/AutomationObject.h"
#include "orb/platform/ErrObject.h"
#include "orb/platform/Variant.h"

// The TypeCode getters, in their order, with the kind each asks the ORB's factory for.
#define ZEMBRA_TC_GETTERS(X) \
    X(TCNull, 0)             \
    X(TCVoid, 1)             \
    X(TCShort, 2)            \
    X(TCLong, 3)             \
    X(TCLonglong, 23)        \
    X(TCUshort, 4)           \
    X(TCUlong, 5)            \
    X(TCUlonglong, 24)       \
    X(TCFloat, 6)            \
    X(TCDouble, 7)           \
    X(TCLongdouble, 25)      \
    X(TCBoolean, 8)          \
    X(TCChar, 9)             \
    X(TCWChar, 26)           \
    X(TCOctet, 10)           \
    X(TCAny, 11)             \
    X(TCTypeCode, 12)        \
    X(TCObject, 14)          \
    X(TCString, 18)          \
    X(TCWstring, 27)         \
    X(TCValueBase, 29)       \
    X(TCComponent, 34)       \
    X(TCHome, 35)            \
    X(TCEventBase, 36)

namespace zembra {

class cOrbException;
class cOrbImpl;

class cZembra : public platform::AutomationObject {
public:
    std::string_view className() const override { return "cZembra"; }

    // --- Unique ids and the process's ORB ---
    // 1, 2, 3, ... for the life of the process.
    int32_t getNextUniqueID() const;
    // The process's one ORB: a living ORB is returned as it is and the arguments are ignored;
    // otherwise a new one is made and initialised with them. Only an empty ORBId is accepted.
    std::shared_ptr<cOrbImpl> init(const std::string& ORBId = "", const std::string& OAHost = "",
                                   const std::string& OAPort = "0", int16_t OAVersion = 258,
                                   const std::string& ORBDefaultInitRef = "", const std::string& ORBInitRef = "",
                                   const std::string& LogFile = "", int16_t LogLevel = 4,
                                   bool VisiWorkaround = false) const;
    // The living ORB; BAD_INV_ORDER minor 0 before init and once it is shut down or destroyed.
    std::shared_ptr<cOrbImpl> defaultOrb() const;

    // --- Log file ---
    void logException(const std::string& sLogFile, const std::shared_ptr<cOrbException>& oUserEx) const;
    // Copies ErrObj into the current error (refusing an empty one), then writes and clears it.
    void logErr(const std::string& sLogFile, const platform::ErrObject& ErrObj, const std::string& SourcePrefix) const;
    void logMsg(const std::string& sLogFile, const std::string& sMsg) const;

    // --- Error model ---
    [[noreturn]] void ErrRaise(int32_t Number, const std::string& Description, const std::string& Source = "") const;
    [[noreturn]] void ErrReraise(const platform::ErrObject& ErrObj, const std::string& SourcePrefix,
                                 const std::string& PostDescr = "") const;
    void ErrSave(const platform::ErrObject& ErrObj) const;
    std::shared_ptr<platform::ErrObject> ErrLoad() const;
    void ErrMsgBox(platform::ErrObject& ErrObj, const std::string& SourcePrefix) const;
    void ErrToDll(const platform::ErrObject& ErrObj) const;
    std::shared_ptr<platform::ErrObject> ErrOfDll() const;

    // --- System exceptions ---
    int32_t MinorOMGVMCID() const { return zembra::MinorOMGVMCID; }
    int32_t CompletedYES() const { return zembra::CompletedYES; }
    int32_t CompletedNO() const { return zembra::CompletedNO; }
    int32_t CompletedMAYBE() const { return zembra::CompletedMAYBE; }

#define ZEMBRA_SYSEX_PROPERTY(NAME, MEMBER, ITF) \
    int32_t ITF_E_##NAME##_NO() const { return ITF; }
    ZEMBRA_SYSTEM_EXCEPTIONS(ZEMBRA_SYSEX_PROPERTY)
#undef ZEMBRA_SYSEX_PROPERTY

#define ZEMBRA_SYSEX_RAISE(NAME, MEMBER, ITF) \
    [[noreturn]] void raise##MEMBER(int32_t minor, int32_t completed, const std::string& PostDescr = "") const;
    ZEMBRA_SYSTEM_EXCEPTIONS(ZEMBRA_SYSEX_RAISE)
#undef ZEMBRA_SYSEX_RAISE

    // --- User exceptions ---
    [[noreturn]] void raiseUserEx(const std::shared_ptr<cOrbException>& oEx) const;
    // The pending user exception (or null); empties the slot and clears the current error.
    std::shared_ptr<cOrbException> getException() const;

    bool ErrIsSystemEx() const;
    bool ErrIsUserEx() const;

    // --- TypeCodes of the primitive kinds ---
    // The living ORB's shared TypeCode of the kind, in a variant; BAD_INV_ORDER minor 0 without
    // one. The ORB makes no component, home or event TypeCode from a kind alone: TCComponent,
    // TCHome and TCEventBase raise its BadKind.
#define ZEMBRA_TC_GETTER(NAME, KIND) platform::Variant NAME() const;
    ZEMBRA_TC_GETTERS(ZEMBRA_TC_GETTER)
#undef ZEMBRA_TC_GETTER
};

}  // namespace zembra
