/*
 * Forwards the client-facing calls to the mZembra procedures and the platform layer, which hold
 * the state. Errors pass between two places: the caller's own ErrObject and the library's current
 * error. ErrToDll copies the first into the second, and logErr and ErrSave go through it before
 * calling procedures that work on the current error.
 */
#include "orb/foundation/cZembra.h"

#include "orb/foundation/mZembra.h"
#include "orb/platform/HostHooks.h"
#include "orb/platform/OrbError.h"

namespace zembra {

int32_t cZembra::getNextUniqueID() const { return mZembra::nextUniqueID(); }

void cZembra::logException(const std::string& sLogFile, const std::shared_ptr<cOrbException>& oUserEx) const {
    mZembra::writeLogException(sLogFile, oUserEx);
}

void cZembra::logErr(const std::string& sLogFile, const platform::ErrObject& ErrObj,
                     const std::string& SourcePrefix) const {
    ErrToDll(ErrObj);
    mZembra::writeLogErr(sLogFile, SourcePrefix);
}

void cZembra::logMsg(const std::string& sLogFile, const std::string& sMsg) const {
    mZembra::writeLogMsg(sLogFile, sMsg);
}

void cZembra::ErrRaise(int32_t Number, const std::string& Description, const std::string& Source) const {
    mZembra::raiseOrbErr(Number, Description, Source);
}

void cZembra::ErrReraise(const platform::ErrObject& ErrObj, const std::string& SourcePrefix,
                         const std::string& PostDescr) const {
    // Works from the caller's record directly, without going through ErrToDll and its check for a
    // zero number.
    platform::raise(mZembra::reraised(ErrObj.record(), SourcePrefix, PostDescr));
}

void cZembra::ErrSave(const platform::ErrObject& ErrObj) const {
    ErrToDll(ErrObj);
    mZembra::ErrSave();
}

// Restores the saved error as the current one first, then returns the library's error object
// through which it is read.
std::shared_ptr<platform::ErrObject> cZembra::ErrLoad() const {
    mZembra::ErrLoad();
    return ErrOfDll();
}

// The text is built before Clear, which empties the caller's own object, hence the non-const
// reference.
void cZembra::ErrMsgBox(platform::ErrObject& ErrObj, const std::string& SourcePrefix) const {
    std::string text = "Error: " + mZembra::errNumberText(ErrObj.Number()) + "\r\n" +
                       mZembra::joinSource(SourcePrefix, ErrObj.Source()) + "\r\n" + ErrObj.Description();
    platform::showMessageBox(text);
    ErrObj.Clear();
}

void cZembra::ErrToDll(const platform::ErrObject& ErrObj) const {
    // Number 0 means no error, so it is refused before the current error is overwritten.
    if (ErrObj.Number() == 0) mZembra::raiseOrbErr(mZembra::kErrCheck, "ErrObj.Number = 0", "ErrToDll");
    platform::currentError() = ErrObj.record();
}

std::shared_ptr<platform::ErrObject> cZembra::ErrOfDll() const { return platform::ErrObject::library(); }

// Expands to one member per table row; the BAD_PARAM row defines raiseBADPARAM, which calls
// raiseSys with SysEx::BAD_PARAM.
#define ZEMBRA_SYSEX_RAISE_DEF(NAME, MEMBER, ITF)                                                  \
    void cZembra::raise##MEMBER(int32_t minor, int32_t completed, const std::string& PostDescr) const { \
        mZembra::raiseSys(SysEx::NAME, minor, completed, PostDescr);                               \
    }
ZEMBRA_SYSTEM_EXCEPTIONS(ZEMBRA_SYSEX_RAISE_DEF)
#undef ZEMBRA_SYSEX_RAISE_DEF

void cZembra::raiseUserEx(const std::shared_ptr<cOrbException>& oEx) const { mZembra::raiseUserException(oEx); }

// Taking the exception empties the slot, so a second call does not return it again.
std::shared_ptr<cOrbException> cZembra::getException() const { return mZembra::takeUserException(); }

bool cZembra::ErrIsSystemEx() const { return mZembra::isCorbaSystemError(); }

bool cZembra::ErrIsUserEx() const { return mZembra::isCorbaUserError(); }

}  // namespace zembra
