/*
 * Adds just a class name to the shared sequence template, whose double members are instantiated in
 * c_DoubleSeq.cpp.
 */
#pragma once
// IDL sequence<double>.

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::Double>;

class c_DoubleSeq final : public SequenceOf<seqkind::Double> {
public:
    std::string_view className() const override { return "c_DoubleSeq"; }
};

}  // namespace zembra
