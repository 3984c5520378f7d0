#pragma once
// What the library's own values share (the value boxes and the value sequences): one repository
// id and no base ids, unchunked state, and a UniqueId drawn from the process's counter at its
// first call and fixed from then on. The classes read and write their own state.

#include <cstdint>
#include <string>
#include <string_view>

#include "orb/types/cOrbValueBase.h"

namespace zembra {

class OneIdValue : public cOrbValueBase {
public:
    int32_t UniqueId() override;
    // Item 0 the id; "" for every other Item.
    std::string getIds(int16_t Item) override;
    bool isCustom() override { return false; }

protected:
    // id: text that lives as long as the program (a constant of the class).
    explicit OneIdValue(std::string_view id) : id_(id) {}

private:
    std::string_view id_;
    int32_t lUniqueId_ = 0;  // 0 until first asked for
};

}  // namespace zembra
