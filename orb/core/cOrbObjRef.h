#pragma once
// An object reference: the repository id and tagged profiles of an IOR, one selected IIOP profile
// unpacked into its version, addresses, object key and code sets, the forward reference learned
// from forwarding replies, and a counted claim on one connection of the ORB's table.
//
// Sources by concern: cOrbObjRef.cpp (IOR, profiles, address lists), cOrbObjRefBinding.cpp
// (binding, failover, LocateRequest probing), cOrbObjRefInvoke.cpp (sending, replies, forwards,
// _is_a and _non_existent), cOrbObjRefHeaders.cpp (Request and LocateRequest headers).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orb/core/cOrbObject.h"
#include "orb/types/cOrbAbstractBase.h"

namespace zembra {

class cOrbImpl;
class cOrbRequest;
class cOrbSocket;
class cOrbStream;
struct CoreTestAccess;

class cOrbObjRef : public cOrbObject, public cOrbAbstractBase {
public:
    // A selected profile holds at most this many addresses.
    static constexpr int kMaxAddresses = 5;

    cOrbObjRef() = default;
    ~cOrbObjRef() override;
    cOrbObjRef(const cOrbObjRef&) = delete;
    cOrbObjRef& operator=(const cOrbObjRef&) = delete;

    std::string_view className() const override { return "cOrbObjRef"; }

    // --- Members in type-library order ---

    void releaseMe();
    // True for a nil reference.
    bool initByIOR(const std::shared_ptr<cOrbImpl>& Orb, cOrbStream& oIn, bool bProfileOnly = false);
    void writeMe(cOrbStream& oOut, const std::string& TypeId);
    std::shared_ptr<cOrbImpl> Orb() const { return oOrb_; }
    std::string TypeId() const { return sTypeId_; }
    std::string TypeIdFw();
    std::shared_ptr<cOrbObjRef> ObjRefFw();
    void selectIIOPProfile(int32_t ProfNo);
    void unselectProfile();
    std::string objectKey() const;
    std::string objectKeyFw();
    std::string IIOPAddress();
    std::string IIOPAddressFw();
    int16_t IIOPVersion() const;
    int16_t IIOPVersionFw();
    int32_t SNCSC() const { return lSNCSC_; }
    int32_t SNCSCFw();
    int32_t SNCSW() const { return lSNCSW_; }
    int32_t SNCSWFw();
    int32_t TCSCFw();
    int32_t TCSWFw();
    bool isNil() const { return sTypeId_.empty() && lProfCnt_ == 0; }
    bool isA(const std::string& sRepId);
    void narrow(const std::string& RepId, bool Check, bool isLocal);
    bool nonExistent();
    void setRebindMode(int16_t RebindMode) { iRebindMode_ = RebindMode; }
    std::shared_ptr<cOrbRequest> Request(const std::string& Operation, bool OneWay);
    bool invokeLocateReqst(const std::shared_ptr<cOrbRequest>& Request);
    bool invokeReqst(const std::shared_ptr<cOrbRequest>& Request);

    // --- cOrbObject ---
    bool setObjRef(const std::shared_ptr<cOrbObjRef>& ObjRef, bool Check) override;
    std::shared_ptr<cOrbObjRef> getObjRef() override;
    std::string getId() override { return sTypeId_; }

    // --- cOrbAbstractBase ---
    bool isObjRef() override { return true; }

    // --- For the library's other classes ---

    // Builds the reference from a corbaloc address list ("iiop:1.2@host:port,:host2/key").
    void initByURL(const std::shared_ptr<cOrbImpl>& Orb, const std::string& sAddrList, const std::string& sDefaultPort,
                   const std::string& TypeId, int32_t NCSC, int32_t NCSW);
    // The transmission code sets: the server's native ones when known, else the ORB's.
    int32_t TCSC() const;
    int32_t TCSW() const;

private:
    // Tests reach the header writers before the invocation that calls them exists.
    friend struct CoreTestAccess;

    struct TaggedProfile {
        int32_t lTag = 0;        // 0 is TAG_INTERNET_IOP
        std::vector<uint8_t> abData;  // profile_data as carried: the body encapsulation, byte-order octet first
        bool bFromURL = false;
    };

