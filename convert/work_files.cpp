#include "convert/work_files.h"

const char* const kImageTempName = "ImageTemp";
const char* const kEffectSoundName = "Effect Sound";

namespace {

std::string imageTemp(const std::string& folder, const std::string& name)
{
    return ImageTempFolder(folder) + "/" + name;
}

}  // namespace

std::string ImageTempFolder(const std::string& folder)
{
    return folder + "/" + kImageTempName;
}

std::string SlideImagePath(const std::string& folder, int number)
{
    return imageTemp(folder, "Slide" + std::to_string(number) + ".jpg");
}

std::string SlideStepImagePath(const std::string& folder, int number, int step)
{
    return imageTemp(folder, "Slide" + std::to_string(number) + "-" + std::to_string(step) + ".jpg");
}

std::string MainThumbPath(const std::string& folder)
{
    return imageTemp(folder, "MainSlide.jpg");
}

std::string ScreenThumbPath(const std::string& folder)
{
    return imageTemp(folder, "ScreenSlide.jpg");
}

std::string PreviewMoviePath(const std::string& folder)
{
    return imageTemp(folder, "PreviewTemp.swf");
}

std::string DefaultEffectMoviePath(const std::string& folder)
{
    return imageTemp(folder, "DefaultEffect.swf");
}

std::string EffectPreviewPath(const std::string& folder)
{
    return imageTemp(folder, "Effect.swf");
}

std::string SamplePicturePath(const std::string& folder, SamplePicture picture)
{
    return imageTemp(folder, picture == SamplePicture::first ? "a.jpg" : "b.jpg");
}

std::string EffectSoundFolder(const std::string& folder)
{
    return folder + "/" + kEffectSoundName;
}

std::string EffectSoundPath(const std::string& folder, int code)
{
    return EffectSoundFolder(folder) + "/" + std::to_string(code) + ".wav";
}

std::string BannerMoviePath(const std::string& folder)
{
    return EffectSoundFolder(folder) + "/banner.swf";
}
