/*
 * Turns the words read from a deck into parts of an HTML page: styles, an outline with an article
 * per shown slide, and the script that ties both to the playing movie. shownSlideContent lists the
 * slides in movie order, pageContentMarkup writes them as articles, and the script finds an
 * article by its slide number, so the position in that list is what joins them. Style, markup and
 * script meet in the ids and class names inside their strings, so a rename has to reach all three.
 * Deck text goes through htmlEscaped before it enters the markup.
 */
#include "convert/page_content.h"

#include "convert/show_plan.h"

#include <algorithm>

namespace {

// The product's own words, in Korean.

bool hasWords(const SlideContent& slide)
{
    // A part counts whatever its text, so a slide with nothing but a picture still has words.
    // Notes that are not wanted must be cleared before this test, or they would count too.
    return !slide.parts.empty() || !slide.notes.empty();
}

// Splits at line feeds and drops empty lines: a, two line feeds and b give just a and b, and an
// empty text gives nothing. Callers can write one element per entry without making empty
// paragraphs or rows.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= text.size()) {
        // After the last line feed find answers npos, which min turns into the text's size, so the
        // last line needs no closing line feed.
        const size_t end = std::min(text.find('\n', at), text.size());
        if (end > at)
            out.push_back(text.substr(at, end - at));
        // After the last line this is size + 1, which ends the loop. A text that ends in a line
        // feed gets one more turn with end equal to at, and that turn adds nothing.
        at = end + 1;
    }
    return out;
}

// Splits at tabs and, unlike lines, keeps empty cells so that the columns stay aligned: a, two
// tabs and b give a, an empty cell and b. There is one cell more than there are tabs, so the
// result is never empty.
std::vector<std::string> cells(const std::string& row)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (true) {
        const size_t end = row.find('\t', at);
        out.push_back(row.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            return out;
        at = end + 1;
    }
}

// A JavaScript string literal that stays one inside a script element.
std::string jsString(const std::string& text)
{
    // The literal brings its own quotes, so callers splice it in where the script expects an
    // expression.
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        // A raw line feed inside a quoted literal is a syntax error in JavaScript and would stop
        // the whole script from running.
        case '\n':
            out += "\\n";
            break;
        // The HTML parser ends a script element at its closing tag, even in the middle of a string
        // literal. The escape means the same character to JavaScript but hides it from that
        // parser.
        case '<':
            out += "\\u003C";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

// Writes exactly one article per call: the script reads slide n at index n - 1 of the articles, so
// a slide left out here would shift the text and notes of those after it. ko goes into the tags as
// it is, so it must be empty or a whole attribute with its own leading space.
void appendSlide(std::string& page, const SlideContent& slide, int number, const std::string& ko,
                 const PageWords& words)
{
    // The text alternative has line feeds between its pieces. They survive in the attribute, and
    // the presenter's fillText splits data-text at them again to make paragraphs.
    page += "<article id=\"slidora-slide-" + std::to_string(number) + "\" data-text=\"" +
            htmlEscaped(slideTextAlternative(slide)) + "\">\n";
    bool titled = false;
    // Titles get a pass of their own, so the heading comes first wherever the title stands among
    // the parts.
    for (const SlideTextPart& part : slide.parts) {
        if (part.kind != SlideTextPart::Kind::title)
            continue;
        page += "<h3>" + htmlEscaped(part.text) + "</h3>\n";
        titled = true;
    }
    // Without a title the heading is the product's word for a slide and the number, so an article
    // always has one. It carries ko because that word is the product's and not the deck's.
    if (!titled)
        page += "<h3" + ko + ">" + htmlEscaped(words.slide) + " " + std::to_string(number) + "</h3>\n";
    for (const SlideTextPart& part : slide.parts) {
        switch (part.kind) {
        case SlideTextPart::Kind::title:
            break;
        case SlideTextPart::Kind::text:
            for (const std::string& line : lines(part.text))
                page += "<p>" + htmlEscaped(line) + "</p>\n";
            break;
        case SlideTextPart::Kind::table:
            page += "<table><tbody>\n";
            // lines drops blank rows, but a row made of tabs alone is kept and gives a row of
            // empty cells.
            for (const std::string& row : lines(part.text)) {
                page += "<tr>";
                for (const std::string& cell : cells(row))
                    page += "<td>" + htmlEscaped(cell) + "</td>";
                page += "</tr>\n";
            }
            page += "</tbody></table>\n";
            break;
        // ko marks the label only; the picture's text is the deck's own and stays outside the
        // span.
        case SlideTextPart::Kind::picture:
            page += "<p class=\"slidora-picture\"><span" + ko + ">" + htmlEscaped(words.picture) + "</span> " +
                    htmlEscaped(part.text) + "</p>\n";
            break;
        }
    }
    // Notes are also empty here when the settings leave them out, since shownSlideContent has
    // cleared them by then.
    if (!slide.notes.empty()) {
        // The script copies the p elements under this class into the notes panel and the
        // presenter's window. The heading is an h4, so it is not copied along.
        page += "<div class=\"slidora-slide-notes\">\n<h4" + ko + ">" + htmlEscaped(words.notes) + "</h4>\n";
        for (const std::string& line : lines(slide.notes))
            page += "<p>" + htmlEscaped(line) + "</p>\n";
        page += "</div>\n";
    }
    page += "</article>\n";
}

}  // namespace

