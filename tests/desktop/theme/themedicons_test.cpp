/*
 * Checks that themed icons take their colours from the application palette when a pixmap is asked
 * for, and that a repeated request returns a kept pixmap equal to a direct drawing. Palettes built
 * by one helper are installed for the length of a block, and rendered images are reduced to an ink
 * count or a single colour for comparison. The last two tests cover the dialog layout helpers and
 * a tool bar's extension button under the program style. Palette, font and style belong to the
 * application, so palette and font changes are put back, while the program style stays once set.
 */
#include "desktop/theme/dialoglayout.h"
#include "desktop/theme/programstyle.h"
#include "desktop/theme/themedicons.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace iw::desktop::theme;

// Sets the application palette for one test and puts the old one back.
class PaletteScope
{
public:
    // The old palette is copied in the initialiser list, before the body replaces it.
    explicit PaletteScope(const QPalette &palette) : m_saved(QGuiApplication::palette())
    {
        QGuiApplication::setPalette(palette);
    }
    // Runs on an early return from a failed ASSERT as well, so the next test starts with the old
    // palette.
    ~PaletteScope() { QGuiApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

// The highlighted text and disabled text colours are fixed and unlike the other roles, so a test
// can tell from a pixel's colour which role was used.
QPalette paletteOf(const QColor &window, const QColor &buttonText, const QColor &highlight)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, buttonText);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, QColor(QStringLiteral("#00ff00")));
    // Has to follow the ButtonText call above: setColor without a group writes to all groups and
    // would overwrite the disabled grey.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(QStringLiteral("#808080")));
    return palette;
}

// Counts each pixel that is not fully transparent, faint edge pixels included. An empty image
// gives 0.
int inkedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

// The colour of the most opaque pixel, where the drawing is solid.
QColor solidColour(const QImage &image)
{
    // Starts from full transparency, so a blank image comes out as black. The strict comparison
    // keeps the first pixel, row by row, among those of equal alpha.
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > qAlpha(best))
                best = image.pixel(x, y);
        }
    }
    return QColor::fromRgb(qRed(best), qGreen(best), qBlue(best));
}

// Ids run from 0 without gaps, so raising themedIconCount brings a new icon under these checks by
// itself.
TEST(ThemedIcons, EveryIconDrawsItsOwnPictureInLightAndDarkPalettes)
{
    struct Case
    {
        const char *name;
        QColor window;
        QColor ink;
    };
    const Case cases[] = {
        { "light", QColor(QStringLiteral("#f5f5f5")), QColor(QStringLiteral("#202020")) },
        { "dark", QColor(QStringLiteral("#2b2b2b")), QColor(QStringLiteral("#e8e8e8")) },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Lives inside the loop, so each case's palette is undone before the next one is set.
        const PaletteScope scope(paletteOf(row.window, row.ink, QColor(QStringLiteral("#3366cc"))));
        QSet<QByteArray> pictures;
        for (std::uint32_t id = 0; id < themedIconCount; ++id) {
            SCOPED_TRACE(id);
            // A fixed format without premultiplied alpha keeps the colour values readable and the
            // raw bytes comparable between icons.
            const QImage image = themedIcon(id).pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_GT(inkedPixels(image), 20);
            // The corners stay clear of the drawing's margin.
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
            // At a device pixel ratio of 1 the image is 32 x 32, which makes 31, 31 its last
            // pixel.
            EXPECT_EQ(qAlpha(image.pixel(31, 31)), 0);
            const QColor solid = solidColour(image);
            // The margin allows for antialiasing. Ink #202020 has lightness 32, so 9 to 55 passes;
            // ink #e8e8e8 has 232, so 209 to 255 does.
            EXPECT_LT(std::abs(solid.lightness() - row.ink.lightness()), 24);
            // The byte array copies the pixels, so it outlives the image. The set drops equal
            // entries, and two icons with the same drawing would leave it smaller than the icon
            // count.
            pictures.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
        }
        // No two icons share a drawing.
        EXPECT_EQ(pictures.size(), static_cast<qsizetype>(themedIconCount));
    }
}

