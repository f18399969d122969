/*
 * Builds short slide shows, reads the finished preview movie back as JSON and checks the tags that
 * let a viewer page through it. A test sets its options, builds, and only then parses the preview,
 * picking out the buttons or glyph placements of one frame and following their character ids to
 * the shapes. Frame numbers depend on the effect length: one resting frame plus ten effect frames
 * put the slides at 0, 11 and 22. The counter tests also work below the full build, comparing
 * glyphs kept in a cache with glyphs made fresh from the font, down to the bytes of the written
 * movie.
 */
#include "convert/navigation.h"
#include "convert/page_counter.h"
#include "convert/slide_show.h"
#include "movie/movie.h"
#include "platform/whole_file.h"

#include "tests/convert/show_fixture.h"

#include <gtest/gtest.h>

namespace {

// The state shapes of each button defined in `frame`: {up shape tag, ...}.
std::vector<nlohmann::json> buttonUpShapes(const nlohmann::json& movie, int frame)
{
    std::vector<nlohmann::json> shapes;
    for (const auto& button : tagsIn(movie, frame, "DefineButton2")) {
        const auto& records = button.at("records");
        // A button has one record for each of its states, with the bit rising by record: 1 up, 2
        // over, 4 down, 8 hit area. Record 0 must therefore be the up state, which is why its
        // character gives the shape collected below.
        EXPECT_EQ(records.size(), 4u);
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].at("stateBits"), 1 << i);
            EXPECT_EQ(records[i].at("depth"), 1);
        }
        shapes.push_back(definitionOf(movie, records[0].at("characterId")));
    }
    return shapes;
}

// The expected numbers are twips, 20 to a pixel, on a 640 by 480 stage. In corner 1 the next arrow
// starts at 1200 / 20 = 60 pixels and the previous one at 800 / 20 = 40; both are 15 pixels wide
// and 30 high, which leaves a gap of 5.
TEST(Navigation, ArrowGeometryByCorner)
{
    struct Case {
        int corner;
        int counter;
        // bounds xMin, xMax, yMin, yMax of the next then the previous arrow
        int next[4], previous[4];
        // Where each outline begins: next at the upper left of its bounds, previous at its tip, on
        // the left edge halfway down, as in (200 + 800) / 2 = 500. Bounds alone would not tell
        // which way an arrow points.
        int nextStart[2], previousTip[2];
    };
    const Case cases[] = {
        {1, 0, {1200, 1500, 200, 800}, {800, 1100, 200, 800}, {1200, 200}, {800, 500}},
        {4, 0, {12000, 12300, 8800, 9400}, {11600, 11900, 8800, 9400}, {12000, 8800}, {11600, 9100}},
        // On the right the counter goes left of the arrows, which stay put.
        {2, 1, {12000, 12300, 200, 800}, {11600, 11900, 200, 800}, {12000, 200}, {11600, 500}},
    };
    for (const auto& c : cases) {
        // A new folder for each case starts from fresh settings, so the cases differ only in
        // corner and counter.
        ShowFolder folder(3);
        folder.settings.m_nNavCorner = c.corner;
        folder.settings.m_bShowPageCount = c.counter;
        ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = 3}).ok);
        const auto movie = checkedMovie(folder.preview());
        const auto shapes = buttonUpShapes(movie, 11);  // slide 2: next, then previous
        ASSERT_EQ(shapes.size(), 2u);
        for (int which = 0; which < 2; ++which) {
            const int* b = which == 0 ? c.next : c.previous;
            const int* p = which == 0 ? c.nextStart : c.previousTip;
            const auto& bounds = shapes[which].at("bounds");
            EXPECT_EQ(bounds.at("xMin"), b[0]) << "corner " << c.corner << " arrow " << which;
            EXPECT_EQ(bounds.at("xMax"), b[1]) << "corner " << c.corner << " arrow " << which;
            EXPECT_EQ(bounds.at("yMin"), b[2]) << "corner " << c.corner << " arrow " << which;
            EXPECT_EQ(bounds.at("yMax"), b[3]) << "corner " << c.corner << " arrow " << which;
            const auto& move = shapes[which].at("records")[0].at("moveTo");
            EXPECT_EQ(move.at("x"), p[0]);
            EXPECT_EQ(move.at("y"), p[1]);
            EXPECT_EQ(shapes[which].at("fillStyles")[0].at("color"),
                      (nlohmann::json{{"r", 255}, {"g", 0}, {"b", 0}, {"a", 255}}));
        }
    }
}

