// slidora-cli as a user runs it: options, files written, exit codes, messages.
#include "tests/app/cli_run.h"
#include "tests/convert/show_fixture.h"
#include "tests/support/fake_opener.h"
#include "tests/support/process.h"
#include "tests/support/riff_bytes.h"
#include "tests/support/ruffle.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the program once per case over the same three 160 x 120 slides, reads the movie back with
// checkedMovie and looks for the trace the option must leave in its tags. A new option needs a
// case that would fail if the option were parsed but never handed on.
TEST(Cli, EveryOptionReachesTheMovie)
{
    CliRun cli;
    cli.addSlides(3);
    struct Case {
        std::vector<std::string> options;
        std::function<void(const nlohmann::json&)> check;
    };
    // Finds where slide 2 stands in a frame: the first placement whose shape has bitmap 2 as its
    // second fill. Placements without a matrix are passed over first, since at() would throw on
    // them, and so are those at scale 6553, which belong to the counter: the --no-counter case
    // expects none of them. A fill with no bitmap counts as 0 and so does not match.
    auto slide2X = [](const nlohmann::json& m, int frame) {
        for (const auto& p : tagsIn(m, frame, "PlaceObject2"))
            if (p.contains("matrix") && p.at("matrix").at("scaleX") != 6553 &&
                definitionOf(m, p.at("characterId")).at("fillStyles")[1].value("bitmapId", 0) == 2)
                return int(p.at("matrix").at("translateX"));
        // No case expects this value, so a frame without slide 2 fails the comparison in the case
        // itself instead of passing by chance.
        return -99999;
    };
    // The cases count frames from zero. Under the classic plan a slide takes one frame at rest and
    // then its transition, and one more frame ends the movie. The default transition is ten
    // frames, so three slides rest at frames 0, 11 and 22 and frame 33 is the last.
    const Case cases[] = {
        {{},
         [](const nlohmann::json& m) {
             // Three slides of 1 + 10 frames and the closing one: 3 * 11 + 1 = 34.
             EXPECT_EQ(m.at("header").at("frameCount"), 34);
             // Movie sizes are in twips, twenty to a pixel: 160 * 20 = 3200.
             EXPECT_EQ(m.at("header").at("frameSize").at("xMax"), 3200);
             EXPECT_TRUE(tagsNamed(m, "DefineSound").empty());
         }},
        {{"--effect", "left"}, [&](const nlohmann::json& m) { EXPECT_EQ(slide2X(m, 1), -1280); }},
        {{"--effect", "2", "--frames", "4"},
         [&](const nlohmann::json& m) {
             // With --frames 4 a slide takes 1 + 4 frames, so 3 * 5 + 1 = 16.
             EXPECT_EQ(m.at("header").at("frameCount"), 16);
             EXPECT_EQ(slide2X(m, 1), 4000);
         }},
        {{"--effect", "overlap"},
         [](const nlohmann::json& m) {
             // The second placement of the first transition frame is the incoming picture. Adding
             // -255 to an opaque alpha of 255 gives 0, so the cross-fade starts with it invisible.
             EXPECT_EQ(tagsIn(m, 1, "PlaceObject2").at(1).at("colorTransform").at("addAlpha"), -255);
         }},
        {{"--sound", "3"}, [](const nlohmann::json& m) { EXPECT_EQ(tagsNamed(m, "DefineSound").size(), 3u); }},
        {{"--corner", "top-left", "--color", "00ff80"},
         [](const nlohmann::json& m) {
             // A button does not hold its picture: its first record names a character, and that
             // character's definition has the bounds and the fill to check.
             const auto button = tagsIn(m, 0, "DefineButton2").at(0);
             const auto arrow = definitionOf(m, button.at("records")[0].at("characterId"));
             // 200 twips are ten pixels, so the arrow starts just below the top edge, as the
             // top-left corner asks.
             EXPECT_EQ(arrow.at("bounds").at("yMin"), 200);
             EXPECT_EQ(arrow.at("fillStyles")[0].at("color"),
                       (nlohmann::json{{"r", 0}, {"g", 255}, {"b", 128}, {"a", 255}}));
         }},
        {{"--no-counter"},
         [](const nlohmann::json& m) {
             // Looks through the placements of the whole movie, not of one frame, because a
             // counter left on a later slide would be just as wrong.
             for (const auto& p : tagsNamed(m, "PlaceObject2"))
                 EXPECT_FALSE(p.contains("matrix") && p.at("matrix").at("scaleX") == 6553);
         }},
        // The last slide goes on to the first: a third next arrow, and the way back.
        {{"--loop"},
         [](const nlohmann::json& m) {
             // Frame 22 is where slide 3 rests. Without --loop the last slide has nothing to go on
             // to, so the second button here is the one the option adds.
             EXPECT_EQ(tagsIn(m, 22, "DefineButton2").size(), 2u);
             EXPECT_EQ(tagsIn(m, 33, "DoAction").size(), 2u);
         }},
        // Key paging, the default: a jump frame between the slides, and the
        // next button answers PageDown.
        {{"--keys"},
         [](const nlohmann::json& m) {
             // The frame count shows that --keys took effect over the --no-keys given to every
             // case: the classic plan would have 34 frames here.
             EXPECT_EQ(m.at("header").at("frameCount"), 7);
             const auto entries = tagsIn(m, 0, "DefineButton2").at(0).at("condActions");
             // In a SWF button action 17 is the key code of Page Down. The key has an entry of its
             // own, after the first one.
             EXPECT_EQ(entries.at(1).at("keyCode"), 17);
         }},
        {{"--no-arrows"},
         [](const nlohmann::json& m) {
             const auto button = tagsIn(m, 0, "DefineButton2").at(0);
             // Without arrows the button's shape is an invisible area to click. It begins at 1600
             // twips, half of the 3200 the slide is wide, and its fill has alpha 0.
             const auto zone = definitionOf(m, button.at("records")[0].at("characterId"));
             EXPECT_EQ(zone.at("bounds").at("xMin"), 1600);
             EXPECT_EQ(zone.at("fillStyles")[0].at("color").at("a"), 0);
         }},
    };
    for (const auto& c : cases) {
        // The classic frame plan, which the cases pin, unless a case asks for keys again.
        std::vector<std::string> args = {"convert",   "--images", cli.images(), "-o", cli.out() + "/m.swf",
                                         "--no-keys", "--quiet"};
        // The case's options must come last: --keys has to follow --no-keys to win over it.
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProcessResult r = cli.run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // --quiet leaves standard output empty even when the conversion succeeds.
        EXPECT_EQ(r.out, "");
        c.check(checkedMovie(cli.out() + "/m.swf"));
        EXPECT_TRUE(fs::exists(cli.out() + "/m.htm"));
        EXPECT_TRUE(cli.tmpIsEmpty());
        // The cases share one output folder and one file name. Removing both files keeps a later
        // case from passing on what an earlier one wrote.
        fs::remove(cli.out() + "/m.swf");
        fs::remove(cli.out() + "/m.htm");
    }
}