TEST(ThemedIcons, ModeAndStatePickThePaletteColourAtEachPaint)
{
    struct Case
    {
        const char *name;
        QIcon::Mode mode;
        QIcon::State state;
        QColor expected;
    };
    const QColor ink(QStringLiteral("#102030"));
    const QColor highlight(QStringLiteral("#cc3300"));
    // On wins over Disabled: a toggled icon keeps the highlight colour even when disabled, and the
    // grey shows only when it is off.
    const Case cases[] = {
        { "normal", QIcon::Normal, QIcon::Off, ink },
        { "active", QIcon::Active, QIcon::Off, ink },
        { "toggled on", QIcon::Normal, QIcon::On, highlight },
        { "disabled but on", QIcon::Disabled, QIcon::On, highlight },
        { "disabled", QIcon::Disabled, QIcon::Off, QColor(QStringLiteral("#808080")) },
        { "selected", QIcon::Selected, QIcon::Off, QColor(QStringLiteral("#00ff00")) },
    };
    // Built once, before any palette below is set, so the expected colours can only come from
    // reading the palette at each request.
    const QIcon icon = themedIcon(HorizontalRule);
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const PaletteScope scope(paletteOf(Qt::white, ink, highlight));
        const QImage image = icon.pixmap(QSize(40, 40), row.mode, row.state).toImage();
        // The rule's stroke crosses the centre of the 40 x 40 image, so one pixel is enough. Alpha
        // is left out by rgb(), but an undrawn pixel would read as black, which no row expects.
        EXPECT_EQ(image.pixelColor(20, 20).rgb(), row.expected.rgb());
    }
    // The same icon follows a later palette change without being rebuilt.
    const PaletteScope scope(paletteOf(Qt::black, QColor(QStringLiteral("#abcdef")), highlight));
    EXPECT_EQ(icon.pixmap(QSize(40, 40)).toImage().pixelColor(20, 20).rgb(), QColor(QStringLiteral("#abcdef")).rgb());
}

// The drawing the engine makes without its cache: the vectors painted into
// a fresh pixmap of the device size.
QImage uncachedDrawing(std::uint32_t id, QSize deviceSize, const QColor &colour)
{
    QPixmap pixmap(deviceSize);
    // A new pixmap's contents are undefined, so it is cleared before the antialiased strokes are
    // blended in.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintThemedIcon(painter, QRectF(QPointF(0, 0), QSizeF(deviceSize)), colour, id);
    // The painter has to let go of the pixmap before its contents are read.
    painter.end();
    return pixmap.toImage();
}

// Goes through 5 icons, 3 sizes, 4 modes, 2 states and 2 scales, which is 240 combinations for
// each of the 3 themes. Each is requested twice: the first pixmap must equal a fresh drawing, and
// the second must carry the same cache key.
TEST(ThemedIcons, KeptPixmapsMatchAFreshDrawingAndFollowTheThemeAndFont)
{
    struct Theme
    {
        const char *name;
        QPalette palette;
    };
    const Theme themes[] = {
        { "light",
            paletteOf(QColor(QStringLiteral("#f5f5f5")), QColor(QStringLiteral("#202020")),
                QColor(QStringLiteral("#3366cc"))) },
        { "dark",
            paletteOf(QColor(QStringLiteral("#2b2b2b")), QColor(QStringLiteral("#e8e8e8")),
                QColor(QStringLiteral("#cc8833"))) },
        // Back to light: drawings of the dark theme must not come back.
        { "light again",
            paletteOf(QColor(QStringLiteral("#f5f5f5")), QColor(QStringLiteral("#202020")),
                QColor(QStringLiteral("#3366cc"))) },
    };
    // A letter, the undo and redo turns, a filled and a stroked drawing.
    const std::uint32_t ids[] = { Bold, Undo, Redo, Roll, HorizontalRule };
    // Combined with the scales, 16 at 2.0 and 32 at 1.0 both give 32 device pixels, yet their
    // pixmaps must report different pixel ratios.
    const int sizes[] = { 16, 22, 32 };
    const QIcon::Mode modes[] = { QIcon::Normal, QIcon::Active, QIcon::Disabled, QIcon::Selected };
    const QIcon::State states[] = { QIcon::Off, QIcon::On };
    const qreal scales[] = { 1.0, 2.0 };
    // The same icons across the themes, the way a tool bar keeps them.
    std::vector<QIcon> icons;
    // Keeps icons[i] in step with ids[i]; the font check at the end relies on icons[0] being Bold.
    for (const std::uint32_t id : ids)
        icons.push_back(themedIcon(id));
    // Maps a combination to the cache key seen under the theme before. On the first theme there is
    // no entry, and the lookup falls back to -1.
    QHash<QString, qint64> earlierKeys;
    for (const Theme &theme : themes) {
        SCOPED_TRACE(theme.name);
        const PaletteScope scope(theme.palette);
        for (std::size_t i = 0; i < std::size(ids); ++i) {
            for (const int side : sizes) {
                for (const QIcon::Mode mode : modes) {
                    for (const QIcon::State state : states) {
                        for (const qreal scale : scales) {
                            // Serves as failure text and as hash key, so it must name every loop
                            // variable; leaving one out would make different combinations share an
                            // entry.
                            const QString row = QStringLiteral("icon %1, %2 px, mode %3, state %4, scale %5")
                                                    .arg(ids[i])
                                                    .arg(side)
                                                    .arg(int(mode))
                                                    .arg(int(state))
                                                    .arg(scale);
                            SCOPED_TRACE(row.toStdString());
                            const QPixmap first = icons[i].pixmap(QSize(side, side), scale, mode, state);
                            const QPixmap again = icons[i].pixmap(QSize(side, side), scale, mode, state);
                            // A pixmap's size() counts device pixels: 22 at scale 2.0 gives 44 x
                            // 44.
                            const QSize device(qRound(side * scale), qRound(side * scale));
                            ASSERT_EQ(first.size(), device);
                            EXPECT_EQ(first.devicePixelRatio(), scale);
                            EXPECT_EQ(first.toImage(), uncachedDrawing(ids[i], device, themedIconColour(mode, state)));
                            // The second request is served from the kept drawing.
                            EXPECT_EQ(again.cacheKey(), first.cacheKey());
                            // A theme change drew it anew.
                            EXPECT_NE(earlierKeys.value(row, -1), first.cacheKey());
                            // Replaces the earlier theme's key, so the second light theme is
                            // compared with the dark one and not with the first light one.
                            earlierKeys.insert(row, first.cacheKey());
                        }
                    }
                }
            }
        }
    }

    // The letter icons follow the application font.
    const QFont savedFont = QApplication::font();
    QFont serif(QStringLiteral("Serif"));
    // pixelSize() is -1 for a font set in points, and then 17 is used; a 13 pixel font becomes 16.
    // With the italic flipped too, the letter should change even if the Serif family resolves to
    // the saved one.
    serif.setPixelSize(savedFont.pixelSize() > 0 ? savedFont.pixelSize() + 3 : 17);
    serif.setItalic(!savedFont.italic());
    // The theme scopes have ended by now, so both pixmaps are drawn with the restored palette and
    // differ by font alone.
    const QPixmap before = icons[0].pixmap(QSize(32, 32));
    QApplication::setFont(serif);
    const QPixmap after = icons[0].pixmap(QSize(32, 32));
    // Must be drawn while the serif font is still set, since the letter is painted with the
    // application font.
    const QImage expected = uncachedDrawing(Bold, QSize(32, 32), themedIconColour(QIcon::Normal, QIcon::Off));
    // Put back before the checks, which need only the drawings already made.
    QApplication::setFont(savedFont);
    EXPECT_NE(after.cacheKey(), before.cacheKey());
    EXPECT_EQ(after.toImage(), expected);
    EXPECT_NE(after.toImage(), before.toImage());
}

