#include "orb/core/cOrbImpl.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/types/cCBStringValue.h"

namespace zembra {

void cOrbImpl::registerInitRefStr(const std::string& id, const std::string& ref) {
    labeled("registerInitRefStr", [&] {
        if (id.empty()) mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, "InitRefId is empty");
        if (ref.empty()) mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, "InitRef is empty");
        if (colInitRefs_.Contains(id))
            mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, "Id " + id + " already registered");
        auto url = std::make_shared<cCBStringValue>();
        url->Value(ref);
        colInitRefs_.Add(platform::Variant(url), id);
        colInitRefIds_.Add(id, id);
    });
}

}  // namespace zembra
