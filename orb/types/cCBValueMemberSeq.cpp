// The sequence of cCBValueMember records.

#include "orb/types/cCBValueMemberSeq.h"

#include "orb/types/SequenceOfImpl.h"
#include "orb/types/cCBValueMember.h"

namespace zembra {

template class SequenceOf<seqkind::ValueMember>;

}  // namespace zembra
