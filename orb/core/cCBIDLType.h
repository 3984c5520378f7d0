#pragma once
// The client stub of CORBA::IDLType: the interface-repository object that defines a type, as the
// member records' type_def names it. It calls its reference with the ordinary invocation.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "orb/core/cOrbObject.h"
#include "orb/types/cOrbAbstractBase.h"

namespace zembra {

class cOrbObjRef;
class cOrbStream;
class cOrbTypeCode;

class cCBIDLType : public cOrbObject, public cOrbAbstractBase {
public:
    static constexpr std::string_view kRepId = "IDL:omg.org/CORBA/IDLType:1.0";

    std::string_view className() const override { return "cCBIDLType"; }

    // --- Members in type-library order ---

    // The defining object's DefinitionKind (dk_none 0 to dk_Event 35).
    int32_t defKind();
    // The defined type's TypeCode.
    std::shared_ptr<cOrbTypeCode> typeProp();
    void destroy();

    // --- cOrbObject ---
    // Narrows a reference to the IDLType id (asking the object with _is_a when Check is true)
    // and keeps it; true for a null reference.
    bool setObjRef(const std::shared_ptr<cOrbObjRef>& ObjRef, bool Check) override;
    std::shared_ptr<cOrbObjRef> getObjRef() override { return oObjRef_; }
    std::string getId() override { return std::string(kRepId); }

    // --- cOrbAbstractBase ---
    bool isObjRef() override { return true; }

    // --- For the library's other classes ---
    std::shared_ptr<cOrbAbstractBase> thisOrbAbstractBase() { return selfAs(this); }
    std::shared_ptr<cOrbObject> thisOrbObject() { return selfAs(this); }

private:
    // Invokes the operation, which takes no arguments and declares no user exception, and hands
    // back its reply stream.
    template <class Read>
    auto call(const std::string& operation, Read&& read);

    std::shared_ptr<cOrbObjRef> oObjRef_;
};

}  // namespace zembra
