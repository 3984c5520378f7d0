#pragma once
// IDL sequence<any>: the slots share the caller's cOrbAny objects. Also the RMI-IIOP boxed array of
// objects.

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"
#include "orb/types/ValueSequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::Any>;
extern template class ValueSequenceOf<seqkind::Any>;

class c_AnySeq final : public ValueSequenceOf<seqkind::Any> {
public:
    std::string_view className() const override { return "c_AnySeq"; }
};

}  // namespace zembra
