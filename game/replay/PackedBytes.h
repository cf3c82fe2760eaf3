#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pelotan {

// Little helpers for the recording's byte streams: variable-length integers (small numbers take one
// byte) and fixed 16-bit values. The reader never reads past its end; a short or damaged stream
// sets ok to false and yields zeros.
struct ByteWriter {
    std::vector<uint8_t>& out;

    void U8(uint8_t v) { out.push_back(v); }
    void I16(int16_t v) {
        out.push_back(uint8_t(uint16_t(v) & 0xff));
        out.push_back(uint8_t(uint16_t(v) >> 8));
    }
    void VarU(uint64_t v) {
        while (v >= 0x80) {
            out.push_back(uint8_t(v | 0x80));
            v >>= 7;
        }
        out.push_back(uint8_t(v));
    }
    void VarI(int64_t v) { VarU((uint64_t(v) << 1) ^ uint64_t(v >> 63)); }
};

struct ByteReader {
    const uint8_t* p;
    const uint8_t* end;
    bool ok = true;

    bool AtEnd() const { return p >= end; }
    uint8_t U8() {
        if (p >= end) return Fail();
        return *p++;
    }
    int16_t I16() {
        if (end - p < 2) return Fail();
        uint16_t v = uint16_t(p[0] | (p[1] << 8));
        p += 2;
        return int16_t(v);
    }
    uint64_t VarU() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (p >= end) return Fail();
            uint8_t b = *p++;
            v |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        return Fail();
    }
    int64_t VarI() {
        uint64_t u = VarU();
        return int64_t(u >> 1) ^ -int64_t(u & 1);
    }

private:
    uint8_t Fail() {
        ok = false;
        p = end;
        return 0;
    }
};

}  // namespace Pelotan
