#pragma once
// What a stream needs of the type system: TypeCodes, Anys and values read and written through
// it, and the value side of an abstract interface. The type system (orb/types) implements it and
// the ORB owns that implementation, so the transport layer never includes the types.

#include <memory>

namespace zembra {

class cOrbStream;
class cOrbTypeCode;
class cOrbAny;
class cOrbValueBase;
class cOrbAbstractBase;

class StreamTypes {
public:
    virtual ~StreamTypes() = default;

    // --- TypeCodes and Any ---
    virtual std::shared_ptr<cOrbTypeCode> readTypeCode(cOrbStream& oIn) = 0;
    virtual void writeTypeCode(cOrbStream& oOut, const std::shared_ptr<cOrbTypeCode>& wVal) = 0;
    virtual std::shared_ptr<cOrbAny> readAny(cOrbStream& oIn) = 0;
    virtual void writeAny(cOrbStream& oOut, const std::shared_ptr<cOrbAny>& wVal) = 0;

    // --- Values ---
    // oValueBase: the instance the caller expects to be filled, or null.
    virtual std::shared_ptr<cOrbValueBase> readValue(cOrbStream& oIn,
                                                     const std::shared_ptr<cOrbValueBase>& oValueBase) = 0;
    virtual void writeValue(cOrbStream& oOut, const std::shared_ptr<cOrbValueBase>& oValueBase) = 0;

    // --- Abstract interfaces: the value side ---
    // The discriminator FALSE has been read: reads the value and gives it as its abstract
    // interface.
    virtual std::shared_ptr<cOrbAbstractBase> readAbstractValue(cOrbStream& oIn,
                                                                const std::shared_ptr<cOrbValueBase>& oValueBase) = 0;
    // Null and values go out here, discriminator included, and the result is true; an object
    // reference is the stream's to write: nothing is written and the result is false.
    virtual bool writeAbstractValue(cOrbStream& oOut, const std::shared_ptr<cOrbAbstractBase>& oAbstract) = 0;

protected:
    StreamTypes() = default;
    StreamTypes(const StreamTypes&) = default;
    StreamTypes& operator=(const StreamTypes&) = default;
};

}  // namespace zembra
