#pragma once
// Reading CDR data as the foundation sees a stream: the primitive types and strings that user
// exceptions, names and reply bodies are made of. The stream (in the transport layer) implements
// it, so the foundation marshals without including the transport.

#include <cstdint>
#include <string>

#include "orb/platform/Variant.h"

namespace zembra {

class CdrReader {
public:
    virtual ~CdrReader() = default;

    virtual bool readBoolean() = 0;
    virtual uint8_t readOctet() = 0;
    virtual uint8_t readChar() = 0;
    virtual int16_t readWchar() = 0;
    virtual int16_t readShort() = 0;
    virtual int16_t readUshort() = 0;
    virtual int32_t readLong() = 0;
    virtual int32_t readUlong() = 0;
    virtual platform::Variant readLonglong() = 0;
    virtual platform::Variant readUlonglong() = 0;
    virtual float readFloat() = 0;
    virtual double readDouble() = 0;
    virtual std::string readString(int32_t maxLen = 0) = 0;
    virtual std::string readWString(int32_t maxLen = 0) = 0;

protected:
    CdrReader() = default;
    CdrReader(const CdrReader&) = default;
    CdrReader& operator=(const CdrReader&) = default;
};

}  // namespace zembra