TEST(Navigation, LeftCornersMakeRoomForTheCounter)
{
    ShowFolder folder(3);
    folder.settings.m_nNavCorner = navBottomLeft;
    ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = 3}).ok);
    const auto movie = checkedMovie(folder.preview());

    DeviceContext dc;
    const auto font = prepareCounterFont(dc);
    ASSERT_TRUE(font);
    // Counter text is measured at ten times its shown size, so the width is divided by ten,
    // dropping the fraction. A measured 287 would give 28 and put the next arrow at (28 + 60) * 20
    // = 1760 twips. The text must be that of slide 2, whose buttons are read here.
    const int d = MeasureText(dc, font->description, "2/3").width / 10;
    // With a width near zero the expected places would be those of a show without a counter, and
    // the shift would go untested.
    ASSERT_GT(d, 10);
    const auto shapes = buttonUpShapes(movie, 11);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].at("bounds").at("xMin"), (d + 60) * 20);
    EXPECT_EQ(shapes[1].at("bounds").at("xMin"), (d + 40) * 20);
    // The counter moves the arrows sideways only: 440 * 20 = 8800 is the same top edge as in the
    // bottom right corner.
    EXPECT_EQ(shapes[0].at("bounds").at("yMin"), (480 - 40) * 20);
}

TEST(Navigation, HalvesPageWhenArrowsAreOff)
{
    ShowFolder folder(3);
    folder.settings.m_bShowNavButtons = 0;
    ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = 3}).ok);
    const auto movie = checkedMovie(folder.preview());
    struct Half {
        int frame;
        size_t buttons;
    };
    // First slide: only the right half acts; middle: both; last: only the left.
    for (const Half h : {Half{0, 1}, Half{11, 2}, Half{22, 1}}) {
        const auto shapes = buttonUpShapes(movie, h.frame);
        EXPECT_EQ(shapes.size(), h.buttons) << h.frame;
        for (const auto& s : shapes) {
            const auto& fill = s.at("fillStyles")[0].at("color");
            // An alpha of 0 lets the slide show through the button that covers it, and 480 * 20 =
            // 9600 takes that button down to the bottom of the stage.
            EXPECT_EQ(fill.at("a"), 0);
            EXPECT_EQ(s.at("bounds").at("yMax"), 9600);
        }
    }
    // The stage divides at 320 * 20 = 6400 twips. The single button of the first slide must lie to
    // the right of it and that of the last slide to the left, so the count above cannot pass with
    // the wrong half.
    const auto first = buttonUpShapes(movie, 0);
    EXPECT_EQ(first[0].at("bounds").at("xMin"), 6400);
    EXPECT_EQ(first[0].at("bounds").at("xMax"), 12800);
    const auto last = buttonUpShapes(movie, 22);
    EXPECT_EQ(last[0].at("bounds").at("xMin"), 0);
    EXPECT_EQ(last[0].at("bounds").at("xMax"), 6400);
}

