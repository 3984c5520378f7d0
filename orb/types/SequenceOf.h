#pragma once
// What every IDL sequence class shares: a length, an optional bound and the element storage, read
// and written in CDR and moved into and out of an Any. Each class is a thin named type over
// SequenceOf<Kind>, where Kind (SequenceKinds.h) says how one element is held and marshalled.
//
// The storage's size is the capacity: every slot access is tested against it, not against the
// length. The first storage is exact, growth adds half (capped by the bound, at least to the new
// length), shortening keeps the storage and its elements, and a length of 0 or less releases it.
//
// The members are defined in SequenceOfImpl.h, which each class's source includes to
// instantiate its own sequence.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "orb/platform/AutomationObject.h"

namespace zembra {

class cOrbStream;
class cOrbAny;

namespace seqlabel {

// The label of a member: the class's prefix and a fixed ending, joined at compile time.
template <const std::string_view& Prefix, const std::string_view& Ending>
struct Joined {
    static constexpr auto chars = [] {
        std::array<char, Prefix.size() + Ending.size()> out{};
        for (size_t i = 0; i < Prefix.size(); ++i) out[i] = Prefix[i];
        for (size_t i = 0; i < Ending.size(); ++i) out[Prefix.size() + i] = Ending[i];
        return out;
    }();
    static constexpr std::string_view value{chars.data(), chars.size()};
};

inline constexpr std::string_view kLengthLet = ".Length.Let";
inline constexpr std::string_view kItemGet = ".Item.Get";
inline constexpr std::string_view kItemLet = ".Item.Let";
inline constexpr std::string_view kItemSet = ".Item.Set";
inline constexpr std::string_view kRead = ".read";
inline constexpr std::string_view kWrite = ".write";

}  // namespace seqlabel

// Element storage: a block of exactly `size` slots, each holding the element type's empty value
// unless something filled it.
template <class Elem>
class SeqStorage {
public:
    int32_t size() const { return size_; }
    Elem* data() { return slots_.get(); }
    const Elem* data() const { return slots_.get(); }
    // Replaces the storage by n empty slots.
    void makeExact(int32_t n) {
        slots_ = std::make_unique<Elem[]>(static_cast<size_t>(n));
        size_ = n;
    }
    // The same, but the slots are left for the caller to fill in one go (plain element types);
    // a caller that cannot fill them calls clear(), which empties every slot.
    void makeForOverwrite(int32_t n) {
        slots_ = std::make_unique_for_overwrite<Elem[]>(static_cast<size_t>(n));
        size_ = n;
    }
    // Grows to n slots, keeping the old ones; the new ones are empty.
    void growTo(int32_t n) {
        auto grown = std::make_unique<Elem[]>(static_cast<size_t>(n));
        for (int32_t i = 0; i < size_; ++i) grown[static_cast<size_t>(i)] = std::move(slots_[static_cast<size_t>(i)]);
        slots_ = std::move(grown);
        size_ = n;
    }
    void clear() {
        for (int32_t i = 0; i < size_; ++i) slots_[static_cast<size_t>(i)] = Elem{};
    }
    void release() {
        slots_.reset();
        size_ = 0;
    }

private:
    std::unique_ptr<Elem[]> slots_;
    int32_t size_ = 0;
};

template <class Kind>
class SequenceOf : public virtual platform::AutomationObject {
public:
    using Elem = typename Kind::Elem;

    // --- Members in type-library order ---

    int32_t Length() const { return Length_; }
    void Length(int32_t newLen);
    // 0 for unbounded; set only by initByRead and writeMe (their maxLen).
    int32_t Boundary() const { return Boundary_; }
    // Slot `index` of the storage, copied out (values) or shared (objects).
    Elem Item(int32_t index) const;
    // Item let for the value kinds, Item set (storing the caller's object) for the object kinds.
    void Item(int32_t index, const Elem& value);
    // Copies the elements into Arr from its first slot; Arr is not resized, so the slots that fit
    // are filled and then subscript error 9 is raised. Returns Length.
    int32_t getItems(std::span<Elem> Arr) const;
    // Length let with newLen, then the elements from Arr's first slot on (error 9 past its end).
    void setItems(std::span<const Elem> Arr, int32_t newLen);
    void initByRead(cOrbStream& oIn, int32_t maxLen);
    void writeMe(cOrbStream& oOut, int32_t maxLen);
    void initByAny(const std::shared_ptr<cOrbAny>& oAny);
    void insertIntoAny(const std::shared_ptr<cOrbAny>& oAny);

    // The labels of the members.
    static constexpr std::string_view kLengthLetLabel = seqlabel::Joined<Kind::kPrefix, seqlabel::kLengthLet>::value;
    static constexpr std::string_view kItemGetLabel = seqlabel::Joined<Kind::kPrefix, seqlabel::kItemGet>::value;
    static constexpr std::string_view kItemPutLabel =
        seqlabel::Joined<Kind::kPrefix, Kind::kShared ? seqlabel::kItemSet : seqlabel::kItemLet>::value;
    static constexpr std::string_view kReadLabel = seqlabel::Joined<Kind::kPrefix, seqlabel::kRead>::value;
    static constexpr std::string_view kWriteLabel = seqlabel::Joined<Kind::kPrefix, seqlabel::kWrite>::value;

protected:
    SequenceOf() = default;

private:
    enum class Fill { Empty, ByCaller };
    // The body of Length let, under its label; with ByCaller a fresh storage is left for one
    // bulk read to fill.
    void setLength(int32_t newLen, Fill fill);
    Elem& slot(int32_t index);
    const Elem& slot(int32_t index) const;

    int32_t Length_ = 0;
    int32_t Boundary_ = 0;
    SeqStorage<Elem> seqArr_;  // capacity at least Length_
    bool bSeqArrAllocated_ = false;
};

}  // namespace zembra
