// The length, bound and elements of a sequence<string>.

#include "orb/types/c_StringSeq.h"

#include <string>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"

namespace zembra {

int32_t c_StringSeq::Length() const { return Length_; }

void c_StringSeq::Length(int32_t newLen) {
    labeled("StringSeq.Length.Let", [&] {
        if (newLen <= 0) {
            Length_ = 0;
            std::vector<std::string>().swap(seqArr_);
            bSeqArrAllocated_ = false;
            return;
        }
        if (Boundary_ > 0 && newLen > Boundary_)
            mZembra::raiseSys(SysEx::BAD_PARAM, 1, CompletedNO,
                              std::to_string(newLen) + " > " + std::to_string(Boundary_));
        // The storage is made before the length changes, so a storage that cannot be made leaves
        // the sequence as it was.
        if (!bSeqArrAllocated_) {
            std::vector<std::string>(static_cast<size_t>(newLen)).swap(seqArr_);
            bSeqArrAllocated_ = true;
        } else if (static_cast<int32_t>(seqArr_.size()) < newLen) {
            // Growth by half the capacity, capped by the bound, at least to the new length.
            int64_t capacity = static_cast<int64_t>(seqArr_.size()) * 3 / 2;
            if (Boundary_ > 0 && capacity > Boundary_) capacity = Boundary_;
            if (capacity < newLen) capacity = newLen;
            seqArr_.resize(static_cast<size_t>(capacity));
        }
        Length_ = newLen;
    });
}

int32_t c_StringSeq::Boundary() const { return Boundary_; }

std::string c_StringSeq::Item(int32_t index) const {
    return labeled("StringSeq.Item.Get", [&] { return slot(index); });
}

void c_StringSeq::Item(int32_t index, const std::string& value) {
    labeled("StringSeq.Item.Let", [&] { slot(index) = value; });
}

std::string& c_StringSeq::slot(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= seqArr_.size()) platform::raisePlatform(platform::errSubscript);
    return seqArr_[static_cast<size_t>(index)];
}

const std::string& c_StringSeq::slot(int32_t index) const { return const_cast<c_StringSeq*>(this)->slot(index); }

}  // namespace zembra
