// The shared sequence members, instantiated for sequence<short>.

#include "orb/types/c_IntegerSeq.h"

#include "orb/types/SequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::Integer>;

}  // namespace zembra
