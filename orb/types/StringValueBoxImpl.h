#pragma once
// The members of StringValueBox<Form>. Included by the sources of the two value boxes, each of
// which instantiates its own (template class StringValueBox<valuebox::X>;).

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/StringValueBox.h"

namespace zembra {

template <class Form>
int32_t StringValueBox<Form>::UniqueId() {
    if (lUniqueId_ == 0) lUniqueId_ = mZembra::nextUniqueID();
    return lUniqueId_;
}

template <class Form>
void StringValueBox<Form>::initByRead(cOrbStream& oIn) {
    labeled(Form::kReadLabel, [&] { Value_ = Form::kWide ? oIn.readWString(0) : oIn.readString(0); });
}

template <class Form>
void StringValueBox<Form>::writeMe(cOrbStream& oOut) {
    labeled(Form::kWriteLabel, [&] {
        if constexpr (Form::kWide) oOut.writeWString(Value_);
        else oOut.writeString(Value_);
    });
}

template <class Form>
std::string StringValueBox<Form>::getIds(int16_t Item) {
    return Item == 0 ? std::string(kRepositoryId) : std::string();
}

}  // namespace zembra
