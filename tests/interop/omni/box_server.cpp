// An omniORB server of BoxTest::Boxes (tests/interop/idl/Boxes.idl) on loopback: every box and
// boxed array comes back as it came, and new boxes are made of the (ISO 8859-1) text given. It
// logs each request it receives, prints "ready port=P key=K" once it serves, and runs until
// SIGTERM, SIGINT or the end of --seconds.

#include <omniORB4/CORBA.h>

#include <string>

#include "Boxes.hh"
#include "tests/interop/omni/OneObjectServer.h"

namespace {

constexpr std::string_view kUsage = "box_server [--port P] [--key K] [--ior FILE] [--giop 1.0|1.1|1.2] [--seconds N]";

// The caller keeps its reference; the result takes one of its own (null stays null).
template <class Value>
Value* shared(Value* v) {
    if (v) v->_add_ref();
    return v;
}

class BoxesServant : public POA_BoxTest::Boxes {
public:
    CORBA::Boolean echoStrings(CORBA::StringValue* a, CORBA::StringValue* b, CORBA::StringValue_out ra,
                               CORBA::StringValue_out rb) override {
        ra = shared(a);
        rb = shared(b);
        return a == b;
    }
    CORBA::Boolean echoWStrings(CORBA::WStringValue* a, CORBA::WStringValue* b, CORBA::WStringValue_out ra,
                                CORBA::WStringValue_out rb) override {
        ra = shared(a);
        rb = shared(b);
        return a == b;
    }
    CORBA::StringValue* makeTypedString(const char* text) override { return new CORBA::StringValue(text); }
    CORBA::WStringValue* makeTypedWString(const char* text) override { 
        CORBA::WString_var wide = widened(text);
        return new CORBA::WStringValue(static_cast<const CORBA::WChar*>(wide.in()));
    }
    CORBA::ValueBase* makeString(const char* text) override { return makeTypedString(text); }
    CORBA::ValueBase* makeWString(const char* text) override { return makeTypedWString(text); }

private:
    // ISO 8859-1 text as wide characters.
    static CORBA::WString_var widened(const char* text) {
        const std::string narrow(text);
        CORBA::WString_var wide = CORBA::wstring_alloc(static_cast<CORBA::ULong>(narrow.size()));
        for (size_t i = 0; i < narrow.size(); ++i) wide[static_cast<CORBA::ULong>(i)] = static_cast<unsigned char>(narrow[i]);
        wide[static_cast<CORBA::ULong>(narrow.size())] = 0;
        return wide;
    }
    BoxTest::IntArray* echoInts(BoxTest::IntArray* a) override { return shared(a); }
    BoxTest::BooleanArray* echoBooleans(BoxTest::BooleanArray* a) override { return shared(a); }
    BoxTest::ByteArray* echoBytes(BoxTest::ByteArray* a) override { return shared(a); }
};

}  // namespace

int main(int argc, char** argv) {
    return zembra::interop::oneObjectMain<BoxesServant>(argc, argv, "box_server", kUsage, "Boxes",
                                                        [](CORBA::ORB_ptr) { zembra::interop::logRequests(); });
}
