#pragma once
// The type system as the streams see it: TypeCodes, Anys and values read and written through a
// stream. The ORB owns one; the TypeCode cache and the value-factory registry belong here too.

#include <cstdint>
#include <memory>
#include <string>

#include "orb/transport/StreamTypes.h"
#include "orb/types/TypeCodeCache.h"

namespace zembra {

class TypeSystem final : public StreamTypes {
public:
    // --- StreamTypes ---
    std::shared_ptr<cOrbTypeCode> readTypeCode(cOrbStream& oIn) override;
    void writeTypeCode(cOrbStream& oOut, const std::shared_ptr<cOrbTypeCode>& wVal) override;
    std::shared_ptr<cOrbAny> readAny(cOrbStream& oIn) override;
    void writeAny(cOrbStream& oOut, const std::shared_ptr<cOrbAny>& wVal) override;
    std::shared_ptr<cOrbValueBase> readValue(cOrbStream& oIn,
                                             const std::shared_ptr<cOrbValueBase>& oValueBase) override;
    void writeValue(cOrbStream& oOut, const std::shared_ptr<cOrbValueBase>& oValueBase) override;
    std::shared_ptr<cOrbAbstractBase> readAbstractValue(cOrbStream& oIn,
                                                        const std::shared_ptr<cOrbValueBase>& oValueBase) override;
    bool writeAbstractValue(cOrbStream& oOut, const std::shared_ptr<cOrbAbstractBase>& oAbstract) override;

    // The TypeCode factory and its cache, which the ORB's create members forward to.
    TypeCodeCache& typeCodes() { return typeCodes_; }
    const TypeCodeCache& typeCodes() const { return typeCodes_; }

private:
    // A TypeCode of a kind the factory makes, read from the wire with its parameters; it never
    // destroys what the cache holds, and what holds a TypeCode made outside the cache stays
    // outside too.
    std::shared_ptr<cOrbTypeCode> anonymousFromWire(int32_t kind, int32_t bound,
                                                    const std::shared_ptr<cOrbTypeCode>& content);
    std::shared_ptr<cOrbTypeCode> namedFromWire(int32_t kind, const std::string& id, const std::string& name,
                                                const std::shared_ptr<cOrbTypeCode>& content);
    void writeTypeCodeIn(cOrbStream& oOut, const std::shared_ptr<cOrbTypeCode>& wVal);

    TypeCodeCache typeCodes_;
};

}  // namespace zembra
