#include "convert/deck_check.h"

#include "platform/encrypted_deck.h"

#include <sys/stat.h>

namespace slide_export {

// Missing and empty files are turned away before the application is started;
// an empty file would open as a new blank presentation.
std::optional<Failure> checkPresentationFile(const std::string& path)
{
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return fail(SlideExportFault::FileMissing, "프레젠테이션 파일이 없습니다: " + path);
    if (!S_ISREG(info.st_mode))
        return fail(SlideExportFault::NotAPresentation, "프레젠테이션 파일이 아닙니다: " + path);
    if (info.st_size == 0)
        return fail(SlideExportFault::FileEmpty, "프레젠테이션 파일이 비어 있습니다: " + path);
    // The office reports some encrypted decks as damaged ones.
    if (IsEncryptedDeck(ClassifyDeck(path)))
        return passwordProtected(path, "encrypted, found before the office started");
    return std::nullopt;
}

}  // namespace slide_export
