#pragma once
// Test helper: an initialised ORB to connect servants to, listening on loopback (never
// serving), its log in a fresh directory. The servants a test connects through it are
// disconnected at the end, which breaks the ORB -> servant -> reference -> ORB cycle.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/platform/OrbError.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServant.h"

namespace zembra::testing {

class ServingOrb {
public:
    explicit ServingOrb(int16_t oaVersion = 258, int16_t logLevel = 4) {
        orb->init("", "127.0.0.1", "0", oaVersion, "", "", dir.file("orb.log"), logLevel, false);
    }
    ~ServingOrb() {
        for (const auto& servant : servants) {
            if (!servant->ObjRef()) continue;
            try {
                orb->disconnect(servant);
            } catch (const platform::OrbError&) {
                // Its reference names another servant's key; that one is disconnected in turn.
            }
            servant->ObjRef(nullptr);
        }
        orb->shutdown(false);
    }
    ServingOrb(const ServingOrb&) = delete;
    ServingOrb& operator=(const ServingOrb&) = delete;

    // A servant that is disconnected at the end, and one connected under a key.
    std::shared_ptr<TestServant> servant(std::vector<std::string> ids = {"IDL:Test/Servant:1.0"}) {
        auto s = std::make_shared<TestServant>(std::move(ids));
        servants.push_back(s);
        return s;
    }
    std::shared_ptr<TestServant> connected(const std::string& key, std::vector<std::string> ids = {"IDL:Test/Servant:1.0"}) {
        auto s = servant(std::move(ids));
        orb->connect(s, key);
        return s;
    }

    // From now on every write of the log fails: a directory takes the file's place.
    void makeLogUnwritable() const {
        std::filesystem::remove(dir.file("orb.log"));
        std::filesystem::create_directory(dir.file("orb.log"));
    }

    // The log's lines without their time stamps.
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        std::ifstream in(dir.file("orb.log"), std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out.push_back(line.size() > 20 ? line.substr(20) : line);
        }
        return out;
    }

    TempDir dir;
    std::shared_ptr<cOrbImpl> orb = std::make_shared<cOrbImpl>();
    std::vector<std::shared_ptr<TestServant>> servants;
};

}  // namespace zembra::testing
