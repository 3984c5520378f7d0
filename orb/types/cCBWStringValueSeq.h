#pragma once
// IDL sequence<CORBA::WStringValue>: the slots share the caller's value boxes, an empty slot being
// the null value. Also the RMI-IIOP boxed array of strings.

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"
#include "orb/types/ValueSequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::WStringValue>;
extern template class ValueSequenceOf<seqkind::WStringValue>;

class cCBWStringValueSeq final : public ValueSequenceOf<seqkind::WStringValue> {
public:
    std::string_view className() const override { return "cCBWStringValueSeq"; }
};

}  // namespace zembra
