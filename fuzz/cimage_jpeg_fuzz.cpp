// Arbitrary bytes as a thumbnail file: CImage's decoder into a packed DIB.
#include "ui/image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // LoadJpeg reads a file by name; an anonymous in-memory file stands in.
    static const int fd = memfd_create("thumbnail", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        std::abort();
    CImage image;
    if (image.LoadJpeg(path) && (image.GetWidth() <= 0 || image.GetHeight() <= 0))
        std::abort();
    return 0;
}
