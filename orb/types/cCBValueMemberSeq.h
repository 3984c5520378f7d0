#pragma once
// CORBA::ValueMemberSeq: the member records of a valuetype (its state members), shared with the
// caller, in the order the TypeCode factory takes them (every slot below Length must hold a record
// by then).

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::ValueMember>;

class cCBValueMemberSeq final : public SequenceOf<seqkind::ValueMember> {
public:
    std::string_view className() const override { return "cCBValueMemberSeq"; }
};

}  // namespace zembra