bool needsSlideContent(const AppSettings& settings)
{
    return settings.m_bWritesPage && settings.m_pagePlayer != PagePlayer::plugin;
}

// Walks the plan and not deck.content, so the result has the order and numbering of the movie. If
// the plan shows slides 1, 3 and 4, the second entry holds the words of slide 3 and becomes
// article 2.
std::shared_ptr<const PageContent> shownSlideContent(const AppSettings& settings, int n, const DeckShow& deck)
{
    if (deck.content.empty())
        return nullptr;
    auto content = std::make_shared<PageContent>();
    bool any = false;
    for (const PlannedSlide& planned : makeShowPlan(settings, n, &deck).slides) {
        // A slide's build steps are presses on it: the movie reports the slide.
        if (planned.isBuildStep())
            continue;
        // Plan numbers start at 1. A number of 0 would wrap to the largest size_t, fail the
        // comparison below and get the empty slide, like a number past the end.
        const size_t index = size_t(planned.number) - 1;
        // A slide with nothing read for it still takes an entry, because leaving it out would give
        // the later slides wrong numbers.
        content->slides.push_back(index < deck.content.size() ? deck.content[index] : SlideContent{});
        // Cleared in the copy and before the test for words: with notes switched off, a deck that
        // has words only in its notes gives null.
        if (!settings.m_bSpeakerNotes)
            content->slides.back().notes.clear();
        any = any || hasWords(content->slides.back());
    }
    // One slide with words is enough to keep the whole list, empty slides included.
    return any ? content : nullptr;
}

// Goes over the input once, so the ampersands it writes are not escaped again; a text passed
// through twice would show its escapes. The apostrophe stays as it is, so attributes filled with
// the result must use double quotes.
std::string htmlEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Titles come first and the other parts follow in their order, as in the article. A title Sales
// and a table with the rows "a, tab, tab, b" and "c" give the line Sales and then the line "a, b;
// c".
std::string slideTextAlternative(const SlideContent& slide)
{
    std::string out;
    // The line feed goes only between pieces, so the text never starts with one and an empty piece
    // leaves no gap.
    auto add = [&](const std::string& line) {
        if (!line.empty())
            out += (out.empty() ? "" : "\n") + line;
    };
    for (const SlideTextPart& part : slide.parts) {
        if (part.kind == SlideTextPart::Kind::title)
            add(part.text);
    }
    for (const SlideTextPart& part : slide.parts) {
        if (part.kind == SlideTextPart::Kind::text || part.kind == SlideTextPart::Kind::picture) {
            for (const std::string& line : lines(part.text))
                add(line);
        } else if (part.kind == SlideTextPart::Kind::table) {
            std::string table;
            for (const std::string& row : lines(part.text)) {
                std::string joined;
                // Empty cells are skipped here, though the outline's table keeps them: a line of
                // text has no columns to align.
                for (const std::string& cell : cells(row))
                    if (!cell.empty())
                        joined += (joined.empty() ? "" : ", ") + cell;
                if (!joined.empty())
                    table += (table.empty() ? "" : "; ") + joined;
            }
            // A table becomes a single line. One with nothing but empty cells gives an empty
            // string, which add drops.
            add(table);
        }
    }
    return out;
}

