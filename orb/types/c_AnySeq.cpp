// The shared sequence members and the value members, instantiated for sequence<any>.

#include "orb/types/c_AnySeq.h"

#include "orb/types/ValueSequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::Any>;
template class ValueSequenceOf<seqkind::Any>;

}  // namespace zembra