TEST(ThemedIcons, UnknownIdsAreBlankAndTinySizesStillDraw)
{
    // Covers the first id past the end, one far beyond it and the largest 32-bit value,
    // 4294967295. The braced list needs one common type, hence the suffix and the cast.
    for (const std::uint32_t id : { themedIconCount, 1000u, static_cast<std::uint32_t>(-1) }) {
        SCOPED_TRACE(id);
        EXPECT_EQ(inkedPixels(themedIcon(id).pixmap(QSize(24, 24)).toImage()), 0);
    }
    // Strokes are never thinner than a pixel, so even 1 x 1 shows ink.
    EXPECT_GT(inkedPixels(themedIcon(HorizontalRule).pixmap(QSize(1, 1)).toImage()), 0);
    // The width is the side times the share, but at least 1: 1.0 x 0.1 is raised to 1.0, while
    // 100.0 x 0.1 stays 10.0.
    EXPECT_EQ(iconPen(Qt::black, 1.0, 0.1).widthF(), 1.0);
    EXPECT_EQ(iconPen(Qt::black, 100.0, 0.1).widthF(), 10.0);
    EXPECT_EQ(iconPen(Qt::black, 100.0, 0.1).capStyle(), Qt::RoundCap);

    // A wide rectangle keeps the die square: the inset uses the shorter side.
    QImage wide(80, 20, QImage::Format_ARGB32);
    // A QImage made from a size has undefined pixels, and the alpha checks below need a clear
    // start.
    wide.fill(Qt::transparent);
    QPainter painter(&wide);
    paintThemedIcon(painter, QRectF(0, 0, 80, 20), Qt::black, Roll);
    painter.end();
    // A 20 pixel square centred in the 80 pixel width spans x 30 to 50, so x 5 stays clear and x
    // 40 meets the die. A drawing stretched to the full width could reach x 5.
    EXPECT_EQ(qAlpha(wide.pixel(5, 10)), 0);
    EXPECT_GT(qAlpha(wide.pixel(40, 10)), 0);
}