    // --- Profiles ---
    bool selectNextProfile();
    // Gives the connection claim back without closing the connection, drops the ORB.
    void terminate() noexcept;
    // Unpacks an IIOP profile body into the selected-profile fields.
    void readIIOPBody(const std::vector<uint8_t>& abData);
    void readAddress(cOrbStream& oIn);
    void readCodeSets(cOrbStream& oIn);
    void readConversionSets(cOrbStream& oIn, std::string_view sLogPrefix);
    // One address of the selected profile in corbaloc form; all of them joined by ",".
    std::string addressText(int AdrIdx) const;
    std::string profileAddresses() const;
    void logProfiles(const std::string& sMsg);
    // The reference the "Fw" getters ask: the forward reference when set, else this one.
    cOrbObjRef& fw() { return oObjRefFw_ ? *oObjRefFw_ : *this; }

    // What a reissued request keeps of the one whose argument octets it copies: the offset
    // modulo 8 its body starts at and the char code set its strings were written in.
    struct BodyForm {
        int32_t offsetMod8 = 0;
        int32_t tcsc = 0;
    };

    // --- Binding ---
    void bindProfileFw(bool OneWay);
    void bindProfile();
    // The connection of the selected profile; null for a target in this process.
    std::shared_ptr<cOrbSocket> getProfileConn(bool& bOpened, bool& bSameProcess);
    std::string getHostPort(int AdrIdx) const;
    // Request, with the body placed for copied arguments when keep is given.
    std::shared_ptr<cOrbRequest> makeRequest(const std::string& Operation, bool OneWay, const BodyForm* keep);
    // The forward read from a reply takes the place of the previous one; a nil one is refused.
    void adoptForward(const std::shared_ptr<cOrbObject>& forward);
    void dropForward();
    // Gives the connection claim up, closing the connection when no other reference holds it; a
    // failure is logged under label.
    void giveUpClaim(std::string_view label);

    // --- Invocation ---
    std::shared_ptr<cOrbSocket> sendReqst(const std::shared_ptr<cOrbRequest>& Request, uint8_t msgType,
                                          bool& bOpened);
    void colocationMsg(const std::shared_ptr<cOrbRequest>& Request, uint8_t msgType);
    // True when the request has its result, false when it must be sent again.
    bool recvReply(const std::shared_ptr<cOrbRequest>& Request, bool bRetry);
    // Sends, and unless awaitReply is false waits, resending once where recvReply asks for it.
    // The socket used, null for a target in this process.
    std::shared_ptr<cOrbSocket> sendAndWait(const std::shared_ptr<cOrbRequest>& Request, uint8_t msgType,
                                            bool awaitReply);
    // The request that carries `from`'s operation and argument octets to the forward reference.
    std::shared_ptr<cOrbRequest> reissue(cOrbRequest& from);

    // --- Headers ---
    void writeReqstHeadFw(cOrbStream& oOut, cOrbRequest& Request, const BodyForm* keep = nullptr);
    void writeLocateReqstFw(cOrbStream& oOut, cOrbRequest& Request);
    void writeTargetAdrOfMe(cOrbStream& oOut);
    void writeReqstServiceContextFw(cOrbStream& oOut);
    void readReplyServiceContextFw(cOrbStream& oIn);

    // --- Fields ---

    std::shared_ptr<cOrbImpl> oOrb_;
    int16_t iLogLevel_ = 0;
    int16_t iConnOCId_ = -1;
    std::string sTypeId_;
    bool bIsLocal_ = false;
    int32_t lProfCnt_ = 0;
    std::vector<TaggedProfile> aProfiles_;
    int32_t lSelProf_ = -1;
    int16_t iIIOPVersion_ = 0;
    int32_t lSNCSC_ = 0;
    int32_t lSNCSW_ = 0;
    std::vector<uint8_t> abObjKey_;
    int16_t iAdrCnt_ = 0;
    bool bFromURL_ = false;
    std::array<std::string, kMaxAddresses> asHost_;
    std::array<int16_t, kMaxAddresses> aiPort_{};  // the 16-bit pattern; shown unsigned
    int16_t iAdrIdx_ = -1;
    int16_t iAdrDisp_ = 0;  // GIOP 1.2 target disposition: always KeyAddr
    int16_t iFwCnt_ = 0;
    std::shared_ptr<cOrbObjRef> oObjRefFw_;
    int16_t iRebindMode_ = 0;
    // The claimed connection was claimed or opened by a binding and has carried no message since:
    // the first send on it counts as one on a connection opened for it.
    bool bConnFresh_ = false;
};

}  // namespace zembra