// Covers what happens beside the movie: --no-html leaves the page out, and --open hands the page,
// not the movie, to the opener.
TEST(Cli, PageAndOpening)
{
    CliRun cli;
    cli.addSlides(2);
    const ProcessResult plain =
        cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/a.swf", "--no-html"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // Without --quiet a successful run names the movie it wrote on standard output.
    EXPECT_NE(plain.out.find("a.swf"), std::string::npos);
    EXPECT_FALSE(fs::exists(cli.out() + "/a.htm"));

    // Has to be in place before the run with --open, so that the page goes to it and not to a real
    // browser.
    FakeOpener opener;
    const ProcessResult opened =
        cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/b c.swf", "--open"});
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    // The name has a space in it on purpose. The list must hold exactly one argument, so a path
    // split at the space would fail here.
    EXPECT_EQ(opener.nextArguments(), std::vector<std::string>{cli.out() + "/b c.htm"});
}

// Holds every refusal to the same promise: the expected exit code, a single line on standard error
// that names the cause, no movie and an empty TMPDIR. Exit code 1 is for a command line that
// cannot be accepted, 2 for files, folders or slides that cannot be used.
TEST(Cli, BadInputGivesOneClearLine)
{
    struct Case {
        const char* what;
        std::function<void(CliRun&)> prepare;
        std::vector<std::string> args;  // IMAGES and OUT are replaced
        int exitCode;
        const char* says;
    };
    // The size cases stand on both sides of the range 1..1638: 1639 is one too many and 0 one too
    // few, and 20000 is far outside. Where a case is about an option, its slides are otherwise
    // good, so that nothing else can be the cause.
    const Case cases[] = {
        {"missing folder", [](CliRun&) {}, {"--images", "IMAGES/nope", "-o", "OUT/x.swf"}, 2, "does not exist"},
        {"a file for the folder",
         [](CliRun& c) { c.addSlides(1); },
         {"--images", "IMAGES/Slide1.jpg", "-o", "OUT/x.swf"},
         2,
         "a folder, not a file"},
        {"no JPEGs", [](CliRun&) {}, {"--images", "IMAGES", "-o", "OUT/x.swf"}, 2, ""},
        {"mixed sizes",
         [](CliRun& c) {
             // Two slides of 160 x 120 set the size, so the message must name the third, which is
             // 100 x 100, and not the first two.
             c.addSlides(2);
             ShowFolder::writeFile(c.images() + "/Slide3.jpg", makeSolidJpeg(100, 100, 1, 2, 3));
         },
         {"--images", "IMAGES", "-o", "OUT/x.swf"},
         2,
         "Slide3.jpg"},
        {"not a JPEG",
         [](CliRun& c) {
             // The name ends in .jpg but the bytes begin as a GIF does, so the file has to be
             // judged by its contents.
             c.addSlides(1);
             ShowFolder::writeFile(c.images() + "/Slide2.jpg", {'G', 'I', 'F', '8', '9', 'a'});
         },
         {"--images", "IMAGES", "-o", "OUT/x.swf"},
         2,
         "Slide2.jpg"},
        {"output folder missing",
         [](CliRun& c) { c.addSlides(1); },
         {"--images", "IMAGES", "-o", "OUT/no/x.swf"},
         2,
         "does not exist"},
        {"output folder read-only",
         [](CliRun& c) {
             // The folder is made first and closed to writing afterwards. It exists, so the
             // message must be about permission and not about a missing folder.
             c.addSlides(1);
             fs::create_directory(c.out() + "/ro");
             chmod((c.out() + "/ro").c_str(), 0555);
         },
         {"--images", "IMAGES", "-o", "OUT/ro/x.swf"},
         2,
         "not writable"},
        {"too wide",
         [](CliRun& c) { c.addSlides(1, 1700, 10); },
         {"--images", "IMAGES", "-o", "OUT/x.swf", "--no-counter"},
         2,
         "1638"},
        {"unknown option",
         [](CliRun& c) { c.addSlides(1); },
         {"--images", "IMAGES", "-o", "OUT/x.swf", "--fast"},
         1,
         "--fast"},
        {"size above the limit",
         [](CliRun& c) { c.addSlides(1); },
         {"--images", "IMAGES", "-o", "OUT/x.swf", "--size", "1639x100"},
         1,
         "1..1638"},
        {"size far above the limit",
         [](CliRun& c) { c.addSlides(1); },
         {"--images", "IMAGES", "-o", "OUT/x.swf", "--size", "20000x20000"},
         1,
         "1..1638"},
        {"stretch without a size", [](CliRun&) {}, {"DECK", "-o", "OUT/x.swf", "--stretch"}, 1, "--stretch needs"},
        {"stretch to a width alone",
         [](CliRun&) {},
         {"DECK", "-o", "OUT/x.swf", "--size", "800", "--stretch"},
         1,
         "--stretch needs"},
        {"size zero",
         [](CliRun& c) { c.addSlides(1); },
         {"--images", "IMAGES", "-o", "OUT/x.swf", "--size", "0x100"},
         1,
         "1..1638"},
        {"a gap in the slide numbers",
         [](CliRun& c) {
             // Slide 3 is a copy of slide 1, equal in size and readable, which leaves the missing
             // number 2 as the only thing wrong.
             c.addSlides(1);
             fs::copy_file(c.images() + "/Slide1.jpg", c.images() + "/Slide3.jpg");
         },
         {"--images", "IMAGES", "-o", "OUT/x.swf"},
         2,
         "Slide2.jpg is missing"},
        {"odd frames",
         [](CliRun& c) { c.addSlides(1); },
         {"--images", "IMAGES", "-o", "OUT/x.swf", "--frames", "3"},
         1,
         "even"},
        {"no offices", [](CliRun& c) { c.addSlides(1); }, {"DECK", "-o", "OUT/x.swf", "--jobs", "0"}, 1, "1 to 16"},
        {"offices for images",
         [](CliRun& c) { c.addSlides(1); },
         {"--images", "IMAGES", "-o", "OUT/x.swf", "--jobs", "2"},
         1,
         "--jobs is for presentations"},
        {"no output", [](CliRun& c) { c.addSlides(1); }, {"--images", "IMAGES"}, 1, "-o"},
        {"no time limit", [](CliRun&) {}, {"deck.odp", "-o", "OUT/x.swf", "--timeout", "0"}, 1, "--timeout"},
        {"a time limit for images",
         [](CliRun& c) { c.addSlides(1); },
         {"--images", "IMAGES", "-o", "OUT/x.swf", "--timeout", "5"},
         1,
         "--timeout"},
        {"bad colour",
         [](CliRun& c) { c.addSlides(1); },
         {"--images", "IMAGES", "-o", "OUT/x.swf", "--color", "red"},
         1,
         "RRGGBB"},
        {"unknown player",
         [](CliRun& c) { c.addSlides(1); },
         {"--images", "IMAGES", "-o", "OUT/x.swf", "--player", "flash"},
         1,
         "inline, ruffle or plugin"},
        {"the deck's transitions without a deck",
         [](CliRun& c) { c.addSlides(1); },
         {"--images", "IMAGES", "-o", "OUT/x.swf", "--effect", "deck"},
         1,
         "slide images have none"},
        {"the deck's timings without a deck",
         [](CliRun& c) { c.addSlides(1); },
         {"--images", "IMAGES", "-o", "OUT/x.swf", "--timings"},
         1,
         "slide images have none"},
        {"Ruffle without a page",
         [](CliRun& c) { c.addSlides(1); },
         {"--images", "IMAGES", "-o", "OUT/x.swf", "--player", "ruffle", "--no-html"},
         1,
         "--no-html"},
        {"Ruffle page opened from a file",
         [](CliRun& c) { c.addSlides(1); },
         {"--images", "IMAGES", "-o", "OUT/x.swf", "--player", "ruffle", "--open"},
         1,
         "web server"},
    };
    for (const auto& c : cases) {
        // Permissions do not stop root.
        if (geteuid() == 0 && std::string(c.what) == "output folder read-only")
            continue;
        // Every case gets folders of its own, because the slides one case prepares would change
        // what the next one means.
        CliRun cli;
        c.prepare(cli);
        // Only IMAGES and OUT are replaced. DECK goes through as it stands and names no file, so
        // the cases that use it and expect exit code 1 also show that the options are checked
        // before the deck is looked for.
        std::vector<std::string> args = cli.withFolders(c.args);
        args.insert(args.begin(), "convert");
        const ProcessResult r = cli.run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err;
        // lineCount counts newlines, so the message must also end with one: text without it would
        // count as no line.
        EXPECT_EQ(lineCount(r.err), 1) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
        EXPECT_TRUE(cli.tmpIsEmpty()) << c.what;
        EXPECT_FALSE(fs::exists(cli.out() + "/x.swf")) << c.what;
        // Gives back the write permission the read-only case took away. In the other cases there
        // is no such folder, the call fails and its result is ignored. The checks above are
        // EXPECTs, so this line is reached even when one of them fails.
        chmod((cli.out() + "/ro").c_str(), 0755);
    }
}