TEST(PageCounter, GlyphsPerCharacterInTheChosenCorner)
{
    for (int corner : {1, 2, 3, 4}) {
        ShowFolder folder(30, 320, 240);
        folder.settings.m_nNavCorner = corner;
        // Two effect frames and one resting frame make three frames a slide, so slide 12 rests at
        // 11 * 3 = 33.
        folder.settings.m_nEffectFrames = 2;
        ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = 30}).ok);
        const auto movie = checkedMovie(folder.preview());

        // Slide 12 of 30 rests in frame 33: "12/30" is five glyphs at a tenth of their size.
        std::vector<nlohmann::json> glyphs;
        for (const auto& place : tagsIn(movie, 33, "PlaceObject2")) {
            const auto shape = definitionOf(movie, place.at("characterId"));
            // Counter glyphs are told from the frame's other placements by their scale: a tenth in
            // 16.16 fixed point is 65536 / 10 = 6553.6, cut to 6553. The shape must also be
            // defined in this frame, which leaves out anything defined for earlier slides.
            if (shape.at("name") == "DefineShape3" && shape.at("frame") == 33 && place.contains("matrix") &&
                place.at("matrix").at("scaleX") == 6553)
                glyphs.push_back(place);
        }
        ASSERT_EQ(glyphs.size(), 5u) << "corner " << corner;

        DeviceContext dc;
        const auto font = prepareCounterFont(dc);
        const int a = MeasureText(dc, font->description, "12/30").width;
        // The box is asked for with the ten-fold width and font height as measured; the shown
        // width is a / 10, as the right-hand check below uses it.
        const CounterBox box = pageCounterBox(corner, 320, 240, a, font->tmHeight);
        for (const auto& place : glyphs) {
            const auto shape = definitionOf(movie, place.at("characterId"));
            EXPECT_TRUE(shape.at("fillStyles")[0].at("color") ==
                        (nlohmann::json{{"r", 255}, {"g", 0}, {"b", 0}, {"a", 255}}));
            const auto& m = place.at("matrix");
            const auto& bounds = shape.at("bounds");
            const double scale = 6553.0 / 65536;
            // Takes a glyph edge to stage pixels: scale, shift, then divide by 20. An xMin of 1000
            // with a translateX of 2000 gives about (100 + 2000) / 20 = 105 pixels.
            const double left = (double(bounds.at("xMin")) * scale + double(m.at("translateX"))) / 20;
            const double right = (double(bounds.at("xMax")) * scale + double(m.at("translateX"))) / 20;
            const double top = (double(bounds.at("yMin")) * scale + double(m.at("translateY"))) / 20;
            const double bottom = (double(bounds.at("yMax")) * scale + double(m.at("translateY"))) / 20;
            // The box comes from text metrics and these edges from the drawn outlines, which need
            // not agree to the pixel, hence four pixels of slack on each side.
            EXPECT_GE(left, box.left - 4) << "corner " << corner;
            EXPECT_LE(right, box.left + a / 10 + 4) << "corner " << corner;
            EXPECT_GE(top, box.top - 4) << "corner " << corner;
            EXPECT_LE(bottom, box.bottom + 4) << "corner " << corner;
        }
    }
}

// The counters of a 30-slide movie, each at its slide's resting frame, with
// one set of glyphs for the whole movie or a fresh one for each slide.
std::vector<uint8_t> counterMovie(const AppSettings& settings, bool shared, const std::string& path)
{
    DeviceContext dc;
    const auto font = prepareCounterFont(dc);
    EXPECT_TRUE(font);
    if (!font)
        return {};
    std::optional<CounterGlyphs> glyphs;
    SwfMovie movie;
    movie.width = 20 * settings.m_nMovieWidth;
    movie.height = 20 * settings.m_nMovieHeight;
    for (int k = 0; k < 30; ++k) {
        // The optional starts empty, so the first slide makes a set in either mode. After that a
        // shared run keeps it, while a fresh run replaces it for each slide and so loses whatever
        // it remembered.
        if (!shared || !glyphs)
            glyphs.emplace(*font);
        // k counts from 0 and page numbers from 1: k = 11 puts "12/30" in frame 121.
        AddPageCounter(movie, k * 11, k + 1, 30, *glyphs, settings);
    }
    EXPECT_TRUE(movie.writeFile(path).ok());
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readWholeFile(path, bytes));
    return bytes;
}

TEST(PageCounter, RememberedGlyphsChangeNoByteOfTheMovie)
{
    TempDir dir;
    for (int corner : {navTopLeft, navTopRight, navBottomLeft, navBottomRight}) {
        // Colours are 0x00BBGGRR, so 0x80FF00 is blue 128, green 255, red 0. Unequal channels
        // would expose a swapped order in one of the two movies.
        for (uint32_t colour : {0x0000FFu, 0x80FF00u, 0x123456u}) {
            AppSettings settings = makeDefaultSettings(dir.path().string());
            settings.m_nNavCorner = corner;
            settings.m_clrArrow = colour;
            const auto shared = counterMovie(settings, true, dir.file("shared.swf"));
            const auto fresh = counterMovie(settings, false, dir.file("fresh.swf"));
            // Without a font counterMovie returns no bytes, and two empty movies would compare
            // equal; the minimum size rules that out.
            EXPECT_GT(shared.size(), 3000u);
            EXPECT_TRUE(shared == fresh) << "corner " << corner << ", colour " << std::hex << colour;
        }
    }
}