// The root rule and the slidora-notes-open rule have the same specificity, so the later one wins.
// The class has to stay after the root rule and the media rule after both, or opening the notes
// would leave the sizes wrong. The script sets the class on the root element, from which stage and
// panel inherit the two variables.
std::string pageContentStyle(int32_t width, int32_t height)
{
    // Width and height matter only as a ratio, and both must be above 0 because each is a divisor.
    // For 960 x 540 in a window of 1600 x 900 pixels with a rem of 16, open notes take min(480,
    // 576) = 480 and leave 1120 x 900. The stage is then min(1120, 900 * 960 / 540) = 1120 wide
    // and min(900, 1120 * 540 / 960) = 630 high, still 16 to 9.
    const std::string w = std::to_string(width), h = std::to_string(height);
    // The stage keeps its aspect ratio in what the notes panel leaves of the
    // window: beside the show in a wide window, under it in a tall one.
    return "<style>:root { --slidora-notes-w: 0px; --slidora-notes-h: 0px; }\n"
           ".slidora-notes-open { --slidora-notes-w: min(30rem, 36vw); }\n"
           "#slidora-show { right: var(--slidora-notes-w); bottom: var(--slidora-notes-h); }\n"
           "#slideshow { width: min(calc(100vw - var(--slidora-notes-w)), calc((100vh - var(--slidora-notes-h)) * " +
           w + " / " + h +
           ")); height: min(calc(100vh - var(--slidora-notes-h)), calc((100vw - var(--slidora-notes-w)) * " + h +
           " / " + w +
           ")); }\n"
           "#slidora-outline { display: none; }\n"
           "#slidora-notes { position: fixed; z-index: 2; top: 0; right: 0; bottom: 0; width: var(--slidora-notes-w); "
           "box-sizing: border-box; overflow: auto; padding: 1em 1.25em; background: #F4F4F4; color: #222222; "
           "border-left: 1px solid #C8C8C8; font-family: sans-serif; font-size: clamp(1.1rem, 1.2vw, 1.6rem); line-height: 1.5; }\n"
           "#slidora-notes[hidden] { display: none; }\n"
           "#slidora-notes h2 { margin: 0 0 0.6em 0; font-size: 0.95rem; font-weight: normal; color: #555555; }\n"
           "#slidora-notes-text p { margin: 0 0 0.6em 0; overflow-wrap: anywhere; }\n"
           "#slidora-notes .slidora-none { color: #666666; font-style: italic; }\n"
           "#slidora-notes .slidora-keys { margin-top: 1.5em; font-size: 0.85rem; color: #555555; }\n"
           "@media (max-aspect-ratio: 1/1) {\n"
           "  .slidora-notes-open { --slidora-notes-w: 0px; --slidora-notes-h: 40vh; }\n"
           "  #slidora-notes { top: auto; left: 0; width: auto; height: var(--slidora-notes-h); border-left: 0; "
           "border-top: 1px solid #C8C8C8; }\n"
           "}</style>\n";
}

// The outline's rule has the same selector as the one in pageContentStyle that hides it, so this
// style has to come later in the page to win. The markup already holds the finished outline, so
// showing it is enough. The notes panel stays hidden by its attribute, which only the script
// changes.
std::string pageContentNoScriptStyle()
{
    // Without JavaScript the show cannot play: the page is the outline.
    return "<noscript><style>html, body { height: auto; overflow: auto; }\n"
           "#slidora-show { position: relative; min-height: 14em; }\n"
           "#slidora-outline { display: block; max-width: 48em; margin: 0 auto; padding: 0 1em 2em 1em; "
           "font-family: sans-serif; line-height: 1.5; color: #222222; }\n"
           "#slidora-outline article { border-top: 1px solid #C8C8C8; padding-top: 0.5em; }\n"
           "#slidora-outline table { border-collapse: collapse; }\n"
           "#slidora-outline td { border: 1px solid #C8C8C8; padding: 0.2em 0.6em; }\n"
           ".slidora-slide-notes { color: #555555; }</style></noscript>\n";
}

