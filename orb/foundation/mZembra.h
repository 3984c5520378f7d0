#pragma once
// The process-wide module: the error model and its stack, system exceptions, and (as the library
// grows) the ORB slot, user exceptions, the log writers, escaping and the naming client.
// Its state lives in mZembra.cpp only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "orb/foundation/SystemExceptionTable.h"
#include "orb/platform/ErrorRecord.h"

namespace zembra {
class cZembra;
}

namespace zembra::mZembra {

// The module's own front object, made on first use.
const std::shared_ptr<cZembra>& getZembra();

// Every error that has passed a handler of the library carries these bits.
inline constexpr int32_t kLibraryBits = static_cast<int32_t>(0x80040000u);
inline constexpr bool isLibraryError(int32_t number) { return (number & kLibraryBits) == kLibraryBits; }
// Library error 1, a failed internal check.
inline constexpr int32_t kErrCheck = kLibraryBits | 1;

// --- Error model ---

[[noreturn]] void raiseOrbErr(int32_t Number, std::string_view Description, std::string_view Source);
// Raises the current error again with the caller's label in front of its Source.
[[noreturn]] void reraiseErr(std::string_view SourcePrefix, std::string_view PostDescr = {});
// The re-raise rule applied to a record, without raising.
platform::ErrorRecord reraised(const platform::ErrorRecord& rec, std::string_view SourcePrefix,
                               std::string_view PostDescr);
// Makes the exception being handled the current error. Call only inside a catch block.
void adoptCaughtError();

void ErrSave();
void ErrLoad();
void ErrReplace();
// Entries held on the error stack.
int32_t errStackDepth();

// "0x80040201" for a library number, signed decimal otherwise.
std::string errNumberText(int32_t number);
// prefix alone when source is empty, else prefix + ":" + source.
std::string joinSource(std::string_view prefix, std::string_view source);

// --- System exceptions ---

[[noreturn]] void raiseSystemEx(int32_t ItfNo, std::string_view Id, int32_t Minor, int32_t Completed,
                                std::string_view PostDescr, std::string_view Source);
// raiseSystemEx with the exception's own id and an empty Source.
[[noreturn]] void raiseSys(SysEx ex, int32_t minor, int32_t completed, std::string_view PostDescr = {});
// The ITF number of a system exception's repository id, 0 when it is none.
int32_t sysExIdToNo(std::string_view Id);
// Whether the current error is a system exception.
bool isCorbaSystemError();
// The error number of a system exception with that completion.
int32_t sysExNumber(int32_t ItfNo, int32_t Completed);

}  // namespace zembra::mZembra