// The bytes of a movie with these glyphs in its first frame.
std::vector<uint8_t> glyphMovie(std::vector<GlyphShape>& glyphs, const std::string& path)
{
    SwfMovie movie;
    for (GlyphShape& glyph : glyphs) {
        // One fixed colour for every glyph leaves only outlines and places to make two such movies
        // differ.
        glyph.shape->setFillColor(SwfRgba(0, 0, 255, 255));
        movie.getFrame(0).add(*glyph.shape);
    }
    EXPECT_TRUE(movie.writeFile(path).ok());
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readWholeFile(path, bytes));
    return bytes;
}

// A glyph asked of the cache again, at another place, is the one made anew
// from the font; so is a measured text.
TEST(PageCounter, RememberedGlyphsAreTheOnesMadeAnew)
{
    TempDir dir;
    DeviceContext dc;
    const auto font = prepareCounterFont(dc);
    ASSERT_TRUE(font);
    CounterGlyphs glyphs(*font);
    // The last text repeats the first, so it is asked for again after others have been measured in
    // between.
    for (const char* text : {"1/30", "30/30", "11/9", "1/30"}) {
        const MeasuredText remembered = glyphs.measure(text);
        const MeasuredText made = MeasureText(dc, font->description, text);
        EXPECT_EQ(remembered.codes, made.codes) << text;
        EXPECT_EQ(remembered.width, made.width) << text;
    }
    // The first place comes back at the end, and the list of codes below holds '0' twice, so
    // glyphs are requested again both at the same place and at a new one, including negative
    // offsets.
    const struct {
        int32_t f, g;
    } places[] = {{0, 0}, {-4000, 900}, {12345, -20}, {0, 0}};
    std::vector<GlyphShape> remembered, made;
    for (const auto& at : places)
        for (uint32_t code : {'0', '1', '7', '/', '0'}) {
            // Both lists are complete, with 4 * 5 = 20 glyphs each, before either is written. If a
            // later request altered a shape handed out earlier, the bytes compared at the end
            // would differ.
            remembered.push_back(glyphs.shape(code, at.f, at.g));
            made.push_back(BuildGlyphShape(dc, font->description, code, at.f, at.g));
            EXPECT_EQ(remembered.back().cx, made.back().cx) << code << " at " << at.f << "," << at.g;
            EXPECT_EQ(remembered.back().cy, made.back().cy) << code << " at " << at.f << "," << at.g;
            EXPECT_EQ(remembered.back().incX, made.back().incX) << code;
        }
    const auto rememberedBytes = glyphMovie(remembered, dir.file("remembered.swf"));
    const auto madeBytes = glyphMovie(made, dir.file("made.swf"));
    EXPECT_GT(rememberedBytes.size(), 1000u);
    EXPECT_TRUE(rememberedBytes == madeBytes);
}

TEST(PageCounter, ZeroHasANestedHole)
{
    DeviceContext dc;
    const auto font = prepareCounterFont(dc);
    ASSERT_TRUE(font);
    GlyphShape zero = BuildGlyphShape(dc, font->description, '0', 0, 0);
    // The inner ring of the 0 counts as a group of its own beside the outer one; the slash, a
    // single outline, has just one group.
    ASSERT_EQ(zero.shape->groupCount(), 2);
    GlyphShape slash = BuildGlyphShape(dc, font->description, '/', 0, 0);
    EXPECT_EQ(slash.shape->groupCount(), 1);
    EXPECT_GT(zero.incX, 50);                // ten-fold size: about 90 pixels
    EXPECT_TRUE(zero.shape->useFillStyle0);  // the Hangul message font
}

