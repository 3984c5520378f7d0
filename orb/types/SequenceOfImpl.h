#pragma once
// The members of SequenceOf<Kind>. Included only by the sources of the sequence classes, each of
// which instantiates its own sequence (template class SequenceOf<seqkind::X>;).

#include <algorithm>
#include <cstdint>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/SequenceKindsImpl.h"
#include "orb/types/SequenceOf.h"

namespace zembra {
namespace seqdetail {

// BAD_PARAM (Length let) or MARSHAL (initByRead, writeMe) minor 1: "n > bound".
[[noreturn]] void raiseOverBound(bool marshal, int32_t n, int32_t bound);
// MARSHAL minor 1 for a count the stream cannot hold (also 2^31 or more).
[[noreturn]] void raiseSeqLen(uint32_t count);

}  // namespace seqdetail

template <class Kind>
void SequenceOf<Kind>::Length(int32_t newLen) {
    labeled(kLengthLetLabel, [&] { setLength(newLen, Fill::Empty); });
}

template <class Kind>
void SequenceOf<Kind>::setLength(int32_t newLen, Fill fill) {
    if (newLen <= 0) {
        Length_ = 0;
        seqArr_.release();
        bSeqArrAllocated_ = false;
        return;
    }
    if (Boundary_ > 0 && newLen > Boundary_) seqdetail::raiseOverBound(false, newLen, Boundary_);
    // The storage is made before the length changes, so a storage that cannot be made (error 7)
    // leaves the sequence as it was.
    if (!bSeqArrAllocated_) {
        if constexpr (SeqOps<Kind>::kPlain) {
            if (fill == Fill::ByCaller) seqArr_.makeForOverwrite(newLen);
            else seqArr_.makeExact(newLen);
        } else {
            seqArr_.makeExact(newLen);
        }
        bSeqArrAllocated_ = true;
    } else if (seqArr_.size() < newLen) {
        int64_t capacity = int64_t{seqArr_.size()} * 3 / 2;
        if (Boundary_ > 0 && capacity > Boundary_) capacity = Boundary_;
        if (capacity < newLen) capacity = newLen;
        seqArr_.growTo(static_cast<int32_t>(std::min<int64_t>(capacity, INT32_MAX)));
    }
    Length_ = newLen;
}

template <class Kind>
typename SequenceOf<Kind>::Elem& SequenceOf<Kind>::slot(int32_t index) {
    if (index < 0 || index >= seqArr_.size()) platform::raisePlatform(platform::errSubscript);
    return seqArr_.data()[index];
}

template <class Kind>
const typename SequenceOf<Kind>::Elem& SequenceOf<Kind>::slot(int32_t index) const {
    return const_cast<SequenceOf*>(this)->slot(index);
}

template <class Kind>
typename SequenceOf<Kind>::Elem SequenceOf<Kind>::Item(int32_t index) const {
    return labeled(kItemGetLabel, [&] { return slot(index); });
}

template <class Kind>
void SequenceOf<Kind>::Item(int32_t index, const Elem& value) {
    labeled(kItemPutLabel, [&] { slot(index) = value; });
}

template <class Kind>
int32_t SequenceOf<Kind>::getItems(std::span<Elem> Arr) const {
    return labeled("getItems", [&] {
        for (int32_t i = 0; i < Length_; ++i) {
            if (static_cast<size_t>(i) >= Arr.size()) platform::raisePlatform(platform::errSubscript);
            Arr[static_cast<size_t>(i)] = slot(i);
        }
        return Length_;
    });
}

template <class Kind>
void SequenceOf<Kind>::setItems(std::span<const Elem> Arr, int32_t newLen) {
    labeled("setItems", [&] {
        Length(newLen);
        for (int32_t i = 0; i < Length_; ++i) {
            if (static_cast<size_t>(i) >= Arr.size()) platform::raisePlatform(platform::errSubscript);
            slot(i) = Arr[static_cast<size_t>(i)];
        }
    });
}

template <class Kind>
void SequenceOf<Kind>::initByRead(cOrbStream& oIn, int32_t maxLen) {
    labeled(kReadLabel, [&] {
        Boundary_ = maxLen;
        const int32_t count = oIn.readUlong();
        if (Boundary_ > 0 && count > Boundary_) seqdetail::raiseOverBound(true, count, Boundary_);
        // A count that does not fit a signed long, or that more octets than the stream holds
        // would have to carry, sizes nothing.
        if (count < 0 || int64_t{count} * SeqOps<Kind>::leastWireSize(oIn) > oIn.Available())
            seqdetail::raiseSeqLen(static_cast<uint32_t>(count));
        bSeqArrAllocated_ = false;
        if constexpr (SeqOps<Kind>::kRun != SeqRun::Never) {
            if (count > 0 && SeqOps<Kind>::readsInOneGo(oIn, count)) {
                labeled(kLengthLetLabel, [&] { setLength(count, Fill::ByCaller); });
                // Slots the run did not fill must not stay undefined.
                struct EmptyUnlessRead {
                    SeqStorage<Elem>& storage;
                    bool read = false;
                    ~EmptyUnlessRead() {
                        if (!read) storage.clear();
                    }
                } guard{seqArr_};
                SeqOps<Kind>::readAll(oIn, std::span<Elem>(seqArr_.data(), static_cast<size_t>(Length_)));
                guard.read = true;
                return;
            }
        }
        Length(count);
        if constexpr (SeqOps<Kind>::kRun != SeqRun::Always) {
            for (int32_t i = 0; i < Length_; ++i) SeqOps<Kind>::readInto(oIn, seqArr_.data()[i]);
        }
    });
}

template <class Kind>
void SequenceOf<Kind>::writeMe(cOrbStream& oOut, int32_t maxLen) {
    labeled(kWriteLabel, [&] {
        Boundary_ = maxLen;
        if (maxLen > 0 && Length_ > maxLen) seqdetail::raiseOverBound(true, Length_, Boundary_);
        oOut.writeUlong(Length_);
        if (Length_ == 0) return;
        const std::span<const Elem> elems(seqArr_.data(), static_cast<size_t>(Length_));
        if constexpr (SeqOps<Kind>::kRun != SeqRun::Never) {
            SeqOps<Kind>::writeAll(oOut, elems);
        } else {
            for (const Elem& e : elems) SeqOps<Kind>::writeOne(oOut, e);
        }
    });
}

// Both start at the Any's current position (element 0) and leave it past the last element; the
// caller has matched the lengths.
template <class Kind>
void SequenceOf<Kind>::initByAny(const std::shared_ptr<cOrbAny>& oAny) {
    labeled("initByAny", [&] {
        cOrbAny& any = platform::deref(oAny);
        for (int32_t i = 0; i < Length_; ++i) {
            SeqOps<Kind>::takeFromAny(any, seqArr_.data()[i]);
            any.nextPos();
        }
    });
}

template <class Kind>
void SequenceOf<Kind>::insertIntoAny(const std::shared_ptr<cOrbAny>& oAny) {
    labeled("insertIntoAny", [&] {
        cOrbAny& any = platform::deref(oAny);
        for (int32_t i = 0; i < Length_; ++i) {
            SeqOps<Kind>::putIntoAny(any, seqArr_.data()[i]);
            any.nextPos();
        }
    });
}

}  // namespace zembra
