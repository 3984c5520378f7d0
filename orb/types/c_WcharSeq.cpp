// The shared sequence members, instantiated for sequence<wchar>.

#include "orb/types/c_WcharSeq.h"

#include "orb/types/SequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::Wchar>;

}  // namespace zembra
