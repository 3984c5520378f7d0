// The sequence of cCBStructMember records.

#include "orb/types/cCBStructMemberSeq.h"

#include "orb/types/SequenceOfImpl.h"
#include "orb/types/cCBStructMember.h"

namespace zembra {

template class SequenceOf<seqkind::StructMember>;

}  // namespace zembra
