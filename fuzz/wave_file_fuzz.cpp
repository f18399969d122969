// Arbitrary bytes as a transition sound: the WAV reader, then the ADPCM
// encoder on whatever samples it accepted, as a sound tag is built.
#include "swf/sound.h"
#include "swf/tags.h"
#include "swf/wave_file.h"

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    // fmemopen refuses an empty buffer.
    if (bytes.empty())
        bytes.push_back(0);
    std::FILE* file = fmemopen(bytes.data(), size ? size : 1, "rb");
    if (!file)
        return 0;
    SwfSoundFormat format;
    std::vector<uint8_t> samples;
    if (readWaveFile(file, format, samples) == WaveProblem::none) {
        std::rewind(file);
        SwfDefineSoundTag tag(1, file, 5);
        SwfOutStream out;
        tag.write(out);
    }
    std::fclose(file);
    return 0;
}
