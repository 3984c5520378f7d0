// The value box's members, instantiated for CORBA::StringValue.

#include "orb/types/cCBStringValue.h"

#include "orb/types/StringValueBoxImpl.h"

namespace zembra {

template class StringValueBox<valuebox::Narrow>;

}  // namespace zembra
