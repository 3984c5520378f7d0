// The shared sequence members, instantiated for sequence<any>.

#include "orb/types/c_AnySeq.h"

#include "orb/types/SequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::Any>;

}  // namespace zembra
