// The store opening a damaged database file, then the first-start and reward paths on it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/menu/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    // In memory where there is such a folder: every store write is synced to disk.
    static const fs::path dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                                ("rl-store-fuzz-" + std::to_string(::getpid()));
    rl::Log::SetLevel(rl::LogLevel::Off);
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream out(dir / rl::Prefs::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    rl::Prefs& prefs = rl::Prefs::Instance();
    prefs.Open(dir.string());
    Pelotan::PlayerData::LoadCurrency();
    Pelotan::PlayerData::AddCurrency(250);
    prefs.GetString("PlayerVehicle");
    prefs.GetFloat("Volume");
    prefs.StoredInt("Currency");
    prefs.Close();
    return 0;
}
