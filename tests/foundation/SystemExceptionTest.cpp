/*
 * Checks the CORBA system exceptions from three sides: the raise methods and number properties of
 * cZembra, the library's table, and the lookup from repository id to number. A hand-written list
 * of rows drives one parameterized test, which raises each exception with several completion
 * values and compares the resulting error record, and a second test that compares the list with
 * the library's table entry by entry. The remaining tests cover ids that must or must not be
 * found, and errors that must not pass for system exceptions.
 */
#include <gtest/gtest.h>

#include <set>

#include "orb/foundation/cZembra.h"
#include "orb/foundation/mZembra.h"
#include "tests/support/ErrorCapture.h"

using namespace zembra;
using zembra::testing::makeCurrent;
using zembra::testing::raisedBy;

namespace {

using RaiseMember = void (cZembra::*)(int32_t, int32_t, const std::string&) const;
using ItfProperty = int32_t (cZembra::*)() const;

// One expected exception. The name is the part of the repository id between IDL:omg.org/CORBA/ and
// :1.0, and itf is the number before any completion bits are added. The two member pointers let a
// single test body call the raise method and the property that belong to the row.
struct Row {
    const char* name;
    int32_t itf;
    RaiseMember raise;
    ItfProperty property;
    friend void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }
};

// Written out by hand, not from the library's table, so that a wrong row there shows.
const Row kRows[] = {
    {"UNKNOWN", 0x40200, &cZembra::raiseUNKNOWN, &cZembra::ITF_E_UNKNOWN_NO},
    {"BAD_PARAM", 0x40201, &cZembra::raiseBADPARAM, &cZembra::ITF_E_BAD_PARAM_NO},
    {"NO_MEMORY", 0x40202, &cZembra::raiseNOMEMORY, &cZembra::ITF_E_NO_MEMORY_NO},
    {"IMP_LIMIT", 0x40203, &cZembra::raiseIMPLIMIT, &cZembra::ITF_E_IMP_LIMIT_NO},
    {"COMM_FAILURE", 0x40204, &cZembra::raiseCOMMFAILURE, &cZembra::ITF_E_COMM_FAILURE_NO},
    {"INV_OBJREF", 0x40205, &cZembra::raiseINVOBJREF, &cZembra::ITF_E_INV_OBJREF_NO},
    {"NO_PERMISSION", 0x40206, &cZembra::raiseNOPERMISSION, &cZembra::ITF_E_NO_PERMISSION_NO},
    {"INTERNAL", 0x40207, &cZembra::raiseINTERNAL, &cZembra::ITF_E_INTERNAL_NO},
    {"MARSHAL", 0x40208, &cZembra::raiseMARSHAL, &cZembra::ITF_E_MARSHAL_NO},
    {"INITIALIZE", 0x40209, &cZembra::raiseINITIALIZE, &cZembra::ITF_E_INITIALIZE_NO},
    {"NO_IMPLEMENT", 0x4020A, &cZembra::raiseNOIMPLEMENT, &cZembra::ITF_E_NO_IMPLEMENT_NO},
    {"BAD_TYPECODE", 0x4020B, &cZembra::raiseBADTYPECODE, &cZembra::ITF_E_BAD_TYPECODE_NO},
    {"BAD_OPERATION", 0x4020C, &cZembra::raiseBADOPERATION, &cZembra::ITF_E_BAD_OPERATION_NO},
    {"NO_RESOURCES", 0x4020D, &cZembra::raiseNORESOURCES, &cZembra::ITF_E_NO_RESOURCES_NO},
    {"NO_RESPONSE", 0x4020E, &cZembra::raiseNORESPONSE, &cZembra::ITF_E_NO_RESPONSE_NO},
    {"PERSIST_STORE", 0x4020F, &cZembra::raisePERSISTSTORE, &cZembra::ITF_E_PERSIST_STORE_NO},
    {"BAD_INV_ORDER", 0x40210, &cZembra::raiseBADINVORDER, &cZembra::ITF_E_BAD_INV_ORDER_NO},
    {"TRANSIENT", 0x40211, &cZembra::raiseTRANSIENT, &cZembra::ITF_E_TRANSIENT_NO},
    {"FREE_MEM", 0x40212, &cZembra::raiseFREEMEM, &cZembra::ITF_E_FREE_MEM_NO},
    {"INV_IDENT", 0x40213, &cZembra::raiseINVIDENT, &cZembra::ITF_E_INV_IDENT_NO},
    {"INV_FLAG", 0x40214, &cZembra::raiseINVFLAG, &cZembra::ITF_E_INV_FLAG_NO},
    {"INTF_REPOS", 0x40215, &cZembra::raiseINTFREPOS, &cZembra::ITF_E_INTF_REPOS_NO},
    {"BAD_CONTEXT", 0x40216, &cZembra::raiseBADCONTEXT, &cZembra::ITF_E_BAD_CONTEXT_NO},
    {"OBJ_ADAPTER", 0x40217, &cZembra::raiseOBJADAPTER, &cZembra::ITF_E_OBJ_ADAPTER_NO},
    {"DATA_CONVERSION", 0x40218, &cZembra::raiseDATACONVERSION, &cZembra::ITF_E_DATA_CONVERSION_NO},
    {"OBJECT_NOT_EXIST", 0x40219, &cZembra::raiseOBJECTNOTEXIST, &cZembra::ITF_E_OBJECT_NOT_EXIST_NO},
    {"TRANSACTION_REQUIRED", 0x40220, &cZembra::raiseTRANSACTIONREQUIRED, &cZembra::ITF_E_TRANSACTION_REQUIRED_NO},
    {"TRANSACTION_ROLLEDBACK", 0x40221, &cZembra::raiseTRANSACTIONROLLEDBACK,
     &cZembra::ITF_E_TRANSACTION_ROLLEDBACK_NO},
    {"INVALID_TRANSACTION", 0x40222, &cZembra::raiseINVALIDTRANSACTION, &cZembra::ITF_E_INVALID_TRANSACTION_NO},
    {"INV_POLICY", 0x40223, &cZembra::raiseINVPOLICY, &cZembra::ITF_E_INV_POLICY_NO},
    {"CODESET_INCOMPATIBLE", 0x40224, &cZembra::raiseCODESETINCOMPATIBLE, &cZembra::ITF_E_CODESET_INCOMPATIBLE_NO},
    {"REBIND", 0x40225, &cZembra::raiseREBIND, &cZembra::ITF_E_REBIND_NO},
    {"TIMEOUT", 0x40226, &cZembra::raiseTIMEOUT, &cZembra::ITF_E_TIMEOUT_NO},
    {"TRANSACTION_UNAVAILABLE", 0x40227, &cZembra::raiseTRANSACTIONUNAVAILABLE,
     &cZembra::ITF_E_TRANSACTION_UNAVAILABLE_NO},
    {"TRANSACTION_MODE", 0x40228, &cZembra::raiseTRANSACTIONMODE, &cZembra::ITF_E_TRANSACTION_MODE_NO},
    {"BAD_QOS", 0x40229, &cZembra::raiseBADQOS, &cZembra::ITF_E_BAD_QOS_NO},
};

