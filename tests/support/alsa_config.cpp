/*
 * Writes the given text to a file and points ALSA_CONFIG_PATH at it, then puts the variable back
 * on destruction.
 */
#include "tests/support/alsa_config.h"

#include <cstdlib>
#include <fstream>

namespace {
constexpr const char* kVariable = "ALSA_CONFIG_PATH";
}

AlsaConfig::AlsaConfig(const std::string& configPath, const std::string& text)
{
    const char* previous = std::getenv(kVariable);
    // Unset and empty are kept apart, so that the destructor can remove a variable that was not
    // there before.
    m_hadPrevious = previous != nullptr;
    m_previous = previous ? previous : "";
    std::ofstream(configPath) << text;
    setenv(kVariable, configPath.c_str(), 1);
}

AlsaConfig::~AlsaConfig()
{
    if (m_hadPrevious)
        setenv(kVariable, m_previous.c_str(), 1);
    else
        unsetenv(kVariable);
}

std::string AlsaConfig::fileDevice(const std::string& outputPath)
{
    // The null slave stands in for a card.
    return "pcm.!default {\n"
           "    type file\n"
           "    slave.pcm { type null }\n"
           "    file \"" +
           outputPath +
           "\"\n"
           "    format \"raw\"\n"
           "}\n";
}

std::string AlsaConfig::missingDevice()
{
    return "pcm.!default {\n"
           "    type hw\n"
           "    card 31\n"
           "}\n";
}
