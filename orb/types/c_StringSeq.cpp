// The shared sequence members, instantiated for sequence<string>.

#include "orb/types/c_StringSeq.h"

#include "orb/types/SequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::String>;

}  // namespace zembra
