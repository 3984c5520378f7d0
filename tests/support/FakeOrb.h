#pragma once
// A stand-in for the ORB object that streams are bound to: settings the test chooses, log lines
// kept in memory, and a type system the test chooses (by default one that notes each call and
// reads nothing). It makes no object references: a stream bound to it refuses to read or write
// one (other than null) as a type mismatch.

#include <memory>
#include <string>
#include <vector>

#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/StreamOrb.h"
#include "orb/transport/StreamTypes.h"
#include "orb/transport/cOrbStream.h"

namespace zembra::testing {

// Notes each call as its member's name and hands back null (writeAbstractValue: true).
class FakeStreamTypes : public StreamTypes {
public:
    struct Call {
        std::string member;
        const cOrbStream* stream;
        const void* argument;  // the object passed, null when none or null was passed
    };
    std::vector<Call> calls;

    std::shared_ptr<cOrbTypeCode> readTypeCode(cOrbStream& s) override { return noted("readTypeCode", s); }
    void writeTypeCode(cOrbStream& s, const std::shared_ptr<cOrbTypeCode>& v) override {
        noted("writeTypeCode", s, v.get());
    }
    std::shared_ptr<cOrbAny> readAny(cOrbStream& s) override { return noted("readAny", s); }
    void writeAny(cOrbStream& s, const std::shared_ptr<cOrbAny>& v) override { noted("writeAny", s, v.get()); }
    std::shared_ptr<cOrbValueBase> readValue(cOrbStream& s, const std::shared_ptr<cOrbValueBase>& v) override {
        return noted("readValue", s, v.get());
    }
    void writeValue(cOrbStream& s, const std::shared_ptr<cOrbValueBase>& v) override { noted("writeValue", s, v.get()); }
    std::shared_ptr<cOrbAbstractBase> readAbstractValue(cOrbStream& s,
                                                        const std::shared_ptr<cOrbValueBase>& v) override {
        return noted("readAbstractValue", s, v.get());
    }
    bool writeAbstractValue(cOrbStream& s, const std::shared_ptr<cOrbAbstractBase>& v) override {
        noted("writeAbstractValue", s, v.get());
        return true;
    }

private:
    // Converts to any null pointer.
    struct Null {
        template <class T>
        operator std::shared_ptr<T>() const { return nullptr; }
    };
    Null noted(const char* member, const cOrbStream& s, const void* argument = nullptr) {
        calls.push_back(Call{member, &s, argument});
        return {};
    }
};

class FakeOrb : public StreamOrb {
public:
    int16_t logLevel = 0;
    std::string logFile;
    bool visiWorkaround = false;
    // Every logMsg text, and every logErr as its label, ": " and the error's Description.
    std::vector<std::string> messages;
    std::vector<std::string> errors;

    int16_t getLogLevel() const override { return logLevel; }
    std::string getLogFile() const override { return logFile; }
    void logMsg(const std::string& sMsg) override { messages.push_back(sMsg); }
    void logErr(const std::string& SourcePrefix) override {
        errors.push_back(SourcePrefix + ": " + platform::currentError().Description);
        platform::clearCurrentError();
    }
    bool VisiWorkaround() const override { return visiWorkaround; }
    std::shared_ptr<cOrbObject> readObjectFrom(cOrbStream&) override { refuse(); }
    void writeObjectTo(cOrbStream&, const std::shared_ptr<cOrbObject>&) override { refuse(); }
    std::shared_ptr<cCBIDLType> typeDefOf(const std::shared_ptr<cOrbObject>&) override { refuse(); }
    std::shared_ptr<cOrbObject> objectOfTypeDef(const std::shared_ptr<cCBIDLType>&) override { refuse(); }
    // As the ORB does: the value side of an abstract interface goes to the type system.
    std::shared_ptr<cOrbAbstractBase> readAbstractFrom(cOrbStream& oIn,
                                                       const std::shared_ptr<cOrbValueBase>& oValueBase) override {
        if (oIn.readBoolean()) refuse();
        return types->readAbstractValue(oIn, oValueBase);
    }
    void writeAbstractTo(cOrbStream& oOut, const std::shared_ptr<cOrbAbstractBase>& oAbstract) override {
        if (!types->writeAbstractValue(oOut, oAbstract)) refuse();
    }
    // The type system the streams reach; a test may put the real one here.
    std::unique_ptr<StreamTypes> types = std::make_unique<FakeStreamTypes>();
    StreamTypes& streamTypes() override { return *types; }

private:
    [[noreturn]] static void refuse() { platform::raisePlatform(platform::errTypeMismatch); }
};

inline std::shared_ptr<FakeOrb> makeFakeOrb() { return std::make_shared<FakeOrb>(); }

}  // namespace zembra::testing
