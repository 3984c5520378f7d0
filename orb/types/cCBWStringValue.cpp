// The value box's members, instantiated for CORBA::WStringValue.

#include "orb/types/cCBWStringValue.h"

#include "orb/types/StringValueBoxImpl.h"

namespace zembra {

template class StringValueBox<valuebox::Wide>;

}  // namespace zembra
