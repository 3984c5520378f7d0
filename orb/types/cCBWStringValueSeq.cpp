// The shared sequence members, instantiated for sequence<CORBA::WStringValue>.

#include "orb/types/cCBWStringValueSeq.h"

#include "orb/types/SequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::WStringValue>;

}  // namespace zembra
