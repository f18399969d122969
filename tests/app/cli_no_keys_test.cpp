// --no-keys: the movie and the classic page exactly as they were written
// before key paging became the default, pinned by their SHA-256 digests.
#include "tests/app/cli_run.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string sha256(const std::string& path)
{
    const ProcessResult r = runProcess({"sha256sum", "-b", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out.substr(0, 64);
}

TEST(CliNoKeys, MovieAndPluginPageAreByteForByteAsBefore)
{
    struct Case {
        std::vector<std::string> options;
        const char* movie;
        const char* page;
    };
    // Taken from the program before key paging was the default, run there without --keys.
    const Case cases[] = {
        {{},
         "14ffb21ae6dc4020c9110732a2f6101c640dcdf00e991e32277ec462f98f8fd0",
         "25c3bce4e1d8df920e9e9d04c71f691d2429ef9e6b00cdd608cf2134090ce7b8"},
        {{"--effect", "overlap", "--frames", "4", "--sound", "2"},
         "47ee0dbd8a6dfcf09c94d2c3b00f612f402010407ef7d74a4159ac09a079139f",
         "25c3bce4e1d8df920e9e9d04c71f691d2429ef9e6b00cdd608cf2134090ce7b8"},
        {{"--no-arrows", "--corner", "top-left", "--effect", "left", "--loop", "--color", "00ff80"},
         "6802104db6b2e82df69be61bde2a846efbdd65681d796e1d71df62136f7e6b31",
         "25c3bce4e1d8df920e9e9d04c71f691d2429ef9e6b00cdd608cf2134090ce7b8"},
        {{"--no-counter", "--effect", "bottom", "--frames", "2", "--sound", "1"},
         "b1208d3c9dd838a1ade80c11cfa6da2b989b1c362d8c79002c963a215ab00f3c",
         "25c3bce4e1d8df920e9e9d04c71f691d2429ef9e6b00cdd608cf2134090ce7b8"},
    };
    CliRun cli;
    cli.addSlides(4);
    // The slide JPEGs come from the system's libjpeg: pinned too, so that a
    // changed encoder is told apart from a changed movie.
    const char* const jpegs[] = {"d99610811fbaebae2d9b1874eebbaa22d10914cc281fd18169280553c7c66f89",
                                 "4760f4b43821697adb8d276b287e1179781c658553460ee84c91c0e05353671d",
                                 "dc740d42c2b83a2c132415c542ce850e9724adc1b944c27bb0c7f9f84e8220be",
                                 "163164782ac618f237e216e2be1a6ac9b7ff2f61ae9ae2a77a060dabf46fcfa9"};
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(sha256(cli.images() + "/Slide" + std::to_string(k) + ".jpg"), jpegs[k - 1]) << k;
    for (const Case& c : cases) {
        std::vector<std::string> args = {"convert",   "--images", cli.images(), "-o",     cli.out() + "/show.swf",
                                         "--no-keys", "--player", "plugin",     "--quiet"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProcessResult r = cli.run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string name;
        for (const std::string& o : c.options)
            name += o + " ";
        EXPECT_EQ(sha256(cli.out() + "/show.swf"), c.movie) << name;
        EXPECT_EQ(sha256(cli.out() + "/show.htm"), c.page) << name;
    }
}

}  // namespace
