/*
 * Keeps the system exceptions in one macro list and expands it into an enum, a set of integer
 * constants and an array of rows, so the three cannot drift apart. The list macro stays defined
 * after this header, because cZembra expands it again to declare and define its number properties
 * and raise members. A new exception is therefore one new X line, and each expansion picks it up.
 */
#pragma once
// The CORBA system exceptions, written once: name, raise-member suffix and ITF number, in the
// order of the CORBA module. The numbers jump from 0x40219 to 0x40220.

#include <array>
#include <cstdint>
#include <string_view>

// X receives the name, the suffix and the number. The suffix is a column of its own because the
// preprocessor cannot strip underscores from a name: BAD_PARAM needs BADPARAM beside it to give
// raiseBADPARAM. Each line but the last must end in a backslash, or the list is cut short there.
#define ZEMBRA_SYSTEM_EXCEPTIONS(X)                       \
    X(UNKNOWN, UNKNOWN, 0x40200)                          \
    X(BAD_PARAM, BADPARAM, 0x40201)                       \
    X(NO_MEMORY, NOMEMORY, 0x40202)                       \
    X(IMP_LIMIT, IMPLIMIT, 0x40203)                       \
    X(COMM_FAILURE, COMMFAILURE, 0x40204)                 \
    X(INV_OBJREF, INVOBJREF, 0x40205)                     \
    X(NO_PERMISSION, NOPERMISSION, 0x40206)               \
    X(INTERNAL, INTERNAL, 0x40207)                        \
    X(MARSHAL, MARSHAL, 0x40208)                          \
    X(INITIALIZE, INITIALIZE, 0x40209)                    \
    X(NO_IMPLEMENT, NOIMPLEMENT, 0x4020A)                 \
    X(BAD_TYPECODE, BADTYPECODE, 0x4020B)                 \
    X(BAD_OPERATION, BADOPERATION, 0x4020C)               \
    X(NO_RESOURCES, NORESOURCES, 0x4020D)                 \
    X(NO_RESPONSE, NORESPONSE, 0x4020E)                   \
    X(PERSIST_STORE, PERSISTSTORE, 0x4020F)               \
    X(BAD_INV_ORDER, BADINVORDER, 0x40210)                \
    X(TRANSIENT, TRANSIENT, 0x40211)                      \
    X(FREE_MEM, FREEMEM, 0x40212)                         \
    X(INV_IDENT, INVIDENT, 0x40213)                       \
    X(INV_FLAG, INVFLAG, 0x40214)                         \
    X(INTF_REPOS, INTFREPOS, 0x40215)                     \
    X(BAD_CONTEXT, BADCONTEXT, 0x40216)                   \
    X(OBJ_ADAPTER, OBJADAPTER, 0x40217)                   \
    X(DATA_CONVERSION, DATACONVERSION, 0x40218)           \
    X(OBJECT_NOT_EXIST, OBJECTNOTEXIST, 0x40219)          \
    X(TRANSACTION_REQUIRED, TRANSACTIONREQUIRED, 0x40220) \
    X(TRANSACTION_ROLLEDBACK, TRANSACTIONROLLEDBACK, 0x40221) \
    X(INVALID_TRANSACTION, INVALIDTRANSACTION, 0x40222)   \
    X(INV_POLICY, INVPOLICY, 0x40223)                     \
    X(CODESET_INCOMPATIBLE, CODESETINCOMPATIBLE, 0x40224) \
    X(REBIND, REBIND, 0x40225)                            \
    X(TIMEOUT, TIMEOUT, 0x40226)                          \
    X(TRANSACTION_UNAVAILABLE, TRANSACTIONUNAVAILABLE, 0x40227) \
    X(TRANSACTION_MODE, TRANSACTIONMODE, 0x40228)         \
    X(BAD_QOS, BADQOS, 0x40229)

namespace zembra {

// One system exception, by its ITF number.
enum class SysEx : int32_t {
// The enumerator's value is the ITF number itself, so SysEx::BAD_PARAM converts to 0x40201 by a
// plain cast.
#define ZEMBRA_SYSEX_ENUM(NAME, MEMBER, ITF) NAME = ITF,
    ZEMBRA_SYSTEM_EXCEPTIONS(ZEMBRA_SYSEX_ENUM)
#undef ZEMBRA_SYSEX_ENUM
};

// Token pasting builds the constant's name: BAD_PARAM gives ITF_E_BAD_PARAM_NO, equal to 0x40201.
#define ZEMBRA_SYSEX_CONST(NAME, MEMBER, ITF) inline constexpr int32_t ITF_E_##NAME##_NO = ITF;
ZEMBRA_SYSTEM_EXCEPTIONS(ZEMBRA_SYSEX_CONST)
#undef ZEMBRA_SYSEX_CONST

// Completion status, the values of CORBA's completion_status.
inline constexpr int32_t CompletedYES = 0;
inline constexpr int32_t CompletedNO = 1;
inline constexpr int32_t CompletedMAYBE = 2;
// The OMG's minor code set id.
inline constexpr int32_t MinorOMGVMCID = 0x4F4D0000;

struct SystemExceptionRow {
    std::string_view name;     // "BAD_PARAM"
    std::string_view repoId;   // "IDL:omg.org/CORBA/BAD_PARAM:1.0"
    std::string_view raiseMember;  // "raiseBADPARAM"
    int32_t itf;               // 0x40201
};

// The array's length is deduced from the rows. A row's index is not always its number minus
// 0x40200: OBJECT_NOT_EXIST, 0x40219, sits at index 25 as expected, but TRANSACTION_REQUIRED,
// 0x40220, sits at 26 and not at 32.
inline constexpr std::array kSystemExceptions = {
#define ZEMBRA_SYSEX_ROW(NAME, MEMBER, ITF) \
    SystemExceptionRow{#NAME, "IDL:omg.org/CORBA/" #NAME ":1.0", "raise" #MEMBER, ITF},
    ZEMBRA_SYSTEM_EXCEPTIONS(ZEMBRA_SYSEX_ROW)
#undef ZEMBRA_SYSEX_ROW
};

// The row of an exception; every SysEx value has one.
const SystemExceptionRow& sysExRow(SysEx ex);

}  // namespace zembra
