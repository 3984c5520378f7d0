/*
 * Tests how a thrown OrbError and the current error work together. Raising sets both, and the
 * current error outlives the catch, so tests that read it clear it first. Foreign exceptions and
 * an empty pointer are checked by the numbers they turn into.
 */
#include "orb/platform/OrbError.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "orb/platform/AutomationObject.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/ErrObject.h"

using namespace zembra::platform;

TEST(OrbError, RaiseSetsTheCurrentError) {
    clearCurrentError();
    try {
        raise(42, "why", "where");
    } catch (const OrbError& e) {
        // The record lists the source before the description, the reverse of the order in which
        // raise takes them.
        EXPECT_EQ(e.record(), (ErrorRecord{42, "where", "why"}));
    }
    EXPECT_EQ(currentError(), (ErrorRecord{42, "where", "why"}));
}

TEST(OrbError, ForeignExceptionsBecomePlatformNumbers) {
    auto numberOf = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            // Has to be called inside the handler, while the exception is still being handled.
            return recordOfCurrentException().Number;
        }
        return 0;
    };
    EXPECT_EQ(numberOf([] { throw std::bad_alloc(); }), errOutOfMemory);
    EXPECT_EQ(numberOf([] { throw std::overflow_error("x"); }), errOverflow);
    EXPECT_EQ(numberOf([] { throw std::out_of_range("x"); }), errSubscript);
    EXPECT_EQ(numberOf([] { throw std::runtime_error("x"); }), errInternal);
    EXPECT_EQ(numberOf([] { throw 5; }), errInternal);
}

TEST(OrbError, DerefOfEmptyPointerIsObjectNotSet) {
    std::shared_ptr<ErrObject> none;
    try {
        (void)deref(none);
        FAIL();
    } catch (const OrbError& e) {
        EXPECT_EQ(e.Number(), errObjectNotSet);
    }
}

TEST(ErrObject, LibraryObjectIsAViewOfTheCurrentError) {
    clearCurrentError();
    auto lib = ErrObject::library();
    EXPECT_EQ(lib->Number(), 0);
    try {
        raise(7, "d");
    } catch (const OrbError&) {
    }
    EXPECT_EQ(lib->Number(), 7);
    ErrObject mine = *lib;  // a copy owns its record
    lib->Clear();
    EXPECT_EQ(currentError().Number, 0);
    EXPECT_EQ(mine.Number(), 7);
    // The copy kept 7 through the Clear, so raising it makes 7 the current error again.
    EXPECT_THROW(mine.Raise(), OrbError);
    EXPECT_EQ(currentError().Number, 7);
}
