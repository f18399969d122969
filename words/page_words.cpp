/*
 * Fills a PageWords with the catalogue's texts for one language, one field at a time. The texts
 * are taken through catalogueText, not sayIn, so a {name} in one of them leaves here unreplaced.
 */
#include "words/page_words.h"

PageWords pageWordsIn(Language l)
{
    PageWords words;
    // Each field is paired with its Word by hand. A field added to PageWords needs its own line
    // here, or it keeps the value it was created with.
    words.loadingText = catalogueText(Word::pageLoadingText, l);
    words.loadingLabel = catalogueText(Word::pageLoadingLabel, l);
    words.noScript = catalogueText(Word::pageNoScript, l);
    words.outlineHeading = catalogueText(Word::pageOutlineHeading, l);
    words.slide = catalogueText(Word::pageSlide, l);
    words.picture = catalogueText(Word::pagePicture, l);
    words.notesHeading = catalogueText(Word::pageNotesHeading, l);
    words.notes = catalogueText(Word::pageNotes, l);
    words.noNotes = catalogueText(Word::pageNoNotes, l);
    words.notesKeys = catalogueText(Word::pageNotesKeys, l);
    words.presenterTitle = catalogueText(Word::pagePresenterTitle, l);
    words.presenterCurrent = catalogueText(Word::pagePresenterCurrent, l);
    words.presenterNext = catalogueText(Word::pagePresenterNext, l);
    words.presenterEnd = catalogueText(Word::pagePresenterEnd, l);
    words.presenterElapsed = catalogueText(Word::pagePresenterElapsed, l);
    words.presenterBack = catalogueText(Word::pagePresenterBack, l);
    words.presenterOn = catalogueText(Word::pagePresenterOn, l);
    return words;
}
