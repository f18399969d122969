// The Ruffle player that a page published with PagePlayer::ruffle loads:
// copied from the installed player folder into the folder kRufflePageFolder
// next to the page, staged like every file we write and put in place only
// with the movie and the page.
#pragma once

#include "convert/staged_file.h"

#include <memory>
#include <string>
#include <vector>

class StagedRufflePlayer {
public:
    StagedRufflePlayer() = default;
    // Removes whatever was staged and not committed, and the player folder
    // if this copy made it.
    ~StagedRufflePlayer();
    StagedRufflePlayer(const StagedRufflePlayer&) = delete;
    StagedRufflePlayer& operator=(const StagedRufflePlayer&) = delete;

    // Copies the player's files (ruffle.js, its chunks and WebAssembly
    // builds, the licences) from playerFolder into pageFolder's player folder
    // under temporary names.
    Result<> stage(const std::string& playerFolder, const std::string& pageFolder);
    // Renames the staged files into place, ruffle.js last: the older
    // ruffle.js keeps working with its own chunks until the new one is in.
    Result<> commit();

private:
    Result<> stageInto(const std::string& playerFolder, const std::string& pageFolder,
                       const std::vector<std::string>& names);

    std::vector<std::unique_ptr<StagedFile>> m_files;  // ruffle.js last
    std::string m_createdFolder;
};

// The files of an installed player folder, ruffle.js last; empty when the
// folder holds no ruffle.js.
std::vector<std::string> rufflePlayerFiles(const std::string& playerFolder);
