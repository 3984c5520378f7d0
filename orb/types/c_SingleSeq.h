/*
 * Names the float sequence; the extern declaration leaves its non-inline members to the one
 * instantiation in c_SingleSeq.cpp.
 */
#pragma once
// IDL sequence<float>.

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::Single>;

class c_SingleSeq final : public SequenceOf<seqkind::Single> {
public:
    std::string_view className() const override { return "c_SingleSeq"; }
};

}  // namespace zembra
