#pragma once
// The process-wide module: the error model and its stack, system and user exceptions, the log
// writers, object-key escaping and repository ids, the ORB slot and unique ids, and the naming
// client's names. Its state lives in mZembra.cpp only. The module's procedures that call the ORB
// are declared with the core: orb/core/mZembraOrb.h (the process's ORB) and
// orb/core/mZembraNaming.h (the naming client's calls).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orb/foundation/SystemExceptionTable.h"
#include "orb/platform/ErrorRecord.h"

namespace zembra {
class CdrReader;
class CdrWriter;
class cZembra;
class cOrbException;
class cOrbImpl;
}

namespace zembra::mZembra {

// The module's own front object, made on first use.
const std::shared_ptr<cZembra>& getZembra();

// Every error that has passed a handler of the library carries these bits.
inline constexpr int32_t kLibraryBits = static_cast<int32_t>(0x80040000u);
inline constexpr bool isLibraryError(int32_t number) { return (number & kLibraryBits) == kLibraryBits; }
// Library error 1, a failed internal check.
inline constexpr int32_t kErrCheck = kLibraryBits | 1;

// --- The process's ORB ---

// The one ORB of the process, or null; empty at load. orbInit and getDefaultOrb
// (orb/core/mZembraOrb.h) fill and read it.
std::shared_ptr<cOrbImpl>& defaultOrbSlot();

// 1, 2, 3, ... for the life of the process. Past INT32_MAX the platform's overflow error, the
// counter keeping its value.
int32_t nextUniqueID();
// For tests: the counter the next id is drawn from.
void setLastUniqueID(int32_t value);

// --- Code sets, ticks, GIOP versions ---

// The native code sets: ISO 8859-1 for char, UTF-16 for wchar.
constexpr int32_t getCNCSC() { return 0x00010001; }
constexpr int32_t getCNCSW() { return 0x00010109; }
// The milliseconds between two tick counts, taken modulo 2^32 either way and the shorter way
// round, so the wrap of the counter is no failure and the arguments may come in any order.
// 0 to 2^31.
int64_t tickCountDiff(uint32_t a, uint32_t b);
// "1.0", "1.1", "1.2" for 256, 257, 258; BAD_PARAM minor 8 otherwise.
std::string giopVersionStr(int16_t version);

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
// Whether the current error's Number carries all of bits and its Description holds marker.
bool currentErrorHas(int32_t bits, std::string_view marker);

// "0x80040201" for a library number, signed decimal otherwise.
std::string errNumberText(int32_t number);
// prefix alone when source is empty, else prefix + ":" + source.
std::string joinSource(std::string_view prefix, std::string_view source);

// --- System exceptions ---

[[noreturn]] void raiseSystemEx(int32_t ItfNo, std::string_view Id, int32_t Minor, int32_t Completed,
                                std::string_view PostDescr, std::string_view Source);
// raiseSystemEx with the exception's own id and an empty Source.
[[noreturn]] void raiseSys(SysEx ex, int32_t minor, int32_t completed, std::string_view PostDescr = {});
// The library's own checks: completion NO.
[[noreturn]] void raiseMarshal(int32_t minor, std::string_view PostDescr);
[[noreturn]] void raiseBadParam(int32_t minor, std::string_view PostDescr);
// The placeholder of a member that a later step builds: NO_IMPLEMENT minor 0, completion NO.
[[noreturn]] void notYet();
// The ITF number of a system exception's repository id, 0 when it is none.
int32_t sysExIdToNo(std::string_view Id);
// Whether the current error is a system exception.
bool isCorbaSystemError();
// The error number of a system exception with that completion.
int32_t sysExNumber(int32_t ItfNo, int32_t Completed);

// --- The SYSTEM_EXCEPTION reply body: id (string), minor code and completion (unsigned longs) ---

// Reads a body at the stream's position and raises it: an id that is no system exception becomes
// UNKNOWN minor 2 with the id and minor code in the detail.
[[noreturn]] void readRaiseSystemEx(CdrReader& oIn, std::string_view PostDescr);
// Writes the current error as a body: a system exception raised by this library is echoed with
// its id, minor code and completion; any other error goes out as UNKNOWN minor 1, MAYBE. The
// current error is kept.
void writeSystemException(CdrWriter& oOut);

// --- User exceptions ---

// The error number of a raised user exception.
inline constexpr int32_t kUserExNumber = static_cast<int32_t>(0x800402FFu);
// Keeps oEx as the pending user exception (dropping one still pending) and raises its error.
[[noreturn]] void raiseUserException(const std::shared_ptr<cOrbException>& oEx);
// Hands the pending user exception back (or null), empties the slot and clears the current error.
std::shared_ptr<cOrbException> takeUserException();
// Whether the current error is a user exception.
bool isCorbaUserError();

// --- Log file ---
// Each line is appended by opening, writing and closing the file; an empty file name writes
// nothing. A file that cannot be written raises the platform's file error.

void writeLogMsg(const std::string& LogFile, std::string_view text);
// The line of the current error; clears the current error, also when LogFile is empty.
void writeLogErr(const std::string& LogFile, std::string_view SourcePrefix);
void writeLogException(const std::string& LogFile, const std::shared_ptr<cOrbException>& oEx);
// The current UTC time as "2004-01-05 01:02:03".
std::string logTimeStamp();
// n in decimal, with a "0" in front when n is 9 or less.
std::string twoDigits(int16_t n);

// --- Naming client ---
// A stringified CosNaming name: components separated by "/", each an id and, after its first ".",
// a kind. A backslash escapes the character after it, so that "/", "." and the backslash can
// stand in ids and kinds.

// One component of a name, escapes removed.
struct NameComponent {
    std::string id;
    std::string kind;
    friend bool operator==(const NameComponent&, const NameComponent&) = default;
};
// A name read from the wire holds at most this many components.
inline constexpr int32_t kMaxNameComponents = 10000;

// A backslash before every ".", "/" and backslash.
std::string nameEscape(std::string_view text);
// Every escaping backslash removed: the character after one is taken as it is; a backslash at
// the end is dropped.
std::string nameUnescape(std::string_view text);
// The components of a stringified name. The text is scanned from the start, a backslash taking
// the character after it along, so that only an unescaped "/" separates and an unescaped "."
// starts the kind. The empty text is one component with empty id and kind.
std::vector<NameComponent> nameComponents(std::string_view sName);
// The stringified form: escaped ids, "." and the escaped kind where there is one, "/" between
// components. No components give the empty text.
std::string nameText(std::span<const NameComponent> components);

// A stringified name written as a CosNaming Name: the count, then each id and kind.
void nameServiceNameWrite(CdrWriter& oOut, const std::string& sName);
// The stringified form of a Name read from the stream; a count below 0 or above
// kMaxNameComponents is MARSHAL minor 1.
std::string nameServiceNameRead(CdrReader& oIn);
// The members of a NamingContext exception (after its id), read into the exception's text.
std::string nameServiceExNotFoundRead(CdrReader& oIn);
std::string nameServiceExInvalidNameRead(CdrReader& oIn);

// --- Object keys and repository ids ---

// The characters besides letters and digits that stay themselves in an escaped object key.
inline constexpr std::string_view kObjKeyKept = ";/:?@&=+$,-_!~*'()";
// Letters and digits stay, octets in kObjKeyKept stay, every other octet becomes "%" and two
// upper-case hexadecimal digits.
std::string escapeObjKey(std::span<const uint8_t> key);
// The same escaping with any set of kept characters.
std::string escapeBytes(std::span<const uint8_t> bytes, std::string_view kept);
// The octets an escaped text stands for. Lenient: lower-case digits and unescaped characters are
// accepted; a malformed escape gives the value of the hexadecimal digits read, or 0.
std::vector<uint8_t> unescapeToBytes(std::string_view text);
// The text an escaped text stands for, each escape giving the ISO 8859-1 character of its value.
std::string unescapeToStr(std::string_view text);

// Equal ids match; unless exactOnly, two RMI ids match when their class parts agree (their hash
// codes and serial version ids may differ).
bool repIdMatches(std::string_view id1, std::string_view id2, bool exactOnly);
// The walk behind valueSupportsRepId (orb/types/mZembraValues.h) over any list of ids: getIds(1),
// getIds(2), ... up to the first empty id.
template <class GetIds>
bool idsSupportRepId(std::string_view id, GetIds&& getIds, bool exactOnly) {
    for (int32_t item = 1; item < INT32_MAX; ++item) {
        const std::string other = getIds(item);
        if (other.empty()) return false;
        if (repIdMatches(id, other, exactOnly)) return true;
    }
    return false;
}

}  // namespace zembra::mZembra
