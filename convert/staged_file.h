// A file written under a temporary name beside its target (".name.slidora-PID-XXXXXX")
// and renamed over the target only once it is complete and on disk: the
// target is always the older file or the whole new one, never a part.
#pragma once

#include "platform/fault.h"

#include <cstddef>
#include <optional>
#include <string>

// A user's file is on disk before it replaces the older one. A working file
// of this run is not synced: its folder goes with the run, and a crash
// takes the folder along anyway.
enum class StagedKind { userFile, workingFile };

class StagedFile {
public:
    // Creates the temporary file; see status(). It takes the mode of an
    // older target, so replacing a file keeps its permissions. A target that
    // is a link to a file stands for that file (the link stays); any other
    // existing target that is no regular file is refused.
    explicit StagedFile(std::string target, StagedKind kind = StagedKind::userFile);
    // Removes the temporary file unless it was committed.
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const Result<>& status() const { return m_status; }
    const std::string& target() const { return m_target; }
    // Where a writer of its own (the movie writer) puts the bytes.
    const std::string& tempPath() const { return m_temp; }

    // Replaces the temporary file's content with these bytes and syncs it
    // (a user's file).
    Result<> write(const void* data, size_t size);
    // The same with the bytes of the file `from`, read piece by piece.
    Result<> copyFrom(const std::string& from);
    // Syncs what another writer put at tempPath() (a user's file); `error`
    // is that writer's errno, 0 when it succeeded.
    Result<> finish(int error);
    // Renames the file over the target. After a failure the temporary file
    // is gone and the target untouched.
    Result<> commit();
    // Removes the temporary file now.
    void discard();

private:
    Result<> failure(int error);
    bool synced() const { return m_kind == StagedKind::userFile; }

    std::string m_target;
    std::string m_temp;
    StagedKind m_kind;
    Result<> m_status;
    bool m_finished = false;
};

// Why an output may not be written at `path`: an existing folder, device,
// FIFO or socket there, or a link to nothing; none for a regular file, a
// link to one, or no file yet. writeTo, when given, gets the file a staged
// write replaces (the link's target).
std::optional<Fault> outputFileProblem(const std::string& path, std::string* writeTo = nullptr);

// The fault of a file that could not be created or written at `path`.
Fault fileProblem(const std::string& path, int error);
