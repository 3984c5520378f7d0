// The shared sequence members, instantiated for sequence<boolean>.

#include "orb/types/c_BooleanSeq.h"

#include "orb/types/SequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::Boolean>;

}  // namespace zembra
