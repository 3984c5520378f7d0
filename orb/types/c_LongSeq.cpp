// The shared sequence members and the value members, instantiated for sequence<long>.

#include "orb/types/c_LongSeq.h"

#include "orb/types/ValueSequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::Long>;
template class ValueSequenceOf<seqkind::Long>;

}  // namespace zembra
