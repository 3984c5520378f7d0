// The sequence of cCBUnionMember records.

#include "orb/types/cCBUnionMemberSeq.h"

#include "orb/types/SequenceOfImpl.h"
#include "orb/types/cCBUnionMember.h"

namespace zembra {

template class SequenceOf<seqkind::UnionMember>;

}  // namespace zembra
