#include "convert/export_failure.h"

#include "convert/staged_file.h"
#include "platform/encrypted_deck.h"
#include "platform/file_system.h"
#include "platform/temp_files.h"

#include <cerrno>
#include <filesystem>

namespace slide_export {

Failure fail(FaultKind kind, std::string path, std::string detail)
{
    Fault problem = makeFault(kind, std::move(path));
    problem.detail = std::move(detail);
    return {std::move(problem)};
}

Failure fail(FaultKind kind, Doing doing, std::string path, std::string detail)
{
    Failure failure = fail(kind, std::move(path), std::move(detail));
    failure.problem.step = doing.step;
    failure.problem.slide = doing.slide;
    return failure;
}

Failure passwordProtected(const std::string& path, std::string detail)
{
    return fail(FaultKind::password, path, std::move(detail));
}

// Below this much room on the disk of its temporary files an office cannot
// even keep its profile (about 700 KiB).
constexpr uint64_t kOfficeRoomBytes = 1 << 20;

// The office keeps its profile and temporary files in TMPDIR and tells
// nothing of a full disk: it ends, or calls the deck damaged. A failure
// while that disk is all but full is put down to it.
std::optional<Failure> officeDiskFull(Doing doing, const AutoError& error)
{
    const std::string root = tempRoot();
    const std::optional<uint64_t> room = freeDiskBytes(root);
    if (!room || *room >= kOfficeRoomBytes)
        return std::nullopt;
    // Told of the office, not of a slide image.
    Failure full = fail(FaultKind::diskFull, doing, root, error.detail);
    full.problem.slide = 0;
    if (full.problem.step == OfficeStep::none)
        full.problem.step = OfficeStep::starting;
    return full;
}

// A call that failed because the application went away under it, or for a
// full disk: the fault is named, not the file.
std::optional<Failure> applicationTrouble(Doing doing, const AutoError& error)
{
    switch (error.fault) {
    case AutoFault::timedOut:
    case AutoFault::cancelled:
    case AutoFault::fileNotFound:
    case AutoFault::fileEmpty:
    case AutoFault::passwordProtected:
    case AutoFault::badArguments:
    case AutoFault::unknownMember:
    case AutoFault::indexOutOfRange:
        break;
    default:
        if (auto full = officeDiskFull(doing, error))
            return full;
    }
    switch (error.fault) {
    case AutoFault::timedOut:
        return fail(FaultKind::timeout, doing, {}, error.detail);
    case AutoFault::disconnected:
        return fail(FaultKind::officeEnded, doing, {}, error.detail);
    case AutoFault::cancelled:
        return fail(FaultKind::cancelled, doing, {}, error.detail);
    case AutoFault::outOfMemory:
        return fail(FaultKind::outOfMemory, doing, {}, error.detail);
    default:
        return std::nullopt;
    }
}

Failure applicationUnavailable(const AutoError& error)
{
    if (auto trouble = applicationTrouble(step::start, error))
        return *trouble;
    return fail(FaultKind::officeUnavailable, {}, error.detail);
}

Failure automationFailed(Doing doing, const AutoError& error)
{
    if (auto trouble = applicationTrouble(doing, error))
        return *trouble;
    return fail(FaultKind::officeFailed, doing, {}, error.detail);
}

Failure showUnreadable(const AutoError& error)
{
    if (auto trouble = applicationTrouble(step::readShow, error))
        return *trouble;
    return fail(FaultKind::showUnreadable, step::readShow, {}, error.detail);
}

Failure interactionUnreadable(const AutoError& error)
{
    if (auto trouble = applicationTrouble(step::readInteraction, error))
        return *trouble;
    return fail(FaultKind::interactionUnreadable, step::readInteraction, {}, error.detail);
}

Failure openFailed(const std::string& path, const AutoError& error)
{
    if (auto trouble = applicationTrouble(step::open, error))
        return *trouble;
    switch (error.fault) {
    case AutoFault::fileNotFound:
        return fail(FaultKind::fileMissing, path, error.detail);
    case AutoFault::fileEmpty:
        return fail(FaultKind::fileEmpty, path, error.detail);
    case AutoFault::notAPresentation:
        return fail(FaultKind::damaged, path, error.detail);
    case AutoFault::passwordProtected:
        // An encrypted compound file was found before the office started;
        // a password request for any other is the office misreading a damaged one.
        if (classifyDeck(path) == DeckKind::compoundFile)
            return fail(FaultKind::damaged, path, error.detail);
        return passwordProtected(path, error.detail);
    case AutoFault::serverUnavailable:
        return applicationUnavailable(error);
    default:
        return fail(FaultKind::cannotOpen, path, error.detail);
    }
}

// imagePath: the file the slide was to be written to, when it was the writing that failed.
Failure exportFailed(int32_t slideNumber, const AutoError& error, const std::string& imagePath)
{
    if (error.systemError != 0 && !imagePath.empty()) {
        const std::string folder = std::filesystem::path(imagePath).parent_path().string();
        if (error.systemError == ENOSPC || error.systemError == EDQUOT) {
            Failure full = fail(FaultKind::diskFull, folder, error.detail);
            full.problem.slide = slideNumber;
            full.problem.error = error.systemError;
            return full;
        }
        Failure failure{fileProblem(imagePath, error.systemError)};
        failure.problem.detail = error.detail;
        return failure;
    }
    if (auto trouble = applicationTrouble(step::exportSlide(slideNumber), error))
        return *trouble;
    return fail(FaultKind::exportFailed, step::exportSlide(slideNumber), {}, error.detail);
}

Failure noSlides(const std::string& path)
{
    return fail(FaultKind::noSlides, path);
}

Failure deckChanged(const std::string& path)
{
    return fail(FaultKind::deckChanged, path);
}

}  // namespace slide_export