// Writes the notes panel, hidden and without text, and the outline with the words of the slides.
// The script fills the panel from the outline's paragraphs, so the notes stand in the page once
// and can be read without JavaScript too.
std::string pageContentMarkup(const PageContent* content, const std::string& ko, const PageWords& words)
{
    // pageContentScript has to get the same content: with null here and slides there, its second
    // block would look for elements that are not in the page.
    if (!content)
        return "";
    std::string page;
    page += "<aside id=\"slidora-notes\" hidden aria-labelledby=\"slidora-notes-title\">\n";
    page += std::string("<h2 id=\"slidora-notes-title\"") + ko + ">" + htmlEscaped(words.notesHeading) + "</h2>\n";
    // Stays empty until toggleNotes opens the panel and fills it; while the panel is open, each
    // slide change fills it again.
    page += "<div id=\"slidora-notes-text\"></div>\n";
    page += std::string("<p class=\"slidora-keys\"") + ko + ">" + htmlEscaped(words.notesKeys) + "</p>\n";
    page += "</aside>\n";
    page += "<section id=\"slidora-outline\" aria-labelledby=\"slidora-outline-title\">\n";
    page +=
        std::string("<h2 id=\"slidora-outline-title\"") + ko + ">" + htmlEscaped(words.outlineHeading) + "</h2>\n";
    // The number counts the shown slides from 1, so it can differ from the deck's own number when
    // slides are left out.
    for (size_t i = 0; i < content->slides.size(); ++i)
        appendSlide(page, content->slides[i], int(i) + 1, ko, words);
    page += "</section>\n";
    return page;
}

