#pragma once
// The CORBA TypeCode: a kind and that kind's parameters. The factory (TypeCodeCache) sets a fresh
// one up for the anonymous kinds, and makes the named kinds as a placeholder that a
// setRecTc2...Tc member completes in place, so that a type can refer to itself; the stream reads
// the constructed kinds itself (initByRead).
//
// TypeCodes hold the TypeCodes of their members and elements, so they can form cycles; destroy
// drops every such reference and the factory destroys what it cached when the ORB shuts down.
//
// Sources by concern: cOrbTypeCode.cpp (validation, set-up, completion, destroy),
// cOrbTypeCodeQueries.cpp (the CORBA accessors, alias resolution, comparison),
// cOrbTypeCodeWire.cpp (the stream form of the parameters).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orb/platform/AutomationObject.h"
#include "orb/types/TCKind.h"

namespace zembra {

class cOrbAny;
class cOrbStream;
class c_StringSeq;
class cCBStructMemberSeq;
class cCBUnionMemberSeq;
class cCBValueMemberSeq;

class cOrbTypeCode;

// A TypeCode held by another: strongly, or weakly where a TypeCode read from a stream refers back
// to one that encloses it, so that a received recursive TypeCode is freed with its last holder.
class TcRef {
public:
    TcRef() = default;
    TcRef(std::nullptr_t) {}
    TcRef(std::shared_ptr<cOrbTypeCode> tc) : strong_(std::move(tc)) {}
    std::shared_ptr<cOrbTypeCode> get() const { return strong_ ? strong_ : weak_.lock(); }
    operator std::shared_ptr<cOrbTypeCode>() const { return get(); }
    void reset() {
        strong_.reset();
        weak_.reset();
    }
    // Holds the TypeCode weakly from now on.
    void weaken() {
        if (strong_) weak_ = std::exchange(strong_, nullptr);
    }
    const std::shared_ptr<cOrbTypeCode>& strong() const { return strong_; }

private:
    std::shared_ptr<cOrbTypeCode> strong_;
    std::weak_ptr<cOrbTypeCode> weak_;
};

class cOrbTypeCode : public platform::AutomationObject {
public:
    std::string_view className() const override { return "cOrbTypeCode"; }

    // --- Members in type-library order ---

    void destroy();
    void setRecTc2StructTc(const std::string& name, const std::shared_ptr<cCBStructMemberSeq>& members);
    void setRecTc2UnionTc(const std::string& name, const std::shared_ptr<cOrbTypeCode>& discriminator_type,
                          const std::shared_ptr<cCBUnionMemberSeq>& members);
    void setRecTc2EnumTc(const std::string& name, const std::shared_ptr<c_StringSeq>& members);
    void setRecTc2AliasTc(const std::string& name, const std::shared_ptr<cOrbTypeCode>& original_type);
    void setRecTc2ExceptionTc(const std::string& name, const std::shared_ptr<cCBStructMemberSeq>& members);
    void setRecTc2InterfaceTc(const std::string& name);
    void setRecTc2ValueTc(const std::string& name, int16_t type_modifier,
                          const std::shared_ptr<cOrbTypeCode>& concrete_base,
                          const std::shared_ptr<cCBValueMemberSeq>& members);
    void setRecTc2ValueBoxTc(const std::string& name, const std::shared_ptr<cOrbTypeCode>& boxed_type);
    void setRecTc2NativeTc(const std::string& name);
    void setRecTc2AbstractInterfaceTc(const std::string& name);
    void setRecTc2LocalInterfaceTc(const std::string& name);
    // The first TypeCode along the alias chain that is not an alias; IMP_LIMIT past 20 visited.
    std::shared_ptr<cOrbTypeCode> getOrigType(int32_t LoopCnt = 0);
    bool equal(const std::shared_ptr<cOrbTypeCode>& tc);
    bool equivalent(const std::shared_ptr<cOrbTypeCode>& tc);
    std::shared_ptr<cOrbTypeCode> getCompactTypecode();
    int32_t kind() const { return lTCKind_; }
    std::string id() const;
    std::string name() const;
    int32_t memberCount() const;
    std::string memberName(int32_t index) const;
    std::shared_ptr<cOrbTypeCode> memberType(int32_t index) const;
    std::shared_ptr<cOrbAny> memberLabel(int32_t index) const;
    std::shared_ptr<cOrbTypeCode> discriminatorType() const;
    int32_t defaultIndex() const;
    int32_t Length() const;
    std::shared_ptr<cOrbTypeCode> contentType() const;
    int16_t fixedDigits() const;
    int16_t fixedScale() const;
    int16_t memberVisibility(int32_t index) const;
    int16_t typeModifier() const;
    std::shared_ptr<cOrbTypeCode> concreteBaseType() const;
    // The stream form of the parameters (the stream's members call these).
    void initByRead(int32_t kind, cOrbStream& oIn);
    void writeMe(cOrbStream& oOut);

