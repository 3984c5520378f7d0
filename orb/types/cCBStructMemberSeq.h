#pragma once
// CORBA::StructMemberSeq: the member records of a struct or an exception, shared with the caller,
// in the order the TypeCode factory takes them (every slot below Length must hold a record by
// then).

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::StructMember>;

class cCBStructMemberSeq final : public SequenceOf<seqkind::StructMember> {
public:
    std::string_view className() const override { return "cCBStructMemberSeq"; }
};

}  // namespace zembra
