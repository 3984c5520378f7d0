#pragma once
// IDL sequence<long double>: the slots share the caller's cOrblongdouble objects.

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::Longdouble>;

class c_LongdoubleSeq final : public SequenceOf<seqkind::Longdouble> {
public:
    std::string_view className() const override { return "c_LongdoubleSeq"; }
};

}  // namespace zembra
