#pragma once
// omniORB's streams write narrow strings in the char code set of an initialised ORB.

#include <omniORB4/CORBA.h>
#include <omniORB4/codeSets.h>

namespace zembra::bench {

inline omni::omniCodeSet::TCS_C* charCodeSet() {
    static omni::omniCodeSet::TCS_C* tcs = [] {
        int argc = 0;
        CORBA::ORB_init(argc, nullptr);
        GIOP::Version v{1, 2};
        return omni::omniCodeSet::getTCS_C(omni::omniCodeSet::ID_8859_1, v);
    }();
    return tcs;
}

}  // namespace zembra::bench
