// The shared sequence members, instantiated for sequence<long double>.

#include "orb/types/c_LongdoubleSeq.h"

#include "orb/types/SequenceOfImpl.h"
#include "orb/transport/cOrblongdouble.h"

namespace zembra {

template class SequenceOf<seqkind::Longdouble>;

}  // namespace zembra
