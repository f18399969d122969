/*
 * Runs the checker script under Node on a movie and turns its exit code and output into a
 * SwfCheck; framesOf then regroups the tags of the parsed movie.
 */
#include "tests/support/peers.h"

#include "tests/support/process.h"

namespace {

SwfCheck runChecker(const std::string& path, const std::string& input)
{
    SwfCheck check;
    const ProcessResult r =
        runProcess({SLIDORA_NODE, std::string(SLIDORA_PEERS_DIR) + "/check-swf.mjs", "--json", path}, input);
    if (r.exitCode == 0) {
        check.ran = true;
        check.valid = true;
        // Parsing with exceptions off gives a discarded value for bad output, which makes the
        // check invalid although the checker exited with 0.
        check.movie = nlohmann::json::parse(r.out, nullptr, false);
        if (check.movie.is_discarded()) {
            check.valid = false;
            check.message = "checker printed no JSON";
        }
    } else if (r.exitCode == 1) {
        check.ran = true;
        check.message = r.out + r.err;
    } else {
        check.message = "checker failed to run: " + r.err;
    }
    return check;
}

}  // namespace

SwfCheck checkSwf(const std::string& path)
{
    return runChecker(path, "");
}

SwfCheck checkSwfBytes(const std::vector<uint8_t>& bytes)
{
    return runChecker("/dev/stdin", std::string(bytes.begin(), bytes.end()));
}

nlohmann::json framesOf(const nlohmann::json& movie)
{
    // Starting from array() makes an empty frame [] and not null.
    nlohmann::json frames = nlohmann::json::array();
    nlohmann::json current = nlohmann::json::array();
    for (const auto& tag : movie.at("tags")) {
        // Code 1 is ShowFrame and closes a frame, code 0 is End. The codes 9, 1, 26, 1, 0 give the
        // frames [9] and [26]; tags after the last ShowFrame belong to no frame and are dropped.
        if (tag.at("code") == 1) {
            frames.push_back(current);
            current = nlohmann::json::array();
        } else if (tag.at("code") != 0) {
            current.push_back(tag);
        }
    }
    return frames;
}
