#pragma once
// The members of StringValueBox<Form>. Included by the sources of the two value boxes, each of
// which instantiates its own (template class StringValueBox<valuebox::X>;).

#include "orb/foundation/Handler.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/StringValueBox.h"

namespace zembra {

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

}  // namespace zembra
