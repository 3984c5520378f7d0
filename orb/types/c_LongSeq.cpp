// The shared sequence members, instantiated for sequence<long>.

#include "orb/types/c_LongSeq.h"

#include "orb/types/SequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::Long>;

}  // namespace zembra
