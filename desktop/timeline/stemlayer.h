#pragma once

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <functional>
#include <limits>
#include <map>
#include <utility>
#include <vector>

class QPainter;

namespace iw::desktop::timeline {

// The timeline's stems and span bars, thousands of thin translucent shapes
// that cross each other near the axis, composited in the order they are
// added into one image that is then drawn once.
//
// Drawn one by one, every stem blends each of its pixels into the target and
// a fitted view of a large project spends most of its frame there. Here a
// pixel column is cut into runs covered by the same shapes, each run is
// composited once, and the target takes one image draw. The shapes come out
// as QPainter's antialiasing draws them on a raster device at a device pixel
// ratio of 1 (a 1.0 pen on a vertical line covers half of the two pixel
// columns beside it, a quarter at the ends; a bar's rounded corners are
// measured from QPainter itself); colours may differ from drawing each shape
// directly by the rounding of 8-bit blending, a level or two. suits() tells
// whether a painter draws that way; when it does not, draw the shapes
// directly.
//
// Not thread-safe; one layer per view, on the GUI thread.
class StemLayer
{
public:
    // Whether shapes added here come out as the painter would draw them:
    // an antialiasing raster painter at a device pixel ratio of 1, moved by
    // whole pixels at most, drawing source-over at full opacity.
    static bool suits(const QPainter &painter);

    // Starts a run of shapes clipped to the area (painter coordinates);
    // anything added and not flushed before is dropped. With sameAsLast the
    // caller vouches that this run adds the same shapes with the same
    // flushes as the last one: when that run was ended and had the same
    // area, adding costs nothing and each flush draws the image the same
    // flush drew then.
    void begin(const QRect &area, bool sameAsLast = false);
    // Starts a run of shapes clipped to the area, as begin does. The caller
    // vouches that this run adds the shapes of the last run moved dx pixels
    // to the right and flushes once, at its end. When the last run was ended
    // with one flush on the same area, only the columns the move brings in
    // are composited and the rest is taken from the last run's image;
    // otherwise the run is composited afresh. Either way the picture is the
    // one a fresh run gives.
    void beginMoved(const QRect &area, int dx);
    // Ends the run: only an ended run is drawn again.
    void end();
    // Right after begin with sameAsLast, when the last run was ended and
    // flushed once, at its end: draws its image and ends this run, as adding
    // the same shapes and flushing would. Returns false, and does nothing,
    // otherwise.
    bool replay(QPainter &painter);
    // The colour as the shapes take it: premultiplied ARGB.
    static quint32 premultipliedArgb(const QColor &colour);
    // The line QPainter draws for QLine(x, y1, x, y2) with a 1.0 pen of the
    // colour and antialiasing on.
    void addStem(int x, int y1, int y2, const QColor &colour);
    void addStem(int x, int y1, int y2, quint32 premultipliedColour);
    // The rounded rectangle of radius 2 QPainter fills for the rectangle
    // with the colour as brush, no pen and antialiasing on.
    void addBar(const QRect &rect, const QColor &colour);
    void addBar(const QRect &rect, quint32 premultipliedColour);
    // A rounded rectangle of the radius that the caller fills with an opaque
    // colour, antialiased, after this run's last flush. The pixels it covers
    // wholly come out as that colour whatever lies below, so the layer need
    // not composite them: what it leaves there is drawn over. Shapes wholly
    // under covers are dropped, and where a column's shapes change only
    // under a cover they are composited once below it. Added after begin,
    // before the shapes; a run that only draws its last images ignores them.
    void addCover(const QRect &rect, int radius);
    bool isEmpty() const { return m_shapes.empty() && m_spanCount == 0; }
    // Draws the shapes added since begin or the last flush over what the
    // painter has drawn, in the order they were added, then forgets them.
    void flush(QPainter &painter);

private:
    // A run of rows [top, bottom) of one pixel column, one colour already
    // scaled by its coverage (premultiplied ARGB).
    struct Span
    {
        int column = 0;
        int top = 0;
        int bottom = 0;
        quint32 colour = 0;
    };

    // Forgets the spans added since begin or the last flush.
    void dropSpans();
    // Forgets the covers of the last run.
    void dropCovers();
    // Whether every row of [top, bottom) (painter rows) of the column
    // (counted from the area's left) lies under a cover.
    bool coveredWhole(int column, int top, int bottom) const;
    // The first row from `row` on (counted from the area's top) that no
    // cover hides in the column; the area's height when there is none.
    int firstUncovered(int column, int row) const;
    // The rows of equal coverage QPainter gives each column of a bar of
    // that size, column after column; a bar wider than five pixels repeats
    // the middle column.
    struct BarRun
    {
        int top = 0;
        int bottom = 0;
        int coverage = 0;
    };
    struct BarShape
    {
        std::vector<BarRun> runs;
        // The runs of column c are runs[firstRun[c]] up to runs[firstRun[c + 1]].
        std::vector<int> firstRun;
    };
    const BarShape &barShape(int width, int height);

    // What one flush drew: the source rectangle of the image, drawn at.
    struct Chunk
    {
        QImage image;
        QRect source;
        QPoint at;
    };

