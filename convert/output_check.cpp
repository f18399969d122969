/*
 * Refuses an export whose movie or page would overwrite one of its own inputs, or whose output
 * path has a problem of its own. The first problem found is returned, the movie's before the
 * page's.
 */
#include "convert/output_check.h"

#include "convert/html_page.h"
#include "convert/staged_file.h"
#include "platform/file_system.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool sameFile(const std::string& a, const std::string& b)
{
    const FileInfo first = lookAtFile(a), second = lookAtFile(b);
    // File identity needs both files to be found; an output not yet written is compared by its
    // resolved path instead.
    if (first && second)
        return isSameFile(first, second);
    std::error_code ec, ec2;
    const fs::path x = fs::weakly_canonical(fs::absolute(a), ec);
    const fs::path y = fs::weakly_canonical(fs::absolute(b), ec2);
    // A path that cannot be resolved counts as different.
    return !ec && !ec2 && x == y;
}

}  // namespace

std::optional<Fault> outputReplacesInput(const std::string& output, const std::vector<std::string>& inputs)
{
    // Empty entries stand for no input and are skipped.
    for (const std::string& input : inputs)
        if (!input.empty() && sameFile(output, input))
            return makeFault(FaultKind::outputIsInput, output);
    return std::nullopt;
}

std::optional<Fault> outputsProblem(const std::string& moviePath, bool writesPage,
                                    const std::vector<std::string>& inputs)
{
    std::vector<std::string> outputs = {moviePath};
    if (writesPage)
        outputs.push_back(MakeHtmlPath(moviePath));
    for (const std::string& path : outputs) {
        if (auto problem = outputFileProblem(path))
            return problem;
        if (auto problem = outputReplacesInput(path, inputs))
            return problem;
    }
    return std::nullopt;
}
