/*
 * Movies and copies go into a staged file first, and the commit is reached only when that
 * succeeded.
 */
#include "convert/movie_file.h"

#include "movie/movie.h"

FileOutcome WriteStagedMovie(SwfMovie& movie, StagedFile& file)
{
    if (!file.status())
        return file.status();
    // The two size limits get messages of their own and discard the staged file here; success and
    // the remaining errors both go through finish, which decides the outcome.
    const SwfWriteResult written = movie.writeFile(file.tempPath());
    if (written == SwfWriteResult::tooManyPlacements) {
        file.discard();
        return {false, "무비에 배치가 너무 많습니다: 최대 65536개입니다."};
    }
    if (written == SwfWriteResult::tooLong) {
        file.discard();
        return {false, MovieTooLongMessage()};
    }
    return file.finish(written.error);
}

std::string MovieTooLongMessage()
{
    return "무비가 너무 큽니다: SWF 파일은 최대 4294967295바이트(4 GiB)입니다.";
}

FileOutcome WriteMovieFile(SwfMovie& movie, const std::string& path)
{
    StagedFile file(path);
    if (FileOutcome written = WriteStagedMovie(movie, file); !written)
        return written;
    return file.commit();
}

FileOutcome CopyFileReplacing(const std::string& from, const std::string& to)
{
    StagedFile file(to);
    if (FileOutcome copied = file.copyFrom(from); !copied)
        return copied;
    return file.commit();
}
