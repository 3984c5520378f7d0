// The shared sequence members, instantiated for sequence<long long>.

#include "orb/types/c_VariantSeq.h"

#include "orb/types/SequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::Longlong>;

}  // namespace zembra
