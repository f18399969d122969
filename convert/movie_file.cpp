#include "convert/movie_file.h"

#include "movie/movie.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

std::string MakeTempFileBeside(const std::string& path)
{
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = mkstemp(buf.data());
    if (fd < 0)
        return "";
    fchmod(fd, 0644);
    close(fd);
    return buf.data();
}

static std::string folderProblem(const std::string& path, int error)
{
    const fs::path folder = fs::path(path).has_parent_path() ? fs::path(path).parent_path()
                                                             : fs::path(".");
    if (error == ENOENT)
        return "폴더가 없습니다: " + folder.string();
    if (error == EACCES || error == EROFS || error == EPERM)
        return "폴더에 쓸 수 없습니다: " + folder.string();
    return "파일을 만들 수 없습니다: " + path + " (" + std::strerror(error) + ")";
}

FileOutcome WriteMovieFile(SwfMovie& movie, const std::string& path)
{
    const std::string temp = MakeTempFileBeside(path);
    if (temp.empty()) {
        return {false, folderProblem(path, errno)};
    }
    const SwfWriteResult written = movie.writeFile(temp);
    if (written == SwfWriteResult::tooManyPlacements) {
        unlink(temp.c_str());
        return {false, "무비에 배치가 너무 많습니다: 최대 65536개입니다."};
    }
    if (written != SwfWriteResult::written) {
        unlink(temp.c_str());
        return {false, "무비 파일을 쓰지 못했습니다 (디스크가 가득 찼을 수 있습니다): " + path};
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        return {false, "무비 파일을 저장하지 못했습니다: " + path + " (" + std::strerror(error) + ")"};
    }
    return {true, ""};
}

FileOutcome CopyFileReplacing(const std::string& from, const std::string& to)
{
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        return {false, "파일을 읽을 수 없습니다: " + from};
    const std::string temp = MakeTempFileBeside(to);
    if (temp.empty()) {
        const int error = errno;
        std::fclose(in);
        return {false, folderProblem(to, error)};
    }
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    bool ok = out != nullptr;
    char buf[1 << 16];
    size_t n;
    while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0)
        ok = std::fwrite(buf, 1, n, out) == n;
    ok = ok && !std::ferror(in);
    std::fclose(in);
    if (out && std::fclose(out) != 0)
        ok = false;
    if (!ok || rename(temp.c_str(), to.c_str()) != 0) {
        unlink(temp.c_str());
        return {false, "파일을 복사하지 못했습니다: " + to};
    }
    return {true, ""};
}
