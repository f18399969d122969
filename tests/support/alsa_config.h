// An ALSA configuration of the test's own, in force while the object lives:
// ALSA_CONFIG_PATH names a file that holds only it, so the machine's own
// devices play no part.
#pragma once

#include <string>

class AlsaConfig {
public:
    AlsaConfig(const std::string& configPath, const std::string& text);
    ~AlsaConfig();
    AlsaConfig(const AlsaConfig&) = delete;
    AlsaConfig& operator=(const AlsaConfig&) = delete;

    // A default device that plays into a file: the raw sample bytes it was
    // given, in the order it played them. The file may be a FIFO.
    static std::string fileDevice(const std::string& outputPath);
    // A default device naming a sound card that does not exist, as on a
    // machine without one.
    static std::string missingDevice();

private:
    std::string m_previous;
    bool m_hadPrevious;
};