class SystemExceptionRowTest : public ::testing::TestWithParam<Row> {};

TEST_P(SystemExceptionRowTest, RaisesWithEveryCompletion) {
    const Row& r = GetParam();
    cZembra z;
    std::string id = std::string("IDL:omg.org/CORBA/") + r.name + ":1.0";
    EXPECT_EQ((z.*r.property)(), r.itf);
    // The id built from the row's name must lead to the same number as the property, so a name and
    // a number that were swapped between two rows of the table would show here.
    EXPECT_EQ(mZembra::sysExIdToNo(id), r.itf);

    struct Completion {
        int32_t value;
        int32_t bits;
        const char* tag;
    };
    // Only 0 and 1 have a meaning of their own; 2 and values outside the range, such as 3 and -1,
    // all give MAYBE. The bits are combined with itf by OR, not by addition, because both contain
    // 0x40000: for UNKNOWN with completion 0, 0x40200 | 0x80041000 gives 0x80041200.
    const Completion completions[] = {{0, int32_t(0x80041000), "[YES]"},
                                      {1, int32_t(0x80040000), "[NO]"},
                                      {2, int32_t(0x80042000), "[MAYBE]"},
                                      {3, int32_t(0x80042000), "[MAYBE]"},
                                      {-1, int32_t(0x80042000), "[MAYBE]"}};
    for (const auto& c : completions) {
        auto e = raisedBy([&] { (z.*r.raise)(-8, c.value, ""); });
        // The record is dereferenced below, so a raise that produced no error has to end the test
        // here.
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Number, r.itf | c.bits);
        EXPECT_EQ(e->Source, "");
        EXPECT_EQ(e->Description, "CORBA System Exception: [" + id + "] minor code [-8]" + c.tag);
        // ErrIsSystemEx takes no argument and judges the current error, so this also requires the
        // raise to leave its error current after raisedBy has returned.
        EXPECT_TRUE(z.ErrIsSystemEx());
    }
    // With an empty detail the text ended right after the completion tag; a detail that is not
    // empty follows it after a comma and a space.
    auto withDetail = raisedBy([&] { (z.*r.raise)(8, 1, "why"); });
    EXPECT_EQ(withDetail->Description, "CORBA System Exception: [" + id + "] minor code [8][NO], why");
}

