// Object references as data: IORs read and written, IIOP profiles selected and unpacked, references
// built from corbaloc address lists, and the end of a reference's hold on the ORB.

#include "orb/core/cOrbObjRef.h"

#include <charconv>
#include <span>
#include <string>
#include <string_view>

#include "orb/core/cOrbImpl.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/LogLevels.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/InetAddress.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/Text.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {

// Profile and component tags.
constexpr int32_t kTagInternetIOP = 0;
constexpr int32_t kTagCodeSets = 1;
constexpr int32_t kTagAlternateIIOPAddress = 3;

// IIOP version words: 1.0 to 1.2 are written, 1.0 to 1.3 read.
constexpr int32_t kIIOP_1_0 = 0x100;
// A version word is major * 256 + minor, so plain integer comparison puts versions in order.
constexpr int32_t kIIOP_1_2 = 0x102;
constexpr int32_t kIIOP_1_3 = 0x103;

// The ORB's own code sets, announced when the server names none.

// The longest host name a profile may carry.
constexpr int32_t kMaxHostLen = 16777216;
// A tagged profile takes at least its tag and the length of an empty profile_data.
constexpr int64_t kMinProfileOctets = 8;
// A code set id travels as a ulong of four octets; readConversionSets uses this to hold a count
// against the octets left.
constexpr int64_t kCodeSetOctets = 4;

// Log level bit of the lines on profile selection and code sets.

using mZembra::raiseBadParam;
using mZembra::raiseMarshal;

using platform::hexText;

// --- Address lists ---

// One address of a corbaloc address list.
struct ListAddress {
    std::string sHost;
    int16_t iPort = 0;  // the 16-bit pattern
    int32_t iVersion = kIIOP_1_0;
    // False lets the address join the profile of the one before it as an alternate; initByURL
    // decides this once it knows both versions.
    bool bNewProfile = true;
};

// The tag is "major.minor", one character each; characters count as the platform counts them.
int32_t versionOfTag(std::string_view tag) {
    const std::u16string units = platform::utf8ToUtf16(tag);
    if (units.size() != 3 || units[1] != u'.')
        raiseBadParam(9, "IIOP version tag '" + std::string(tag) + "' is invalid");
    // "1.2" gives 1 * 256 + 2 = 0x102 and is accepted; "2.0" gives 0x200 and is refused as
    // unsupported.
    int32_t version = (int32_t{units[0]} - '0') * 256 + (int32_t{units[2]} - '0');
    if (version < kIIOP_1_0 || version > kIIOP_1_2)
        raiseBadParam(10, "IIOP version '" + std::string(tag) + "' is unsupported");
    return version;
}

