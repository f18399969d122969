#include "platform/office/profile_template.h"

#include "platform/data_dir.h"
#include "platform/office/impress_session.h"
#include "platform/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kTemplateName = "office-profile";
constexpr const char* kMarkName = "slidora-template";
// Left-overs of a template maker that was killed are removed after this long.
constexpr auto kStaleAfter = std::chrono::hours(1);

// The office program a template belongs to: an updated office gets a new one.
std::string programMark(const std::string& program)
{
    struct stat info {};
    if (stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    std::ostringstream mark;
    mark << "program " << program << "\nsize " << info.st_size << "\nmtime " << info.st_mtim.tv_sec << "."
         << info.st_mtim.tv_nsec << "\n";
    return mark.str();
}

// The cache folder, made private to this user when missing. Refused when
// another user owns it or others may write to it: a profile can hold settings
// that run code in the office.
bool privateFolder(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Why the template at `folder` is not this user's alone: a folder or file in
// it (or the folder itself) that is a link, belongs to another user or that
// others may write to. A profile can hold macros and settings that run in
// the office, so such a template is never copied. Empty when it is ours.
std::string untrustedTemplate(const std::string& folder)
{
    auto problem = [](const std::string& path) -> std::string {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0)
            return path + " cannot be read";
        if (S_ISLNK(info.st_mode))
            return path + " is a symbolic link";
        if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))
            return path + " is not a file or folder";
        if (info.st_uid != geteuid())
            return path + " belongs to another user";
        if (info.st_mode & (S_IWGRP | S_IWOTH))
            return path + " is writable by others";
        return {};
    };
    if (std::string why = problem(folder); !why.empty())
        return why;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (std::string why = problem(it->path().string()); !why.empty())
            return why;
    return ec ? folder + " cannot be read: " + ec.message() : std::string();
}

// The file's text, or "" when it cannot be read.
std::string readFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes))
        return {};
    return std::string(bytes.begin(), bytes.end());
}

bool complete(const std::string& folder, const std::string& mark)
{
    std::error_code ec;
    const fs::path settings = fs::path(folder) / "profile/user/registrymodifications.xcu";
    return readFile(folder + "/" + kMarkName) == mark && fs::is_regular_file(settings, ec) &&
           fs::file_size(settings, ec) > 0 && !ec;
}

// A new empty folder beside the template, for building one or for moving one aside.
std::string tempFolder(const std::string& cache)
{
    std::string pattern = cache + "/" + kTemplateName + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

// Renames folder away (onto an empty folder of its own) and removes it, so
// that nobody copies a template while it is being deleted.
void removeTemplate(const std::string& folder)
{
    // A link or file in the template's place is only a name to drop.
    struct stat info {};
    if (lstat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        unlink(folder.c_str());
        return;
    }
    const std::string cache = fs::path(folder).parent_path().string();
    const std::string aside = tempFolder(cache);
    std::error_code ec;
    if (aside.empty())
        return;
    if (rename(folder.c_str(), aside.c_str()) != 0) {
        fs::remove(aside, ec);
        return;
    }
    fs::remove_all(aside, ec);
}

void removeStaleLeftovers(const std::string& cache)
{
    const std::string prefix = std::string(kTemplateName) + ".";
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(cache, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        std::error_code timeError;
        const auto written = fs::last_write_time(entry.path(), timeError);
        if (!timeError && now - written > kStaleAfter)
            fs::remove_all(entry.path(), timeError);
    }
}

// Records in the office's configuration that this version has run, so that
// later starts skip the self-tests of a first start.
bool recordVersionSeen(const css::uno::Reference<css::uno::XComponentContext>& context, std::string& error)
{
    try {
        const css::uno::Reference<css::lang::XMultiServiceFactory> provider =
            css::configuration::theDefaultProvider::get(context);
        css::beans::PropertyValue node;
        node.Name = "nodepath";
        node.Value <<= rtl::OUString("/org.openoffice.Setup/Product");
        const css::uno::Any argument(node);
        const css::uno::Reference<css::container::XNameAccess> product(
            provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess",
                                                  css::uno::Sequence<css::uno::Any>(&argument, 1)),
            css::uno::UNO_QUERY_THROW);
        rtl::OUString version;
        if (!(product->getByName("ooSetupVersion") >>= version) || version.isEmpty()) {
            error = "the office names no version";
            return false;
        }
        css::uno::Reference<css::container::XNameReplace>(product, css::uno::UNO_QUERY_THROW)
            ->replaceByName("ooSetupLastVersion", css::uno::Any(version));
        css::uno::Reference<css::util::XChangesBatch>(product, css::uno::UNO_QUERY_THROW)->commitChanges();
        return true;
    } catch (const css::uno::Exception& e) {
        error = "cannot set up the profile: " + fromOUString(e.Message);
        return false;
    }
}

