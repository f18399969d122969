#include "convert/page_player.h"

#include "convert/html_page.h"
#include "convert/movie_file.h"
#include "platform/exit_cleanup.h"
#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

std::vector<std::string> rufflePlayerFiles(const std::string& playerFolder)
{
    std::vector<std::string> names;
    bool hasScript = false;
    std::error_code ec;
    for (fs::directory_iterator it(playerFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file(ec))
            continue;
        if (name == "ruffle.js")
            hasScript = true;
        else if (ext == ".js" || ext == ".wasm" || name.rfind("LICENSE", 0) == 0)
            names.push_back(name);
    }
    if (!hasScript)
        return {};
    std::sort(names.begin(), names.end());
    names.push_back("ruffle.js");
    return names;
}

Result<> StagedRufflePlayer::stage(const std::string& playerFolder, const std::string& pageFolder)
{
    const std::vector<std::string> names = rufflePlayerFiles(playerFolder);
    if (names.empty())
        return makeFault(FaultKind::playerMissing, playerFolder);
    Result<> staged = stageInto(playerFolder, pageFolder, names);
    // The folder was there, empty, and went with another run that made it
    // and was interrupted meanwhile: this run makes it anew.
    if (!staged && staged.fault().error == ENOENT && m_files.size() == 1 && m_createdFolder.empty()) {
        m_files.clear();
        staged = stageInto(playerFolder, pageFolder, names);
    }
    return staged;
}

Result<> StagedRufflePlayer::stageInto(const std::string& playerFolder, const std::string& pageFolder,
                                       const std::vector<std::string>& names)
{
    const std::string folder = (fs::path(pageFolder) / kRufflePageFolder).string();
    if (const FileInfo info = lookAtFile(folder)) {
        if (info.kind != FileKind::folder)
            return makeFault(FaultKind::playerInTheWay, folder);
    } else {
        // Registered only when it is ours to make, and removed on a signal
        // only while empty: an older folder, or the player another run
        // stages or publishes in this one meanwhile, is never removed.
        if (!registerCleanupPath(folder, CleanupKind::emptyFolder))
            return fileProblem(folder, EINTR);
        if (const int error = makeFolder(folder); error != 0) {
            forgetCleanupPath(folder);
            if (error != EEXIST)
                return fileProblem(folder + "/ruffle.js", error);
        } else {
            m_createdFolder = folder;
        }
    }
    for (const std::string& name : names) {
        m_files.push_back(std::make_unique<StagedFile>(folder + "/" + name));
        if (Result<> copied = m_files.back()->copyFrom(playerFolder + "/" + name); !copied)
            return copied;
    }
    return {};
}

Result<> StagedRufflePlayer::commit()
{
    for (auto& file : m_files)
        if (Result<> committed = file->commit(); !committed)
            return committed;
    m_files.clear();
    if (!m_createdFolder.empty())
        forgetCleanupPath(m_createdFolder);
    m_createdFolder.clear();
    return {};
}

StagedRufflePlayer::~StagedRufflePlayer()
{
    m_files.clear();
    if (!m_createdFolder.empty()) {
        // Only while it is still empty: nothing of anybody else's goes with it.
        removeEmptyFolder(m_createdFolder);
        forgetCleanupPath(m_createdFolder);
    }
}
