// Operator settings (settings.json in the content and the data folder): any bytes give an
// engine that starts, numbers read within their ranges, and no address nobody gave.
#include "accounts/IdentityToolkitPhoneAuth.h"
#include "engine/core/engine.h"
#include "fuzz_support.h"

#include <filesystem>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path content = fuzz::scratch() / "settings-content";
    const fs::path dataDir = fuzz::scratch() / "settings-data";
    fs::remove_all(content);
    fs::remove_all(dataDir);
    fs::create_directories(content);
    fs::create_directories(dataDir);
    // The same bytes as the shipped file and as the operator's override.
    fuzz::writeFile(content / "settings.json", data, size);
    fuzz::writeFile(dataDir / "settings.json", data, size / 2);

    slate::EngineConfig c;
    c.contentDir = content;
    c.dataDir = dataDir;
    c.headless = true;
    slate::Engine engine(c);
    long long t = engine.settingInt("phoneAuthRequestTimeoutMs", 15000, 100, 120000);
    if (t < 100 || t > 120000) fuzz::broken("a timeout outside its range");
    IdentityToolkitConfig cfg = IdentityToolkitConfig::FromSettings(engine);
    if (cfg.requestTimeoutMs < 100 || cfg.requestTimeoutMs > 120000)
        fuzz::broken("sign-in timeout out of range");
    if (!cfg.identityToolkitUrl.empty() &&
        cfg.identityToolkitUrl.find_first_not_of('/') != std::string::npos &&
        engine.setting("phoneAuthIdentityToolkitURL").rfind(cfg.identityToolkitUrl, 0) != 0)
        fuzz::broken("a sign-in address that is not the operator's");
    return 0;
}
