// The shared sequence members, instantiated for sequence<wstring>.

#include "orb/types/c_WstringSeq.h"

#include "orb/types/SequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::Wstring>;

}  // namespace zembra
