#pragma once
// The value box CORBA::WStringValue: one wide string carried as a valuetype; also the element of
// cCBWStringValueSeq.

#include "orb/types/StringValueBox.h"

namespace zembra {

extern template class StringValueBox<valuebox::Wide>;

class cCBWStringValue final : public StringValueBox<valuebox::Wide> {
public:
    std::string_view className() const override { return "cCBWStringValue"; }
};

}  // namespace zembra
