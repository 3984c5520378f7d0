/*
 * Keeps the process-wide state behind one accessor and builds the error model on it. Errors travel
 * as the platform's current error: a catch block has to call adoptCaughtError first, because
 * reraiseErr, ErrSave and the tests on the error all read that record. A raised user exception
 * takes two paths, the object in a slot and its number and text in the error, and
 * takeUserException empties both.
 */
#include "orb/foundation/mZembra.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

#include "orb/foundation/cOrbException.h"
#include "orb/foundation/cZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/Text.h"

namespace zembra::mZembra {
namespace {

struct ErrSaveEntry {
    int32_t Number = 0;
    std::string Description;
    std::string Source;
};

// The module's state: one per process.
struct ModuleState {
    std::array<ErrSaveEntry, 10> aErrSave;
    // Index of the next free slot, 0 to 10; the newest entry is at lErrIdx - 1.
    int32_t lErrIdx = 0;
    std::shared_ptr<cZembra> oZembra;
    // The pending user exception, or null.
    std::shared_ptr<cOrbException> oUserEx;
    std::shared_ptr<cOrbImpl> oDefaultOrb;
    int32_t lLastUniqueId = 0;
};

ModuleState& state() {
    static ModuleState s;
    return s;
}

void pushCurrent(std::string_view source) {
    auto& s = state();
    const auto& cur = platform::currentError();
    if (cur.Number == 0) raiseOrbErr(kErrCheck, "Err.Number = 0", source);
    if (s.lErrIdx > static_cast<int32_t>(s.aErrSave.size()) - 1) {
        // A save onto ten entries empties the whole stack before raising, so later saves start
        // again at slot 0.
        s.lErrIdx = 0;
        raiseOrbErr(kErrCheck, "lErrIdx > " + std::to_string(s.aErrSave.size() - 1), source);
    }
    s.aErrSave[static_cast<size_t>(s.lErrIdx)] = {cur.Number, cur.Description, cur.Source};
    ++s.lErrIdx;
}

// Drops the top entry; raises (leaving the stack empty) when there is none.
void popIndex(std::string_view source) {
    auto& s = state();
    if (--s.lErrIdx < 0) {
        s.lErrIdx = 0;
        raiseOrbErr(kErrCheck, "lErrIdx < 0", source);
    }
}

}  // namespace

const std::shared_ptr<cZembra>& getZembra() {
    auto& z = state().oZembra;
    if (!z) z = std::make_shared<cZembra>();
    return z;
}

std::shared_ptr<cOrbImpl>& defaultOrbSlot() { return state().oDefaultOrb; }

int32_t nextUniqueID() {
    int32_t& last = state().lLastUniqueId;
    if (last == INT32_MAX) platform::raisePlatform(platform::errOverflow);
    return ++last;
}

void setLastUniqueID(int32_t value) { state().lLastUniqueId = value; }

// Unsigned subtraction wraps, so the smaller difference is the short way round: for a = 5 and b =
// 4294967290 the two are 11 and 4294967285, giving 11.
int64_t tickCountDiff(uint32_t a, uint32_t b) { return std::min(a - b, b - a); }

std::string giopVersionStr(int16_t version) {
    switch (version) {
        case 256: return "1.0";
        case 257: return "1.1";
        case 258: return "1.2";
        default: raiseSys(SysEx::BAD_PARAM, 8, CompletedNO, "Invalid GIOP version " + std::to_string(version));
    }
}

void raiseOrbErr(int32_t Number, std::string_view Description, std::string_view Source) {
    platform::raise(Number | kLibraryBits, std::string(Description), std::string(Source));
}

platform::ErrorRecord reraised(const platform::ErrorRecord& rec, std::string_view SourcePrefix,
                               std::string_view PostDescr) {
    platform::ErrorRecord out;
    if (isLibraryError(rec.Number)) {
        out.Number = rec.Number;
        out.Source = joinSource(SourcePrefix, rec.Source);
    } else {
        // First pass of an outside error: 6 becomes 0x80040006 and its own Source gives way to the
        // prefix. The next pass finds the library bits and only prepends, so the labels "read" and
        // then "load" give the Source "load:read".
        out.Number = rec.Number | kLibraryBits;
        out.Source = std::string(SourcePrefix);
    }
    out.Description = rec.Description;
    if (!PostDescr.empty()) {
        out.Description += ", ";
        out.Description += PostDescr;
    }
    return out;
}

void reraiseErr(std::string_view SourcePrefix, std::string_view PostDescr) {
    platform::raise(reraised(platform::currentError(), SourcePrefix, PostDescr));
}

void adoptCaughtError() { platform::currentError() = platform::recordOfCurrentException(); }

void ErrSave() { pushCurrent("ErrSave"); }

void ErrLoad() {
    popIndex("ErrLoad");
    // popIndex only lowers the index, so the popped entry still stands in the slot the index now
    // names.
    const auto& e = state().aErrSave[static_cast<size_t>(state().lErrIdx)];
    platform::currentError() = {e.Number, e.Source, e.Description};
}

// Overwrites the top entry with the current error. The old entry is already dropped when ErrSave
// refuses a current error numbered 0.
void ErrReplace() {
    popIndex("ErrReplace");
    ErrSave();
}

int32_t errStackDepth() { return state().lErrIdx; }

bool currentErrorHas(int32_t bits, std::string_view marker) {
    const auto& e = platform::currentError();
    return (e.Number & bits) == bits && e.Description.find(marker) != std::string::npos;
}

std::string errNumberText(int32_t number) {
    if (!isLibraryError(number)) return std::to_string(number);
    return "0x" + platform::hexText(static_cast<uint32_t>(number));
}

std::string joinSource(std::string_view prefix, std::string_view source) {
    std::string out(prefix);
    if (!source.empty()) {
        out += ':';
        out += source;
    }
    return out;
}

void raiseUserException(const std::shared_ptr<cOrbException>& oEx) {
    // Stored before the dereference, so a null oEx also drops the exception still pending.
    state().oUserEx = oEx;
    const auto& ex = platform::deref(oEx);
    raiseOrbErr(kUserExNumber, ex.Description(), ex.Source());
}

std::shared_ptr<cOrbException> takeUserException() {
    auto ex = std::exchange(state().oUserEx, nullptr);
    platform::clearCurrentError();
    return ex;
}

// kUserExNumber passes this mask, but so do other numbers such as 0x800402F1, so the marker in
// Description has to match too.
bool isCorbaUserError() {
    return currentErrorHas(static_cast<int32_t>(0x800402F0u), "CORBA User Exception:");
}

}  // namespace zembra::mZembra