// One office session on an empty profile that opens nothing, records the
// version and ends cleanly; its profile becomes the template in folder.
bool makeTemplate(const ImpressServerOptions& options, const std::string& folder, const std::string& mark)
{
    // The template keeps the office's own settings: blocking links is a
    // choice of one conversion, not of the profile every later one copies.
    ImpressServerOptions plain = options;
    plain.blockLinks = false;
    AutoOutcome<std::shared_ptr<ImpressSession>> session = ImpressSession::startFrom(plain, "");
    if (!session)
        return false;
    std::string error;
    const bool recorded = [&] {
        // A frozen office is ended by the watchdog: the call then fails.
        const OfficeWatchdog::Watch watch = session.value()->watch(OfficeCall::other);
        return recordVersionSeen(session.value()->context(), error);
    }();
    const bool kept = recorded && session.value()->quitKeepingProfile(folder + "/profile", error);
    session.value()->quit();
    if (!kept || readFile(folder + "/profile/user/registrymodifications.xcu").find("ooSetupLastVersion") ==
                     std::string::npos)
        return false;
    std::ofstream out(folder + "/" + kMarkName, std::ios::binary);
    out << mark;
    out.close();
    return bool(out);
}

}  // namespace

std::string defaultOfficeProfileCache()
{
    return userCacheFolder();
}

std::string readyProfileTemplate(const ImpressServerOptions& options)
{
    if (options.profileCache.empty() || !privateFolder(options.profileCache))
        return {};
    const std::string mark = programMark(options.program);
    if (mark.empty())
        return {};
    const std::string final = options.profileCache + "/" + kTemplateName;
    struct stat existing {};
    if (lstat(final.c_str(), &existing) == 0) {
        if (const std::string why = untrustedTemplate(final); !why.empty()) {
            std::fprintf(stderr, "%s: the office profile template is made again: %s\n",
                         program_invocation_short_name, why.c_str());
            removeTemplate(final);
        } else if (complete(final, mark)) {
            return final + "/profile";
        }
    }

    removeStaleLeftovers(options.profileCache);
    const std::string building = tempFolder(options.profileCache);
    if (building.empty())
        return {};
    std::error_code ec;
    if (!makeTemplate(options, building, mark)) {
        fs::remove_all(building, ec);
        return {};
    }
    if (rename(building.c_str(), final.c_str()) != 0) {
        // Another session may have put a good one there meanwhile; a broken
        // one is replaced.
        if (untrustedTemplate(final).empty() && complete(final, mark)) {
            fs::remove_all(building, ec);
            return final + "/profile";
        }
        removeTemplate(final);
        if (rename(building.c_str(), final.c_str()) != 0) {
            fs::remove_all(building, ec);
            return {};
        }
    }
    return final + "/profile";
}

void discardProfileTemplate(const std::string& profileFolder)
{
    const std::string folder = fs::path(profileFolder).parent_path().string();
    if (fs::path(folder).filename() == kTemplateName)
        removeTemplate(folder);
}
