// slidora-cli: the command-line converter.
#include "swf/tags.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

static int usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: slidora-cli demo -o OUT.swf\n"
                 "  demo   write a small demonstration movie\n");
    return to == stdout ? 0 : 1;
}

static int writeDemo(const std::string& out)
{
    SwfFileWriter writer;
    for (int i = 0; i < 12; ++i)
        writer.addTag(std::make_unique<SwfShowFrameTag>());
    if (!writer.writeFile(out, 640 * 20, 480 * 20, 12)) {
        std::fprintf(stderr, "slidora-cli: cannot write %s\n", out.c_str());
        return 2;
    }
    std::printf("slidora-cli: wrote %s\n", out.c_str());
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")))
        return usage(stdout);
    if (argc == 4 && !std::strcmp(argv[1], "demo") && !std::strcmp(argv[2], "-o"))
        return writeDemo(argv[3]);
    return usage(stderr);
}
