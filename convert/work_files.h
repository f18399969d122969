// The working files, by name: every file the programs make or read below a
// working folder (AppSettings::m_strWorkDir, or an installed data folder for
// the sample pictures and the sounds). Every user builds its paths here.
#pragma once

#include <string>

// "ImageTemp" and "Effect Sound", the two folders of a working folder.
extern const char* const kImageTempName;
extern const char* const kEffectSoundName;

// <folder>/ImageTemp
std::string imageTempFolder(const std::string& folder);
// <folder>/ImageTemp/Slide<number>.jpg: slide `number` (from 1) as the office renders it.
std::string slideImagePathIn(const std::string& folder, int number);
// <folder>/ImageTemp/Slide<number>-<step>.jpg: the slide after `step` clicks
// of its build (from 0), for the steps before its last, whole state.
std::string slideStepImagePath(const std::string& folder, int number, int step);
// <folder>/ImageTemp/MainSlide.jpg and ScreenSlide.jpg: the first slide at the
// main window's and the screen settings page's thumbnail sizes.
std::string mainThumbPath(const std::string& folder);
std::string screenThumbPath(const std::string& folder);
// <folder>/ImageTemp/PreviewTemp.swf: the working copy of the last slide show.
std::string previewMoviePath(const std::string& folder);
// <folder>/ImageTemp/DefaultEffect.swf and Effect.swf: the transition page's
// still picture and its transition preview.
std::string defaultEffectMoviePath(const std::string& folder);
std::string effectPreviewPath(const std::string& folder);

// The two installed sample slides of the transition preview.
enum class SamplePicture { first, second };
// <folder>/ImageTemp/a.jpg or b.jpg
std::string samplePicturePath(const std::string& folder, SamplePicture picture);

// <folder>/Effect Sound
std::string effectSoundFolder(const std::string& folder);
// <folder>/Effect Sound/<code>.wav: transition sound `code` (1..4).
std::string effectSoundPath(const std::string& folder, int code);
// <folder>/Effect Sound/banner.swf: the main window's banner movie.
std::string bannerMoviePath(const std::string& folder);
