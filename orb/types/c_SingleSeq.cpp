// The shared sequence members, instantiated for sequence<float>.

#include "orb/types/c_SingleSeq.h"

#include "orb/types/SequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::Single>;

}  // namespace zembra
