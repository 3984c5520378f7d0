// Initial references: the table of ids registered as URL text or as objects, their resolution
// (ids without an entry through ORBDefaultInitRef), and the naming bootstrap that narrows a
// NameService reference and, where the naming service publishes its root context only through a
// bootstrap object, asks that object for it.

#include <memory>
#include <string>
#include <string_view>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbObject.h"
#include "orb/core/mZembraNaming.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/cOrbInvalidName.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/types/cCBStringValue.h"
#include "orb/types/c_StringSeq.h"

namespace zembra {
namespace {

constexpr std::string_view kNameService = "NameService";
constexpr std::string_view kNameServiceKey = "/NameService";
constexpr std::string_view kNamingContextId = "IDL:omg.org/CosNaming/NamingContext:1.0";
constexpr std::string_view kCorbaloc = "corbaloc:";
constexpr std::string_view kBootstrapKey = "INIT";

[[noreturn]] void raiseInvalidName(const std::string& detail) {
    auto ex = std::make_shared<cOrbInvalidName>();
    ex->addInfos("", detail);
    mZembra::raiseUserException(ex->thisOrbException());
}

// The reference behind an object URL's result, narrowed to the naming context: the remote object
// is asked unless the reference already names that type.
std::shared_ptr<cOrbObjRef> narrowedToNamingContext(const std::shared_ptr<cOrbObject>& obj) {
    std::shared_ptr<cOrbObjRef> ref = obj ? obj->getObjRef() : nullptr;
    platform::deref(ref).narrow(std::string(kNamingContextId), true, false);
    return ref;
}

// The bootstrap object is worth asking only when a corbaloc URL's NameService key is unknown there.
bool bootstrapMayHelp(const std::string& sURL) {
    const std::string_view url = sURL;
    return platform::currentError().Number == mZembra::sysExNumber(ITF_E_OBJECT_NOT_EXIST_NO, CompletedNO) &&
           mZembra::isCorbaSystemError() && url.starts_with(kCorbaloc) && url.ends_with(kNameServiceKey);
}

}  // namespace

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

void cOrbImpl::registerInitialReference(const std::string& id, const std::shared_ptr<cOrbObject>& Obj) {
    labeled("Orb.registerInitialReference", [&] {
        if (id.empty()) raiseInvalidName("Id is empty");
        if (!Obj) mZembra::raiseSys(SysEx::BAD_PARAM, 24, CompletedNO, "Obj parameter is null");
        if (colInitRefs_.Contains(id)) raiseInvalidName("Id " + id + " already registered");
        colInitRefs_.Add(platform::Variant(Obj), id);
        colInitRefIds_.Add(id, id);
    });
}

std::shared_ptr<platform::AutomationObject> cOrbImpl::findInitRef(const std::string& id) {
    const platform::Variant* entry = colInitRefs_.find(id);
    return entry ? entry->toObject() : nullptr;
}

std::shared_ptr<c_StringSeq> cOrbImpl::listInitialServices() {
    auto ids = std::make_shared<c_StringSeq>();
    if (colInitRefIds_.empty()) return ids;
    ids->Length(colInitRefIds_.Count());
    int32_t index = 0;
    for (const auto& entry : colInitRefIds_) ids->Item(index++, entry.value);
    return ids;
}

std::shared_ptr<cOrbObject> cOrbImpl::resolveInitialReferences(const std::string& id) {
    return labeled("Orb.resolveInitialReferences", [&]() -> std::shared_ptr<cOrbObject> {
        const std::shared_ptr<platform::AutomationObject> entry = findInitRef(id);
        // A registered object is handed back as it was registered, also under NameService.
        if (auto obj = std::dynamic_pointer_cast<cOrbObject>(entry)) return obj;
        const std::string url = entry ? platform::deref(std::dynamic_pointer_cast<cCBStringValue>(entry)).Value()
                                      : sDefaultInitRef_ + "/" + id;
        if (id == kNameService) return str2NmCtxRef(url);
        return stringToObject(url);
    });
}

std::shared_ptr<cOrbObjRef> cOrbImpl::str2NmCtxRef(const std::string& sURL) {
    return labeled("str2NmCtxRef", [&] {
        const std::shared_ptr<cOrbObject> obj = stringToObject(sURL);
        try {
            return narrowedToNamingContext(obj);
        } catch (const platform::OrbError&) {
            mZembra::adoptCaughtError();
        }
        const bool tryBootstrap = bootstrapMayHelp(sURL);
        mZembra::ErrSave();
        if (tryBootstrap) {
            if (std::shared_ptr<cOrbObjRef> root = initNmCtxRef(sURL)) {
                mZembra::ErrLoad();
                platform::clearCurrentError();
                return root;
            }
        }
        // What the caller learns is why the first reference failed, not why the bootstrap did.
        mZembra::ErrLoad();
        platform::raise(platform::currentError());
    });
}

std::shared_ptr<cOrbObjRef> cOrbImpl::initNmCtxRef(const std::string& sURL) {
    try {
        // The addresses with their "/", the key INIT in place of NameService.
        const size_t keyAt = sURL.size() - kNameService.size();
        const std::string addresses = sURL.substr(kCorbaloc.size(), keyAt - kCorbaloc.size());
        const std::shared_ptr<cOrbObjRef> init = urlCorbaloc(addresses + std::string(kBootstrapKey));
        // Asked straight away, without a LocateRequest first.
        platform::deref(init).setRebindMode(1);
        return narrowedToNamingContext(mZembra::sunInitGetNameService(init));
    } catch (const platform::OrbError&) {
        return nullptr;
    }
}

}  // namespace zembra
