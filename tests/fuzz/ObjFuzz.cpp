// The OBJ mesh reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/ObjFile.h"

// The length is passed along, so zero bytes inside the input reach the parser too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    rl::ObjFile::Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    return 0;
}
