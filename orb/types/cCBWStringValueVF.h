#pragma once
// The value factory of cCBWStringValue.

#include "orb/types/ValueFactoryOf.h"
#include "orb/types/cCBWStringValue.h"

namespace zembra {

class cCBWStringValueVF final : public ValueFactoryOf<cCBWStringValue> {
public:
    std::string_view className() const override { return "cCBWStringValueVF"; }
};

}  // namespace zembra
