/*
 * Makes the 16-bit sequence a concrete class, derived straight from SequenceOf and so, unlike
 * c_LongSeq, without value members.
 */
#pragma once
// IDL sequence<short>.

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::Integer>;

class c_IntegerSeq final : public SequenceOf<seqkind::Integer> {
public:
    std::string_view className() const override { return "c_IntegerSeq"; }
};

}  // namespace zembra
