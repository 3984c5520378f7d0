// The shared sequence members and the value members, instantiated for sequence<boolean>.

#include "orb/types/c_BooleanSeq.h"

#include "orb/types/ValueSequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::Boolean>;
template class ValueSequenceOf<seqkind::Boolean>;

}  // namespace zembra
