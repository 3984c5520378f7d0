#pragma once
// A stand-in for the ORB object that streams are bound to: settings the test chooses, log lines
// kept in memory. It makes no object references: a stream bound to it refuses to read or write
// one (other than null) as a type mismatch.

#include <memory>
#include <string>
#include <vector>

#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/StreamOrb.h"

namespace zembra::testing {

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
    std::shared_ptr<cOrbAbstractBase> readAbstractFrom(cOrbStream&, const std::shared_ptr<cOrbValueBase>&) override {
        refuse();
    }
    void writeAbstractTo(cOrbStream&, const std::shared_ptr<cOrbAbstractBase>&) override { refuse(); }

private:
    [[noreturn]] static void refuse() { platform::raisePlatform(platform::errTypeMismatch); }
};

inline std::shared_ptr<FakeOrb> makeFakeOrb() { return std::make_shared<FakeOrb>(); }

}  // namespace zembra::testing
