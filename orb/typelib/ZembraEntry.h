/* The library's four entry points, with C linkage, exported from libzembra.so. A program that
 * loads the library with dlopen finds them with dlsym under these names; the types below are all
 * it needs. orb/typelib/README.md describes them and the files DllRegisterServer writes. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A class or library identifier. */
typedef struct ZembraGuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} ZembraGuid;

/* What a failed call raised: its error number, Source and Description, cut to fit. */
typedef struct ZembraErrorInfo {
    int32_t Number;
    char Source[256];
    char Description[1024];
} ZembraErrorInfo;

/* Status of the calls below: 0 for success, otherwise the error number of the failure (a
 * library error number, 0x80040000 and above). */
#define ZEMBRA_OK 0

typedef struct ZembraObject ZembraObject;
typedef struct ZembraClassFactory ZembraClassFactory;

/* An object of the library, held by counted references. */
typedef struct ZembraObjectVtbl {
    uint32_t (*AddRef)(ZembraObject* self);
    uint32_t (*Release)(ZembraObject* self);
    /* The name of the object's class, valid while the object lives. */
    const char* (*ClassName)(ZembraObject* self);
    /* For C++ programs built against the library's headers: the address of the object's
     * std::shared_ptr<zembra::platform::AutomationObject>, valid while the reference is held. */
    void* (*Native)(ZembraObject* self);
} ZembraObjectVtbl;
struct ZembraObject {
    const ZembraObjectVtbl* vtbl;
};

/* The factory of one class. */
typedef struct ZembraClassFactoryVtbl {
    uint32_t (*AddRef)(ZembraClassFactory* self);
    uint32_t (*Release)(ZembraClassFactory* self);
    /* A new object, one reference held by the caller; on failure *object is NULL and err, when
     * given, receives what creation raised. */
    int32_t (*CreateInstance)(ZembraClassFactory* self, ZembraObject** object, ZembraErrorInfo* err);
    /* Keeps the library loaded (lock non-zero) or lets it go again (0), in pairs. */
    int32_t (*LockServer)(ZembraClassFactory* self, int32_t lock);
    const char* (*ClassName)(ZembraClassFactory* self);
} ZembraClassFactoryVtbl;
struct ZembraClassFactory {
    const ZembraClassFactoryVtbl* vtbl;
};

/* The factory of the class with that class identifier, one reference held by the caller. The
 * identifiers are those DllRegisterServer writes. */
int32_t DllGetClassObject(const ZembraGuid* classId, ZembraClassFactory** factory, ZembraErrorInfo* err);
/* 1 while no object of the library is alive, no factory held and no lock taken; else 0. */
int32_t DllCanUnloadNow(void);
/* Writes the registration of the classes and the type library's description into the folder,
 * which must exist (the files Zembra.registration and Zembra.typelib). */
int32_t DllRegisterServer(const char* folder, ZembraErrorInfo* err);
/* Removes those two files from the folder; a file that is not there is no failure. */
int32_t DllUnregisterServer(const char* folder, ZembraErrorInfo* err);

#ifdef __cplusplus
}
#endif
