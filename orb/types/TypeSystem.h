#pragma once
// The type system as the streams see it: TypeCodes, Anys and values read and written through a
// stream. The ORB owns one; the TypeCode cache and the value-factory registry belong here too.

#include <memory>

#include "orb/transport/StreamTypes.h"

namespace zembra {

class TypeSystem final : public StreamTypes {
public:
    // --- StreamTypes ---
    std::shared_ptr<cOrbTypeCode> readTypeCode(cOrbStream& oIn) override;
    void writeTypeCode(cOrbStream& oOut, const std::shared_ptr<cOrbTypeCode>& wVal) override;
    std::shared_ptr<cOrbAny> readAny(cOrbStream& oIn) override;
    void writeAny(cOrbStream& oOut, const std::shared_ptr<cOrbAny>& wVal) override;
    std::shared_ptr<cOrbValueBase> readValue(cOrbStream& oIn, const std::shared_ptr<cOrbValueBase>& oValueBase) override;
    void writeValue(cOrbStream& oOut, const std::shared_ptr<cOrbValueBase>& oValueBase) override;
    std::shared_ptr<cOrbAbstractBase> readAbstractValue(cOrbStream& oIn,
                                                        const std::shared_ptr<cOrbValueBase>& oValueBase) override;
    bool writeAbstractValue(cOrbStream& oOut, const std::shared_ptr<cOrbAbstractBase>& oAbstract) override;
};

}  // namespace zembra
