#pragma once
// IDL sequence<boolean>. Also the RMI-IIOP boxed array of booleans.

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::Boolean>;

class c_BooleanSeq final : public SequenceOf<seqkind::Boolean> {
public:
    std::string_view className() const override { return "c_BooleanSeq"; }
};

}  // namespace zembra
