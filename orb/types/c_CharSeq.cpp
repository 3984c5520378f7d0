// The shared sequence members, instantiated for sequence<char>.

#include "orb/types/c_CharSeq.h"

#include "orb/types/SequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::Char>;

}  // namespace zembra
