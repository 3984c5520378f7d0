#pragma once
// The ORB object as a stream sees it. A stream is bound to the ORB for its log settings, the
// wide-string workaround and the type system it reads and writes TypeCodes, Anys and values
// through; the ORB (in the core layer) implements this, so the transport layer never includes the
// core.

#include <cstdint>
#include <string>

namespace zembra {

class StreamTypes;

class StreamOrb {
public:
    virtual ~StreamOrb() = default;

    virtual int16_t getLogLevel() const = 0;
    virtual std::string getLogFile() const = 0;
    // Appends one line to the log file; tests no level.
    virtual void logMsg(const std::string& sMsg) = 0;
    // Writes the "Error: " line of the current error under the label and clears the error.
    virtual void logErr(const std::string& SourcePrefix) = 0;
    // True: wide strings keep their GIOP 1.0/1.1 form under GIOP 1.2 as well.
    virtual bool VisiWorkaround() const = 0;
    // The type system, which the ORB owns and which lives as long as the ORB.
    virtual StreamTypes& streamTypes() = 0;

protected:
    StreamOrb() = default;
    StreamOrb(const StreamOrb&) = default;
    StreamOrb& operator=(const StreamOrb&) = default;
};

}  // namespace zembra
