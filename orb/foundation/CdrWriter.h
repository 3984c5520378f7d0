#pragma once
// Writing CDR data as the foundation sees a stream: the primitive types and strings that user
// exceptions, names and reply bodies are made of. The stream (in the transport layer) implements
// it, so the foundation marshals without including the transport.

#include <cstdint>
#include <string>

#include "orb/platform/Variant.h"

namespace zembra {

class CdrWriter {
public:
    virtual ~CdrWriter() = default;

    virtual void writeBoolean(bool wVal) = 0;
    virtual void writeOctet(uint8_t wVal) = 0;
    virtual void writeChar(uint8_t wVal) = 0;
    virtual void writeWchar(int16_t wVal) = 0;
    virtual void writeShort(int16_t wVal) = 0;
    virtual void writeUshort(int16_t wVal) = 0;
    virtual void writeLong(int32_t wVal) = 0;
    virtual void writeUlong(int32_t wVal) = 0;
    virtual void writeLonglong(const platform::Variant& wVal) = 0;
    virtual void writeUlonglong(const platform::Variant& wVal) = 0;
    virtual void writeFloat(float wVal) = 0;
    virtual void writeDouble(double wVal) = 0;
    virtual void writeString(const std::string& wVal) = 0;
    virtual platform::Variant writeWString(const std::string& wVal) = 0;

protected:
    CdrWriter() = default;
    CdrWriter(const CdrWriter&) = default;
    CdrWriter& operator=(const CdrWriter&) = default;
};

}  // namespace zembra
