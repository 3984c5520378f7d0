#pragma once
// CORBA::UnionMemberSeq: the member records of a union, shared with the caller, in the order the
// TypeCode factory takes them (every slot below Length must hold a record by then).

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::UnionMember>;

class cCBUnionMemberSeq final : public SequenceOf<seqkind::UnionMember> {
public:
    std::string_view className() const override { return "cCBUnionMemberSeq"; }
};

}  // namespace zembra
