#include "convert/deck_check.h"

#include "platform/encrypted_deck.h"
#include "platform/file_system.h"

namespace slide_export {

// Missing and empty files are turned away before the application is started;
// an empty file would open as a new blank presentation.
std::optional<Failure> checkPresentationFile(const std::string& path)
{
    const FileInfo info = lookAtFile(path);
    if (!info)
        return fail(FaultKind::fileMissing, path);
    if (info.kind != FileKind::regular)
        return fail(FaultKind::notAFile, path);
    if (info.size == 0)
        return fail(FaultKind::fileEmpty, path);
    // The office reports some encrypted decks as damaged ones.
    if (isEncryptedDeck(classifyDeck(path)))
        return passwordProtected(path, "encrypted, found before the office started");
    return std::nullopt;
}

}  // namespace slide_export