// The icon sheet for looking at: both palettes, every icon at 32 px, written
// only when IW_ICON_SHEET names a file.
TEST(ThemedIcons, SheetForLookingAt)
{
    const QString path = qEnvironmentVariable("IW_ICON_SHEET");
    if (path.isEmpty())
        GTEST_SKIP() << "set IW_ICON_SHEET to write the sheet";
    const int cell = 40;
    // 23 columns and two rows per palette make room for 46 icons in each band. With more, the
    // light band would run into the dark one and the dark band off the sheet.
    QImage sheet(cell * 23, cell * 4, QImage::Format_ARGB32);
    const QColor grounds[] = { QColor(QStringLiteral("#f5f5f5")), QColor(QStringLiteral("#2b2b2b")) };
    const QColor inks[] = { QColor(QStringLiteral("#202020")), QColor(QStringLiteral("#e8e8e8")) };
    QPainter painter(&sheet);
    for (int band = 0; band < 2; ++band) {
        // The two fills together cover the whole sheet, whose pixels are undefined until then.
        painter.fillRect(0, band * 2 * cell, sheet.width(), 2 * cell, grounds[band]);
        const PaletteScope scope(paletteOf(grounds[band], inks[band], QColor(QStringLiteral("#3366cc"))));
        for (std::uint32_t id = 0; id < themedIconCount; ++id) {
            // The 4 centres a 32 pixel icon in its 40 pixel cell. Id 25 in the dark band lands at
            // x 2 * 40 + 4 = 84 and y (2 + 1) * 40 + 4 = 124.
            const int x = static_cast<int>(id % 23) * cell + 4;
            const int y = (band * 2 + static_cast<int>(id / 23)) * cell + 4;
            painter.drawPixmap(x, y, themedIcon(id).pixmap(QSize(32, 32)));
        }
    }
    painter.end();
    ASSERT_TRUE(sheet.save(path));
}

TEST(DialogLayout, MarginsSpacingAndFormPoliciesAndNullLayoutsAreIgnored)
{
    QVBoxLayout box;
    applyDialogMargins(&box);
    EXPECT_EQ(box.contentsMargins(), QMargins(16, 16, 16, 16));
    EXPECT_EQ(box.spacing(), 12);
    QFormLayout form;
    applyFormLayoutStyle(&form);
    EXPECT_EQ(form.rowWrapPolicy(), QFormLayout::WrapLongRows);
    EXPECT_EQ(form.fieldGrowthPolicy(), QFormLayout::ExpandingFieldsGrow);
    EXPECT_EQ(form.horizontalSpacing(), 8);
    EXPECT_EQ(form.verticalSpacing(), 12);
    // There is nothing to compare for null; the two calls pass by returning.
    applyDialogMargins(nullptr);
    applyFormLayoutStyle(nullptr);
}

} // namespace

namespace {

// A tool bar too narrow for its entries hides them behind its extension
// button; the button has to stand out on every theme or the entries are lost.
TEST(ProgramStyle, AToolBarsButtonForHiddenEntriesIsDrawnInTheThemesInk)
{
    // The application takes ownership of the new style and keeps it after this test. The check
    // avoids installing a second one when it is already in use.
    if (!isProgramStyle(QApplication::style()))
        QApplication::setStyle(createProgramStyle());
    ASSERT_TRUE(isProgramStyle(QApplication::style()));
    struct Case
    {
        const char *name;
        Qt::Orientation orientation;
        QColor window;
        QColor ink;
    };
    const Case cases[] = {
        { "across, light", Qt::Horizontal, QColor(QStringLiteral("#f5f5f5")), QColor(QStringLiteral("#202020")) },
        { "across, dark", Qt::Horizontal, QColor(QStringLiteral("#2b2b2b")), QColor(QStringLiteral("#e8e8e8")) },
        { "down, dark", Qt::Vertical, QColor(QStringLiteral("#2b2b2b")), QColor(QStringLiteral("#e8e8e8")) },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const PaletteScope scope(paletteOf(row.window, row.ink, QColor(QStringLiteral("#3366cc"))));
        // Declared after the palette scope, so the bar is destroyed before the old palette
        // returns.
        QToolBar bar;
        bar.setOrientation(row.orientation);
        for (int i = 0; i < 12; ++i)
            bar.addAction(QStringLiteral("Entry %1").arg(i));
        // Only the length along the bar is short: 90 pixels cannot hold twelve text entries, which
        // forces the extension button to appear.
        bar.resize(row.orientation == Qt::Horizontal ? QSize(90, 32) : QSize(32, 90));
        bar.show();
        // Lets the pending show and layout events run, since the bar decides during layout which
        // entries to hide.
        QApplication::processEvents();
        // The object name Qt itself gives a tool bar's extension button.
        auto *more = bar.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        ASSERT_NE(more, nullptr);
        EXPECT_TRUE(more->isVisible());
        const QImage image = more->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_GT(inkedPixels(image), 10);
        EXPECT_LT(std::abs(solidColour(image).lightness() - row.ink.lightness()), 24);
    }
}

} // namespace
