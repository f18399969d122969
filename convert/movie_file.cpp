#include "convert/movie_file.h"

#include "movie/movie.h"

#include <cerrno>
#include <cstdio>

FileOutcome WriteStagedMovie(SwfMovie& movie, StagedFile& file)
{
    if (!file.status())
        return file.status();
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

FileOutcome CopyIntoStaged(const std::string& from, StagedFile& file)
{
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        return {false, "파일을 읽을 수 없습니다: " + from};
    if (!file.status()) {
        std::fclose(in);
        return file.status();
    }
    std::FILE* out = std::fopen(file.tempPath().c_str(), "wb");
    int error = out ? 0 : errno;
    char buf[1 << 16];
    size_t n;
    while (!error && (n = std::fread(buf, 1, sizeof buf, in)) > 0)
        if (std::fwrite(buf, 1, n, out) != n)
            error = errno ? errno : EIO;
    const bool readFailed = std::ferror(in);
    std::fclose(in);
    if (out && std::fclose(out) != 0 && !error)
        error = errno;
    if (readFailed) {
        file.discard();
        return {false, "파일을 읽을 수 없습니다: " + from};
    }
    return file.finish(error);
}

FileOutcome CopyFileReplacing(const std::string& from, const std::string& to)
{
    StagedFile file(to);
    if (FileOutcome copied = CopyIntoStaged(from, file); !copied)
        return copied;
    return file.commit();
}