    // --- For the library's own classes ---

    // Validation: BAD_PARAM minor 0 with "Invalid ID '...'", "Invalid name '...'" or
    // "Invalid TypeCode " and the resolved kind.
    static void checkId(const std::string& id);
    static void checkName(const std::string& name);
    static void checkType(const std::shared_ptr<cOrbTypeCode>& tc);

    // Set-up of a fresh TypeCode by the factory; each but init2RecursiveTc stores ChId first.
    void init2PrimitiveTc(const std::string& ChId, int32_t kind);
    void init2stringTc(const std::string& ChId, int32_t bound);
    void init2WstringTC(const std::string& ChId, int32_t bound);
    void init2FixedTc(const std::string& ChId, int16_t digits, int16_t scale);
    void init2SequenceTc(const std::string& ChId, int32_t bound, const std::shared_ptr<cOrbTypeCode>& content);
    void init2ArrayTc(const std::string& ChId, int32_t length, const std::shared_ptr<cOrbTypeCode>& content);
    void init2RecursiveTc(const std::string& id);

    // The cache's kind test: the kind itself, or a placeholder that can be completed as it.
    bool isKindOrRecTc(int32_t kind) const;
    // The identity string: the repository id of a named kind, the factory's form otherwise.
    const std::string& getChId() const { return sChId_; }
    bool isComplex() const;

    // --- For the type system's stream form ---

    // The least octets a value of this type takes on the wire, aliases resolved.
    int64_t leastValueSize() const;
    // Made from a stream outside the factory's cache; what holds it stays outside too.
    bool isOutsideCache() const { return bOutsideCache_; }
    void markOutsideCache() { bOutsideCache_ = true; }
    // True while initByRead reads the parameters: a reference to it from inside is a back edge.
    bool isBeingRead() const { return bBeingRead_; }
    // Holds weakly each TypeCode held here that is still being read, so that a received cycle
    // lives only as long as its holders outside it.
    void weakenBackEdges();

private:
    [[noreturn]] static void raiseBadKind(int32_t kind);
    [[noreturn]] static void raiseBounds(int32_t index, int32_t count);
    // The completions shared by several kinds.
    void completeStruct(const std::string& name, const std::shared_ptr<cCBStructMemberSeq>& members, int32_t kind);
    void completeNamed(const std::string& name, int32_t kind);
    void completeContent(const std::string& name, const std::shared_ptr<cOrbTypeCode>& content, int32_t kind);
    // Sizes every member array to count, so that the count and the arrays agree even when a
    // completion fails part way.
    void setMemberCount(int32_t count);
    // Drops every TypeCode and label held, whatever the kind: a completion that failed part way
    // may hold member types on a placeholder, and those can close a cycle.
    void dropReferences() noexcept;
    // BadKind unless the kind is one the accessor answers.
    void requireKind(TCKindSet answered) const;
    // The checks of the indexed accessors: Bounds against the count first, then the kind.
    void checkIndex(int32_t index, TCKindSet answered) const;
    // An accessor's body under its label: the field, or entry index of a member array.
    template <class T>
    T answered(std::string_view label, TCKindSet kinds, const T& field) const;
    template <class T>
    T answeredAt(std::string_view label, TCKindSet kinds, const std::vector<T>& arr, int32_t index) const;

    int32_t lTCKind_ = kTcFresh;
    std::string sChId_;
    std::string sName_;
    int32_t lCount_ = 0;
    int16_t iDigits_ = 0;
    int16_t iScale_ = 0;
    TcRef oContentTc_;
    std::vector<std::string> asMemberNames_;
    std::vector<TcRef> aoMemberTypes_;
    int32_t lDefaultIndex_ = -1;
    std::vector<std::shared_ptr<cOrbAny>> aoLabels_;
    int16_t iTypeModifier_ = 0;
    std::vector<int16_t> aiVisibility_;
    bool bOutsideCache_ = false;
    bool bBeingRead_ = false;
};

}  // namespace zembra