// The script has two blocks. The first keeps the page's address and the slide in step and does not
// depend on content; the second works on the outline and the notes panel and is added only with
// content. Both add their own handler to onSlide, the address one first.
std::string pageContentScript(const PageContent* content, const PageWords& words)
{
    // An address such as #7 sets target, and seek presses towards it: from slide 3 it sends
    // PageDown four times, 120 ms apart, and looks again 1500 ms after the last. A slide change in
    // between cancels the presses still waiting, and the next seek counts the distance anew. goal
    // keeps the target between 1 and slide.count, so #99 in a show of 12 goes to 12. After 30
    // rounds seek settles for the slide it has reached. follow adds a history entry when the show
    // moves without a target, while arrive only corrects the current one.
    std::string script;
    // With key paging the movie reports its slide and answers the keys the
    // page presses: the page's address follows the show, and an address
    // names the slide to go to. Presses during a transition count too: the
    // page presses as many times as there are slides between, then looks
    // again once the show rests (build steps take presses of their own).
    script +=
        "  if (show.keyPaging) {\n"
        "    const asked = () => { const m = /^#(\\d+)$/.exec(location.hash); return m ? Number(m[1]) : null; };\n"
        "    let target = asked(), lastPress = 0, settle = 0, rounds = 0, moved = false;\n"
        "    const holding = target !== null && target !== 1;\n"
        "    if (holding) {\n"
        "      window.slidoraLoading.hold();\n"
        "      setTimeout(() => window.slidoraLoading.release(), 20000);\n"
        "    }\n"
        "    const goal = () => Math.min(Math.max(target, 1), slide.count);\n"
        "    const follow = () => {\n"
        "      const address = \"#\" + slide.number;\n"
        "      if (location.hash === address) return;\n"
        "      // A page opened without an address keeps it until the show moves.\n"
        "      if (!moved && asked() === null && slide.number === 1) return;\n"
        "      moved = true;\n"
        "      history.pushState(null, \"\", address);\n"
        "    };\n"
        "    const arrive = () => {\n"
        "      target = null;\n"
        "      rounds = 0;\n"
        "      moved = true;\n"
        "      const address = \"#\" + slide.number;\n"
        "      if (location.hash !== address) history.replaceState(null, \"\", address);\n"
        "      window.slidoraLoading.release();\n"
        "    };\n"
        "    const seek = () => {\n"
        "      clearTimeout(settle);\n"
        "      if (target === null || !slide.count) return;\n"
        "      if (slide.number === goal() || ++rounds > 30) return arrive();\n"
        "      // The player takes keys only in a window that has the focus (not in a\n"
        "      // tab opened in the background): the way waits for it.\n"
        "      if (!document.hasFocus()) {\n"
        "        rounds--;\n"
        "        return;\n"
        "      }\n"
        "      // One press a frame of the movie (12 a second): two in one frame count once.\n"
        "      let left = Math.abs(goal() - slide.number);\n"
        "      const key = goal() > slide.number ? \"PageDown\" : \"PageUp\";\n"
        "      const next = () => {\n"
        "        press(key);\n"
        "        lastPress = Date.now();\n"
        "        settle = setTimeout(--left > 0 ? next : seek, left > 0 ? 120 : 1500);\n"
        "      };\n"
        "      next();\n"
        "    };\n"
        "    onSlide.push(() => {\n"
        "      if (target === null) return follow();\n"
        "      clearTimeout(settle);\n"
        "      if (slide.number === goal()) return arrive();\n"
        "      // Presses still on their way end a transition or two later.\n"
        "      settle = setTimeout(seek, Math.max(0, lastPress + 1200 - Date.now()));\n"
        "    });\n"
        "    window.addEventListener(\"focus\", () => setTimeout(seek, 100));\n"
        "    window.addEventListener(\"hashchange\", () => {\n"
        "      // An address that names no slide (another fragment) moves nothing.\n"
        "      const number = location.hash === \"\" ? 1 : asked();\n"
        "      if (number === null || (number === slide.number && target === null)) return;\n"
        "      target = number;\n"
        "      rounds = 0;\n"
        "      seek();\n"
        "    });\n"
        "  }\n";
    // Without content the outline and the notes panel are not in the page and looking them up
    // would give null, so the address block goes out alone. The next block keeps no copy of the
    // deck: slidoraSlideText reads data-text from an article, and fillNotes copies its notes or
    // shows the noNotes line when there are none. updatePresenter does nothing until openPresenter
    // has set presenter, and openPresenter makes the entries of presenterParts before it calls
    // updatePresenter. When a popup is blocked, window.open returns null and openPresenter stops
    // there.
    if (!content)
        return script;
    // The deck's name and the current slide's text name the show's region,
    // and the text is announced as the slide changes; N shows the notes beside or under the
    // show, P opens the presenter's window, which follows the show.
    script +=
        std::string(
            "  if (!show.keyPaging) {\n"
            "    // The movie does not say where it is: a screen reader gets the whole outline.\n"
            "    const outline = document.getElementById(\"slidora-outline\");\n"
            "    outline.style.display = \"block\";\n"
            "    outline.classList.add(\"slidora-unseen\");\n"
            "  }\n"
            "  if (show.keyPaging) {\n"
            "    const slides = [...document.querySelectorAll(\"#slidora-outline > article\")];\n"
            "    window.slidoraSlideText = (number) => slides[number - 1]?.dataset.text ?? \"\";\n"
            "    const spoken = document.getElementById(\"slidora-slide-text\");\n"
            "    spoken.setAttribute(\"aria-live\", \"polite\");\n"
            "    spoken.setAttribute(\"aria-atomic\", \"true\");\n"
            "    const notesOf = (number) => [...(slides[number - 1]?.querySelectorAll(\".slidora-slide-notes p\") ?? [])];\n"
            "    const panel = document.getElementById(\"slidora-notes\");\n"
            "    const panelText = document.getElementById(\"slidora-notes-text\");\n"
            "    const noNotes = (into) => {\n"
            "      const p = into.ownerDocument.createElement(\"p\");\n"
            "      p.className = \"slidora-none\";\n"
            "      p.lang = \"ko\";\n"
            "      p.textContent = ") +
        jsString(words.noNotes) +
        ";\n"
        "      return p;\n"
        "    };\n"
        "    // Copies of the outline's own paragraphs: text, never markup.\n"
        "    const fillNotes = (into, number) => {\n"
        "      const notes = notesOf(number).map((p) => {\n"
        "        const copy = into.ownerDocument.createElement(\"p\");\n"
        "        copy.textContent = p.textContent;\n"
        "        return copy;\n"
        "      });\n"
        "      into.replaceChildren(...(notes.length ? notes : [noNotes(into)]));\n"
        "    };\n"
        "    const fillText = (into, number) => {\n"
        "      into.replaceChildren(...window.slidoraSlideText(number).split(\"\\n\").filter((t) => t).map((t) => {\n"
        "        const p = into.ownerDocument.createElement(\"p\");\n"
        "        p.textContent = t;\n"
        "        return p;\n"
        "      }));\n"
        "    };\n"
        "    let presenter = null;\n"
        "    const presenterParts = {};\n"
        "    const updatePresenter = () => {\n"
        "      if (!presenter || presenter.closed) return;\n"
        "      const next = slide.number < slide.count ? slide.number + 1 : 0;\n"
        "      presenterParts.count.textContent = slide.number + \" / \" + slide.count;\n"
        "      fillText(presenterParts.current, slide.number);\n"
        "      if (next) fillText(presenterParts.next, next);\n"
        "      else presenterParts.next.replaceChildren(presenterParts.end);\n"
        "      fillNotes(presenterParts.notes, slide.number);\n"
        "      // The stage as it is now, once the player has drawn it.\n"
        "      setTimeout(() => {\n"
        "        const stage = player.shadowRoot?.querySelector(\"canvas\");\n"
        "        const picture = presenterParts.picture;\n"
        "        if (!stage || !stage.width || presenter.closed) return;\n"
        "        picture.width = stage.width;\n"
        "        picture.height = stage.height;\n"
        "        try { picture.getContext(\"2d\").drawImage(stage, 0, 0); } catch (e) {}\n"
        "      }, 400);\n"
        "    };\n"
        "    // The player takes keys only while it believes it has the keyboard\n"
        "    // focus, which the show's window has lost to the presenter's (and no page\n"
        "    // may take it back): it is told it has it, then gets the key.\n"
        "    const pressFromPresenter = (key) => {\n"
        "      player.dispatchEvent(new FocusEvent(\"focusin\", {bubbles: true, composed: true}));\n"
        "      press(key);\n"
        "    };\n"
        "    const openPresenter = () => {\n"
        "      if (presenter && !presenter.closed) return presenter.focus();\n"
        "      const opened = window.open(\"\", \"slidora-presenter\", \"popup,width=1000,height=700\");\n"
        "      if (!opened) return;\n"
        "      presenter = opened;\n"
        "      const d = presenter.document;\n"
        "      d.title = document.title + \" - \" + " +
        jsString(words.presenterTitle) +
        ";\n"
        "      d.documentElement.lang = document.documentElement.lang;\n"
        "      const make = (tag, parent, text, className) => {\n"
        "        const e = d.createElement(tag);\n"
        "        if (text !== undefined) e.textContent = text;\n"
        "        if (className) e.className = className;\n"
        "        parent.append(e);\n"
        "        return e;\n"
        "      };\n"
        "      make(\"style\", d.head, \"body { margin: 0; padding: 1em; font-family: sans-serif; background: #202020; \" +\n"
        "        \"color: #F0F0F0; display: grid; grid-template-columns: 3fr 2fr; align-content: start; gap: 1em 2em; } \" +\n"
        "        \"header { grid-column: 1 / 3; display: flex; justify-content: space-between; font-size: 1.6em; } \" +\n"
        "        \"h2 { font-size: 0.9em; font-weight: normal; color: #B0B0B0; margin: 0.8em 0 0.3em 0; } \" +\n"
        "        \"canvas { width: 100%; height: auto; background: #000000; } p { margin: 0 0 0.4em 0; } \" +\n"
        "        \".notes { font-size: 1.3em; line-height: 1.5; } .slidora-none { color: #A0A0A0; } \" +\n"
        "        \"header button { font: inherit; font-size: 0.8em; margin: 0 0.3em; padding: 0.2em 1.2em; color: #F0F0F0; \" +\n"
        "        \"background: #3A3A3A; border: 1px solid #707070; border-radius: 0.3em; cursor: pointer; }\");\n"
        "      const header = make(\"header\", d.body);\n"
        "      presenterParts.count = make(\"span\", header, \"\");\n"
        "      const controls = make(\"div\", header);\n"
        "      for (const [key, word] of [[\"PageUp\", " +
        jsString(words.presenterBack) + "], [\"PageDown\", " + jsString(words.presenterOn) +
        "]]) {\n"
        "        const button = make(\"button\", controls, word);\n"
        "        button.type = \"button\";\n"
        "        button.lang = \"ko\";\n"
        "        // A click leaves the keyboard focus where it was: Space goes on paging.\n"
        "        button.addEventListener(\"mousedown\", (event) => event.preventDefault());\n"
        "        button.addEventListener(\"click\", () => pressFromPresenter(key));\n"
        "      }\n"
        "      const clock = make(\"span\", header, \"\");\n"
        "      clock.setAttribute(\"aria-label\", " +
        jsString(words.presenterElapsed) +
        ");\n"
        "      const left = make(\"main\", d.body), right = make(\"section\", d.body);\n"
        "      make(\"h2\", left, " +
        jsString(words.presenterCurrent) +
        ").lang = \"ko\";\n"
        "      presenterParts.picture = make(\"canvas\", left);\n"
        "      presenterParts.current = make(\"div\", left);\n"
        "      make(\"h2\", right, " +
        jsString(words.notesHeading) +
        ").lang = \"ko\";\n"
        "      presenterParts.notes = make(\"div\", right, undefined, \"notes\");\n"
        "      make(\"h2\", right, " +
        jsString(words.presenterNext) +
        ").lang = \"ko\";\n"
        "      presenterParts.next = make(\"div\", right);\n"
        "      presenterParts.end = d.createElement(\"p\");\n"
        "      presenterParts.end.className = \"slidora-none\";\n"
        "      presenterParts.end.lang = \"ko\";\n"
        "      presenterParts.end.textContent = " +
        jsString(words.presenterEnd) +
        ";\n"
        "      const started = Date.now();\n"
        "      const tick = () => {\n"
        "        const s = Math.floor((Date.now() - started) / 1000);\n"
        "        const two = (n) => String(n).padStart(2, \"0\");\n"
        "        clock.textContent = (s >= 3600 ? Math.floor(s / 3600) + \":\" : \"\") + two(Math.floor(s / 60) % 60) + \":\" + two(s % 60);\n"
        "      };\n"
        "      tick();\n"
        "      presenter.setInterval(tick, 1000);\n"
        "      // The presenter pages from this window too, with the show's own keys.\n"
        "      presenter.addEventListener(\"keydown\", (event) => {\n"
        "        if (event.ctrlKey || event.altKey || event.metaKey) return;\n"
        "        // Space and Enter on a focused button are that button's.\n"
        "        if (event.target.closest?.(\"button\") && (event.key === \" \" || event.key === \"Enter\")) return;\n"
        "        const on = [\"PageDown\", \"ArrowRight\", \"ArrowDown\", \" \", \"Enter\"], back = [\"PageUp\", \"ArrowLeft\", \"ArrowUp\", \"Backspace\"];\n"
        "        const key = on.includes(event.key) ? \"PageDown\" : back.includes(event.key) ? \"PageUp\" :\n"
        "          event.key === \"Home\" || event.key === \"End\" ? event.key : null;\n"
        "        if (!key) return;\n"
        "        event.preventDefault();\n"
        "        pressFromPresenter(key);\n"
        "      });\n"
        "      updatePresenter();\n"
        "    };\n"
        "    const toggleNotes = () => {\n"
        "      panel.hidden = !panel.hidden;\n"
        "      document.documentElement.classList.toggle(\"slidora-notes-open\", !panel.hidden);\n"
        "      if (!panel.hidden) fillNotes(panelText, slide.number);\n"
        "    };\n"
        "    document.getElementById(\"slidora-show\").setAttribute(\"aria-labelledby\", \"slidora-title slidora-slide-text\");\n"
        "    onSlide.push(() => {\n"
        "      if (!panel.hidden) fillNotes(panelText, slide.number);\n"
        "      updatePresenter();\n"
        "    });\n"
        "    window.addEventListener(\"keydown\", (event) => {\n"
        "      if (event.ctrlKey || event.altKey || event.metaKey || event.repeat) return;\n"
        "      if (event.key === \"n\" || event.key === \"N\") toggleNotes();\n"
        "      else if (event.key === \"p\" || event.key === \"P\") openPresenter();\n"
        "    }, true);\n"
        "  }\n";
    // The presenter's clock leaves out the hours until there are some: 65 seconds show as 01:05
    // and 3725 as 1:02:05. On the last slide next is 0, which picks the closing line in place of a
    // next slide's text.
    return script;
}
