#pragma once
// Test helper: the error record of a CORBA system exception with completion NO, written out from
// its parts so that expectations do not lean on the library's own table.

#include <cstdint>
#include <string>

#include "orb/platform/ErrorRecord.h"

namespace zembra::testing {

// itf: the exception's ITF_E_<NAME>_NO number (0x40201 for BAD_PARAM).
inline platform::ErrorRecord sysExNo(int32_t itf, const std::string& name, int32_t minor, const std::string& detail,
                                     const std::string& source = {}) {
    std::string text = "CORBA System Exception: [IDL:omg.org/CORBA/" + name + ":1.0] minor code [" +
                       std::to_string(minor) + "][NO]";
    if (!detail.empty()) text += ", " + detail;
    return {static_cast<int32_t>(0x80040000u) | itf, source, text};
}

}  // namespace zembra::testing
