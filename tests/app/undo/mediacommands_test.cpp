/*
 * Runs the commands that edit a media object's caption, annotations and crop through one table. A
 * row pairs a function that builds the command on the given object with the undo text expected and
 * a check of the changed object. The shared runner takes the rows, a maker of the starting object
 * and the function that turns an object into the bytes compared.
 */
#include "core/media/media.h"
#include "core/media/mediacommands.h"
#include "core/media/mediafixture.h"
#include "support/commandtable.h"
#include "undo/objectbytes.h"

#include <gtest/gtest.h>

using namespace iw::core;
using iw::test::mediaNote;
using media::Media;
using media::MediaCrop;

TEST(MediaCommands, UndoAndRedoExactly)
{
    // The counts rest on the two annotations of the starting object: removing index 0 leaves one,
    // while 2 and -1 lie outside the valid 0 and 1 and leave both. Those two refusing rows set
    // both closing flags.
    const std::vector<iw::test::CommandRow<Media>> rows = {
        { "caption",
            [](Media *m) { return std::make_unique<media::SetMediaCaptionCommand>(m, QStringLiteral("Quay")); },
            u"Edit caption", [](const Media &m) { EXPECT_EQ(m.caption(), u"Quay"); } },
        { "add annotation",
            [](Media *m) { return std::make_unique<media::AddMediaAnnotationCommand>(m, mediaNote(u"gull")); },
            u"Add annotation", [](const Media &m) { EXPECT_EQ(m.annotations().back().text, u"gull"); } },
        { "remove first annotation",
            [](Media *m) { return std::make_unique<media::RemoveMediaAnnotationCommand>(m, 0); }, u"Remove annotation",
            [](const Media &m) { EXPECT_EQ(m.annotations().size(), 1u); } },
        { "remove one past the end",
            [](Media *m) { return std::make_unique<media::RemoveMediaAnnotationCommand>(m, 2); }, u"Remove annotation",
            [](const Media &m) { EXPECT_EQ(m.annotations().size(), 2u); }, true, true },
        { "remove a negative index",
            [](Media *m) { return std::make_unique<media::RemoveMediaAnnotationCommand>(m, -1); }, u"Remove annotation",
            [](const Media &m) { EXPECT_EQ(m.annotations().size(), 2u); }, true, true },
        { "remove the crop", [](Media *m) { return std::make_unique<media::SetMediaCropCommand>(m, std::nullopt); },
            u"Crop image", [](const Media &m) { EXPECT_FALSE(m.crop().has_value()); } },
        { "change the crop",
            [](Media *m) {
                return std::make_unique<media::SetMediaCropCommand>(m, MediaCrop { 0, 0, 10, 10 });
            },
            u"Crop image",
            [](const Media &m) {
                // The extra parentheses keep the commas inside the braces from splitting the
                // macro's arguments. An empty crop compares unequal to a value, so this also fails
                // if none was set.
                EXPECT_EQ(m.crop(), (MediaCrop { 0, 0, 10, 10 }));
            } },
    };
    iw::test::runCommandTable(rows, iw::test::richMedia, iw::test::objectFileBytes);
}