// A decimal number, a minus sign allowed so that negative ports are named as out of range.
int16_t portOfText(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    // On overflow from_chars still moves stop past the digits and leaves value untouched. So
    // twenty nines count as out of range, while "28x9" stops at the x and counts as invalid.
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    bool tooLong = ec == std::errc::result_out_of_range;
    if (text.empty() || stop != end || (ec != std::errc{} && !tooLong))
        raiseBadParam(10, "Portnumber " + std::string(text) + " is invalid");
    if (tooLong || value < 0 || value > 65535)
        raiseBadParam(10, "Portnumber " + (tooLong ? std::string(text) : std::to_string(value)) + " is out of range");
    // Ports above 32767 turn negative here: 40000 is stored as -25536. addressText casts back to
    // uint16_t before printing.
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// One address: "iiop:" or ":", an optional version tag and "@", the host, an optional ":" and port.
ListAddress parseAddress(std::string_view address, const std::string& sAddrList, const std::string& sDefaultPort,
                         const cOrbImpl& orb) {
    std::string_view rest = address;
    if (rest.starts_with("iiop:")) rest.remove_prefix(4);
    if (!rest.starts_with(':'))
        raiseBadParam(9, "Invalid start of IIOP address '" + std::string(address) + "' in '" + sAddrList + "'");
    rest.remove_prefix(1);
    ListAddress out;
    if (size_t at = rest.find('@'); at != std::string_view::npos) {
        out.iVersion = versionOfTag(rest.substr(0, at));
        rest.remove_prefix(at + 1);
    }
    const platform::HostPortText parts = platform::splitHostPort(rest);
    rest = parts.host;
    out.iPort = portOfText(parts.hasPort ? parts.port : std::string_view(sDefaultPort));
    out.sHost = rest.empty() || rest == "localhost" ? orb.localHost() : std::string(rest);
    return out;
}

// The body of one IIOP profile for addrs (the first is the body's own, the others alternates),
// as its encapsulation octets without the length, byte-order octet first. Always big-endian.
std::vector<uint8_t> iiopBody(const std::shared_ptr<cOrbImpl>& orb, std::span<const ListAddress> addrs,
                              std::span<const uint8_t> key, int32_t NCSC, int32_t NCSW) {
    auto s = std::make_shared<cOrbStream>();
    s->initStream(orb, cOrbStream::kGIOP_1_0);
    s->writeEncapOpen(false);
    const ListAddress& own = addrs.front();
    s->writeOctet(static_cast<uint8_t>(own.iVersion >> 8));
    s->writeOctet(static_cast<uint8_t>(own.iVersion & 0xFF));
    s->writeString(own.sHost);
    s->writeUshort(own.iPort);
    s->writeSeqOctet(key, static_cast<int32_t>(key.size()));
    // A 1.0 body ends after the object key. Components exist from 1.1 on, so code sets passed for
    // a 1.0 address are not written.
    if (own.iVersion > kIIOP_1_0) {
        const bool codeSets = NCSC != 0 || NCSW != 0;
        // The count must match what the two blocks below write: three addresses with code sets
        // give 3 - 1 + 1 = 3 components.
        s->writeUlong(static_cast<int32_t>(addrs.size()) - 1 + (codeSets ? 1 : 0));
        for (const ListAddress& alt : addrs.subspan(1)) {
            s->writeUlong(kTagAlternateIIOPAddress);
            s->writeEncapOpen(false);
            s->writeString(alt.sHost);
            s->writeShort(alt.iPort);
            s->writeEncapClose();
        }
        if (codeSets) {
            s->writeUlong(kTagCodeSets);
            s->writeEncapOpen(false);
            // Each native code set is followed by a conversion set count of zero, first for char,
            // then for wchar; readCodeSets relies on this order.
            s->writeUlong(NCSC);
            s->writeUlong(0);
            s->writeUlong(NCSW);
            s->writeUlong(0);
            s->writeEncapClose();
        }
    }
    s->writeEncapClose();
    // The first four octets are the encapsulation's length. They are left out because writeMe
    // stores the body as an octet sequence, which brings its own length. With the position at 104,
    // 100 octets are copied from offset 4.
    const int32_t lLen = s->getPos() - 4;
    std::vector<uint8_t> data(static_cast<size_t>(lLen));
    s->setPos(4);
    s->readOctets(data, lLen);
    s->destroy();
    return data;
}

}  // namespace

// --- Life cycle ---

cOrbObjRef::~cOrbObjRef() { terminate(); }

void cOrbObjRef::releaseMe() {
    // This has to come before terminate, which drops the ORB that is needed to free the connection
    // claim. Once the claim is freed here its id is -1, so terminate doesn't free it a second
    // time.
    unselectProfile();
    lProfCnt_ = 0;
    aProfiles_.clear();
    sTypeId_.clear();
    bIsLocal_ = false;
    terminate();
}

void cOrbObjRef::terminate() noexcept {
    if (oOrb_ && iConnOCId_ >= 0) {
        const int32_t id = iConnOCId_;
        iConnOCId_ = -1;
        // A destructor must not throw.
        logAndGoOnQuietly(oOrb_->getLogFile(), "releaseMe", [&] { oOrb_->ConnOCIdFree(id, true); });
    }
    oOrb_.reset();
    iLogLevel_ = 0;
}

// --- Address lists ---

