// The shared sequence members, instantiated for sequence<double>.

#include "orb/types/c_DoubleSeq.h"

#include "orb/types/SequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::Double>;

}  // namespace zembra
