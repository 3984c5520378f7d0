#pragma once
// IDL sequence<long> (32-bit). Also the RMI-IIOP boxed array of ints.

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"
#include "orb/types/ValueSequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::Long>;
extern template class ValueSequenceOf<seqkind::Long>;

class c_LongSeq final : public ValueSequenceOf<seqkind::Long> {
public:
    std::string_view className() const override { return "c_LongSeq"; }
};

}  // namespace zembra