void cOrbObjRef::initByURL(const std::shared_ptr<cOrbImpl>& Orb, const std::string& sAddrList,
                           const std::string& sDefaultPort, const std::string& TypeId, int32_t NCSC, int32_t NCSW) {
    // The text before the first slash is cut at its commas into addresses, neighbouring addresses
    // are grouped into profiles, and each group is packed by iiopBody. The first body is then
    // unpacked again by the same code that reads received profiles, so the selected state is
    // filled in one way for both sources.
    labeled("initByURL", [&] {
        oOrb_ = Orb;
        iLogLevel_ = platform::deref(Orb).getLogLevel();
        sTypeId_ = TypeId;
        const std::string_view text = sAddrList;
        // Only the first slash divides: later ones belong to the key. Without a slash the whole
        // text is the address list and the key is empty.
        const size_t slash = text.find('/');
        const std::string_view list = text.substr(0, slash);
        const std::string_view keyText = slash == std::string_view::npos ? std::string_view{} : text.substr(slash + 1);

        iAdrCnt_ = 0;
        lProfCnt_ = 0;
        aProfiles_.clear();
        std::array<ListAddress, kMaxAddresses> addrs;
        size_t count = 0;
        for (size_t from = 0;;) {
            const size_t comma = list.find(',', from);
            const std::string_view address = list.substr(from, comma == std::string_view::npos ? comma : comma - from);
            ListAddress a = parseAddress(address, sAddrList, sDefaultPort, *Orb);
            // Neighbours of equal version 1.1 or 1.2 share a profile; each 1.0 address has its own.
            a.bNewProfile = count == 0 || a.iVersion == kIIOP_1_0 || a.iVersion != addrs[count - 1].iVersion;
            // The limit covers the whole list, not one profile. It is tested after parsing, so a
            // malformed address is reported ahead of one too many.
            if (count >= addrs.size()) platform::raisePlatform(platform::errSubscript);
            addrs[count++] = std::move(a);
            if (comma == std::string_view::npos) break;
            from = comma + 1;
        }

        const std::vector<uint8_t> key = mZembra::unescapeToBytes(keyText);
        // selectNextProfile starts at lSelProf_ + 1, so this makes it begin with profile 0.
        lSelProf_ = -1;
        // Versions 1.2, 1.2, 1.0, 1.0, 1.1 become four profiles: the two 1.2 addresses together,
        // each 1.0 alone, and the 1.1.
        for (size_t first = 0; first < count;) {
            size_t end = first + 1;
            while (end < count && !addrs[end].bNewProfile) ++end;
            const std::span<const ListAddress> profile(addrs.data() + first, end - first);
            aProfiles_.push_back({kTagInternetIOP, iiopBody(Orb, profile, key, NCSC, NCSW), true});
            first = end;
        }
        lProfCnt_ = static_cast<int32_t>(aProfiles_.size());
        // Unpacking the first profile also takes the code sets from its body.
        selectNextProfile();
    });
}

// --- IORs ---

bool cOrbObjRef::initByIOR(const std::shared_ptr<cOrbImpl>& Orb, cOrbStream& oIn, bool bProfileOnly) {
    return labeled("initByIOR", [&] {
        oOrb_ = Orb;
        iLogLevel_ = platform::deref(Orb).getLogLevel();
        int32_t count = 1;
        if (bProfileOnly) {
            sTypeId_.clear();
        } else {
            sTypeId_ = oIn.readString();
            count = oIn.readUlong();
        }
        // A peer's count sizes nothing before it is known to fit what is left.
        if (count < 0 || count * kMinProfileOctets > oIn.Available())
            raiseMarshal(1, "Unexpected profile count: " + std::to_string(count));
        lSelProf_ = -1;
        lProfCnt_ = 0;
        aProfiles_.clear();
        if (sTypeId_.empty() && count == 0) return true;
        aProfiles_.resize(static_cast<size_t>(count));
        for (TaggedProfile& p : aProfiles_) {
            p.lTag = oIn.readUlong();
            oIn.readSeqOctet(p.abData);
        }
        lProfCnt_ = count;
        selectNextProfile();
        return false;
    });
}

// The type id written is the argument, not sTypeId_. A nil reference is refused, so the caller has
// to write its encoding, an empty type id and a count of zero, itself.
void cOrbObjRef::writeMe(cOrbStream& oOut, const std::string& TypeId) {
    labeled("writeMe", [&] {
        if (bIsLocal_) mZembra::raiseSys(SysEx::MARSHAL, 4, CompletedNO, "Attempting to marshal a LocalObject");
        if (isNil()) raiseBadParam(99, "Object has to be nothing");
        oOut.writeString(TypeId);
        // Must equal aProfiles_.size(), because the loop writes the vector and the reader goes by
        // this count.
        oOut.writeUlong(lProfCnt_);
        for (const TaggedProfile& p : aProfiles_) {
            oOut.writeUlong(p.lTag);
            oOut.writeSeqOctet(p.abData, static_cast<int32_t>(p.abData.size()));
        }
    });
}

// --- Profile selection ---

void cOrbObjRef::logProfiles(const std::string& sMsg) {
    if ((iLogLevel_ & kLogReferences) != 0) platform::deref(oOrb_).logMsg(sMsg);
}

