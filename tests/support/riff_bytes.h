// RIFF files built in a test: chunks with their headers and pad bytes, the
// PCM format record, and a file of such bytes on disk.
#pragma once

#include <cstdint>
#include <string>

// id (4 characters), little-endian size, body, and a pad byte when the size is odd.
std::string riffChunk(const std::string& id, const std::string& body);
// "RIFF", size, form type, then the body (chunks).
std::string riffForm(const std::string& formType, const std::string& body);
// The 16-byte PCM format record for whole-byte samples.
std::string pcmFormatRecord(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample,
                            uint16_t formatTag = 1);
// A PCM WAVE file: "fmt " with the record, then "data".
std::string pcmWaveFile(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample,
                        const std::string& data);

std::string le16(uint16_t value);
std::string le32(uint32_t value);

void writeBytes(const std::string& path, const std::string& bytes);
std::string readBytes(const std::string& path);
