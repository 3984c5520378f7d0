#pragma once
// IDL sequence<long long>, each element a variant carrying a 64-bit integer, kept as it was given
// and converted by the stream when written.

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::Longlong>;

class c_VariantSeq final : public SequenceOf<seqkind::Longlong> {
public:
    std::string_view className() const override { return "c_VariantSeq"; }
};

}  // namespace zembra