void cOrbObjRef::selectIIOPProfile(int32_t ProfNo) {
    labeled("selectIIOPProfile(" + std::to_string(ProfNo) + ")", [&] {
        logProfiles("D selectIIOPProfile " + std::to_string(ProfNo));
        // Selecting the current profile again keeps its chosen address and its connection claim.
        // With nothing selected, -1 also returns here without an error.
        if (ProfNo == lSelProf_) return;
        // The old profile goes before the new number is checked, so a refused number leaves
        // nothing selected.
        if (lSelProf_ >= 0) unselectProfile();
        if (ProfNo < 0 || ProfNo >= lProfCnt_)
            raiseBadParam(0, "Out of bounds 0 <= " + std::to_string(ProfNo) + " < " + std::to_string(lProfCnt_));
        const TaggedProfile& profile = aProfiles_[static_cast<size_t>(ProfNo)];
        if (profile.lTag != kTagInternetIOP)
            mZembra::raiseSys(SysEx::INTERNAL, 0, CompletedNO,
                              "Profile " + std::to_string(ProfNo) + " is not an IIOP profile");
        iFwCnt_ = 0;
        iAdrCnt_ = 0;
        readIIOPBody(profile.abData);
        bFromURL_ = profile.bFromURL;
        // Set only once the body has been read: after a failure lSelProf_ is still -1, and
        // objectKey and IIOPVersion report nothing selected.
        lSelProf_ = ProfNo;
        // No address is chosen yet; until one is, IIOPAddress lists all addresses of the profile.
        iAdrIdx_ = -1;
    });
}

// The body is read from a copy of its own, so no read can reach past the profile's octets.
void cOrbObjRef::readIIOPBody(const std::vector<uint8_t>& abData) {
    const auto lLen = static_cast<int32_t>(abData.size());
    auto s = std::make_shared<cOrbStream>();
    s->initStream(oOrb_, cOrbStream::kGIOP_1_0, lLen);
    s->writeOctets(abData, lLen);
    s->setPos(0);
    s->readEncapOpen(lLen);
    // Read in a statement of its own because C++ doesn't fix which operand of + is evaluated
    // first, and the major octet comes first in the stream.
    const int32_t major = s->readOctet();
    const int32_t version = major * 256 + s->readOctet();
    if (version < kIIOP_1_0 || version > kIIOP_1_3)
        raiseBadParam(8, "IIOP version " + hexText(version) + " is unsupported");
    iIIOPVersion_ = static_cast<int16_t>(version);
    // The code sets are the selected profile's: a body without the component names none.
    lSNCSC_ = 0;
    lSNCSW_ = 0;
    // The body's own address takes index 0; alternates from the components follow in the order
    // they are met.
    readAddress(*s);
    s->readSeqOctet(abObjKey_);
    if (version > kIIOP_1_0) {
        const int32_t count = s->readUlong();
        for (int32_t i = 0; i < count; ++i) {
            const int32_t tag = s->readUlong();
            // Taking the length here lets a component with an unknown tag be skipped without being
            // understood.
            const int32_t length = s->readUlong();
            if (tag == kTagAlternateIIOPAddress || tag == kTagCodeSets) {
                s->readEncapOpen(length);
                if (tag == kTagAlternateIIOPAddress) readAddress(*s);
                else readCodeSets(*s);
                s->readEncapClose();
            } else {
                s->readSkip(length);
            }
        }
    }
    s->readEncapClose();
    s->destroy();
}

void cOrbObjRef::readAddress(cOrbStream& oIn) {
    if (iAdrCnt_ >= kMaxAddresses) platform::raisePlatform(platform::errSubscript);
    auto i = static_cast<size_t>(iAdrCnt_);
    asHost_[i] = oIn.readString(kMaxHostLen);
    aiPort_[i] = oIn.readUshort();
    // Counted only after host and port have both been read, so a failed read leaves no half-filled
    // address in the count.
    ++iAdrCnt_;
}

void cOrbObjRef::readCodeSets(cOrbStream& oIn) {
    lSNCSC_ = oIn.readUlong();
    readConversionSets(oIn, "D SCCS-C= ");
    lSNCSW_ = oIn.readUlong();
    readConversionSets(oIn, "D SCCS-W= ");
    logProfiles("D SNCS-C= " + hexText(lSNCSC_) + ", SNCS-W= " + hexText(lSNCSW_));
}

