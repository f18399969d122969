#include "convert/export_failure.h"

#include "convert/staged_file.h"
#include "platform/encrypted_deck.h"
#include "platform/temp_files.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <filesystem>

namespace slide_export {

Failure fail(SlideExportFault fault, std::string message, std::string detail)
{
    return {fault, std::move(message), std::move(detail)};
}

Failure passwordProtected(const std::string& path, std::string detail)
{
    return fail(SlideExportFault::PasswordProtected, "암호로 보호된 프레젠테이션은 열 수 없습니다: " + path,
                std::move(detail));
}

namespace step {
const std::string start = "시작하는";
const std::string open = "프레젠테이션 파일을 여는";
const std::string measure = "슬라이드 수와 크기를 읽는";
const std::string readShow = "슬라이드 쇼 설정을 읽는";
std::string exportSlide(int32_t slideNumber)
{
    return std::to_string(slideNumber) + "번 슬라이드를 내보내는";
}
}  // namespace step

// Below this much room on the disk of its temporary files an office cannot
// even keep its profile (about 700 KiB).
constexpr uint64_t kOfficeRoomBytes = 1 << 20;

// The office keeps its profile and temporary files in TMPDIR and tells
// nothing of a full disk: it ends, or calls the deck damaged. A failure
// while that disk is all but full is put down to it.
std::optional<Failure> officeDiskFull(const AutoError& error)
{
    const std::string root = TempRoot();
    struct statvfs disk {};
    if (statvfs(root.c_str(), &disk) != 0 || uint64_t(disk.f_bavail) * disk.f_frsize >= kOfficeRoomBytes)
        return std::nullopt;
    return fail(SlideExportFault::DiskFull,
                "디스크에 남은 공간이 없어 프레젠테이션 프로그램(LibreOffice Impress)이 작업하지 못했습니다: " + root,
                error.detail);
}

// A call that failed because the application went away under it, or for a
// full disk: the fault is named, not the file.
std::optional<Failure> applicationTrouble(const std::string& doing, const AutoError& error)
{
    switch (error.fault) {
    case AutoFault::TimedOut:
    case AutoFault::Cancelled:
    case AutoFault::FileNotFound:
    case AutoFault::FileEmpty:
    case AutoFault::PasswordProtected:
    case AutoFault::BadArguments:
    case AutoFault::UnknownMember:
    case AutoFault::IndexOutOfRange:
        break;
    default:
        if (auto full = officeDiskFull(error))
            return full;
    }
    switch (error.fault) {
    case AutoFault::TimedOut:
        return fail(SlideExportFault::TimedOut,
                    "프레젠테이션 프로그램(LibreOffice Impress)이 " + doing + " 중 응답이 없어 중단했습니다.",
                    error.detail);
    case AutoFault::Disconnected:
        return fail(SlideExportFault::ApplicationEnded,
                    "프레젠테이션 프로그램(LibreOffice Impress)이 " + doing +
                        " 중 멈추고 종료되었습니다. 다시 시도해 보세요.",
                    error.detail);
    case AutoFault::Cancelled:
        return fail(SlideExportFault::Cancelled, "변환을 취소했습니다.", error.detail);
    case AutoFault::OutOfMemory:
        return fail(SlideExportFault::OutOfMemory,
                    "프레젠테이션 프로그램(LibreOffice Impress)이 " + doing +
                        " 중 이 컴퓨터에서 쓸 수 있는 메모리를 거의 다 써서 중단했습니다. 이 프레젠테이션은 "
                        "메모리가 더 많은 컴퓨터에서 변환하세요.",
                    error.detail);
    default:
        return std::nullopt;
    }
}

Failure applicationUnavailable(const AutoError& error)
{
    if (auto trouble = applicationTrouble(step::start, error))
        return *trouble;
    return fail(SlideExportFault::ApplicationUnavailable,
                "프레젠테이션 프로그램(LibreOffice Impress)을 시작할 수 없습니다. 설치되어 있는지 확인하세요.",
                error.detail);
}

Failure automationFailed(const std::string& doing, const AutoError& error)
{
    if (auto trouble = applicationTrouble(doing, error))
        return *trouble;
    return fail(SlideExportFault::AutomationFailed, "프레젠테이션 프로그램과 통신하는 중에 오류가 났습니다.",
                error.detail);
}

Failure showUnreadable(const AutoError& error)
{
    if (auto trouble = applicationTrouble(step::readShow, error))
        return *trouble;
    return fail(SlideExportFault::AutomationFailed,
                "프레젠테이션의 슬라이드 쇼 설정(화면 전환, 시간, 숨긴 슬라이드)을 읽지 못했습니다.", error.detail);
}

Failure interactionUnreadable(const AutoError& error)
{
    if (auto trouble = applicationTrouble("슬라이드의 링크와 애니메이션 단계를 읽는", error))
        return *trouble;
    return fail(SlideExportFault::AutomationFailed, "슬라이드의 링크와 애니메이션 단계를 읽지 못했습니다.",
                error.detail);
}

Failure openFailed(const std::string& path, const AutoError& error)
{
    if (auto trouble = applicationTrouble(step::open, error))
        return *trouble;
    switch (error.fault) {
    case AutoFault::FileNotFound:
        return fail(SlideExportFault::FileMissing, "프레젠테이션 파일이 없습니다: " + path, error.detail);
    case AutoFault::FileEmpty:
        return fail(SlideExportFault::FileEmpty, "프레젠테이션 파일이 비어 있습니다: " + path, error.detail);
    case AutoFault::NotAPresentation:
        return fail(SlideExportFault::NotAPresentation,
                    "프레젠테이션 파일이 아니거나 파일이 손상되었습니다: " + path, error.detail);
    case AutoFault::PasswordProtected:
        // An encrypted compound file was found before the office started;
        // a password request for any other is the office misreading a damaged one.
        if (ClassifyDeck(path) == DeckKind::CompoundFile)
            return fail(SlideExportFault::NotAPresentation,
                        "프레젠테이션 파일이 아니거나 파일이 손상되었습니다: " + path, error.detail);
        return passwordProtected(path, error.detail);
    case AutoFault::ServerUnavailable:
        return applicationUnavailable(error);
    default:
        return fail(SlideExportFault::CannotOpen, "프레젠테이션 파일을 열 수 없습니다: " + path, error.detail);
    }
}

// imagePath: the file the slide was to be written to, when it was the writing that failed.
Failure exportFailed(int32_t slideNumber, const AutoError& error, const std::string& imagePath)
{
    if (error.systemError != 0 && !imagePath.empty()) {
        const std::string folder = std::filesystem::path(imagePath).parent_path().string();
        if (error.systemError == ENOSPC || error.systemError == EDQUOT)
            return fail(SlideExportFault::DiskFull,
                        "디스크에 남은 공간이 없어 " + std::to_string(slideNumber) +
                            "번 슬라이드 그림을 쓰지 못했습니다: " + folder,
                        error.detail);
        return fail(SlideExportFault::WorkFolder, FileProblem(imagePath, error.systemError), error.detail);
    }
    if (auto trouble = applicationTrouble(step::exportSlide(slideNumber), error))
        return *trouble;
    return fail(SlideExportFault::ExportFailed,
                std::to_string(slideNumber) + "번 슬라이드를 그림으로 내보내지 못했습니다.", error.detail);
}

Failure noSlides(const std::string& path)
{
    return fail(SlideExportFault::NoSlides, "프레젠테이션에 슬라이드가 없습니다: " + path);
}

Failure deckChanged(const std::string& path)
{
    return fail(SlideExportFault::CannotOpen, "변환하는 동안 프레젠테이션 파일이 바뀌었습니다: " + path);
}

}  // namespace slide_export
