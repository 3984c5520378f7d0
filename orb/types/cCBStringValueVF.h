#pragma once
// The value factory of cCBStringValue.

#include "orb/types/ValueFactoryOf.h"
#include "orb/types/cCBStringValue.h"

namespace zembra {

class cCBStringValueVF final : public ValueFactoryOf<cCBStringValue> {
public:
    std::string_view className() const override { return "cCBStringValueVF"; }
};

}  // namespace zembra
