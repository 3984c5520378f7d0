#pragma once
// The ORB object as a stream sees it. A stream is bound to the ORB for its log settings, the
// wide-string workaround, the object references it reads and writes (a read reference is bound
// to the ORB) and the type system it reads and writes TypeCodes, Anys and values through; the ORB
// (in the core layer) implements this, so the transport layer never includes the core or the
// types.

#include <cstdint>
#include <memory>
#include <string>

namespace zembra {

class cCBIDLType;
class cOrbAbstractBase;
class cOrbObject;
class cOrbStream;
class cOrbValueBase;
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

    // The stream's readObject and writeObject: an IOR read into a reference bound to this ORB
    // (null for the nil form), and an object written as its reference's IOR, under the object's
    // own id (the nil form for one without a reference). The stream writes a null object itself.
    virtual std::shared_ptr<cOrbObject> readObjectFrom(cOrbStream& oIn) = 0;
    virtual void writeObjectTo(cOrbStream& oOut, const std::shared_ptr<cOrbObject>& Obj) = 0;
    // The stream's readAbstract and writeAbstract: TRUE and a reference, or FALSE and a value (the
    // value side, null included, is the type system's).
    virtual std::shared_ptr<cOrbAbstractBase> readAbstractFrom(cOrbStream& oIn,
                                                               const std::shared_ptr<cOrbValueBase>& oValueBase) = 0;
    virtual void writeAbstractTo(cOrbStream& oOut, const std::shared_ptr<cOrbAbstractBase>& oAbstract) = 0;
    // The IDLType stub of the core, which the member records below it hold as their type_def: an
    // object read from a stream as a stub, narrowed without asking the object (reading never
    // connects to a host named in the data), and a stub as the object to write. Null stays null.
    virtual std::shared_ptr<cCBIDLType> typeDefOf(const std::shared_ptr<cOrbObject>& obj) = 0;
    virtual std::shared_ptr<cOrbObject> objectOfTypeDef(const std::shared_ptr<cCBIDLType>& stub) = 0;

protected:
    StreamOrb() = default;
    StreamOrb(const StreamOrb&) = default;
    StreamOrb& operator=(const StreamOrb&) = default;
};

}  // namespace zembra
