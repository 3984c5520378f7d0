#pragma once
// The value box CORBA::StringValue: one string carried as a valuetype. The ORB also keeps the URL
// text of each initial reference in one.

#include "orb/types/StringValueBox.h"

namespace zembra {

extern template class StringValueBox<valuebox::Narrow>;

class cCBStringValue final : public StringValueBox<valuebox::Narrow> {
public:
    std::string_view className() const override { return "cCBStringValue"; }
};

}  // namespace zembra
