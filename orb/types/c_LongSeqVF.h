#pragma once
// The value factory of c_LongSeq.

#include "orb/types/ValueFactoryOf.h"
#include "orb/types/c_LongSeq.h"

namespace zembra {

class c_LongSeqVF final : public ValueFactoryOf<c_LongSeq> {
public:
    std::string_view className() const override { return "c_LongSeqVF"; }
};

}  // namespace zembra
