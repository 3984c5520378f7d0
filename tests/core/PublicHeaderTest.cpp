// The one header for client programs names every public class of the library: this file
// includes nothing else of it.

#include "orb/zembra.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

template <class... Classes>
constexpr bool allAutomationObjects() {
    return (std::is_base_of_v<zembra::platform::AutomationObject, Classes> && ...);
}

TEST(PublicHeader, NamesEveryPublicClass) {
    using namespace zembra;
    static_assert(allAutomationObjects<cOrbImpl, cOrbObjRef, cOrbObject, cOrbRequest, cOrbSkeleton, cOrbException,
                                       cOrbInvalidName, cOrbTypeCodeBadKind, cOrbTypeCodeBounds, cZembra,
                                       cOrbSocket, cOrbStream, cOrblongdouble, cCBStringValue, c_StringSeq,
                                       cOrbAbstractBase, cOrbValueBase, cOrbValueFactory, cCBWStringValue,
                                       cCBStringValueVF, cCBWStringValueVF, cCBWStringValueSeqVF, c_ByteSeqVF,
                                       c_BooleanSeqVF, c_LongSeqVF>());
    EXPECT_EQ(std::make_shared<cOrbSocket>()->className(), "cOrbSocket");
}

}  // namespace
