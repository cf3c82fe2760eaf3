// The input configuration reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/InputConfig.h"

// The result and the messages are ignored: bad text may be refused, but must not crash the parser.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> errors;
    rl::InputConfig::Parse(std::string(reinterpret_cast<const char*>(data), size), errors);
    return 0;
}