void cOrbObjRef::readConversionSets(cOrbStream& oIn, std::string_view sLogPrefix) {
    const int32_t count = oIn.readUlong();
    if (count < 0 || count * kCodeSetOctets > oIn.Available())
        raiseMarshal(1, "Unexpected code set count: " + std::to_string(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t codeSet = oIn.readUlong();
        logProfiles(std::string(sLogPrefix) + hexText(codeSet));
    }
}

void cOrbObjRef::unselectProfile() {
    labeled("unselectProfile", [&] {
        logProfiles("D unselectProfile");
        // With no profile selected a claim isn't touched here; terminate frees one that is still
        // held.
        if (lSelProf_ < 0) return;
        iFwCnt_ = 0;
        if (oObjRefFw_) {
            // Moved out first, so the member is already empty while the forward releases itself,
            // along with any forward of its own.
            const std::shared_ptr<cOrbObjRef> forward = std::move(oObjRefFw_);
            forward->releaseMe();
        }
        abObjKey_.clear();
        iAdrCnt_ = 0;
        bFromURL_ = false;
        lSelProf_ = -1;
        // The claim belongs to an address of this profile: the next binding must claim anew.
        if (iConnOCId_ >= 0) {
            const int32_t id = iConnOCId_;
            // Cleared before the call, as in terminate, but here a failing release reaches the
            // caller.
            iConnOCId_ = -1;
            iAdrIdx_ = -1;
            platform::deref(oOrb_).ConnOCIdFree(id, true);
        }
    });
}

// Walks forward only. With tags 0, 1, 0 the calls select profile 0, then 2, then unselect and
// return false; the call after that starts at 0 again.
bool cOrbObjRef::selectNextProfile() {
    for (int32_t i = lSelProf_ + 1; i < lProfCnt_; ++i) {
        if (aProfiles_[static_cast<size_t>(i)].lTag == kTagInternetIOP) {
            selectIIOPProfile(i);
            return true;
        }
    }
    if (lSelProf_ >= 0) unselectProfile();
    return false;
}

// --- Getters ---

std::string cOrbObjRef::objectKey() const { return lSelProf_ < 0 ? std::string() : mZembra::escapeObjKey(abObjKey_); }

// The member keeps its last value after unselectProfile, hence the test.
int16_t cOrbObjRef::IIOPVersion() const { return lSelProf_ < 0 ? int16_t{0} : iIIOPVersion_; }

// Zero means the server named no code set; the process-wide native one is used then.
int32_t cOrbObjRef::TCSC() const { return lSNCSC_ != 0 ? lSNCSC_ : mZembra::getCNCSC(); }

int32_t cOrbObjRef::TCSW() const { return lSNCSW_ != 0 ? lSNCSW_ : mZembra::getCNCSW(); }

// Version 1.0 is left untagged because parseAddress assumes it when no tag is given, as in
// ":host:2809".
std::string cOrbObjRef::addressText(int AdrIdx) const {
    std::string out = ":";
    if (iIIOPVersion_ != kIIOP_1_0) out += mZembra::giopVersionStr(iIIOPVersion_) + "@";
    const auto i = static_cast<size_t>(AdrIdx);
    out += asHost_.at(i) + ":" + std::to_string(static_cast<uint16_t>(aiPort_.at(i)));
    return out;
}

std::string cOrbObjRef::profileAddresses() const {
    std::string out;
    for (int i = 0; i < iAdrCnt_; ++i) {
        if (i > 0) out += ',';
        out += addressText(i);
    }
    return out;
}

std::string cOrbObjRef::IIOPAddress() {
    if (lSelProf_ >= 0) return iAdrIdx_ >= 0 ? addressText(iAdrIdx_) : profileAddresses();
    // Nothing selected: every IIOP profile in turn, and nothing selected afterwards.
    std::string out;
    // Ends with nothing selected because selectNextProfile unselects the last profile before it
    // returns false. This moving selection is why the getter isn't const.
    while (selectNextProfile()) {
        if (!out.empty()) out += ',';
        out += profileAddresses();
    }
    return out;
}

std::shared_ptr<cOrbObjRef> cOrbObjRef::ObjRefFw() { return oObjRefFw_ ? oObjRefFw_ : selfAs(this); }
std::string cOrbObjRef::TypeIdFw() { return fw().TypeId(); }
std::string cOrbObjRef::objectKeyFw() { return fw().objectKey(); }
std::string cOrbObjRef::IIOPAddressFw() { return fw().IIOPAddress(); }
int16_t cOrbObjRef::IIOPVersionFw() { return fw().IIOPVersion(); }
int32_t cOrbObjRef::SNCSCFw() { return fw().SNCSC(); }
int32_t cOrbObjRef::SNCSWFw() { return fw().SNCSW(); }
int32_t cOrbObjRef::TCSCFw() { return fw().TCSC(); }
int32_t cOrbObjRef::TCSWFw() { return fw().TCSW(); }

// --- cOrbObject ---

bool cOrbObjRef::setObjRef(const std::shared_ptr<cOrbObjRef>& ObjRef, bool) {
    return labeled("setObjRef", [&]() -> bool {
        // Null is accepted and changes nothing; any other reference raises.
        if (!ObjRef) return true;
        mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO);
    });
}

std::shared_ptr<cOrbObjRef> cOrbObjRef::getObjRef() { return selfAs(this); }

}  // namespace zembra
