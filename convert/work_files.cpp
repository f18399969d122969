/*
 * Builds working paths by joining strings alone; nothing here looks at the disk or creates a
 * folder, so a path may name a file that is not there yet. Image, thumbnail and preview names pass
 * through one private helper into the image folder, and sound names through the sound folder's
 * function, which keeps each folder name in one place. The caller gives the folder without a
 * trailing slash, as one is put in between.
 */
#include "convert/work_files.h"

const char* const kImageTempName = "ImageTemp";
const char* const kEffectSoundName = "Effect Sound";

namespace {

std::string imageTemp(const std::string& folder, const std::string& name)
{
    return imageTempFolder(folder) + "/" + name;
}

}  // namespace

std::string imageTempFolder(const std::string& folder)
{
    return folder + "/" + kImageTempName;
}

std::string slideImagePathIn(const std::string& folder, int number)
{
    return imageTemp(folder, "Slide" + std::to_string(number) + ".jpg");
}

std::string slideStepImagePath(const std::string& folder, int number, int step)
{
    // Numbers are not padded: slide 3 at step 0 gives Slide3-0.jpg, and as text Slide10 sorts
    // before Slide2.
    return imageTemp(folder, "Slide" + std::to_string(number) + "-" + std::to_string(step) + ".jpg");
}

std::string mainThumbPath(const std::string& folder)
{
    return imageTemp(folder, "MainSlide.jpg");
}

std::string screenThumbPath(const std::string& folder)
{
    return imageTemp(folder, "ScreenSlide.jpg");
}

std::string previewMoviePath(const std::string& folder)
{
    return imageTemp(folder, "PreviewTemp.swf");
}

std::string defaultEffectMoviePath(const std::string& folder)
{
    return imageTemp(folder, "DefaultEffect.swf");
}

std::string effectPreviewPath(const std::string& folder)
{
    return imageTemp(folder, "Effect.swf");
}

std::string samplePicturePath(const std::string& folder, SamplePicture picture)
{
    return imageTemp(folder, picture == SamplePicture::first ? "a.jpg" : "b.jpg");
}

std::string effectSoundFolder(const std::string& folder)
{
    return folder + "/" + kEffectSoundName;
}

std::string effectSoundPath(const std::string& folder, int code)
{
    return effectSoundFolder(folder) + "/" + std::to_string(code) + ".wav";
}

std::string bannerMoviePath(const std::string& folder)
{
    return effectSoundFolder(folder) + "/banner.swf";
}
