/*
 * Feeds yWriter XML held in strings to importYWriter and checks the documents that come back. The
 * first test flattens a whole project through importRows into rows of title, parent title,
 * position and body, so nesting and order are compared along with the text. The second hands over
 * input that is empty, foreign, malformed or explosive and expects no documents at all, not the
 * part read before the error.
 */
#include "app/import/ywriterimport.h"
#include "importtesting.h"

#include <gtest/gtest.h>

using namespace iw::app::import;
using iw::test::ImportRow;
using iw::test::importRows;

TEST(YWriterImport, ImportsChaptersAndScenes)
{
    // As yWriter 7 writes it: project, scenes, then chapters listing scene ids.
    const QString yw7 = uR"(<?xml version="1.0" encoding="utf-8"?>
<YWRITER7>
  <PROJECT><Ver>7</Ver><Title>The Voyage</Title><Desc>About ships</Desc></PROJECT>
  <LOCATIONS><LOCATION><ID>1</ID><Title>Harbour</Title></LOCATION></LOCATIONS>
  <SCENES>
    <SCENE><ID>1</ID><Title>Departure</Title><Desc>They leave.</Desc>
      <SceneContent><![CDATA[# Ship's log
They sailed at dawn.]]></SceneContent></SCENE>
    <SCENE><ID>2</ID><Title>Old Storm</Title><SceneContent>replaced</SceneContent></SCENE>
    <SCENE><ID>2</ID><Title>Storm</Title><SceneContent>Waves &amp; wind.
The mast cracked.

Silence.</SceneContent></SCENE>
    <SCENE><Title>No id</Title><SceneContent>never imported</SceneContent></SCENE>
    <SCENE><ID>10</ID><Title></Title></SCENE>
    <SCENE><ID>3</ID><Title>Orphan</Title></SCENE>
  </SCENES>
  <CHAPTERS>
    <CHAPTER><ID>1</ID><Title>Setting Out</Title><Scenes><ScID>1</ScID><ScID>99</ScID><ScID>2</ScID></Scenes></CHAPTER>
    <CHAPTER><ID>2</ID><Title>Echo</Title><Scenes><ScID>2</ScID></Scenes></CHAPTER>
    <CHAPTER><ID>3</ID><Scenes></Scenes></CHAPTER>
  </CHAPTERS>
</YWRITER7>)"_qs;
    // Scene 2 is defined twice and the later definition wins; it is also listed by two chapters
    // and so becomes two documents. Scene 99 is listed but not defined and leaves no gap in the
    // positions.
    const ImportedManuscript manuscript = importYWriter(yw7);
    iw::test::expectWellFormed(manuscript);
    // Scenes that no chapter lists come after the three chapters, directly under the project, at
    // positions 3 and 4. Id 10 precedes id 3, so they are not sorted by number.
    const std::vector<ImportRow> expected = {
        { u"The Voyage"_qs, {}, 0, {} },
        { u"Setting Out"_qs, u"The Voyage"_qs, 0, {} },
        // Each line of a scene is a paragraph of its own.
        { u"Departure"_qs, u"Setting Out"_qs, 0, u"\\# Ship's log\n\nThey sailed at dawn."_qs },
        { u"Storm"_qs, u"Setting Out"_qs, 1, u"Waves & wind.\n\nThe mast cracked.\n\nSilence."_qs },
        { u"Echo"_qs, u"The Voyage"_qs, 1, {} },
        { u"Storm"_qs, u"Echo"_qs, 0, u"Waves & wind.\n\nThe mast cracked.\n\nSilence."_qs },
        { u"Chapter 3"_qs, u"The Voyage"_qs, 2, {} },
        { u"Untitled scene"_qs, u"The Voyage"_qs, 3, {} },
        { u"Orphan"_qs, u"The Voyage"_qs, 4, {} },
    };
    EXPECT_EQ(importRows(manuscript), expected);
    // A row has no synopsis, so it is read by place in the list above: 2 is Departure, 3 the first
    // Storm, which has no Desc.
    EXPECT_EQ(manuscript.documents[2]->synopsis(), u"They leave."_qs);
    EXPECT_EQ(manuscript.documents[3]->synopsis(), QString());
}

TEST(YWriterImport, FilesNotReadWholeImportNothing)
{
    QString laughs = u"<?xml version=\"1.0\"?><!DOCTYPE Y [<!ENTITY a \"lol\">"_qs;
    for (int level = 1; level <= 9; ++level) {
        // Entities b to j each hold ten references to the one before, so expanding &j; would yield
        // 10^9 copies of "lol", three billion characters.
        laughs += u"<!ENTITY %1 \"%2\">"_qs.arg(
            QChar(u'a' + level), QString(u"&%1;"_qs.arg(QChar(u'a' + level - 1))).repeated(10));
    }
    laughs += u"]><Y><PROJECT><Title>P</Title></PROJECT><SCENE><ID>1</ID><SceneContent>&j;</SceneContent></SCENE>"
              "<CHAPTER><Title>C</Title><ScID>1</ScID></CHAPTER></Y>"_qs;
    // Cut by 20 characters below, this ends in "D</", inside the second chapter's title and after
    // a complete first chapter.
    const QString whole = u"<Y><PROJECT><Title>P</Title></PROJECT><CHAPTER><Title>C</Title></CHAPTER>"
                          "<CHAPTER><Title>D</Title></CHAPTER></Y>"_qs;
    struct BadCase
    {
        const char *name;
        QString xml;
    };
    const BadCase cases[] = {
        { "empty", {} },
        { "not XML", u"hello world"_qs },
        { "XML of something else", u"<html><body><Title>x</Title></body></html>"_qs },
        { "broken after the first chapter",
            u"<Y><PROJECT><Title>P</Title></PROJECT><CHAPTER><Title>C</Title></CHAPTER><CHAPTER><Title>D</Oops>"_qs },
        { "cut off", whole.left(whole.size() - 20) },
        { "entities that multiply", laughs },
    };
    for (const BadCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(importYWriter(row.xml).documents.empty());
    }
    // A project without chapters or scenes is a project.
    EXPECT_EQ(importRows(importYWriter(u"<Y><PROJECT><Title>Empty</Title></PROJECT></Y>"_qs)),
        (std::vector<ImportRow> { { u"Empty"_qs, {}, 0, {} } }));
}
