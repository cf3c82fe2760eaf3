// The track description reader of the track builder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/trackbuilder/TrackDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    trackbuilder::TrackDescription::Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    return 0;
}