TEST(PageCounter, OutlineWalkSurvivesArbitraryBytes)
{
    // Headers that lie about their sizes must neither crash nor loop.
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {0xFF, 0xFF, 0xFF, 0xFF, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {16, 0, 0, 0, 24, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0},
        {28, 0, 0, 0, 24, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 1, 0, 0, 0, 5, 0, 0, 0, 5, 0},
        {28, 0, 0, 0, 24, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0xFF, 0xFF, 0, 0, 5, 0, 0, 0, 5, 0},
    };
    for (const auto& bytes : cases) {
        // The empty case passes size 0 and perhaps a null pointer, since data() of an empty vector
        // may be null. A shape must come back even then, because code such as glyphMovie uses
        // glyph.shape without checking it.
        GlyphShape g =
            shapeWalkedGlyph(walkGlyphOutline(bytes.data(), uint32_t(bytes.size()), false, true, 0), 0, 0);
        EXPECT_TRUE(g.shape);
    }
}

}  // namespace

namespace {

// Each entry of the buttons defined in `frame`: {key code, go-to target};
// key code 0 is the mouse entry (release inside).
std::vector<std::vector<std::pair<int, int>>> buttonEntries(const nlohmann::json& movie, int frame)
{
    std::vector<std::vector<std::pair<int, int>>> buttons;
    for (const auto& button : tagsIn(movie, frame, "DefineButton2")) {
        std::vector<std::pair<int, int>> entries;
        for (const auto& entry : button.at("condActions")) {
            const int key = entry.at("keyCode");
            // The low nine bits of the conditions are mouse events and the key code sits above
            // them. A mouse entry must hold 0x0008 alone, and a key entry none of these bits, or
            // it would answer to the pointer as well.
            EXPECT_EQ(entry.at("conditions").get<int>() & 0x1FF, key == 0 ? 0x0008 : 0);
            const auto& actions = entry.at("actions");
            EXPECT_EQ(actions.size(), 2u);
            // The jump has to be followed by Play, so that the movie runs on from the target
            // frame.
            EXPECT_EQ(actions[1].at("action"), "Play");
            entries.emplace_back(key, actions[0].at("frame").get<int>());
        }
        buttons.push_back(entries);
    }
    return buttons;
}

}  // namespace

// Paging keys: one entry per key after the mouse's on the buttons (arrows or
// halves), valid for the independent checker; without the option, the
// mouse's entry alone.
TEST(Navigation, KeysPageThroughTheButtons)
{
    // The expected entries are the same for arrows and for halves: the option changes how a button
    // looks and where it lies, not where it leads.
    for (int arrows : {1, 0}) {
        ShowFolder folder(4);
        folder.settings.m_bShowNavButtons = arrows;
        folder.settings.m_bKeyNavigation = 1;
        ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = 4}).ok);
        const auto movie = checkedMovie(folder.preview());
        using Entries = std::vector<std::pair<int, int>>;
        // With no effect every transition is a jump frame: slides rest at
        // 0, 2, 4, 6. Slide 3: next goes on at 5, End to slide 4 (6);
        // previous to slide 2 (2), Home to slide 1 (0).
        const Entries next = {{0, 5}, {17, 5}, {2, 5}, {15, 5}, {32, 5}, {13, 5}, {4, 6}};
        const Entries previous = {{0, 2}, {16, 2}, {1, 2}, {14, 2}, {8, 2}, {3, 0}};
        // Order counts in this comparison: the next button comes before the previous one, and the
        // mouse entry before the keys.
        EXPECT_EQ(buttonEntries(movie, 4), (std::vector<Entries>{next, previous})) << "arrows " << arrows;
        // The first slide has no previous button, the last no next one.
        EXPECT_EQ(buttonEntries(movie, 0).size(), 1u);
        // From slide 4, going back leads to the resting frame of slide 3, which is 4; only the
        // last entry leads to frame 0.
        EXPECT_EQ(buttonEntries(movie, 6),
                  (std::vector<Entries>{{{0, 4}, {16, 4}, {1, 4}, {14, 4}, {8, 4}, {3, 0}}}));

        folder.settings.m_bKeyNavigation = 0;
        ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = 4}).ok);
        const auto plain = checkedMovie(folder.preview());
        // Without paging keys this show has eleven frames a slide, so slide 3 is found at 2 * 11 =
        // 22 instead of 4. Next goes on at 23 and previous returns to slide 2 at 11.
        EXPECT_EQ(buttonEntries(plain, 22), (std::vector<Entries>{{{0, 23}}, {{0, 11}}}));
    }
}
