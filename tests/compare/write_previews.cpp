// write_previews WORKDIR OUT: writes the still transition preview and the
// preview of every effect at every step count from WORKDIR's sample pictures
// (ImageTemp/a.jpg, b.jpg), copying each into OUT, for compare-outputs.sh.
#include "convert/effect_preview.h"
#include "convert/settings.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Copies one picture or movie from the work folder's ImageTemp to OUT under a new name, replacing
// what an earlier run left there. The error_code overload reports a failure through ec instead of
// throwing, so the caller gets false and the message names the copy.
bool keep(const AppSettings& s, const std::string& name, const fs::path& out, const std::string& as)
{
    std::error_code ec;
    fs::copy_file(s.workPath("/ImageTemp/" + name), out / as, fs::copy_options::overwrite_existing, ec);
    if (ec)
        std::fprintf(stderr, "write_previews: %s: %s\n", as.c_str(), ec.message().c_str());
    return !ec;
}

}  // namespace

// Exits with 1 for a wrong call and with 2 at the first build or copy that fails, so a result of 0
// means OUT holds the complete set.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_previews WORKDIR OUT\n");
        return 1;
    }
    const AppSettings s = makeDefaultSettings(fs::absolute(argv[1]).string());
    const fs::path out = fs::absolute(argv[2]);
    Result<> still = BuildDefaultEffectMovie(s);
    if (!still.ok()) {
        std::fprintf(stderr, "write_previews: %s %s\n", faultKindName(still.fault().kind),
                     still.fault().path.c_str());
        return 2;
    }
    if (!keep(s, "DefaultEffect.swf", out, "DefaultEffect.swf"))
        return 2;
    for (int effect = 1; effect <= 6; ++effect) {
        // 6 effects at 22 step counts make 132 files, Effect-1-0.swf to Effect-6-21.swf.
        for (int steps = 0; steps <= 21; ++steps) {
            Result<> built = BuildEffectPreview(s, effect, steps, nullptr);
            if (!built.ok()) {
                std::fprintf(stderr, "write_previews: %s %s\n", faultKindName(built.fault().kind),
                             built.fault().path.c_str());
                return 2;
            }
            // Effect.swf is the name read after every build, so each preview has to be copied out
            // before the next one is built.
            if (!keep(s, "Effect.swf", out,
                      "Effect-" + std::to_string(effect) + "-" + std::to_string(steps) + ".swf"))
                return 2;
        }
    }
    return 0;
}
