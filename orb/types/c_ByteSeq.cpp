// The shared sequence members and the value members, instantiated for sequence<octet>.

#include "orb/types/c_ByteSeq.h"

#include "orb/types/ValueSequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::Byte>;
template class ValueSequenceOf<seqkind::Byte>;

}  // namespace zembra
