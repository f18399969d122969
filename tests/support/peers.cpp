/*
 * checkSwf runs the checker under Node and turns its exit code into a verdict; framesOf regroups
 * the flat tag list of the movie it returns.
 */
#include "tests/support/peers.h"

#include "tests/support/process.h"

SwfCheck checkSwf(const std::string& path)
{
    SwfCheck check;
    const ProcessResult r =
        runProcess({SLIDORA_NODE, std::string(SLIDORA_PEERS_DIR) + "/check-swf.mjs", "--json", path});
    if (r.exitCode == 0) {
        check.ran = true;
        check.valid = true;
        // Without exceptions, bad output yields a discarded value, which the next test turns into
        // a refusal.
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

nlohmann::json framesOf(const nlohmann::json& movie)
{
    nlohmann::json frames = nlohmann::json::array();
    nlohmann::json current = nlohmann::json::array();
    for (const auto& tag : movie.at("tags")) {
        // A ShowFrame closes the frame, even an empty one; tags after the last ShowFrame belong to
        // no frame and are dropped.
        if (tag.at("code") == 1) {
            frames.push_back(current);
            current = nlohmann::json::array();
        } else if (tag.at("code") != 0) {
            current.push_back(tag);
        }
    }
    return frames;
}
