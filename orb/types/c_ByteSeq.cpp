// The shared sequence members, instantiated for sequence<octet>.

#include "orb/types/c_ByteSeq.h"

#include "orb/types/SequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::Byte>;

}  // namespace zembra
