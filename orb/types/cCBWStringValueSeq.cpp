// The shared sequence members and the value members, instantiated for sequence<CORBA::WStringValue>.

#include "orb/types/cCBWStringValueSeq.h"

#include "orb/types/ValueSequenceOfImpl.h"

namespace zembra {

template class SequenceOf<seqkind::WStringValue>;
template class ValueSequenceOf<seqkind::WStringValue>;

}  // namespace zembra
