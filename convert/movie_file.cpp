/*
 * Movies and copies are staged first and committed only once each earlier step has succeeded, so
 * an early return leaves the target as it was.
 */
#include "convert/movie_file.h"

#include "movie/movie.h"

Result<> writeStagedMovie(SwfMovie& movie, StagedFile& file)
{
    if (!file.status())
        return file.status();
    const Result<> written = movie.writeFile(file.tempPath());
    // A failed write goes on to finish with its error number; any other fault ends here, with the
    // staged file discarded.
    if (!written && written.fault().kind != FaultKind::writeFailed) {
        file.discard();
        // Said of the file the user asked for, not of its temporary name.
        Fault fault = written.fault();
        fault.path = file.target();
        return fault;
    }
    return file.finish(written ? 0 : written.fault().error);
}

Result<> writeMovieFile(SwfMovie& movie, const std::string& path)
{
    StagedFile file(path);
    if (Result<> written = writeStagedMovie(movie, file); !written)
        return written;
    return file.commit();
}

Result<> copyFileReplacing(const std::string& from, const std::string& to)
{
    StagedFile file(to);
    if (Result<> copied = file.copyFrom(from); !copied)
        return copied;
    return file.commit();
}