// A transition sound that cannot be read is said once, and the movie is made
// all the same: without sounds when the file is missing, with silent ones when
// it does not read. The program is copied beside sounds of the test's own.
TEST(Cli, AnUnreadableSoundIsSaidOnceAndTheMovieMadeWithout)
{
    CliRun cli;
    cli.addSlides(2);
    const fs::path install = cli.file("install");
    // The copied program finds its sounds from where it stands itself, so the data folder must
    // have the same place relative to bin as in an installation.
    const fs::path sounds = install / SLIDORA_DATA_SUBDIR / "Effect Sound";
    fs::create_directories(install / "bin");
    fs::create_directories(sounds);
    fs::copy_file(kCli, install / "bin/slidora-cli");
    // Cutting a real sound to its first 100 bytes gives a file that begins correctly and then
    // stops.
    const std::string installed = readBytes(std::string(SLIDORA_BUILD_DATA_DIR) + "/Effect Sound/2.wav");
    writeBytes((sounds / "2.wav").string(), installed.substr(0, 100));
    // This form is complete, with a fmt and a data chunk, so it is refused for its format and not
    // for its length as 2.wav is. 4.wav is deliberately not written at all.
    writeBytes((sounds / "3.wav").string(),
               riffForm("WAVE", riffChunk("fmt ", pcmFormatRecord(1, 22050, 4, 2) + le16(0)) +
                                    riffChunk("data", std::string(64, '\x11'))));
    // The measure for the missing sound: the same slides converted with no sound asked for.
    const std::string silent = cli.out() + "/silent.swf";
    ASSERT_EQ(cli.run({"convert", "--images", cli.images(), "-o", silent, "--no-html", "-q"}).exitCode, 0);

    struct Case {
        const char* sound;
        const char* says;
        bool definesSounds;
    };
    const Case cases[] = {
        {"2", "the file ends early", true},
        {"3", "a compressed format, not PCM", true},
        {"4", "the file is missing or cannot be opened", false},
    };
    for (const auto& c : cases) {
        const std::string movie = cli.out() + "/" + c.sound + ".swf";
        // Built by hand because cli.run() would start the program in the build folder, not the
        // copy. The private TMPDIR and the English messages that command() would add must
        // therefore be given here.
        const ProcessResult r = runProcess({"env", "TMPDIR=" + cli.tmp(), "LC_ALL=", "LC_MESSAGES=C",
                                            (install / "bin/slidora-cli").string(), "convert", "--images",
                                            cli.images(), "-o", movie, "--no-html", "-q", "--sound", c.sound});
        ASSERT_EQ(r.exitCode, 0) << c.sound << ": " << r.err;
        // The whole of standard error is compared, not searched. With two slides to give a sound
        // to, a message said once for each slide would fail.
        EXPECT_EQ(r.err, "slidora-cli: the transition sound " + (sounds / c.sound).string() +
                             ".wav could not be read: " + c.says + "; the movie has no sound\n");
        const auto checked = checkedMovie(movie);
        const auto defined = tagsNamed(checked, "DefineSound");
        if (c.definesSounds) {
            // One sound is defined for each of the two slides, but with no samples in it.
            ASSERT_EQ(defined.size(), 2u) << c.sound;
            for (const auto& sound : defined)
                EXPECT_EQ(sound.at("sampleCount"), 0) << c.sound;
        } else {
            // With the file missing the movie must equal the silent one byte for byte, which also
            // requires two runs over the same slides to write the same bytes.
            EXPECT_EQ(readBytes(movie), readBytes(silent)) << c.sound;
        }
        EXPECT_TRUE(cli.tmpIsEmpty()) << c.sound;
    }
}