// The row's name becomes the test's name in place of an index. GoogleTest accepts only letters,
// digits and underscores there and needs each name to be unique, which new rows must respect.
INSTANTIATE_TEST_SUITE_P(AllThirtySix, SystemExceptionRowTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SystemExceptionTable, MatchesTheHandWrittenRows) {
    // The loop below indexes kRows by the size of the library's table, so the sizes must be equal
    // before it starts.
    ASSERT_EQ(std::size(kRows), kSystemExceptions.size());
    for (size_t i = 0; i < kSystemExceptions.size(); ++i) {
        EXPECT_EQ(kSystemExceptions[i].name, kRows[i].name);
        EXPECT_EQ(kSystemExceptions[i].itf, kRows[i].itf);
        // Comparing addresses requires sysExRow to return the table's own entry and not a copy. It
        // also covers the gap in the numbers: 0x40219 is at index 25 and 0x40220 at index 26, so
        // the offset from 0x40200 is not the index throughout.
        EXPECT_EQ(&sysExRow(static_cast<SysEx>(kRows[i].itf)), &kSystemExceptions[i]);
    }
}

TEST(SystemExceptionIds, LookupRules) {
    struct Case {
        const char* id;
        int32_t itf;
    };
    const Case cases[] = {
        {"IDL:omg.org/CORBA/bad_param:1.0", 0x40201},       // name without regard to case
        {"IDL:omg.org/CORBA/BAD_PARAM:1.0:x", 0x40201},     // text after the version
        {"idl:omg.org/CORBA/BAD_PARAM:1.0", 0},             // prefix is exact
        {"IDL:omg.org/CORBA/BAD_PARAM:1.1", 0},
        {"IDL:omg.org/CORBA/NO_SUCH:1.0", 0},
        {"IDL:omg.org/CORBA/:1.0", 0},
        {"", 0},
    };
    // An id that is not recognised gives 0, which no row uses as its number, so callers can tell
    // it from a hit.
    for (const auto& c : cases) EXPECT_EQ(mZembra::sysExIdToNo(c.id), c.itf) << c.id;
}

// Each record fails for its own reason. The third has a proper system exception text but the
// number 5; the fourth has the number of BAD_PARAM with completion NO, but its text is in lower
// case, so the text is compared with regard to case.
TEST(SystemExceptionTest, NeedsBothTheNumberAndTheText) {
    cZembra z;
    makeCurrent({int32_t(0x80042740), "Socket.Bind", "Address in use"});  // a socket error
    EXPECT_FALSE(z.ErrIsSystemEx());
    makeCurrent({int32_t(0x800402FF), "", "CORBA User Exception: [IDL:x:1.0], cX"});
    EXPECT_FALSE(z.ErrIsSystemEx());
    makeCurrent({5, "", "CORBA System Exception: [IDL:omg.org/CORBA/UNKNOWN:1.0] minor code [0][NO]"});
    EXPECT_FALSE(z.ErrIsSystemEx());
    makeCurrent({int32_t(0x80040201), "", "corba system exception: lower case"});
    EXPECT_FALSE(z.ErrIsSystemEx());
}

}  // namespace
