#pragma once
// IDL sequence<boolean>. Also the RMI-IIOP boxed array of booleans.

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"
#include "orb/types/ValueSequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::Boolean>;
extern template class ValueSequenceOf<seqkind::Boolean>;

class c_BooleanSeq final : public ValueSequenceOf<seqkind::Boolean> {
public:
    std::string_view className() const override { return "c_BooleanSeq"; }
};

}  // namespace zembra
