// Object URLs: each scheme read by a reader of its own, the stringified IOR of a reference, and
// the request ids of the ORB.
//
// Outside text is read with bounds: of a file:// URL only the named file's first line, and of
// both a file and an http:// answer at most kMaxUrlText octets (an IOR of half a MiB).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orb/core/UrlParts.h"
#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/mZembraNaming.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/ScopeGuard.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/Deadline.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/Text.h"
#include "orb/platform/TextFile.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {

constexpr std::string_view kIorPrefix = "IOR:";
constexpr size_t npos = std::string_view::npos;
constexpr char kCorbalocPort[] = "2809";
constexpr char kHttpPort[] = "80";
constexpr size_t kMaxUrlText = size_t{1} << 20;
constexpr std::string_view kNameService = "NameService";
// rir: references resolved one inside the other: more cannot come from a table of ids that is
// not looping back on itself.
constexpr int32_t kMaxRirNesting = 8;
// The start of an EJB object key: the characters P, M, C and a zero octet.
constexpr uint8_t kEjbMagic[] = {0x50, 0x4D, 0x43, 0x00};

using mZembra::raiseBadParam;

// Follows a text as it grows: where its first "IOR:" starts and where that IOR's hexadecimal
// digits end. What comes after them (a line end, markup) is not part of the IOR.
class IorFinder {
public:
    // Looks at what the text gained since the last call; true once the IOR's digits are followed
    // by something else, so that more text cannot change the IOR.
    bool complete(std::string_view text) {
        if (start_ == npos) {
            start_ = text.find(kIorPrefix, from_);
            if (start_ == npos) {
                from_ = text.size() < kIorPrefix.size() ? 0 : text.size() - kIorPrefix.size() + 1;
                return false;
            }
            end_ = start_ + kIorPrefix.size();
        }
        while (end_ < text.size() && platform::hexValue(static_cast<unsigned char>(text[end_])) >= 0) ++end_;
        return end_ < text.size();
    }
    bool found() const { return start_ != npos; }
    std::string ior(std::string_view text) const { return std::string(text.substr(start_, end_ - start_)); }

private:
    size_t from_ = 0;
    size_t start_ = npos;
    size_t end_ = 0;
};

// A reference built from a corbaloc address list with its key, no type id and no code sets.
std::shared_ptr<cOrbObjRef> refOfAddressList(const std::shared_ptr<cOrbImpl>& orb, const std::string& text) {
    auto ref = std::make_shared<cOrbObjRef>();
    ref->initByURL(orb, text, kCorbalocPort, "", 0, 0);
    return ref;
}

// The object as the reference it must be; null stays null, any other object is a type mismatch.
std::shared_ptr<cOrbObjRef> asObjRef(const std::shared_ptr<cOrbObject>& obj) {
    auto ref = std::dynamic_pointer_cast<cOrbObjRef>(obj);
    if (obj && !ref) platform::raisePlatform(platform::errTypeMismatch);
    return ref;
}

// Counts a rir: reference in for the time it is resolved. A rir: reference can lead back to
// itself (an ORBDefaultInitRef of "corbaloc:rir:", an entry X of "corbaloc:rir:/X"), which would
// recurse without end.
[[nodiscard]] auto rirNesting(int32_t& depth, const std::string& id) {
    if (depth >= kMaxRirNesting)
        raiseBadParam(0, "Initial reference " + id + " nests rir: references deeper than " +
                             std::to_string(kMaxRirNesting));
    return countedScope(depth);
}

// A blank or a control character in the host or path of an http:// URL would end a line of the
// request early and add lines of the caller's making to it.
void refuseLineBreaks(std::string_view part, const std::string& sURL) {
    for (size_t pos = 0; pos < part.size();) {
        const char32_t c = platform::decodeUtf8(part, pos);
        if (c <= 0x20 || (c >= 0x7F && c <= 0x9F))
            raiseBadParam(9, "Blank or control character in host or path of '" + sURL + "'");
    }
}

std::string httpRequest(const std::string& path) {
    return "GET " + path +
           " HTTP/1.0\r\n"
           "User-Agent: Krell-IIOP Plumwire 24-08-1999\r\n"
           "Accept: text/html, image/gif, image/jpeg, *; q=.2, */*; q=.2\r\n"
           "Connection: keep -alive\r\n"
           "\r\n";
}

