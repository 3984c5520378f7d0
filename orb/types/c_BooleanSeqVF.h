#pragma once
// The value factory of c_BooleanSeq.

#include "orb/types/ValueFactoryOf.h"
#include "orb/types/c_BooleanSeq.h"

namespace zembra {

class c_BooleanSeqVF final : public ValueFactoryOf<c_BooleanSeq> {
public:
    std::string_view className() const override { return "c_BooleanSeqVF"; }
};

}  // namespace zembra
