#pragma once
// The value factory of c_ByteSeq.

#include "orb/types/ValueFactoryOf.h"
#include "orb/types/c_ByteSeq.h"

namespace zembra {

class c_ByteSeqVF final : public ValueFactoryOf<c_ByteSeq> {
public:
    std::string_view className() const override { return "c_ByteSeqVF"; }
};

}  // namespace zembra
