#pragma once
// IDL sequence<string>: a list of strings with a current length and an optional bound, read and
// written in CDR and moved into and out of an Any. The ORB lists its initial references in one
// and hands enum member names to the TypeCode factory in one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orb/platform/AutomationObject.h"

namespace zembra {

class cOrbStream;
class cOrbAny;

class c_StringSeq : public platform::AutomationObject {
public:
    std::string_view className() const override { return "c_StringSeq"; }

    // --- Members in type-library order ---

    int32_t Length() const;
    void Length(int32_t newLen);
    // 0 for unbounded; set only by initByRead and writeMe.
    int32_t Boundary() const;
    std::string Item(int32_t index) const;
    void Item(int32_t index, const std::string& value);
    // Copies the elements into Arr, which is not resized; returns Length.
    int32_t getItems(std::vector<std::string>& Arr) const;
    void setItems(const std::vector<std::string>& Arr, int32_t newLen);
    void initByRead(cOrbStream& oIn, int32_t maxLen);
    void writeMe(cOrbStream& oOut, int32_t maxLen);
    void initByAny(const std::shared_ptr<cOrbAny>& oAny);
    void insertIntoAny(const std::shared_ptr<cOrbAny>& oAny);

private:
    // Slot index of the storage; subscript error 9 outside it, whatever the length.
    std::string& slot(int32_t index);
    const std::string& slot(int32_t index) const;

    int32_t Length_ = 0;
    int32_t Boundary_ = 0;
    std::vector<std::string> seqArr_;  // capacity at least Length_
    bool bSeqArrAllocated_ = false;
};

}  // namespace zembra
