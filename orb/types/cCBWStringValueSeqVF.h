#pragma once
// The value factory of cCBWStringValueSeq.

#include "orb/types/ValueFactoryOf.h"
#include "orb/types/cCBWStringValueSeq.h"

namespace zembra {

class cCBWStringValueSeqVF final : public ValueFactoryOf<cCBWStringValueSeq> {
public:
    std::string_view className() const override { return "cCBWStringValueSeqVF"; }
};

}  // namespace zembra