// The bundled sample presentation, from LibreOffice to a movie that pages.
TEST(Cli, SamplePresentationBecomesAPagingMovie)
{
    CliRun cli;
    const std::string movie = cli.out() + "/sample.swf";
    const ProcessResult r = cli.run({"convert", std::string(SLIDORA_SOURCE_DIR) + "/samples/sample.fodp", "-o",
                                     movie, "--effect", "overlap", "--sound", "2", "--frames", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("5 slides, 720 x 540"), std::string::npos) << r.out;
    // Four transition frames put the slides at rest on frames 0, 5, 10, 15 and 20. Ten frames
    // after the last of them is frame 30, which makes 31 frames counted from zero.
    const auto checked = checkedMovie(movie);
    // The last cross-fade is removed ten frames after slide 5 rests (frame 20).
    EXPECT_EQ(checked.at("header").at("frameCount"), 31);
    EXPECT_EQ(tagsNamed(checked, "DefineSound").size(), 5u);
    EXPECT_TRUE(cli.tmpIsEmpty());

    // The title slide's dark background, the light one of slide 2, and back.
    const RuffleRun run = runRuffle(movie, {"--pixel", "10,10", "--click", "685,515", "--wait", "1500", "--pixel",
                                            "10,10", "--click", "670,515", "--wait", "1500", "--pixel", "10,10"});
    ASSERT_TRUE(run.ok) << run.log;
    // One colour is read for each --pixel. The count is asserted before the list is indexed, so a
    // short list ends the test instead of being read past its end.
    ASSERT_EQ(run.pixels.size(), 3u);
    // The arguments are carried out in order: read, click forward, wait, read, click back, wait,
    // read. The waits let the cross-fade finish, since a colour read during it would be a mixture
    // of two slides.
    EXPECT_TRUE(nearColor(run.pixels[0].rgb, {32, 56, 100})) << run.pixels[0].rgb;
    EXPECT_TRUE(nearColor(run.pixels[1].rgb, {244, 241, 234})) << run.pixels[1].rgb;
    EXPECT_TRUE(nearColor(run.pixels[2].rgb, {32, 56, 100})) << run.pixels[2].rgb;
}

// A 4:3 deck and a size of another shape: the slides fit inside it, one line
// says the size; --stretch fills it; a width alone gets its height.
TEST(Cli, SizeKeepsTheSlidesShapeUnlessStretched)
{
    struct Case {
        std::vector<std::string> size;
        int width, height;
        const char* says;  // on stderr; empty: nothing
    };
    // The tighter side decides. In 960 x 540 the height does: 540 * 4 / 3 = 720 wide. In 400 x 600
    // the width does: 400 * 3 / 4 = 300 high. 320 x 240 is 4:3 already, so there is nothing to say
    // about it.
    const Case cases[] = {
        {{"--size", "960x540"}, 720, 540, "movie size 720 x 540: the slides keep their shape inside 960 x 540"},
        {{"--size", "960x540", "--stretch"}, 960, 540, ""},
        {{"--size", "400x600"}, 400, 300, "movie size 400 x 300"},
        {{"--size", "960"}, 960, 720, "movie size 960 x 720: the height follows"},
        {{"--size", "320x240"}, 320, 240, ""},
    };
    CliRun cli;
    for (const Case& c : cases) {
        // Run without --quiet, because the size is also looked for in what the program prints.
        std::vector<std::string> args = {"convert", std::string(SLIDORA_DECK_DIR) + "/three_slides.odp", "-o",
                                         cli.out() + "/show.swf", "--no-html"};
        args.insert(args.end(), c.size.begin(), c.size.end());
        const ProcessResult r = cli.run(args);
        SCOPED_TRACE(c.size[1]);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto movie = checkedMovie(cli.out() + "/show.swf");
        const auto& frame = movie.at("header").at("frameSize");
        // From twips to pixels: a frame 14400 wide is 14400 / 20 = 720 pixels.
        EXPECT_EQ((int(frame.at("xMax")) - int(frame.at("xMin"))) / 20, c.width);
        EXPECT_EQ((int(frame.at("yMax")) - int(frame.at("yMin"))) / 20, c.height);
        EXPECT_NE(r.out.find(std::to_string(c.width) + " x " + std::to_string(c.height)), std::string::npos)
            << r.out;
        if (*c.says) {
            // The size line is a remark, not a failure: it goes to standard error while the exit
            // code stays 0.
            EXPECT_EQ(lineCount(r.err), 1) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
}

// The counterpart of the bad input cases for presentations. A missing, an empty and an unreadable
// deck must each give a cause of its own, with exit code 2 and no movie.
TEST(Cli, PresentationFailuresNameTheCause)
{
    CliRun cli;
    ShowFolder::writeFile(cli.images() + "/empty.pptx", {});
    // Plain text under a presentation's name: the file exists and has contents, so neither of the
    // other two messages would fit.
    ShowFolder::writeFile(cli.images() + "/junk.ppt", {'n', 'o', 't', ' ', 'a', ' ', 'd', 'e', 'c', 'k'});
    struct Case {
        std::string deck;
        const char* says;
    };
    for (const Case& c :
         {Case{cli.images() + "/none.odp", "does not exist"}, Case{cli.images() + "/empty.pptx", "is empty"},
          Case{cli.images() + "/junk.ppt", "damaged"}}) {
        const ProcessResult r = cli.run({"convert", c.deck, "-o", cli.out() + "/x.swf", "--size", "320x240"});
        EXPECT_EQ(r.exitCode, 2) << c.deck;
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(cli.out() + "/x.swf"));
        EXPECT_TRUE(cli.tmpIsEmpty());
    }
}

// Two conversions started together for a user without an office profile
// template: both make one, both finish, and one template is left, with no
// half-made one beside it.
TEST(Cli, TwoConversionsAtOnceLeaveOneProfileTemplate)
{
    // Each run has its own output folder and TMPDIR, and the cache folder is the one thing they
    // share. It starts out new, so neither run finds a template there.
    const CliRun first, second;
    const TempDir cache;
    const std::string sample = std::string(SLIDORA_SOURCE_DIR) + "/samples/sample.fodp";
    auto convert = [&](const CliRun& cli) {
        return runProcess({"env", "TMPDIR=" + cli.tmp(), "XDG_CACHE_HOME=" + cache.path().string(), kCli, "convert",
                           sample, "-o", cli.out() + "/show.swf", "--size", "160x120", "--quiet"});
    };
    ProcessResult a;
    // One conversion runs in a thread while this one makes the other. The thread writes a, so a
    // may be read only after join(). Nothing between the start and join() may return early:
    // destroying a thread that is not joined ends the whole program.
    std::thread other([&] { a = convert(first); });
    const ProcessResult b = convert(second);
    other.join();
    EXPECT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(b.exitCode, 0) << b.err;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(cache.path() / "slidora"))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    // The full list is compared, so a half-made template under some other name would show up as a
    // third entry. The runs folder itself stays and only has to be empty.
    EXPECT_EQ(left, (std::vector<std::string>{"office-profile", "runs"}));
    EXPECT_TRUE(fs::is_empty(cache.path() / "slidora/runs")) << "both records went with their runs";
    EXPECT_TRUE(fs::exists(cache.path() / "slidora/office-profile/slidora-template"));
    EXPECT_TRUE(first.tmpIsEmpty());
    EXPECT_TRUE(second.tmpIsEmpty());
}

// Keeps the help text in step with the options: an option added to the program should be added to
// this list too.
TEST(Cli, HelpDocumentsEveryOption)
{
    const ProcessResult r = runProcess({kCli, "--help"});
    EXPECT_EQ(r.exitCode, 0);
    // The last entry is two dashes followed by two spaces. It finds the bare -- that ends the
    // options, which a search for the dashes alone would find in any long option.
    for (const char* option : {"DECK",          "--size",   "--images",     "-o",          "--effect",  "--frames",
                               "--sound",       "--corner", "--no-counter", "--no-arrows", "--color",   "--timings",
                               "--skip-hidden", "--loop",   "--no-html",    "--player",    "--open",    "--timeout",
                               "--quiet",       "--jobs",   "--no-links",   "--stretch",   "--version", "--  "})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    // -o names everything it replaces.
    EXPECT_NE(r.out.find("OUT.htm"), std::string::npos);
    EXPECT_NE(r.out.find("ruffle/ folder"), std::string::npos);
    const ProcessResult version = runProcess({kCli, "--version"});
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 matches only at the start, so the output must begin with the program's
    // name and a space.
    EXPECT_EQ(version.out.rfind("slidora-cli ", 0), 0u) << version.out;
    // A Ruffle page plays only when published.
    EXPECT_NE(r.out.find("web server"), std::string::npos);
}

}  // namespace