// The server's answer as far as it holds the first IOR: pieces are received as they arrive
// (a server may send its headers and its body apart) until that IOR's digits end, the server
// closes, or kMaxUrlText octets have come. Silence past the socket's receive deadline before
// anything arrived is a TIMEOUT; after that it ends the answer.
std::string receiveAnswer(cOrbSocket& socket, IorFinder& finder) {
    std::string answer;
    const int32_t limitMs = socket.RecvDeadline();
    const platform::Deadline deadline(limitMs);
    // The finder sees every piece, the last one too. Each octet received is at least one octet of
    // the answer, so the bound holds for the octets.
    while (!finder.complete(answer) && answer.size() < kMaxUrlText) {
        if (!socket.recvWait(limitMs < 0 ? INT32_MAX : deadline.remainingMs())) {
            if (answer.empty())
                mZembra::raiseSys(SysEx::TIMEOUT, 0, CompletedNO,
                                  "No answer within " + std::to_string(limitMs) + " ms");
            break;
        }
        const std::string piece = socket.recvStringUpTo(static_cast<int32_t>(kMaxUrlText - answer.size()));
        if (piece.empty()) break;  // the server closed
        answer += piece;
    }
    return answer;
}

}  // namespace

// --- URL parts ---

std::string urlparts::splitIiopAddrList(std::string_view text, std::string& key, std::string& fragment) {
    if (const size_t hash = text.find('#'); hash != npos) {
        fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    const size_t slash = text.find('/');
    if (slash == npos) return std::string(text);
    key = text.substr(slash + 1);
    return std::string(text.substr(0, slash));
}

urlparts::CorbanameTarget urlparts::corbanameTarget(std::string_view text) {
    std::string key;
    std::string fragment;
    const std::string list = splitIiopAddrList(text, key, fragment);
    if (key.empty()) key = kNameService;
    return {"corbaloc:" + list + "/" + key, mZembra::unescapeToStr(fragment)};
}

// --- Request ids ---

int32_t cOrbImpl::getNextReqId() {
    // The ids never wrap: past the last even one the platform's overflow error is raised.
    if (lLastReqId_ > INT32_MAX - 2) platform::raisePlatform(platform::errOverflow);
    lLastReqId_ += 2;
    return lLastReqId_;
}

// --- URLs ---

std::shared_ptr<cOrbObject> cOrbImpl::stringToObject(const std::string& sURL) {
    return labeled("stringToObject", [&]() -> std::shared_ptr<cOrbObject> {
        if (iState_ == OrbState::ORB_STATE_DESTROYED) mZembra::raiseSys(SysEx::BAD_INV_ORDER, 0, CompletedNO);
        const std::string_view url = sURL;
        auto after = [&](std::string_view scheme) { return sURL.substr(scheme.size()); };
        if (url.starts_with("IOR:")) return urlIor(sURL);
        if (url.starts_with("file://")) return urlFileToObject(sURL);
        if (url.starts_with("http://")) return urlHttpToObject(sURL);
        if (url.starts_with("iioploc://")) return refOfAddressList(selfAs(this), ":" + after("iioploc://"));
        if (url.starts_with("corbaloc:")) return urlCorbaloc(after("corbaloc:"));
        if (url.starts_with("corbaname:")) return urlCorbaname(after("corbaname:"));
        if (url.starts_with("ias_ejb:")) return urlIas_ejb(after("ias_ejb:"));
        raiseBadParam(7, "Unknown URL schema name: " + sURL);
    });
}

std::shared_ptr<cOrbObject> cOrbImpl::urlIor(const std::string& sIOR) {
    return labeled("urlIor", [&] {
        try {
            const size_t octets = sIOR.size() < 4 ? 0 : (sIOR.size() - 3) / 2;
            auto s = std::make_shared<cOrbStream>();
            s->initStream(selfAs(this), cOrbStream::kGIOP_1_0,
                          static_cast<int32_t>(std::min<size_t>(octets, INT32_MAX)));
            s->recvFromIOR(sIOR);
            s->readEncapOpen(s->Available());
            std::shared_ptr<cOrbObject> obj = s->readObject();
            s->readEncapClose();
            s->destroy();
            return obj;
        } catch (const platform::OrbError& e) {
            // A text that is no IOR is the caller's bad parameter, not a marshalling fault.
            if (e.Number() == mZembra::sysExNumber(ITF_E_MARSHAL_NO, CompletedNO) && mZembra::isCorbaSystemError())
                raiseBadParam(10, "IOR unmarshalling");
            throw;
        }
    });
}

std::shared_ptr<cOrbObject> cOrbImpl::urlFileToObject(const std::string& sURL) {
    return labeled("urlFileToObject", [&] {
        // The rest of the URL is the file's name as it stands: no host part, no "%" escapes, and
        // nothing a shell would expand, since no shell is asked.
        const std::string line = platform::readFirstLine(sURL.substr(7), kMaxUrlText);
        IorFinder finder;
        finder.complete(line);
        if (!finder.found()) raiseBadParam(10, "File doesn't contain an IOR. URL: " + sURL);
        return urlIor(finder.ior(line));
    });
}

std::shared_ptr<cOrbObject> cOrbImpl::urlHttpToObject(const std::string& sURL) {
    return labeled("urlHttpToObject", [&] {
        const std::string_view rest = std::string_view(sURL).substr(7);
        const size_t slash = rest.find('/');
        const std::string host(rest.substr(0, slash));
        const std::string path = slash == npos ? "/" : std::string(rest.substr(slash));
        refuseLineBreaks(host, sURL);
        refuseLineBreaks(path, sURL);

        // Closed by its destructor also when a step fails.
        auto socket = std::make_shared<cOrbSocket>();
        socket->initConnect(host, kHttpPort);
        socket->sendString(httpRequest(path));
        IorFinder finder;
        const std::string answer = receiveAnswer(*socket, finder);
        socket->termConnect();
        if (!finder.found()) raiseBadParam(10, "Webpage doesn't contain an IOR. URL: " + sURL);
        return urlIor(finder.ior(answer));
    });
}

std::string cOrbImpl::urlIiopAddrList(const std::string& sText, std::string& sKey, std::string& sFragment) {
    return labeled("urlIiopAddrList", [&] { return urlparts::splitIiopAddrList(sText, sKey, sFragment); });
}

std::shared_ptr<cOrbObjRef> cOrbImpl::urlCorbaloc(const std::string& sText) {
    return labeled("urlCorbaloc", [&] {
        std::string key;
        std::string fragment;
        const std::string list = urlIiopAddrList(sText, key, fragment);
        const std::string url = "'corbaloc:" + sText + "'";
        if (!fragment.empty()) raiseBadParam(9, "Inadequate # character in " + url);
        if (list.empty()) raiseBadParam(8, "Missing an address in " + url);
        if (list.find(':') == npos)
            raiseBadParam(9, "Missing a protocol identifier in address '" + list + "' of " + url);
        if (list == "rir:") {
            const auto nesting = rirNesting(lRirDepth_, key);
            return asObjRef(resolveInitialReferences(key));
        }
        return refOfAddressList(selfAs(this), list + "/" + key);
    });
}

std::shared_ptr<cOrbObjRef> cOrbImpl::urlCorbaname(const std::string& sText) {
    return labeled("urlCorbaname", [&] {
        const urlparts::CorbanameTarget target = urlparts::corbanameTarget(sText);
        return asObjRef(mZembra::nameContextResolveName(str2NmCtxRef(target.contextUrl), target.name));
    });
}

std::shared_ptr<cOrbObjRef> cOrbImpl::urlIas_ejb(const std::string& sText) {
    return labeled("urlIas_ejb", [&] {
        const size_t rmi = sText.find("/RMI:");
        if (rmi == npos) mZembra::raiseOrbErr(1, "Missing /RMI Id: " + sText, {});
        const size_t slash = sText.find('/', rmi + 5);
        if (slash == npos) mZembra::raiseOrbErr(1, "Missing /EJB Id: " + sText, {});

        auto s = std::make_shared<cOrbStream>();
        s->initStream(selfAs(this), cOrbStream::kGIOP_1_0);
        s->writeBoolean(s->littleEndian());
        s->writeOctets(kEjbMagic, static_cast<int32_t>(sizeof kEjbMagic));
        s->writeString(sText.substr(rmi + 1, slash - rmi - 1));
        s->writeString(sText.substr(slash + 1));
        s->writeString("/persistent");
        std::vector<uint8_t> key(static_cast<size_t>(s->getPos()));
        s->setPos(0);
        s->readOctets(key, static_cast<int32_t>(key.size()));
        s->destroy();
        return refOfAddressList(selfAs(this), sText.substr(0, rmi) + "/" + mZembra::escapeObjKey(key));
    });
}

std::string cOrbImpl::objectToString(const std::shared_ptr<cOrbObject>& Obj) {
    return labeled("objectToString", [&] {
        auto s = std::make_shared<cOrbStream>();
        s->initStream(selfAs(this), cOrbStream::kGIOP_1_0, 1024);
        // The byte-order octet of the encapsulation that the text stands for.
        s->writeBoolean(s->littleEndian());
        s->writeObject(Obj);
        std::string text;
        s->sendToIOR(text);
        s->destroy();
        return text;
    });
}

}  // namespace zembra
