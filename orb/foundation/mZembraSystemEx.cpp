/*
 * Turns CORBA system exceptions into raised errors and maps their repository ids back to numbers.
 * The raise helpers look up a row with sysExRow and end in raiseSystemEx, which packs the
 * completion status into the error number and writes id, minor code and completion into the
 * description.
 */
#include <string>

#include "orb/foundation/mZembra.h"
#include "orb/platform/Collection.h"
#include "orb/platform/OrbError.h"

namespace zembra {

// The row is computed, not searched for, so kSystemExceptions must stay in the order of the enum
// values: 0x40219 gives index 25 and 0x40220 gives 26.
const SystemExceptionRow& sysExRow(SysEx ex) {
    auto itf = static_cast<int32_t>(ex);
    // 0x40200..0x40219 are rows 0..25, 0x40220..0x40229 rows 26..35.
    size_t index = itf < 0x40220 ? static_cast<size_t>(itf - 0x40200) : static_cast<size_t>(itf - 0x40220 + 26);
    return kSystemExceptions[index];
}

namespace mZembra {
namespace {
constexpr std::string_view kIdPrefix = "IDL:omg.org/CORBA/";
constexpr std::string_view kIdVersion = ":1.0";
}  // namespace

// The completion status sits in bits 12 and 13: 0x40200 becomes 0x80041200 for YES, 0x80040200 for
// NO and 0x80042200 for anything else.
int32_t sysExNumber(int32_t ItfNo, int32_t Completed) {
    switch (Completed) {
        case CompletedYES: return ItfNo | static_cast<int32_t>(0x80041000u);
        case CompletedNO: return ItfNo | static_cast<int32_t>(0x80040000u);
        default: return ItfNo | static_cast<int32_t>(0x80042000u);
    }
}

void raiseSystemEx(int32_t ItfNo, std::string_view Id, int32_t Minor, int32_t Completed, std::string_view PostDescr,
                   std::string_view Source) {
    std::string d = "CORBA System Exception: [";
    d += Id;
    d += "] minor code [";
    d += std::to_string(Minor);
    d += "]";
    // parseDescription reads this text back, so the completion must directly follow the minor code
    // and PostDescr must come after it.
    d += Completed == CompletedYES ? "[YES]" : Completed == CompletedNO ? "[NO]" : "[MAYBE]";
    if (!PostDescr.empty()) {
        d += ", ";
        d += PostDescr;
    }
    raiseOrbErr(sysExNumber(ItfNo, Completed), d, Source);
}

void raiseSys(SysEx ex, int32_t minor, int32_t completed, std::string_view PostDescr) {
    const auto& row = sysExRow(ex);
    raiseSystemEx(row.itf, row.repoId, minor, completed, PostDescr, {});
}

void raiseMarshal(int32_t minor, std::string_view PostDescr) {
    raiseSys(SysEx::MARSHAL, minor, CompletedNO, PostDescr);
}

void raiseBadParam(int32_t minor, std::string_view PostDescr) {
    raiseSys(SysEx::BAD_PARAM, minor, CompletedNO, PostDescr);
}

void notYet() { raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }

// Returns 0 for an id that names no system exception. The prefix must match exactly, while the
// name between prefix and version is compared without regard to case.
int32_t sysExIdToNo(std::string_view Id) {
    if (!Id.starts_with(kIdPrefix)) return 0;
    size_t end = Id.find(kIdVersion, kIdPrefix.size());
    if (end == std::string_view::npos) return 0;
    std::string_view name = Id.substr(kIdPrefix.size(), end - kIdPrefix.size());
    for (const auto& row : kSystemExceptions)
        if (platform::NoCaseEqual{}(row.name, name)) return row.itf;
    return 0;
}

bool isCorbaSystemError() {
    return currentErrorHas(static_cast<int32_t>(0x80040200u), "CORBA System Exception:");
}

}  // namespace mZembra
}  // namespace zembra
