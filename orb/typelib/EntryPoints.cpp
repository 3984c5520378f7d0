// The library's entry points with C linkage. Nothing raised inside may leave them: each failure
// becomes the status returned and, when the caller asks, the error's record.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/AutomationObject.h"
#include "orb/typelib/ClassFactory.h"
#include "orb/typelib/Registration.h"
#include "orb/typelib/TypeLibrary.h"
#include "orb/typelib/ZembraEntry.h"

#define ZEMBRA_EXPORT extern "C" __attribute__((visibility("default")))

namespace zembra::typelib {
namespace {

// References to factories and locks held by callers; objects count themselves.
constinit std::atomic<int64_t> gFactoryRefs{0};
constinit std::atomic<int64_t> gLocks{0};

void copyText(char* to, size_t size, const std::string& text) {
    const size_t n = std::min(size - 1, text.size());
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

// Runs the body; a failure is reported through err and the status.
template <class Body>
int32_t guarded(ZembraErrorInfo* err, Body&& body) {
    const auto failed = failureOf(std::forward<Body>(body));
    if (!failed) return ZEMBRA_OK;
    if (err) {
        err->Number = failed->Number;
        copyText(err->Source, sizeof err->Source, failed->Source);
        copyText(err->Description, sizeof err->Description, failed->Description);
    }
    return failed->Number != ZEMBRA_OK ? failed->Number : static_cast<int32_t>(mZembra::kErrCheck);
}

// --- Objects ---

struct ObjectHandle : ZembraObject {
    std::atomic<uint32_t> refs{1};
    std::shared_ptr<platform::AutomationObject> object;
    std::string className;
};

ObjectHandle* handleOf(ZembraObject* self) { return static_cast<ObjectHandle*>(self); }

uint32_t objectAddRef(ZembraObject* self) { return ++handleOf(self)->refs; }

uint32_t objectRelease(ZembraObject* self) {
    const uint32_t left = --handleOf(self)->refs;
    if (left == 0) delete handleOf(self);
    return left;
}

const char* objectClassName(ZembraObject* self) { return handleOf(self)->className.c_str(); }

void* objectNative(ZembraObject* self) { return &handleOf(self)->object; }

constexpr ZembraObjectVtbl kObjectVtbl = {objectAddRef, objectRelease, objectClassName, objectNative};

// --- Factories: one per class, for the life of the library ---

struct FactoryHandle : ZembraClassFactory {
    ClassId id;
};

ClassId idOf(ZembraClassFactory* self) { return static_cast<FactoryHandle*>(self)->id; }

uint32_t factoryAddRef(ZembraClassFactory*) { return static_cast<uint32_t>(++gFactoryRefs); }

uint32_t factoryRelease(ZembraClassFactory*) { return static_cast<uint32_t>(--gFactoryRefs); }

int32_t factoryCreateInstance(ZembraClassFactory* self, ZembraObject** object, ZembraErrorInfo* err) {
    if (object) *object = nullptr;
    return guarded(err, [&] {
        labeled("ClassFactory.CreateInstance", [&] {
            if (!object) platform::raisePlatform(platform::errInvalidNull);
            auto made = createObject(idOf(self));
            auto handle = std::make_unique<ObjectHandle>();
            handle->vtbl = &kObjectVtbl;
            handle->className = std::string(made->className());
            handle->object = std::move(made);
            *object = handle.release();
        });
    });
}

int32_t factoryLockServer(ZembraClassFactory*, int32_t lock) {
    if (lock) ++gLocks;
    else --gLocks;
    return ZEMBRA_OK;
}

const char* factoryClassName(ZembraClassFactory* self) { return classDesc(idOf(self)).name.data(); }

constexpr ZembraClassFactoryVtbl kFactoryVtbl = {factoryAddRef, factoryRelease, factoryCreateInstance,
                                                 factoryLockServer, factoryClassName};

constexpr std::array<FactoryHandle, kClassCount> makeFactories() {
    std::array<FactoryHandle, kClassCount> f{};
    for (size_t i = 0; i < kClassCount; ++i) {
        f[i].vtbl = &kFactoryVtbl;
        f[i].id = static_cast<ClassId>(i);
    }
    return f;
}
constinit std::array<FactoryHandle, kClassCount> gFactories = makeFactories();

Guid guidOf(const ZembraGuid& g) {
    Guid out{g.data1, g.data2, g.data3, {}};
    std::copy(std::begin(g.data4), std::end(g.data4), out.data4.begin());
    return out;
}

// Objects alive besides the module's own front object, which the library keeps for its own calls
// and which holds no state.
int64_t objectsAlive() {
    const bool frontHeldByModuleOnly = mZembra::getZembra().use_count() == 1;  // made here if need be
    return platform::AutomationObject::liveCount() - (frontHeldByModuleOnly ? 1 : 0);
}

}  // namespace
}  // namespace zembra::typelib

using namespace zembra;
using namespace zembra::typelib;

ZEMBRA_EXPORT int32_t DllGetClassObject(const ZembraGuid* classId, ZembraClassFactory** factory,
                                        ZembraErrorInfo* err) {
    if (factory) *factory = nullptr;
    return guarded(err, [&] {
        labeled("DllGetClassObject", [&] {
            if (!classId || !factory) platform::raisePlatform(platform::errInvalidNull);
            const ClassDesc* c = findClassByGuid(guidOf(*classId));
            if (!c)
                mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, "Zembra has no class " + guidText(guidOf(*classId)));
            FactoryHandle& f = gFactories[static_cast<size_t>(c->id)];
            f.vtbl->AddRef(&f);
            *factory = &f;
        });
    });
}

ZEMBRA_EXPORT int32_t DllCanUnloadNow(void) {
    return objectsAlive() == 0 && gFactoryRefs.load() == 0 && gLocks.load() == 0 ? 1 : 0;
}

ZEMBRA_EXPORT int32_t DllRegisterServer(const char* folder, ZembraErrorInfo* err) {
    return guarded(err, [&] {
        if (!folder) labeled("DllRegisterServer", [] { platform::raisePlatform(platform::errInvalidNull); });
        registerServer(folder);
    });
}

ZEMBRA_EXPORT int32_t DllUnregisterServer(const char* folder, ZembraErrorInfo* err) {
    return guarded(err, [&] {
        if (!folder) labeled("DllUnregisterServer", [] { platform::raisePlatform(platform::errInvalidNull); });
        unregisterServer(folder);
    });
}