    // Composites m_columns into m_changes; returns the rectangle they cover,
    // relative to the area.
    QRect composite();
    struct Scratch;
    // Composites the columns (counted from the area's left) into the
    // scratch's changes.
    void compositeColumns(int firstColumn, int lastColumn, Scratch &scratch) const;
    // Writes the composited rows into an image from its first pixel.
    void writeRows(uchar *bits, qsizetype stride, const QRect &used);
    // Fills the chunk's image from the spans composited into m_changes
    // (used: their rectangle, relative to the area); the first chunk of a
    // run is an image of the whole area.
    void fillChunk(Chunk &chunk, const QRect &used, bool first);
    // The same, over the last run's image moved by m_shift.
    void fillMovedChunk(Chunk &chunk, const QRect &used);

    QRect m_area;
    // A span of one column, rows [top, bottom), of the colour but for the
    // rows [bodyTop, bodyBottom), of bodyColour: a stem's ends and body.
    // Without a body, both are bottom.
    struct Placed
    {
        int top = 0;
        int bottom = 0;
        quint32 colour = 0;
        int bodyTop = 0;
        int bodyBottom = 0;
        quint32 bodyColour = 0;
    };
    // The spans added since begin or the last flush, per column of the
    // area, and their extent (columns counted from the area's left).
    std::vector<std::vector<Placed>> m_columns;
    std::size_t m_spanCount = 0;
    int m_minColumn = 0;
    int m_maxColumn = -1;
    int m_minTop = 0;
    int m_maxBottom = 0;
    bool m_added = false;
    bool m_replaying = false;
    // In a moved run: whether columns the last run composited are copied,
    // and by how many pixels they move.
    bool m_moving = false;
    int m_shift = 0;
    bool m_complete = false;
    std::vector<Chunk> m_chunks;
    std::size_t m_chunkCount = 0;
    std::size_t m_chunk = 0;
    // The pixels under covers, one bit per row of the area, column after
    // column, m_coverWords words each; m_coverColumns columns from the left
    // may hold bits.
    std::vector<quint64> m_cover;
    int m_coverWords = 0;
    int m_coverColumns = 0;
    bool m_covered = false;
    std::map<std::pair<int, int>, BarShape> m_barShapes;
    // Scratch of flush, kept to spare allocations from one frame to the next.
    std::vector<int> m_order;
    // Where a column's colour changes: column (from the left of the used
    // rectangle), first row and the new colour.
    std::vector<Span> m_changes;
    // What compositing a range of columns works in: one for this thread,
    // one for the pool thread that may share the work, each on cache lines
    // of its own so that the threads do not slow each other down.
    struct alignas(64) Scratch
    {
        // The rows where a column's spans start or end, and per such row the
        // first of its cuts, linked through cutNext.
        std::vector<quint64> rowBits;
        std::vector<int> rowHead;
        std::vector<int> cutNext;
        std::vector<quint64> activeBits;
        // Unpacked, as the blending works on them.
        std::vector<quint64> prefix;
        // Each place's colour as it stands at the row being read, unpacked,
        // with what it leaves of what lies below.
        struct Colour
        {
            quint64 unpacked = 0;
            quint32 remaining = 0;
        };
        std::vector<Colour> colours;
        std::vector<Span> changes;
        // The colour of the bar being made, scaled by each of its runs.
        std::vector<quint32> barColours;
    };
    // A stem or bar as added, in the order of painting; its spans are made
    // at the flush, column by column. A stem has no bar shape; it lies on
    // the columns left and right (x - 1 and x), rows [top, bottom).
    struct Shape
    {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
        quint32 colour = 0;
        const BarShape *bar = nullptr;
    };
    std::vector<Shape> m_shapes;
    // Where the spans made for some columns lie (columns counted from the
    // area's left).
    struct Extent
    {
        std::size_t spans = 0;
        int minColumn = std::numeric_limits<int>::max();
        int maxColumn = std::numeric_limits<int>::min();
        int minTop = std::numeric_limits<int>::max();
        int maxBottom = std::numeric_limits<int>::min();
    };
    // Makes the spans of the shapes added since begin or the last flush in
    // the columns (counted from the area's left), in the order of painting.
    void expand(int firstColumn, int lastColumn, Scratch &scratch, Extent &extent);
    // A span of a column (painter coordinates) with the colour already
    // scaled by its coverage.
    void addScaledSpan(int column, int top, int bottom, quint32 scaled, Extent &extent);
    // The same with the rows [bodyTop, bodyBottom) of another colour.
    void addStemSpan(int column, int top, int bottom, quint32 scaled, int bodyTop, int bodyBottom, quint32 bodyScaled,
        Extent &extent);
    // Makes the spans of every shape added, on two threads when there are
    // many, and forgets the shapes.
    void makeSpans();
    // Starts the work on a thread of Qt's global pool, when the pool has
    // more than one thread and one is free; false, and nothing started,
    // otherwise.
    static bool startBeside(std::function<void()> work);
    // Below this many shapes a second thread costs more than it saves.
    static constexpr std::size_t kShapesWorthAThread = 4000;
    Scratch m_scratch[2];
    // Below this many spans a second thread costs more than it saves.
    static constexpr std::size_t kSpansWorthAThread = 20000;
    std::vector<int> m_rowStart;
    std::vector<quint32> m_row;
};

} // namespace iw::desktop::timeline
