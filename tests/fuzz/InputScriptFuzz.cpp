// The input script reader, and the script played into an input state.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rl::Log::SetLevel(rl::LogLevel::Off);
    rl::InputScript script = rl::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    rl::Input input;
    script.ApplyDue(input, 1e9);
    return 0;
}
