// drawart: draws every picture of Tarvelox with QPainter and writes them.
//
//   drawart <picturesDir> [<iconsDir>]      write all pictures (and desktop icons)
//   drawart --check <picturesDir> <previewDir>
//                                            load the .ico files back with Qt's
//                                            reader, verify them, write previews
//
// Everything is drawn from vector paths in this file; the letters of the logo
// and the banknote are a small stroke font defined below. No fonts, no files
// are read.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

using DrawFn = std::function<void(QPainter &)>;

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------- helpers

QImage paintImage(int w, int h, double scale, bool onBlack, const DrawFn &fn)
{
    // fn draws in w by h units whatever the scale, because the painter carries the factor. The
    // same code therefore gives a 130 by 130 picture at scale 1 and a 260 by 260 one with real
    // extra detail at scale 2.
    QImage img(qRound(w * scale), qRound(h * scale), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so the fill is needed in both cases. Black gives a
    // picture without see-through parts, transparent leaves the space around an icon empty.
    img.fill(onBlack ? QColor(Qt::black) : QColor(Qt::transparent));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    fn(p);
    // Painting ends here, so no painter is still active on the image when it is returned.
    p.end();
    return img;
}

QPainterPath ellipsePath(double cx, double cy, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

// The first point starts the path and the others add lines to it. A closed path gets a proper join
// at its first point; strokes such as the tick or a belt of highlights pass false to stay open.
QPainterPath polyPath(std::initializer_list<QPointF> pts, bool closed = true)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &pt : pts) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    if (closed)
        path.closeSubpath();
    return path;
}

// Goes once round the centre through twice as many vertices as the star has points, taking the
// outer and the inner radius in turn. With five points the step is 36 degrees: vertex 0 lies at
// -90 degrees, which is straight up because y grows downwards, vertex 1 at -54 on the inner
// radius, vertex 2 at -18 on the outer one. Both radii are in drawing units, so a caller that
// resizes a star must scale both.
QPainterPath starPath(double cx, double cy, double rOut, double rIn, int points = 5, double rotDeg = -90)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? rOut : rIn;
        const double a = (rotDeg + i * 180.0 / points) * kPi / 180.0;
        const QPointF pt(cx + r * std::cos(a), cy + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Width 0 has to mean no pen at all: Qt draws a pen of width 0 as a line one pixel wide at any
// scale, which would put an edge round parts that should have none. Half of a wider outline lies
// outside the path. Pen and brush stay set on the painter afterwards.
void fillOutlined(QPainter &p, const QPainterPath &path, const QBrush &brush, const QColor &outline, double width)
{
    p.setBrush(brush);
    if (width > 0)
        p.setPen(QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else
        p.setPen(Qt::NoPen);
    p.drawPath(path);
}

void strokeLine(QPainter &p, const QPainterPath &path, const QColor &c, double width,
                Qt::PenCapStyle cap = Qt::RoundCap)
{
    // drawPath() fills open paths too, and the brush of an earlier fillOutlined() call may still
    // be set, so it is removed before the line is drawn.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, width, Qt::SolidLine, cap, Qt::RoundJoin));
    p.drawPath(path);
}

// y0 and y1 are positions in the painter's units and not shares of the shape, so they must be
// changed together with the shape they colour. Above y0 and below y1 the end colours simply
// continue.
QLinearGradient vGrad(double y0, double y1, const QColor &a, const QColor &b)
{
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// The middle colour sits at 45 percent, slightly left of centre. For a coin of radius 46 round x =
// 74 the gradient runs from 28 to 120 and reaches mid at 69.4.
QLinearGradient hGrad3(double x0, double x1, const QColor &edge, const QColor &mid)
{
    QLinearGradient g(x0, 0, x1, 0);
    g.setColorAt(0, edge);
    g.setColorAt(0.45, mid);
    g.setColorAt(1, edge);
    return g;
}

// ---------------------------------------------------------------- stroke font
// Centre lines of letters, cap height 10 units, x-height from y = 3.

struct Glyph
{
    QPainterPath path;
    // Width of the centre lines alone; textOutline() adds the stroke and the gap when it moves to
    // the next letter.
    double width;
};

// Returns lines without thickness, with y running down from 0 at the top of a capital to 10 at the
// baseline. A character that has no case below yields an empty path of width 5, so it shows as a
// blank and raises no error: a new text may need its letters added here first.
Glyph glyph(char ch)
{
    QPainterPath p;
    double w = 5;
    switch (ch) {
    case 'T':
        p.moveTo(0, 0.3);
        p.lineTo(6.4, 0.3);
        p.moveTo(3.2, 0.3);
        p.lineTo(3.2, 10);
        w = 6.4;
        break;
    case 'a':
        p.addEllipse(QRectF(0, 3, 4.7, 7));
        p.moveTo(4.7, 3.6);
        p.lineTo(4.7, 10);
        w = 4.7;
        break;
    case 'r':
        p.moveTo(0, 3);
        p.lineTo(0, 10);
        p.moveTo(0, 6.6);
        p.cubicTo(0, 4.0, 1.8, 3.0, 3.9, 3.3);
        w = 3.9;
        break;
    case 'v':
        p.moveTo(0, 3);
        p.lineTo(2.5, 10);
        p.lineTo(5, 3);
        w = 5;
        break;
    case 'e':
        p.moveTo(0.1, 6.5);
        p.lineTo(5, 6.5);
        // The arc starts at the right end of the crossbar, (5, 6.5), so bar and bowl join. It runs
        // anticlockwise through 305 degrees, over the top and round the left, and leaves 55
        // degrees open at the lower right.
        p.arcTo(QRectF(0, 3, 5, 7), 0, 305);
        w = 5;
        break;
    case 'l':
        p.moveTo(0, 0);
        p.lineTo(0, 8.6);
        p.quadTo(0, 10, 1.4, 10);
        w = 1.4;
        break;
    case 'o':
        p.addEllipse(QRectF(0, 3, 5, 7));
        w = 5;
        break;
    case 'x':
        p.moveTo(0, 3);
        p.lineTo(5, 10);
        p.moveTo(5, 3);
        p.lineTo(0, 10);
        w = 5;
        break;
    case '1':
        p.moveTo(0.2, 2.4);
        p.lineTo(2.4, 0);
        p.lineTo(2.4, 10);
        p.moveTo(0.4, 10);
        p.lineTo(4.4, 10);
        w = 4.4;
        break;
    case 'O':
        p.addEllipse(QRectF(0, 0, 6, 10));
        w = 6;
        break;
    case 'N':
        p.moveTo(0, 10);
        p.lineTo(0, 0);
        p.lineTo(5.5, 10);
        p.lineTo(5.5, 0);
        w = 5.5;
        break;
    case 'E':
        p.moveTo(4.5, 0);
        p.lineTo(0, 0);
        p.lineTo(0, 10);
        p.lineTo(4.5, 10);
        p.moveTo(0, 5);
        p.lineTo(3.8, 5);
        w = 4.5;
        break;
    case 'D':
        p.moveTo(0, 0);
        p.lineTo(0, 10);
        p.lineTo(2, 10);
        // The control points at x = 6.4 pull the bow out to (2 + 3 * 6.4 + 3 * 6.4 + 2) / 8 = 5.3
        // at its middle, which is the width set below.
        p.cubicTo(6.4, 10, 6.4, 0, 2, 0);
        p.closeSubpath();
        w = 5.3;
        break;
    case 'L':
        p.moveTo(0, 0);
        p.lineTo(0, 10);
        p.lineTo(4.4, 10);
        w = 4.4;
        break;
    case 'A':
        p.moveTo(0, 10);
        p.lineTo(2.8, 0);
        p.lineTo(5.6, 10);
        p.moveTo(1.0, 6.6);
        p.lineTo(4.6, 6.6);
        w = 5.6;
        break;
    case 'R':
        p.moveTo(0, 10);
        p.lineTo(0, 0);
        p.lineTo(2.6, 0);
        p.cubicTo(5.6, 0, 5.6, 5.4, 2.6, 5.4);
        p.lineTo(0, 5.4);
        p.moveTo(2.4, 5.4);
        p.lineTo(5, 10);
        w = 5;
        break;
    case '$':
        p.moveTo(4.3, 2.0);
        p.cubicTo(3.4, 0.4, 0.2, 0.5, 0.3, 2.8);
        p.cubicTo(0.4, 5.0, 4.5, 4.8, 4.6, 7.3);
        p.cubicTo(4.7, 9.8, 1.0, 9.9, 0.2, 8.1);
        // The upright bar runs from -1 to 11, one unit past the letters at both ends, so the
        // bounding box of this sign is taller than that of a capital.
        p.moveTo(2.4, -1.0);
        p.lineTo(2.4, 11.0);
        w = 4.6;
        break;
    case ' ':
        w = 2.5;
        break;
    default:
        break;
    }
    return {p, w};
}

// Outline of a text in the stroke font: origin at the top-left of the first letter.
QPainterPath textOutline(const char *text, double strokeWidth, double gap)
{
    QPainterPath all;
    double x = 0;
    // The stroker turns each centre line into the outline of a thick line. The result is a shape
    // that can be filled, shifted or subtracted like any other, which logo() relies on.
    QPainterPathStroker stroker;
    stroker.setWidth(strokeWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    for (const char *c = text; *c; ++c) {
        const Glyph g = glyph(*c);
        // A space has nothing to stroke and only moves x on.
        if (!g.path.isEmpty())
            all.addPath(stroker.createStroke(g.path.translated(x, 0)));
        // Letter widths leave out the stroke, so adding its full width keeps exactly gap units
        // clear between two letters. With stroke 2.3 and gap 0.75, the T of width 6.4 moves x to
        // 9.45: its ink ends at 6.4 + 1.15 = 7.55 and the next letter's begins at 9.45 - 1.15 =
        // 8.3.
        x += g.width + strokeWidth + gap;
    }
    // The strokes of a letter overlap, for instance where the bar and stem of the T meet. Winding
    // fill counts such places as inside instead of leaving holes, and simplified() then merges
    // them, so that an outline drawn later follows the letter's edge only.
    all.setFillRule(Qt::WindingFill);
    return all.simplified();
}

// Fit a path into a rectangle, centred, keeping its aspect ratio.
QPainterPath fitPath(const QPainterPath &path, const QRectF &box)
{
    // The path needs a real width and height, since both are divisors below; a text of spaces only
    // must not be passed in.
    const QRectF b = path.boundingRect();
    // The smaller factor wins, so the path touches the box in one direction and is centred in the
    // other.
    const double s = std::min(box.width() / b.width(), box.height() / b.height());
    // The transform's calls act on a point in reverse order: the path's centre is moved to the
    // origin, scaled there, and then moved to the centre of the box.
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(s, s);
    t.translate(-b.center().x(), -b.center().y());
    return t.map(path);
}

// ---------------------------------------------------------------- coins

struct CoinStyle
{
    // light, mid and dark shade the face of a coin, rim colours its edge, outline is the pen round
    // it, and ring serves both the inner circle and the shadow of the star.
    QColor light, mid, dark, rim, outline, ring;
};

const CoinStyle kGold{QColor("#fff4a8"), QColor("#f5c518"), QColor("#c98e00"),
                      QColor("#a86e00"), QColor("#5a3600"), QColor("#c08400")};
const CoinStyle kSilver{QColor("#ffffff"), QColor("#d4d6dc"), QColor("#9a9ca6"),
                        QColor("#80828c"), QColor("#3c3e46"), QColor("#9496a0")};

// A coin lying flat, seen from above at an angle: top face centre (cx, cy).
void flatCoin(QPainter &p, double cx, double cy, double rx, double ry, double t, double pen, const CoinStyle &s,
              bool ring = true)
{
    // The band is the visible side of the coin: down the left edge, along the front half of the
    // lower ellipse, up the right edge, and back along the front half of the upper ellipse. The
    // first arc sweeps +180 degrees and the second -180, so both pass through the lowest point and
    // the band keeps the same height t all along.
    QPainterPath band;
    band.moveTo(cx - rx, cy);
    band.lineTo(cx - rx, cy + t);
    band.arcTo(QRectF(cx - rx, cy + t - ry, 2 * rx, 2 * ry), 180, 180);
    band.lineTo(cx + rx, cy);
    band.arcTo(QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry), 0, -180);
    band.closeSubpath();
    fillOutlined(p, band, hGrad3(cx - rx, cx + rx, s.rim, s.mid), s.outline, pen);

    // The face is painted after the band and covers its upper edge. The gradient runs from upper
    // left to lower right, so the light seems to come from the upper left.
    QLinearGradient face(cx - rx * 0.6, cy - ry, cx + rx * 0.6, cy + ry);
    face.setColorAt(0, s.light);
    face.setColorAt(0.5, s.mid);
    face.setColorAt(1, s.dark);
    fillOutlined(p, ellipsePath(cx, cy, rx, ry), face, s.outline, pen);
    if (ring)
        strokeLine(p, ellipsePath(cx, cy, rx * 0.68, ry * 0.62), s.ring, pen * 0.9);
}

// A coin standing up, showing its face with an embossed star.
void uprightCoin(QPainter &p, double cx, double cy, double rx, double ry, double edge, double pen, const CoinStyle &s,
                 bool withStar = true, double starScale = 1.0)
{
    // The thickness is a second ellipse, moved left by edge and painted first; the face then
    // covers all of it but a crescent on the left.
    fillOutlined(p, ellipsePath(cx - edge, cy, rx, ry), hGrad3(cx - edge - rx, cx - edge + rx, s.rim, s.dark),
                 s.outline, pen);
    QRadialGradient face(QPointF(cx - rx * 0.35, cy - ry * 0.4), rx * 1.5);
    face.setColorAt(0, s.light);
    face.setColorAt(0.55, s.mid);
    face.setColorAt(1, s.dark);
    fillOutlined(p, ellipsePath(cx, cy, rx, ry), face, s.outline, pen);
    strokeLine(p, ellipsePath(cx, cy, rx * 0.78, ry * 0.78), s.ring, pen * 1.1);
    if (withStar) {
        // Both star radii follow rx, so the star keeps its shape on a coin of any size. For rx =
        // 52 at scale 1 they are 26 and 10.92.
        const double ro = rx * 0.5 * starScale, ri = rx * 0.21 * starScale;
        // The embossed look comes from two stars: one in the ring colour moved to the lower right,
        // then a light one moved to the upper left that leaves a thin shadow uncovered.
        fillOutlined(p, starPath(cx + rx * 0.03, cy + ry * 0.04, ro, ri), s.ring, s.ring, 0);
        fillOutlined(p, starPath(cx - rx * 0.03, cy - ry * 0.02, ro, ri), s.light, s.rim,
                     starScale > 1 ? pen * 0.7 : 0);
    }
}

// The coin heap: coins.ico, the desktop icons and tarvelox.svg share this
// design, in a 256 by 256 unit square. At small sizes (up to 48 pixels) the
// coins are drawn fewer and thicker so each one stays visible.
constexpr double kHeapRx = 46, kHeapRy = 19;

// Everything is in units of the 256 square; the caller scales the painter and picks a pen that
// suits the final size. Painting goes from back to front, so the two stacks come first, then the
// upright coin, then the two coins lying in front.
void coinHeap(QPainter &p, double pen, bool small)
{
    // t is the thickness of a coin and step the distance between two coins in a stack. At small
    // sizes both grow, and the counts below shrink to match, so the stacks keep a similar height.
    const double t = small ? 19 : 14, step = small ? 22 : 15;
    const int left = small ? 4 : 6, right = small ? 6 : 9;
    p.save();
    p.translate(0, small ? -18 : -22);
    // Built from the lowest coin upwards, so each face covers part of the coin below it. In the
    // large version the six faces lie at y = 200, 185, 170, 155, 140 and 125.
    for (int i = 0; i < left; ++i)
        flatCoin(p, 74, 200 - i * step, kHeapRx, kHeapRy, t, pen, kGold, !small);
    for (int i = 0; i < right; ++i)
        flatCoin(p, 180, 196 - i * step, kHeapRx, kHeapRy, t, pen, kGold, !small);
    // The larger star scale also turns on the star's outline, because uprightCoin() draws one only
    // above 1.
    uprightCoin(p, 128, 168, 52, 56, small ? 12 : 9, pen, kGold, true, small ? 1.25 : 1.0);
    flatCoin(p, 58, 214, kHeapRx, kHeapRy, t, pen, kGold, !small);
    flatCoin(p, 198, 218, kHeapRx, kHeapRy, t, pen, kGold, !small);
    p.restore();
}

// ---------------------------------------------------------------- board icons

// Policeman bust, designed in a 32 by 32 square (it is shown stretched to 32 by 32).
void policemanIcon(QPainter &p)
{
    // The parts are painted from back to front: torso, collar, face, and the cap over the
    // forehead, so the order of the blocks must stay. The four corners of the square stay empty,
    // because check() demands transparent corner pixels.
    const QColor navy("#0a1a4a");
    // torso
    QPainterPath torso;
    torso.moveTo(2.5, 32);
    torso.cubicTo(2.5, 25.5, 5, 23, 10.5, 22);
    torso.lineTo(21.5, 22);
    torso.cubicTo(27, 23, 29.5, 25.5, 29.5, 32);
    torso.closeSubpath();
    fillOutlined(p, torso, vGrad(22, 32, QColor("#3f72e8"), QColor("#1a3c9c")), navy, 1.0);
    // shirt collar and tie
    fillOutlined(p, polyPath({{12.2, 22}, {19.8, 22}, {16, 27.5}}), QColor("#bcd6ff"), navy, 0.6);
    fillOutlined(p, polyPath({{15.1, 24.2}, {16.9, 24.2}, {17.3, 31.5}, {16, 32.5}, {14.7, 31.5}}), QColor("#0e1f5c"),
                 navy, 0.0);
    // badge on the chest and shoulder boards
    fillOutlined(p, starPath(23.2, 26.6, 2.6, 1.15), QColor("#ffd426"), QColor("#7a5a00"), 0.5);
    strokeLine(p, polyPath({{5.5, 24.6}, {10, 23.2}}, false), QColor("#ffd426"), 1.0);
    strokeLine(p, polyPath({{22, 23.2}, {26.5, 24.6}}, false), QColor("#ffd426"), 1.0);
    // ears and face
    const QColor skin("#f5c48e"), skinLine("#8a5224");
    // The ears come before the face, which covers their inner halves: the left ear spans x = 8 to
    // 11.2 and the face begins at 9.6.
    fillOutlined(p, ellipsePath(9.6, 15.6, 1.6, 2.1), skin, skinLine, 0.7);
    fillOutlined(p, ellipsePath(22.4, 15.6, 1.6, 2.1), skin, skinLine, 0.7);
    fillOutlined(p, ellipsePath(16, 15.8, 6.4, 6.6), skin, skinLine, 0.8);
    // eyes, nose, moustache
    fillOutlined(p, ellipsePath(13.5, 14.9, 1.0, 1.1), QColor("#101010"), Qt::black, 0);
    fillOutlined(p, ellipsePath(18.5, 14.9, 1.0, 1.1), QColor("#101010"), Qt::black, 0);
    fillOutlined(p, ellipsePath(16, 17.3, 0.9, 0.8), QColor("#e0a070"), Qt::black, 0);
    QPainterPath moustache;
    moustache.moveTo(12.6, 19.4);
    moustache.quadTo(14.5, 17.8, 16, 18.7);
    moustache.quadTo(17.5, 17.8, 19.4, 19.4);
    moustache.quadTo(16, 19.6, 12.6, 19.4);
    fillOutlined(p, moustache, QColor("#5a3210"), QColor("#5a3210"), 0.9);
    // cap: crown, band, visor, badge
    QPainterPath crown;
    crown.moveTo(9.2, 10.6);
    crown.lineTo(3.6, 6.2);
    crown.cubicTo(6, 2.2, 26, 2.2, 28.4, 6.2);
    crown.lineTo(22.8, 10.6);
    crown.closeSubpath();
    fillOutlined(p, crown, vGrad(3, 10.6, QColor("#4a80f0"), QColor("#1c45b0")), navy, 0.9);
    // addRect() returns nothing, so a small lambda makes the path on the spot and hands it over.
    // The same form is used for the other rectangles in the drawings.
    fillOutlined(p, QPainterPath([] {
                     QPainterPath r;
                     r.addRect(QRectF(9.0, 9.4, 14.0, 2.8));
                     return r;
                 }()),
                 QColor("#0c1d5a"), navy, 0.6);
    QPainterPath visor;
    visor.moveTo(8.4, 12.0);
    visor.lineTo(23.6, 12.0);
    visor.quadTo(20, 14.6, 16, 14.6);
    visor.quadTo(12, 14.6, 8.4, 12.0);
    // The visor starts at y = 12.0 and the cap band ends at 12.2, so painting it later hides the
    // band's lower edge.
    fillOutlined(p, visor, QColor("#111111"), QColor("#000000"), 0.5);
    strokeLine(p, polyPath({{11, 12.7}, {21, 12.7}}, false), QColor("#5a5a6a"), 0.6);
    fillOutlined(p, starPath(16, 7.6, 2.5, 1.1), QColor("#ffd426"), QColor("#7a5a00"), 0.5);
}

// Burglar bust with eye mask, striped shirt, knitted cap and a loot sack.
void thiefIcon(QPainter &p)
{
    // A light grey for the outlines keeps the dark cap distinct from a black ground.
    const QColor line("#9a9a9a");
    // loot sack behind the right shoulder
    QPainterPath sack;
    sack.moveTo(23.6, 9.6);
    sack.cubicTo(31.8, 12, 32.2, 25, 26.4, 27.5);
    sack.cubicTo(22, 29, 17.5, 24, 19.5, 16);
    sack.cubicTo(20.3, 12.6, 21.6, 11, 23.6, 9.6);
    fillOutlined(p, sack, vGrad(9, 28, QColor("#e2c07a"), QColor("#a07838")), QColor("#5a3a10"), 0.9);
    strokeLine(p, polyPath({{22.2, 8.4}, {25.2, 10.6}}, false), QColor("#5a3a10"), 1.6);
    {
        // Takes the bare centre lines of the sign. They are scaled first and stroked afterwards,
        // so the line width of 1.5 is in icon units and is not reduced by the factor 0.66.
        QPainterPath dollar = glyph('$').path;
        QTransform t;
        t.translate(24.2, 15.2);
        t.scale(0.66, 0.66);
        strokeLine(p, t.map(dollar), QColor("#3a2208"), 1.5);
    }
    // striped shirt
    QPainterPath torso;
    torso.moveTo(2.0, 32);
    torso.cubicTo(2.0, 25.5, 4.5, 22.8, 9.5, 22);
    torso.lineTo(18.5, 22);
    torso.cubicTo(23.5, 22.8, 26, 25.5, 26, 32);
    torso.closeSubpath();
    fillOutlined(p, torso, QColor("#f4f4f4"), line, 0);
    // The stripes are plain bars across the whole icon, and the clip cuts them to the shirt.
    // save() is needed because restore() is what takes the clip away again.
    p.save();
    p.setClipPath(torso);
    // The stripes start at y = 23.2, 26.4, 29.6 and 32.8; the last lies below the shirt's edge at
    // 32, so three are seen.
    for (double y = 23.2; y < 33; y += 3.2)
        fillOutlined(p, QPainterPath([y] {
                         QPainterPath r;
                         r.addRect(QRectF(0, y, 32, 1.6));
                         return r;
                     }()),
                     QColor("#1a1a1a"), line, 0);
    p.restore();
    // The shirt's outline is drawn after the stripes, which would cover it, and after the clip is
    // gone, which would cut off its outer half.
    strokeLine(p, torso, line, 0.8);
    // face and ears
    const QColor skin("#f0bf8c"), skinLine("#8a5224");
    fillOutlined(p, ellipsePath(7.8, 15.8, 1.5, 2.0), skin, skinLine, 0.7);
    fillOutlined(p, ellipsePath(20.2, 15.8, 1.5, 2.0), skin, skinLine, 0.7);
    fillOutlined(p, ellipsePath(14, 16.2, 6.2, 6.4), skin, skinLine, 0.8);
    // stubble and a sly grin
    fillOutlined(p, ellipsePath(14, 20.4, 4.0, 1.8), QColor(120, 90, 70, 110), Qt::black, 0);
    QPainterPath grin;
    grin.moveTo(11.6, 19.6);
    grin.quadTo(14.5, 21.4, 16.8, 19.0);
    strokeLine(p, grin, QColor("#5a1a10"), 0.9);
    // black eye mask with knot tails
    QPainterPath mask;
    mask.moveTo(7.0, 13.0);
    mask.cubicTo(11, 11.8, 17, 11.8, 21.0, 13.0);
    mask.lineTo(21.0, 16.6);
    mask.cubicTo(17, 17.8, 15, 16.0, 14, 16.0);
    mask.cubicTo(13, 16.0, 11, 17.8, 7.0, 16.6);
    mask.closeSubpath();
    fillOutlined(p, mask, QColor("#050505"), QColor("#050505"), 0.6);
    fillOutlined(p, polyPath({{20.6, 13.6}, {24.6, 11.8}, {23.4, 14.6}, {24.8, 17.2}, {20.6, 15.8}}), QColor("#101010"),
                 QColor("#505050"), 0.5);
    fillOutlined(p, ellipsePath(11.4, 14.6, 1.7, 1.2), QColor("#ffffff"), Qt::black, 0);
    fillOutlined(p, ellipsePath(16.6, 14.6, 1.7, 1.2), QColor("#ffffff"), Qt::black, 0);
    // Both pupils sit 0.6 to the right of their eye's centre, so the eyes look sideways.
    fillOutlined(p, ellipsePath(12.0, 14.7, 0.75, 0.8), QColor("#000000"), Qt::black, 0);
    fillOutlined(p, ellipsePath(17.2, 14.7, 0.75, 0.8), QColor("#000000"), Qt::black, 0);
    // knitted cap
    QPainterPath cap;
    cap.moveTo(7.4, 12.2);
    cap.cubicTo(6.8, 3.0, 21.2, 3.0, 20.6, 12.2);
    cap.closeSubpath();
    fillOutlined(p, cap, vGrad(4, 12, QColor("#5a5a5a"), QColor("#2a2a2a")), line, 0.8);
    fillOutlined(p, QPainterPath([] {
                     QPainterPath r;
                     r.addRoundedRect(QRectF(6.6, 10.0, 14.8, 3.0), 1.2, 1.2);
                     return r;
                 }()),
                 QColor("#3c3c3c"), line, 0.7);
    // Five ribs, at x = 9.0, 11.4, 13.8, 16.2 and 18.6.
    for (double x = 9.0; x < 20; x += 2.4)
        strokeLine(p, polyPath({{x, 10.6}, {x, 12.4}}, false), QColor("#707070"), 0.6);
}

// Green banknotes with a few silver coins.
void banknote(QPainter &p, double cx, double cy, double w, double h, double angle, double pen)
{
    // Moves the origin to the centre of the note and turns the painter there. All that follows is
    // laid out round (0, 0) and tilts together, the gradient included, until restore().
    p.save();
    p.translate(cx, cy);
    p.rotate(angle);
    QPainterPath note;
    note.addRect(QRectF(-w / 2, -h / 2, w, h));
    fillOutlined(p, note, vGrad(-h / 2, h / 2, QColor("#8fdc74"), QColor("#4fa444")), QColor("#123f18"), pen);
    // The inner frame keeps a fixed distance of 2 units from the edge, while the ovals below scale
    // with the height of the note.
    strokeLine(
        p,
        [&] {
            QPainterPath r;
            r.addRect(QRectF(-w / 2 + 2, -h / 2 + 2, w - 4, h - 4));
            return r;
        }(),
        QColor("#2a7a30"), pen * 0.8);
    fillOutlined(p, ellipsePath(0, 0, h * 0.26, h * 0.32), QColor("#2a7a30"), QColor("#2a7a30"), 0);
    fillOutlined(p, ellipsePath(0, 0, h * 0.13, h * 0.17), QColor("#b6ecA0"), QColor("#b6eca0"), 0);
    p.restore();
}

void banknotesIcon(QPainter &p)
{
    // The second note overlaps the first at another angle, so both can be told apart.
    banknote(p, 15.5, 13.0, 25, 13, -14, 1.0);
    banknote(p, 16.0, 17.5, 26, 13, 5, 1.0);
    // The lower coin of the pair is painted first; the upper one, 2.5 units higher, then covers
    // most of its face.
    flatCoin(p, 8.5, 25.5, 6.2, 2.6, 2.2, 0.8, kSilver);
    flatCoin(p, 8.5, 23.0, 6.2, 2.6, 2.2, 0.8, kSilver);
    // The coin's own two-part star is switched off, and a single star with a thin outline is drawn
    // on it instead.
    uprightCoin(p, 23.5, 24.5, 6.0, 6.2, 1.4, 0.8, kSilver, false);
    fillOutlined(p, starPath(23.5, 24.6, 3.0, 1.3), QColor("#ffffff"), QColor("#8a8c96"), 0.5);
}

void tickIcon(QPainter &p)
{
    // One open path is stroked twice: the dark 7.6 line stays visible as a rim of (7.6 - 5.2) / 2
    // = 1.2 units round the red one. The third line, slightly shifted, is the highlight.
    const QPainterPath tick = polyPath({{5.0, 16.5}, {12.5, 24.5}, {27.0, 6.5}}, false);
    strokeLine(p, tick, QColor("#5a0000"), 7.6, Qt::RoundCap);
    strokeLine(p, tick, QColor("#e01818"), 5.2, Qt::RoundCap);
    strokeLine(p, polyPath({{6.0, 16.0}, {12.4, 22.6}, {25.8, 6.2}}, false), QColor("#ff8a80"), 1.3, Qt::RoundCap);
}

// ---------------------------------------------------------------- decorative pictures

// The policeman in full figure with star badge and baton (130 by 130; the
// bottom 6 pixels are clipped in the game).
void menuPoliceman(QPainter &p)
{
    // Later parts hide the ends of earlier ones, so the order of the blocks is part of the
    // drawing. generate() paints this picture on black, where the lighter blue outlines keep the
    // dark trousers visible. The lowest point is the shoes' edge at about y = 119.6, above the
    // strip that the game clips.
    const QColor navy("#0a1a4a"), blue1("#3a6ee6"), blue2("#1a3a98"), skin("#f5c48e"), skinLine("#8a5224");
    const QColor gold("#ffd426"), goldLine("#7a5a00");
    // legs and shoes
    fillOutlined(p, polyPath({{47, 90}, {64, 90}, {63.5, 114}, {49, 114}}),
                 vGrad(90, 114, QColor("#213a88"), QColor("#101e50")), QColor("#3a5ab8"), 1.2);
    fillOutlined(p, polyPath({{66, 90}, {83, 90}, {81, 114}, {66.5, 114}}),
                 vGrad(90, 114, QColor("#213a88"), QColor("#101e50")), QColor("#3a5ab8"), 1.2);
    // x is the left reference of each shoe; all its points are offsets from it, so both shoes have
    // the same shape.
    for (double x : {44.0, 66.0}) {
        QPainterPath shoe;
        shoe.moveTo(x + 4, 113);
        shoe.lineTo(x + 18, 113);
        shoe.cubicTo(x + 20, 113, x + 21, 119, x + 19, 119);
        shoe.lineTo(x + 1, 119);
        shoe.cubicTo(x - 1, 119, x, 114, x + 4, 113);
        fillOutlined(p, shoe, QColor("#141414"), QColor("#8a8a9a"), 1.1);
        strokeLine(p, polyPath({{x + 5, 115}, {x + 12, 115}}, false), QColor("#7a7a8a"), 1.0);
    }
    // left arm (hanging)
    QPainterPath armL;
    // The path stays open along the shoulder. Qt still fills it as if closed but draws no line
    // there, and the jacket later covers that side.
    armL.moveTo(42, 58);
    armL.cubicTo(35, 62, 33, 76, 35, 88);
    armL.lineTo(42, 88);
    armL.cubicTo(42, 78, 44, 70, 47, 64);
    fillOutlined(p, armL, vGrad(58, 88, blue1, blue2), navy, 1.2);
    fillOutlined(p, ellipsePath(38.5, 91, 4.6, 4.6), skin, skinLine, 1.0);
    // baton, held up in the right hand
    QPainterPath baton = polyPath({{92, 84}, {114, 44}}, false);
    // The wide light line goes under the narrower dark one and leaves a rim of one unit on each
    // side, so the dark baton shows on the black ground.
    strokeLine(p, baton, QColor("#9a9aae"), 7.4);
    strokeLine(p, baton, QColor("#1a1a22"), 5.4);
    strokeLine(p, polyPath({{94.5, 80}, {113, 46.5}}, false), QColor("#5a5a6e"), 1.2);
    strokeLine(p, polyPath({{100.5, 70}, {106, 74}}, false), QColor("#9a9aae"), 3.2, Qt::FlatCap);
    // right arm, bent, hand holding the baton
    QPainterPath armR;
    armR.moveTo(84, 57);
    armR.cubicTo(92, 60, 97, 68, 99, 76);
    armR.lineTo(92, 80);
    armR.cubicTo(90, 74, 86, 69, 82, 66);
    fillOutlined(p, armR, vGrad(57, 80, blue1, blue2), navy, 1.2);
    // The hand is painted after the baton and over its lower part, so it seems to grip it.
    fillOutlined(p, ellipsePath(96.5, 77.5, 5.0, 4.6), skin, skinLine, 1.0);
    strokeLine(p, polyPath({{93.5, 76}, {99.5, 79}}, false), skinLine, 0.9);
    // torso (jacket)
    QPainterPath jacket;
    // The jacket covers the open shoulder ends of both arms and the tops of the legs, so it has to
    // follow them.
    jacket.moveTo(44, 57);
    jacket.cubicTo(52, 53, 78, 53, 86, 57);
    jacket.cubicTo(88, 70, 85, 82, 84, 92);
    jacket.lineTo(46, 92);
    jacket.cubicTo(45, 82, 42, 70, 44, 57);
    jacket.closeSubpath();
    fillOutlined(p, jacket, vGrad(54, 92, blue1, blue2), navy, 1.3);
    // shirt V, tie
    fillOutlined(p, polyPath({{57, 54.5}, {73, 54.5}, {65, 66}}), QColor("#c4dcff"), navy, 0.9);
    fillOutlined(p, polyPath({{63.2, 58}, {66.8, 58}, {67.6, 71}, {65, 74}, {62.4, 71}}), QColor("#0c1d5a"), navy, 0.6);
    // buttons, pockets, shoulder boards
    for (double y : {76.0, 83.0})
        fillOutlined(p, ellipsePath(65, y, 1.5, 1.5), gold, goldLine, 0.6);
    strokeLine(p, polyPath({{73, 67}, {81, 67}}, false), navy, 1.1);
    strokeLine(p, polyPath({{46, 57}, {55, 55}}, false), gold, 2.0);
    strokeLine(p, polyPath({{75, 55}, {84, 57}}, false), gold, 2.0);
    // belt
    fillOutlined(
        p,
        [] {
            QPainterPath r;
            r.addRect(QRectF(45.5, 86, 39, 6));
            return r;
        }(),
        QColor("#151515"), QColor("#6a6a7a"), 1.0);
    fillOutlined(
        p,
        [] {
            QPainterPath r;
            r.addRoundedRect(QRectF(61.5, 86.3, 7, 5.4), 1, 1);
            return r;
        }(),
        gold, goldLine, 0.7);
    // star badge
    fillOutlined(p, starPath(53.5, 67.5, 7.6, 3.2), QRadialGradient(52, 65, 9, 52, 65), goldLine, 1.0);
    {
        QRadialGradient g(QPointF(52, 65), 9);
        g.setColorAt(0, QColor("#fff6a0"));
        g.setColorAt(1, QColor("#e8b000"));
        fillOutlined(p, starPath(53.5, 67.5, 7.6, 3.2), g, goldLine, 1.0);
        fillOutlined(p, ellipsePath(53.5, 67.8, 1.6, 1.6), QColor("#c89000"), goldLine, 0);
    }
    // neck, ears, head
    fillOutlined(
        p,
        [] {
            QPainterPath r;
            r.addRect(QRectF(59.5, 47, 11, 8));
            return r;
        }(),
        skin, skinLine, 0);
    fillOutlined(p, ellipsePath(50.4, 38.5, 3.2, 4.2), skin, skinLine, 1.0);
    fillOutlined(p, ellipsePath(79.6, 38.5, 3.2, 4.2), skin, skinLine, 1.0);
    {
        // The gradient's centre lies up and to the left of the head's centre at (65, 38.5), which
        // makes the face look round and lit from that side.
        QRadialGradient g(QPointF(61, 34), 18);
        g.setColorAt(0, QColor("#ffd8a8"));
        g.setColorAt(1, QColor("#e8a870"));
        fillOutlined(p, ellipsePath(65, 38.5, 14, 14.5), g, skinLine, 1.1);
    }
    // eyes, brows, nose, moustache, smile
    for (double x : {59.5, 70.5}) {
        // The pupil, drawn next, is half a unit right of and below the white's centre in both
        // eyes, so they look the same way.
        fillOutlined(p, ellipsePath(x, 36, 2.6, 2.9), QColor("#ffffff"), QColor("#5a3a20"), 0.6);
        fillOutlined(p, ellipsePath(x + 0.5, 36.5, 1.4, 1.6), QColor("#10101a"), Qt::black, 0);
    }
    strokeLine(p, polyPath({{56, 31.5}, {62.5, 31}}, false), QColor("#5a3210"), 1.4);
    strokeLine(p, polyPath({{67.5, 31}, {74, 31.5}}, false), QColor("#5a3210"), 1.4);
    fillOutlined(p, ellipsePath(65, 41, 2.2, 2.0), QColor("#e8a070"), skinLine, 0.6);
    QPainterPath moustache;
    moustache.moveTo(57.5, 46);
    moustache.cubicTo(60, 42.5, 63.5, 43, 65, 44.5);
    moustache.cubicTo(66.5, 43, 70, 42.5, 72.5, 46);
    moustache.cubicTo(69, 45.5, 67, 47, 65, 46.2);
    moustache.cubicTo(63, 47, 61, 45.5, 57.5, 46);
    fillOutlined(p, moustache, QColor("#5a3210"), QColor("#3a2008"), 0.6);
    QPainterPath smile;
    smile.moveTo(61, 48.5);
    smile.quadTo(65, 51, 69, 48.5);
    strokeLine(p, smile, QColor("#8a3020"), 1.1);
    // cap
    QPainterPath crown;
    // The crown narrows to the width of the cap band, which is painted over its lower edge; the
    // visor in turn covers the lower edge of the band.
    crown.moveTo(52, 29);
    crown.lineTo(43.5, 19);
    crown.cubicTo(48, 8, 82, 8, 86.5, 19);
    crown.lineTo(78, 29);
    crown.closeSubpath();
    fillOutlined(p, crown, vGrad(10, 29, QColor("#4a80f0"), QColor("#1c45b0")), navy, 1.2);
    fillOutlined(
        p,
        [] {
            QPainterPath r;
            r.addRect(QRectF(51.5, 25, 27, 5.5));
            return r;
        }(),
        QColor("#0c1d5a"), navy, 1.0);
    QPainterPath visor;
    visor.moveTo(50.5, 30);
    visor.lineTo(79.5, 30);
    visor.quadTo(72, 35.5, 65, 35.5);
    visor.quadTo(58, 35.5, 50.5, 30);
    fillOutlined(p, visor, QColor("#121212"), QColor("#5a5a6a"), 0.8);
    strokeLine(p, polyPath({{55, 31.3}, {75, 31.3}}, false), QColor("#6a6a7a"), 0.9);
    fillOutlined(p, starPath(65, 18.5, 5.2, 2.3), QColor("#ffd426"), goldLine, 0.9);
}

// The title logo: "Tarvelox" in extruded, bevelled yellow-green letters.
void logo(QPainter &p)
{
    // The box leaves room for the extrusion: the letters end at x = 290 and y = 69 at most, and
    // with a depth of 8 the shadow ends at 298 and 77, inside the 305 by 83 picture.
    const QPainterPath text = fitPath(textOutline("Tarvelox", 2.3, 0.75), QRectF(6, 5, 284, 64));
    const double depth = 8;
    // extrusion: the letters repeated down-right, dark green
    for (int i = static_cast<int>(depth * 2); i >= 1; --i) {
        // Sixteen copies, half a unit apart, go from the farthest at (8, 8) to the nearest at
        // (0.5, 0.5), so nearer ones cover farther ones and the steps merge into a solid side.
        const double d = i * 0.5;
        // k is 1 for the farthest copy and 1/16 for the nearest, so green rises from 0.30 to about
        // 0.47 towards the face.
        const double k = double(i) / (depth * 2);
        const QColor c = QColor::fromRgbF(0.12 + 0.10 * (1 - k), 0.30 + 0.18 * (1 - k), 0.02, 1.0);
        fillOutlined(p, text.translated(d, d), c, c, 0);
    }
    strokeLine(p, text.translated(depth, depth), QColor("#0a1e00"), 1.0);
    // face
    QLinearGradient face(0, 5, 0, 69);
    face.setColorAt(0, QColor("#fbff6a"));
    face.setColorAt(0.5, QColor("#d8f020"));
    face.setColorAt(1, QColor("#86c000"));
    fillOutlined(p, text, face, Qt::black, 0);
    // bevel: light top-left rim, dark bottom-right rim
    const double b = 1.8;
    // Subtracting a copy moved down and right leaves only the strip along the upper and left edges
    // of the letters; the next line moves the copy the other way for the lower and right edges.
    fillOutlined(p, text.subtracted(text.translated(b, b)), QColor(255, 255, 210, 230), Qt::black, 0);
    fillOutlined(p, text.subtracted(text.translated(-b, -b)), QColor(70, 110, 0, 200), Qt::black, 0);
    // The outline comes last, so that the bevel strips do not cover it.
    strokeLine(p, text, QColor("#2a4a00"), 0.9);
}

// A coin for the banknote picture, and the banknote itself.
void dollar(QPainter &p)
{
    // The note is drawn round its own centre and turned by 3 degrees. This outer save() lasts
    // until the coins, which stand upright in the picture's own coordinates.
    p.save();
    p.translate(150, 66);
    p.rotate(-3);
    const double w = 268, h = 118;
    const QRectF r(-w / 2, -h / 2, w, h);
    QPainterPath paper;
    paper.addRect(r);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor("#d6ecc4"));
    g.setColorAt(1, QColor("#9ccc88"));
    fillOutlined(p, paper, g, QColor("#0f3d18"), 2.0);
    // engraved border band with wavy lines
    QPainterPath band;
    // The border is the area between two rectangles, 5 and 15 units in from the edge, so it is a
    // ring 10 units wide. As a path it serves both as fill and as clip.
    band.addRect(r.adjusted(5, 5, -5, -5));
    QPainterPath inner;
    inner.addRect(r.adjusted(15, 15, -15, -15));
    band = band.subtracted(inner);
    fillOutlined(p, band, QColor("#2f6e3c"), QColor("#0f3d18"), 1.0);
    p.save();
    // The waves run the full length of the note, so the clip is needed to cut off their ends at
    // the ring.
    p.setClipPath(band);
    p.setPen(QPen(QColor("#8fc890"), 0.7));
    p.setBrush(Qt::NoBrush);
    // Three waves with shifted phases cross each other and give a woven pattern. Their centre line
    // is 10 units from the edge and they swing 2.2 to either side, so they stay between 7.8 and
    // 12.2, within the ring.
    for (int k = 0; k < 3; ++k) {
        QPainterPath wave;
        for (double x = -w / 2; x <= w / 2; x += 1.0) {
            const double y = std::sin(x / 3.0 + k * 2.1) * 2.2;
            // The loop starts at exactly -w / 2 and only counts up, so the comparison holds for
            // the first point alone.
            if (x == -w / 2)
                wave.moveTo(x, -h / 2 + 10 + y);
            else
                wave.lineTo(x, -h / 2 + 10 + y);
        }
        p.drawPath(wave);
        // The top wave is reused at the bottom: moving it by h - 20 takes its centre line from 10
        // units below the top edge to 10 units above the bottom edge.
        p.drawPath(wave.translated(0, h - 20));
        QPainterPath vwave;
        for (double y = -h / 2; y <= h / 2; y += 1.0) {
            const double x = std::sin(y / 3.0 + k * 2.1) * 2.2;
            if (y == -h / 2)
                vwave.moveTo(-w / 2 + 10 + x, y);
            else
                vwave.lineTo(-w / 2 + 10 + x, y);
        }
        p.drawPath(vwave);
        p.drawPath(vwave.translated(w - 20, 0));
    }
    // Removes the clip only. The tilt set by the outer save() block stays in force for the rest of
    // the note.
    p.restore();
    strokeLine(
        p,
        [&] {
            QPainterPath q;
            q.addRect(r.adjusted(17.5, 17.5, -17.5, -17.5));
            return q;
        }(),
        QColor("#2f6e3c"), 0.8);
    // fine guilloche rosettes on both sides of the centre
    for (double sx : {-78.0, 78.0}) {
        p.save();
        p.translate(sx, 0);
        p.setPen(QPen(QColor(40, 110, 60, 150), 0.6));
        p.setBrush(Qt::NoBrush);
        // Twelve ellipses at steps of 15 degrees cover half a turn, which is enough because an
        // ellipse looks the same after 180 degrees.
        for (int i = 0; i < 12; ++i) {
            // Without its own save and restore, each rotation would be added to the ones before
            // it.
            p.save();
            p.rotate(i * 15);
            p.drawEllipse(QPointF(0, 0), 24, 9);
            p.restore();
        }
        p.restore();
    }
    // corner numerals in small shields
    const QPainterPath one = textOutline("1", 1.5, 0);
    for (int cx : {-1, 1})
        for (int cy : {-1, 1}) {
            // With w = 268 and h = 118 the centres lie at (112, 37) and its mirror positions.
            const QPointF c(cx * (w / 2 - 22), cy * (h / 2 - 22));
            fillOutlined(p, ellipsePath(c.x(), c.y(), 12, 12), QColor("#2f6e3c"), QColor("#0f3d18"), 1.0);
            strokeLine(p, ellipsePath(c.x(), c.y(), 9.5, 9.5), QColor("#8fc890"), 0.7);
            fillOutlined(p, fitPath(one, QRectF(c.x() - 6, c.y() - 8, 12, 16)), QColor("#e6f6d8"), Qt::black, 0);
        }
    // "ONE" on each side, "ONE DOLLAR" below the portrait
    fillOutlined(p, fitPath(textOutline("ONE", 1.7, 1.0), QRectF(-112, -9, 40, 18)), QColor("#1f5a2a"), Qt::black, 0);
    fillOutlined(p, fitPath(textOutline("ONE", 1.7, 1.0), QRectF(72, -9, 40, 18)), QColor("#1f5a2a"), Qt::black, 0);
    // This box runs from y = 43.5 to 53, and the lower border starts at 44, so the text lies on
    // the dark band and needs the light colour.
    fillOutlined(p, fitPath(textOutline("ONE DOLLAR", 1.4, 0.9), QRectF(-38, 43.5, 76, 9.5)), QColor("#e6f6d8"),
                 Qt::black, 0);
    // centre oval portrait with a generic silhouette
    fillOutlined(p, ellipsePath(0, -2, 34, 40), QColor("#2f6e3c"), QColor("#0f3d18"), 1.2);
    {
        QRadialGradient pg(QPointF(-6, -12), 36);
        pg.setColorAt(0, QColor("#f2fae6"));
        pg.setColorAt(1, QColor("#b8dca4"));
        fillOutlined(p, ellipsePath(0, -2, 29, 35), pg, QColor("#0f3d18"), 0.8);
    }
    p.save();
    // Clips to the inner oval: the shoulders and the engraving lines reach past it and would
    // otherwise run over the dark frame.
    p.setClipPath(ellipsePath(0, -2, 29, 35));
    QPainterPath bust;
    bust.addEllipse(QPointF(0, -12), 10.5, 13);
    QPainterPath shoulders;
    shoulders.moveTo(-28, 34);
    shoulders.cubicTo(-26, 10, -14, 6, 0, 6);
    shoulders.cubicTo(14, 6, 26, 10, 28, 34);
    shoulders.closeSubpath();
    // Head and shoulders are united first, so the outline follows one figure and no line crosses
    // the neck.
    bust = bust.united(shoulders);
    fillOutlined(p, bust, QColor("#2f6e3c"), QColor("#1f5a2a"), 0.8);
    p.setPen(QPen(QColor(200, 235, 190, 110), 0.6));
    for (double y = -40; y < 40; y += 2.2)
        p.drawLine(QPointF(-30, y), QPointF(30, y));
    p.restore();
    // Ends the tilt, so the coins below are placed in picture units.
    p.restore();

    // gold coins in front
    const double pen = 1.2;
    // The coins are 7.5 thick and stacked 8 apart, with faces at y = 168, 160, 152 and 144. The
    // lowest is drawn first, as in coinHeap().
    for (int i = 0; i < 4; ++i)
        flatCoin(p, 58, 168 - i * 8, 26, 10.5, 7.5, pen, kGold);
    uprightCoin(p, 124, 156, 27, 29, 5, pen, kGold);
    flatCoin(p, 96, 178, 26, 10.5, 7.5, pen, kGold);
    for (int i = 0; i < 2; ++i)
        flatCoin(p, 200, 170 - i * 8, 26, 10.5, 7.5, pen, kGold);
    flatCoin(p, 246, 176, 26, 10.5, 7.5, pen, kGold);
    uprightCoin(p, 226, 144, 20, 21, 4, pen, kGold);
}

// A blue flashing police beacon with light rays.
void beacon(QPainter &p)
{
    // Centre of the light in a picture 207 wide: 103.5 is exactly half. The glow and all the rays
    // start from this point.
    const QPointF c(103.5, 108);
    // outer glow
    {
        QRadialGradient g(c, 105);
        g.setColorAt(0, QColor(60, 130, 255, 170));
        g.setColorAt(0.45, QColor(30, 80, 220, 60));
        // The glow fades to alpha 0 at the same radius as the ellipse that carries it, so no edge
        // shows.
        g.setColorAt(1, QColor(0, 0, 60, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, 105, 105);
    }
    // light rays: two long beams of the rotating mirror and a ring of short rays
    auto wedge = [&](double angleDeg, double spreadDeg, double len, int alpha) {
        // The ray is a triangle whose gradient is centred on the lamp and reaches alpha 0 at len,
        // so its straight far side is invisible.
        QRadialGradient g(c, len);
        g.setColorAt(0, QColor(200, 230, 255, alpha));
        // Integer arithmetic: alpha 120 gives 80 at half the length, and 230 gives 153.
        g.setColorAt(0.5, QColor(90, 160, 255, alpha * 2 / 3));
        g.setColorAt(1, QColor(40, 90, 255, 0));
        const double a0 = (angleDeg - spreadDeg / 2) * kPi / 180, a1 = (angleDeg + spreadDeg / 2) * kPi / 180;
        QPainterPath w;
        w.moveTo(c);
        w.lineTo(c + QPointF(std::cos(a0), std::sin(a0)) * len);
        w.lineTo(c + QPointF(std::cos(a1), std::sin(a1)) * len);
        w.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(w);
    };
    // Sixteen short rays, 22.5 degrees apart and starting at 11.25, lie evenly round the lamp.
    for (int i = 0; i < 16; ++i)
        wedge(i * 22.5 + 11.25, 6, 96, 120);
    // With y growing downwards, 195 and -15 degrees both point 15 degrees above the horizontal,
    // one to the left and one to the right. Their length of 130 is more than the 103.5 units to
    // the picture's edge, so they run out of it.
    wedge(195, 30, 130, 230);
    wedge(-15, 30, 130, 230);
    // base
    QPainterPath base;
    base.moveTo(46, 176);
    base.lineTo(161, 176);
    base.lineTo(168, 200);
    base.lineTo(39, 200);
    base.closeSubpath();
    QLinearGradient bg(39, 0, 168, 0);
    bg.setColorAt(0, QColor("#3a3a44"));
    bg.setColorAt(0.35, QColor("#d8d8e4"));
    bg.setColorAt(0.6, QColor("#8a8a98"));
    bg.setColorAt(1, QColor("#2a2a32"));
    fillOutlined(p, base, bg, QColor("#9a9aaa"), 1.2);
    fillOutlined(
        p,
        [] {
            QPainterPath r;
            r.addRoundedRect(QRectF(34, 198, 139, 12), 3, 3);
            return r;
        }(),
        vGrad(198, 210, QColor("#6a6a78"), QColor("#1c1c22")), QColor("#8a8a9a"), 1.2);
    // glass dome
    QPainterPath dome;
    // The dome is painted over the point where the rays meet. Its control points at y = 44 bring
    // the curved top to y = 58.
    dome.moveTo(58, 178);
    dome.lineTo(58, 100);
    dome.cubicTo(58, 44, 149, 44, 149, 100);
    dome.lineTo(149, 178);
    dome.closeSubpath();
    QLinearGradient dg(58, 0, 149, 0);
    dg.setColorAt(0, QColor("#0a2a9a"));
    dg.setColorAt(0.3, QColor("#3a7cff"));
    dg.setColorAt(0.55, QColor("#8ec4ff"));
    dg.setColorAt(0.8, QColor("#2a5ae0"));
    dg.setColorAt(1, QColor("#06186a"));
    fillOutlined(p, dome, dg, QColor("#a8d0ff"), 1.5);
    // ribs of the lens
    p.save();
    // Keeps the ribs, the lamp's glow and the gloss inside the glass; the ribs are drawn from 56
    // to 151 while the dome spans 58 to 149.
    p.setClipPath(dome);
    for (double y = 110; y < 180; y += 11)
        strokeLine(p, polyPath({{56, y}, {151, y}}, false), QColor(10, 40, 150, 120), 1.6);
    // bright lamp core
    QRadialGradient core(QPointF(103.5, 112), 40);
    core.setColorAt(0, QColor(255, 255, 255, 255));
    core.setColorAt(0.3, QColor(190, 225, 255, 220));
    core.setColorAt(1, QColor(80, 150, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(core);
    p.drawEllipse(QPointF(103.5, 112), 40, 40);
    // gloss highlight
    QPainterPath gloss;
    gloss.moveTo(68, 150);
    gloss.lineTo(68, 100);
    gloss.cubicTo(68, 72, 84, 62, 96, 60);
    gloss.cubicTo(84, 70, 78, 84, 77, 150);
    gloss.closeSubpath();
    fillOutlined(p, gloss, QColor(255, 255, 255, 120), Qt::white, 0);
    // The clip ends before the sparkles, four of which lie outside the dome.
    p.restore();
    // sparkles
    auto sparkle = [&](double x, double y, double r) {
        // Four points and an inner radius of only 18 percent turn the star into a thin cross;
        // rotation 0 sets its arms along the axes.
        fillOutlined(p, starPath(x, y, r, r * 0.18, 4, 0), QColor(235, 245, 255, 235), Qt::white, 0);
    };
    sparkle(103.5, 112, 26);
    sparkle(30, 40, 9);
    sparkle(180, 48, 11);
    sparkle(22, 150, 7);
    sparkle(186, 160, 8);
}

// Rope: a stroke with twist marks.
void rope(QPainter &p, const QPainterPath &path, double width)
{
    strokeLine(p, path, QColor("#4a2a08"), width + 2.0);
    strokeLine(p, path, QColor("#c08a3a"), width);
    QPen twist(QColor("#7a4e16"), width, Qt::CustomDashLine, Qt::FlatCap);
    // Dash lengths count in pen widths. For a rope of width 6 the marks are 1.32 long with gaps of
    // 3. The flat cap is needed, because round caps would add 3 at both ends of each mark and
    // close the gaps.
    twist.setDashPattern({0.22, 0.5});
    p.setPen(twist);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    strokeLine(p, path, QColor(255, 220, 150, 90), width * 0.25);
}

// A hooded executioner holding a noose.
void executioner(QPainter &p)
{
    // Works from back to front: legs, boots, torso, belt, arms, rope, fist, and the hood over it
    // all. The red outlines and the brown ones on the boots make the dark clothes stand out from
    // the black ground.
    const QColor skin("#d8966a"), skinLine("#5a2a10"), red("#7a0c0c"), redLine("#c02020");
    // legs (dark trousers) and boots
    fillOutlined(p, polyPath({{66, 180}, {140, 180}, {146, 226}, {108, 226}, {103, 200}, {98, 226}, {60, 226}}),
                 vGrad(180, 226, QColor("#3a0808"), QColor("#1a0404")), redLine, 1.4);
    fillOutlined(
        p,
        [] {
            QPainterPath r;
            r.addRoundedRect(QRectF(54, 222, 48, 12), 4, 4);
            return r;
        }(),
        QColor("#181010"), QColor("#8a4a3a"), 1.3);
    fillOutlined(
        p,
        [] {
            QPainterPath r;
            r.addRoundedRect(QRectF(106, 222, 48, 12), 4, 4);
            return r;
        }(),
        QColor("#181010"), QColor("#8a4a3a"), 1.3);
    // bare torso
    QPainterPath torso;
    // The torso starts at the shoulders at y = 112, which the cape later covers, and reaches 184,
    // over the top of the legs at 180. The belt then hides that seam.
    torso.moveTo(62, 112);
    torso.cubicTo(58, 140, 60, 165, 66, 184);
    torso.lineTo(140, 184);
    torso.cubicTo(146, 165, 148, 140, 144, 112);
    torso.closeSubpath();
    {
        QRadialGradient g(QPointF(96, 140), 60);
        g.setColorAt(0, QColor("#f0b088"));
        g.setColorAt(1, QColor("#b87048"));
        fillOutlined(p, torso, g, skinLine, 1.4);
    }
    // belly and chest lines
    strokeLine(
        p,
        [] {
            QPainterPath q;
            q.moveTo(80, 140);
            q.quadTo(90, 146, 100, 140);
            return q;
        }(),
        skinLine, 1.2);
    strokeLine(
        p,
        [] {
            QPainterPath q;
            q.moveTo(106, 140);
            q.quadTo(116, 146, 126, 140);
            return q;
        }(),
        skinLine, 1.2);
    fillOutlined(p, ellipsePath(103, 166, 2.2, 3), QColor("#8a4a28"), skinLine, 0);
    // belt
    fillOutlined(
        p,
        [] {
            QPainterPath r;
            r.addRect(QRectF(63, 176, 80, 11));
            return r;
        }(),
        QColor("#2a1408"), QColor("#8a5a3a"), 1.2);
    fillOutlined(
        p,
        [] {
            QPainterPath r;
            r.addRoundedRect(QRectF(95, 175, 16, 13), 2, 2);
            return r;
        }(),
        QColor("#b0a090"), QColor("#3a2a1a"), 1.2);
    // left arm: fist on the hip
    QPainterPath armL;
    armL.moveTo(70, 120);
    armL.cubicTo(52, 124, 38, 138, 36, 150);
    armL.cubicTo(40, 160, 54, 166, 64, 170);
    // This arm is one thick line drawn twice: 23 wide in the line colour and 20 wide in the skin
    // colour leave an outline of 1.5 on each side.
    strokeLine(p, armL, skinLine, 23);
    strokeLine(p, armL, skin, 20);
    strokeLine(
        p,
        [] {
            QPainterPath q;
            q.moveTo(44, 142);
            q.quadTo(42, 150, 48, 156);
            return q;
        }(),
        skinLine, 1.2);
    fillOutlined(p, ellipsePath(64, 172, 9, 8), skin, skinLine, 1.3);
    // right arm raised, holding the rope
    QPainterPath armR;
    armR.moveTo(138, 112);
    armR.cubicTo(158, 112, 170, 96, 180, 70);
    armR.lineTo(196, 74);
    armR.cubicTo(186, 104, 170, 128, 146, 136);
    armR.closeSubpath();
    fillOutlined(p, armR, skin, skinLine, 1.4);
    // noose: rope from the fist down to the coil knot, then the loop
    QPainterPath ropeUp;
    // The upper and the lower rope are separate paths that begin near the hand at (189, 67). The
    // fist painted later covers both ends, so they look like one rope running through it.
    ropeUp.moveTo(188, 64);
    ropeUp.cubicTo(196, 40, 214, 24, 226, 18);
    rope(p, ropeUp, 6);
    QPainterPath ropeDown;
    ropeDown.moveTo(190, 70);
    ropeDown.lineTo(192, 100);
    rope(p, ropeDown, 6);
    QPainterPath loop;
    // The loop's top is at 160 - 34 = 126. The coils below reach down to 134.2 and hide the join
    // between loop and rope.
    loop.addEllipse(QPointF(192, 160), 22, 34);
    rope(p, loop, 6);
    for (int i = 0; i < 6; ++i) {
        // The coils are 5.6 apart but 6.2 high, so each overlaps the one above by 0.6 and no gap
        // shows between them.
        const double y = 100 + i * 5.6;
        QPainterPath coil;
        coil.addRoundedRect(QRectF(182, y, 20, 6.2), 3, 3);
        fillOutlined(p, coil, hGrad3(182, 202, QColor("#8a5a1e"), QColor("#e0aa5a")), QColor("#4a2a08"), 1.0);
    }
    // fist around the rope
    fillOutlined(p, ellipsePath(189, 67, 10, 9), skin, skinLine, 1.3);
    strokeLine(p, polyPath({{182, 64}, {196, 66}}, false), skinLine, 1.0);
    strokeLine(p, polyPath({{182, 69}, {196, 71}}, false), skinLine, 1.0);
    // hood with cape over the shoulders
    QPainterPath hood;
    // The cape part spreads from x = 52 to 154 and covers the shoulder ends of both arms, so the
    // hood has to come after them.
    hood.moveTo(104, 6);
    hood.cubicTo(96, 30, 76, 62, 74, 86);
    hood.cubicTo(56, 94, 48, 108, 52, 122);
    hood.cubicTo(80, 130, 126, 130, 154, 122);
    hood.cubicTo(158, 108, 150, 94, 132, 86);
    hood.cubicTo(130, 62, 112, 30, 104, 6);
    hood.closeSubpath();
    {
        QLinearGradient g(60, 0, 150, 0);
        g.setColorAt(0, QColor("#100606"));
        g.setColorAt(0.4, QColor("#3a1010"));
        g.setColorAt(0.7, QColor("#1c0808"));
        g.setColorAt(1, QColor("#080303"));
        fillOutlined(p, hood, g, redLine, 1.8);
    }
    // dark red highlight along the hood
    QPainterPath shine;
    shine.moveTo(103, 14);
    shine.cubicTo(98, 34, 88, 56, 86, 84);
    strokeLine(p, shine, QColor(170, 30, 30, 150), 3.0);
    strokeLine(
        p,
        [] {
            QPainterPath q;
            q.moveTo(56, 120);
            q.cubicTo(84, 126, 124, 126, 150, 120);
            return q;
        }(),
        red, 2.0);
    // eye holes with angry eyes
    for (int side : {-1, 1}) {
        // side mirrors the eye about the middle line x = 103, which gives centres at 91 and 115.
        const double x = 103 + side * 12;
        QPainterPath hole;
        hole.moveTo(x - 9, 66 - side * 3);
        hole.quadTo(x, 56 + (side > 0 ? 2 : 2), x + 9, 66 + side * 3);
        hole.quadTo(x, 76, x - 9, 66 - side * 3);
        fillOutlined(p, hole, QColor("#fff6e0"), QColor("#000000"), 1.6);
        // The pupils are moved 1.5 units towards the middle line. The white glint after it is
        // shifted left in both eyes, as light from one side would show.
        fillOutlined(p, ellipsePath(x - side * 1.5, 68, 3.2, 3.6), QColor("#1a0000"), Qt::black, 0);
        fillOutlined(p, ellipsePath(x - side * 1.5 - 1, 67, 1.0, 1.0), QColor("#ffffff"), Qt::black, 0);
    }
}

// Red prize rosette: pleated ring, two tails, gold centre with "1".
void rosette(QPainter &p, QPointF c, double r)
{
    // tails
    for (int side : {-1, 1}) {
        // All measures are shares of r, so the rosette can be drawn at any size. The tails come
        // first, because the ring covers their upper ends.
        QPainterPath tail;
        // side is -1 or 1 and moves both the start and the lower end of a tail outwards. For r =
        // 36 the tails start 7.2 from the centre and their middle ends another 19.8 farther out.
        const double x0 = c.x() + side * r * 0.2;
        tail.moveTo(x0 - r * 0.28, c.y());
        tail.lineTo(x0 + r * 0.28, c.y());
        tail.lineTo(x0 + side * r * 0.55 + r * 0.26, c.y() + r * 1.9);
        tail.lineTo(x0 + side * r * 0.55, c.y() + r * 1.65);
        tail.lineTo(x0 + side * r * 0.55 - r * 0.26, c.y() + r * 1.9);
        tail.closeSubpath();
        fillOutlined(p, tail, vGrad(c.y(), c.y() + r * 1.9, QColor("#e02424"), QColor("#9a0c0c")), QColor("#4a0000"),
                     1.2);
        strokeLine(p, polyPath({{x0, c.y() + r * 0.5}, {x0 + side * r * 0.5, c.y() + r * 1.6}}, false),
                   QColor("#ff8a8a"), 1.0);
    }
    // pleated outer ring
    QPainterPath pleats;
    const int n = 28;
    // Fifty-seven points, counting the last, which meets the first again. Even ones lie on r and
    // odd ones on 0.86 r, so a ring of radius 36 folds in to about 31 between its 28 tips.
    for (int i = 0; i <= n * 2; ++i) {
        const double a = i * kPi / n;
        const double rr = (i % 2 == 0) ? r : r * 0.86;
        const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * rr;
        if (i == 0)
            pleats.moveTo(pt);
        else
            pleats.lineTo(pt);
    }
    pleats.closeSubpath();
    QRadialGradient g(c, r);
    // The gradient's change begins at half the radius, since the discs painted later hide what
    // lies farther in.
    g.setColorAt(0.5, QColor("#ff5a4a"));
    g.setColorAt(1, QColor("#c01010"));
    fillOutlined(p, pleats, g, QColor("#5a0000"), 1.2);
    for (int i = 0; i < n; ++i) {
        // The odd angles are those of the inward folds above, so each crease line runs along a
        // fold.
        const double a = (i * 2 + 1) * kPi / n;
        strokeLine(
            p,
            polyPath({c + QPointF(std::cos(a), std::sin(a)) * r * 0.6, c + QPointF(std::cos(a), std::sin(a)) * r * 0.9},
                     false),
            QColor(120, 0, 0, 160), 0.9);
    }
    // This disc reaches 0.62 r and the crease lines start at 0.6 r, so it hides their inner ends.
    fillOutlined(p, ellipsePath(c.x(), c.y(), r * 0.62, r * 0.62), QColor("#e82020"), QColor("#6a0000"), 1.2);
    QRadialGradient gold(c - QPointF(r * 0.15, r * 0.15), r * 0.5);
    gold.setColorAt(0, QColor("#fff4a0"));
    gold.setColorAt(1, QColor("#e0a000"));
    fillOutlined(p, ellipsePath(c.x(), c.y(), r * 0.44, r * 0.44), gold, QColor("#7a5000"), 1.2);
    fillOutlined(p, fitPath(textOutline("1", 1.6, 0), QRectF(c.x() - r * 0.2, c.y() - r * 0.27, r * 0.4, r * 0.54)),
                 QColor("#a01010"), Qt::black, 0);
}

// A smiling young man holding up a red prize rosette.
void winner(QPainter &p)
{
    const QColor skin("#f5c89a"), skinLine("#7a4420"), shirt1("#35a4ea"), shirt2("#16609c"), shirtLine("#9ad4ff");
    // body (t-shirt)
    QPainterPath body;
    // The shirt goes down to y = 229, the height of the picture, so the figure is cut off by the
    // lower edge.
    body.moveTo(34, 229);
    body.cubicTo(34, 160, 50, 138, 96, 134);
    body.cubicTo(142, 138, 158, 160, 158, 229);
    body.closeSubpath();
    fillOutlined(p, body, vGrad(134, 229, shirt1, shirt2), shirtLine, 1.6);
    // neck and collar
    fillOutlined(
        p,
        [] {
            QPainterPath r;
            r.addRect(QRectF(84, 116, 24, 22));
            return r;
        }(),
        skin, skinLine, 0);
    strokeLine(
        p,
        [] {
            QPainterPath q;
            q.moveTo(80, 136);
            q.quadTo(96, 152, 112, 136);
            return q;
        }(),
        shirtLine, 2.2);
    // a star on the shirt
    fillOutlined(p, starPath(96, 186, 16, 7), QColor("#ffe14a"), QColor("#8a6a00"), 1.2);
    // the lowered arm, only its sleeve seam shows
    strokeLine(
        p,
        [] {
            QPainterPath q;
            q.moveTo(58, 150);
            q.cubicTo(52, 170, 52, 200, 54, 229);
            return q;
        }(),
        QColor(20, 70, 120), 1.6);
    // right arm raised with the rosette
    QPainterPath armR;
    armR.moveTo(136, 146);
    armR.cubicTo(150, 140, 160, 124, 164, 104);
    armR.lineTo(180, 108);
    armR.cubicTo(176, 132, 164, 156, 144, 168);
    armR.closeSubpath();
    fillOutlined(p, armR, skin, skinLine, 1.3);
    QPainterPath sleeve;
    // The sleeve is painted over the upper end of the bare arm and hides where it meets the body.
    sleeve.moveTo(128, 140);
    sleeve.cubicTo(140, 140, 148, 134, 152, 128);
    sleeve.lineTo(162, 146);
    sleeve.cubicTo(156, 156, 146, 164, 138, 168);
    sleeve.closeSubpath();
    fillOutlined(p, sleeve, vGrad(128, 168, shirt1, shirt2), shirtLine, 1.4);
    // The tails hang down to 48 + 1.9 * 36 = 116.4, past the hand at y = 102. The fist is
    // therefore painted after the rosette and seems to hold them.
    rosette(p, QPointF(170, 48), 36);
    // fist holding the tails
    fillOutlined(p, ellipsePath(172, 102, 12, 11), skin, skinLine, 1.3);
    for (double y : {98.0, 103.0, 108.0})
        strokeLine(p, polyPath({{164, y}, {176, y + 1}}, false), skinLine, 1.0);
    // ears, head
    fillOutlined(p, ellipsePath(62, 80, 7, 9), skin, skinLine, 1.3);
    // As with the ears of the other figures, the head comes next and covers the inner halves.
    fillOutlined(p, ellipsePath(130, 80, 7, 9), skin, skinLine, 1.3);
    {
        QRadialGradient g(QPointF(88, 66), 46);
        g.setColorAt(0, QColor("#ffe0be"));
        g.setColorAt(1, QColor("#e8a878"));
        fillOutlined(p, ellipsePath(96, 78, 34, 38), g, skinLine, 1.4);
    }
    // hair with a quiff
    QPainterPath hair;
    // The hair reuses the width of the head, from x = 62 to 130, and its lower edge is the
    // hairline, so it must be painted on top of the face.
    hair.moveTo(62, 78);
    hair.cubicTo(56, 40, 80, 28, 98, 30);
    hair.cubicTo(104, 22, 118, 22, 124, 26);
    hair.cubicTo(118, 28, 116, 30, 118, 34);
    hair.cubicTo(132, 42, 134, 62, 130, 78);
    hair.cubicTo(126, 66, 122, 58, 116, 54);
    hair.cubicTo(104, 60, 84, 58, 74, 52);
    hair.cubicTo(68, 60, 64, 68, 62, 78);
    hair.closeSubpath();
    fillOutlined(p, hair, vGrad(22, 78, QColor("#8a5a2a"), QColor("#4a2a0e")), QColor("#2a1606"), 1.3);
    strokeLine(
        p,
        [] {
            QPainterPath q;
            q.moveTo(84, 36);
            q.quadTo(96, 32, 110, 36);
            return q;
        }(),
        QColor("#b8844a"), 1.6);
    // happy closed eyes, brows
    for (double x : {82.0, 110.0}) {
        QPainterPath eye;
        eye.moveTo(x - 7, 76);
        eye.quadTo(x, 68, x + 7, 76);
        strokeLine(p, eye, QColor("#2a1606"), 2.6);
        strokeLine(
            p,
            [x] {
                QPainterPath q;
                q.moveTo(x - 8, 64);
                q.quadTo(x, 59, x + 8, 63);
                return q;
            }(),
            QColor("#4a2a0e"), 2.4);
    }
    // cheeks, nose, big smile
    fillOutlined(p, ellipsePath(74, 92, 6, 4), QColor(240, 110, 100, 110), Qt::black, 0);
    fillOutlined(p, ellipsePath(118, 92, 6, 4), QColor(240, 110, 100, 110), Qt::black, 0);
    strokeLine(
        p,
        [] {
            QPainterPath q;
            q.moveTo(96, 80);
            q.quadTo(92, 90, 98, 90);
            return q;
        }(),
        skinLine, 1.6);
    QPainterPath mouth;
    mouth.moveTo(78, 97);
    mouth.quadTo(96, 102, 114, 97);
    mouth.quadTo(110, 120, 96, 120);
    mouth.quadTo(82, 120, 78, 97);
    mouth.closeSubpath();
    fillOutlined(p, mouth, QColor("#7a1010"), QColor("#4a0a0a"), 1.3);
    p.save();
    // Teeth and tongue are simple shapes larger than the mouth, and the clip cuts them to its
    // form.
    p.setClipPath(mouth);
    fillOutlined(
        p,
        [] {
            QPainterPath r;
            r.addRect(QRectF(76, 96, 40, 7));
            return r;
        }(),
        QColor("#ffffff"), Qt::black, 0);
    fillOutlined(p, ellipsePath(96, 122, 12, 8), QColor("#f06a6a"), Qt::black, 0);
    p.restore();
    // The teeth covered the inner half of the mouth's outline, so it is drawn again without the
    // clip.
    strokeLine(p, mouth, QColor("#4a0a0a"), 1.3);
}

// ---------------------------------------------------------------- ICO encoder

// Median cut: up to n colours for the given (opaque) pixels.
std::vector<QRgb> medianCut(const std::vector<QRgb> &pixels, int n)
{
    // Equal colours are counted once with their number of pixels. The mask drops the alpha byte,
    // so pixels that differ only in alpha count as the same colour.
    std::map<QRgb, int> counts;
    for (QRgb c : pixels)
        ++counts[c & 0xffffff];
    std::vector<QRgb> result;
    // With few enough colours no averaging is needed and each is kept exactly. An empty input ends
    // here too and gives an empty result. These entries have alpha 0, so callers should read only
    // red, green and blue.
    if (int(counts.size()) <= n) {
        for (const auto &kv : counts)
            result.push_back(kv.first);
        return result;
    }
    using Box = std::vector<std::pair<QRgb, int>>;
    // All colours start in one box. Each round splits one box in two, until there are n boxes;
    // each box then gives one palette colour.
    std::vector<Box> boxes(1);
    for (const auto &kv : counts)
        boxes[0].push_back(kv);
    auto channel = [](QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); };
    while (int(boxes.size()) < n) {
        int best = -1, bestCh = 0;
        double bestScore = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            // A box with a single colour cannot be split.
            if (boxes[i].size() < 2)
                continue;
            long weight = 0;
            for (const auto &e : boxes[i])
                weight += e.second;
            for (int ch = 0; ch < 3; ++ch) {
                int lo = 255, hi = 0;
                for (const auto &e : boxes[i]) {
                    lo = std::min(lo, channel(e.first, ch));
                    hi = std::max(hi, channel(e.first, ch));
                }
                // Spread counts in full and pixel number by its square root, so a small area with
                // strong contrast still gets colours: a range of 100 over 100 pixels scores 1000
                // and beats a range of 40 over 400 pixels, which scores 800.
                const double score = double(hi - lo) * std::sqrt(double(weight));
                if (score > bestScore) {
                    bestScore = score;
                    best = i;
                    bestCh = ch;
                }
            }
        }
        if (best < 0)
            break;
        Box &b = boxes[best];
        // Sorting along the channel with the widest range makes the cut below separate low values
        // from high ones.
        std::sort(b.begin(), b.end(),
                  [&](auto &x, auto &y) { return channel(x.first, bestCh) < channel(y.first, bestCh); });
        long total = 0, half = 0;
        for (const auto &e : b)
            total += e.second;
        // Looks for the weighted middle, where half the pixels are on the lower side. With pixel
        // counts 2, 3, 4 and 1 the total is 10, the sum reaches 5 at the second entry, and cut
        // becomes 2. The loop stops before the last entry, so the upper part is not empty even if
        // that entry holds most of the pixels.
        size_t cut = 1;
        for (size_t i = 0; i < b.size() - 1; ++i) {
            half += b[i].second;
            cut = i + 1;
            if (half * 2 >= total)
                break;
        }
        // The upper part is copied out and b shortened before push_back(), which may move the
        // boxes in memory and leave the reference b invalid.
        Box upper(b.begin() + long(cut), b.end());
        b.resize(cut);
        boxes.push_back(std::move(upper));
    }
    for (const Box &b : boxes) {
        // The mean is weighted by pixel count: three pixels of red 10 and one of red 20 give 50 /
        // 4 = 12.5, rounded to 13. No box is empty, so w is above zero.
        double r = 0, g = 0, bl = 0, w = 0;
        for (const auto &e : b) {
            r += qRed(e.first) * e.second;
            g += qGreen(e.first) * e.second;
            bl += qBlue(e.first) * e.second;
            w += e.second;
        }
        result.push_back(qRgb(qRound(r / w), qRound(g / w), qRound(bl / w)));
    }
    return result;
}

// Low byte first, whatever the byte order of the machine: 300 is written as 44 and then 1.
void put16(QByteArray &a, int v)
{
    a.append(char(v & 0xff));
    a.append(char((v >> 8) & 0xff));
}

void put32(QByteArray &a, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        a.append(char((v >> (8 * i)) & 0xff));
}

// Writes a one-image ICO: BITMAPINFOHEADER, colour table, indexed XOR bitmap
// and a 1-bit AND mask. Pixels with alpha below 128 are transparent.
bool writeIco(const QString &path, const QImage &source, int bpp)
{
    // The drawn images store colours multiplied by alpha. Converting first gives the plain colour
    // of half-covered edge pixels, which would otherwise turn out too dark in the palette.
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    // bpp must be 4 or 8, giving 16 or 256 colours, because the pixel loop packs either two pixels
    // or one into a byte.
    const int nColours = 1 << bpp;
    std::vector<QRgb> opaque;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (qAlpha(img.pixel(x, y)) >= 128)
                opaque.push_back(img.pixel(x, y));
    // index 0 is black, used under transparent pixels too
    std::vector<QRgb> palette{qRgb(0, 0, 0)};
    // One entry is already taken by black, so at most 15 or 255 colours are asked for.
    for (QRgb c : medianCut(opaque, nColours - 1))
        palette.push_back(c);
    // The table must have exactly nColours entries, as the headers below say, so unused ones are
    // filled with black.
    palette.resize(nColours, qRgb(0, 0, 0));

    // Compares with each palette entry by weighted squared distance: a difference of 10 costs 400
    // in green, 300 in red and 200 in blue. On a tie the lower index stays, so the black filler at
    // the end is not picked before entry 0.
    auto nearest = [&](QRgb c) {
        int best = 0;
        long bestD = -1;
        for (int i = 0; i < nColours; ++i) {
            const long dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                       db = qBlue(c) - qBlue(palette[i]);
            const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (bestD < 0 || d < bestD) {
                bestD = d;
                best = i;
            }
        }
        return best;
    };

    // Rows are padded to whole groups of 4 bytes. At width 36 and 8 bpp a row takes 36 bytes and
    // its mask row 8; at width 32 and 4 bpp they take 16 and 4.
    const int xorStride = ((w * bpp + 31) / 32) * 4;
    const int andStride = ((w + 31) / 32) * 4;
    QByteArray xorBits(xorStride * h, 0), andBits(andStride * h, 0);
    for (int y = 0; y < h; ++y) {
        const int row = h - 1 - y; // bottom-up
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            const bool transparent = qAlpha(c) < 128;
            // Transparent pixels must be black in the colour bitmap, because classic icon drawing
            // combines it with the screen by XOR, and black leaves the screen as it is.
            const int idx = transparent ? 0 : nearest(c);
            if (bpp == 8) {
                xorBits[row * xorStride + x] = char(idx);
            } else {
                char &byte = xorBits[row * xorStride + x / 2];
                // Two pixels share a byte, the left one in the high half. OR keeps the half
                // already written: index 10 at x = 4 followed by 3 at x = 5 gives 0xa3 in byte 2.
                byte = char(byte | (x % 2 == 0 ? idx << 4 : idx));
            }
            if (transparent) {
                char &m = andBits[row * andStride + x / 8];
                // The leftmost pixel is the highest bit, so x = 10 sets 0x20 in byte 1 of the row.
                m = char(m | (0x80 >> (x % 8)));
            }
        }
    }

    QByteArray dib;
    put32(dib, 40);
    put32(dib, quint32(w));
    // The icon format counts colour bitmap and mask together, hence twice the height.
    put32(dib, quint32(h * 2));
    put16(dib, 1);
    put16(dib, bpp);
    put32(dib, 0);
    // Size of both bitmaps with their row padding, without header and colour table.
    put32(dib, quint32(xorBits.size() + andBits.size()));
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, quint32(nColours));
    put32(dib, 0);
    for (QRgb c : palette) {
        // The colour table is stored as blue, green, red and an unused zero byte.
        dib.append(char(qBlue(c)));
        dib.append(char(qGreen(c)));
        dib.append(char(qRed(c)));
        dib.append(char(0));
    }
    dib.append(xorBits);
    dib.append(andBits);

    QByteArray file;
    put16(file, 0);
    put16(file, 1); // icon
    put16(file, 1); // one image
    // Width and height have one byte each, and 0 stands for 256. The colour count follows the same
    // pattern, so an 8 bpp icon writes 0 and a 4 bpp icon 16.
    file.append(char(w >= 256 ? 0 : w));
    file.append(char(h >= 256 ? 0 : h));
    file.append(char(nColours >= 256 ? 0 : nColours));
    file.append(char(0));
    put16(file, 1);
    put16(file, bpp);
    put32(file, quint32(dib.size()));
    // Offset of the image data: the 6 bytes of the file header plus the 16 of the single directory
    // entry. It changes if a second image is ever added.
    put32(file, 22);
    file.append(dib);

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A short write counts as failure as well.
    return f.write(file) == file.size();
}

// ---------------------------------------------------------------- output

bool savePng(const QImage &img, const QString &path, bool opaque)
{
    // Pictures painted on black are stored without an alpha channel, while the desktop icons keep
    // theirs.
    const QImage out = opaque ? img.convertToFormat(QImage::Format_RGB32) : img.convertToFormat(QImage::Format_ARGB32);
    if (!out.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s (%dx%d)\n", qPrintable(path), out.width(), out.height());
    return true;
}

struct Picture
{
    const char *name;
    int w, h;
    DrawFn draw;
};

// Goes on after a failed file, so one run reports all problems; ok gathers the results and becomes
// the exit code, 0 or 1.
int generate(const QString &picturesDir, const QString &iconsDir)
{
    QDir().mkpath(picturesDir);
    bool ok = true;

    struct Icon
    {
        const char *name;
        int w, h, bpp;
        DrawFn draw;
    };
    // Names and sizes here have to agree with the list in check(), which loads the same files
    // back.
    const Icon icons[] = {
        {"policeman.ico", 36, 26, 8,
         [](QPainter &p) {
             // Squeezes the 32 by 32 design into 36 by 26 pixels, wider by 1.125 and lower by
             // 0.8125. Stretching the icon to a square cell undoes this.
             p.scale(36.0 / 32.0, 26.0 / 32.0);
             policemanIcon(p);
         }},
        {"thief.ico", 32, 32, 8, thiefIcon},
        {"coins.ico", 32, 32, 4,
         [](QPainter &p) {
             // The 256 unit square shrinks to 32 pixels, and the pen of 8 units becomes one pixel
             // wide.
             p.scale(1.0 / 8.0, 1.0 / 8.0);
             coinHeap(p, 8.0, true);
         }},
        {"banknotes.ico", 32, 32, 4, banknotesIcon},
        {"tick.ico", 32, 32, 4, tickIcon},
    };
    for (const Icon &icon : icons) {
        const QString path = picturesDir + '/' + icon.name;
        if (writeIco(path, paintImage(icon.w, icon.h, 1.0, false, icon.draw), icon.bpp))
            std::printf("wrote %s (%dx%d, %d bpp)\n", qPrintable(path), icon.w, icon.h, icon.bpp);
        else
            ok = false;
    }

    const Picture pictures[] = {
        {"menu_policeman", 130, 130, menuPoliceman},
        {"logo", 305, 83, logo},
        {"dollar", 317, 192, dollar},
        {"beacon", 207, 223, beacon},
        {"executioner", 242, 238, executioner},
        {"winner", 217, 229, winner},
    };
    for (const Picture &pic : pictures) {
        // The same drawing is saved twice; Qt loads the @2x file by its name on screens with a
        // high pixel density. The &= evaluates savePng() even if ok is already false, so later
        // files are still written.
        ok &= savePng(paintImage(pic.w, pic.h, 1.0, true, pic.draw), picturesDir + '/' + pic.name + ".png", true);
        ok &= savePng(paintImage(pic.w, pic.h, 2.0, true, pic.draw), picturesDir + '/' + pic.name + "@2x.png", true);
    }

    if (!iconsDir.isEmpty()) {
        QDir().mkpath(iconsDir);
        for (int size : {32, 48, 64, 128, 256}) {
            const double s = size / 256.0;
            // keep outlines at least one device pixel wide at small sizes
            const double pen = std::max(4.0, 1.0 / s);
            // The scale of 1.0 is deliberate: the drawing function scales the 256 unit design
            // itself.
            ok &= savePng(paintImage(size, size, 1.0, false,
                                     [s, pen, size](QPainter &p) {
                                         p.scale(s, s);
                                         coinHeap(p, pen, size <= 48);
                                     }),
                          iconsDir + QString("/tarvelox-%1.png").arg(size), false);
        }
    }
    return ok ? 0 : 1;
}

// Loads the .ico files with Qt's own reader, checks size and mask, and writes
// enlarged previews (raw, and stretched to a 32x32 cell on black).
int check(const QString &picturesDir, const QString &previewDir)
{
    QDir().mkpath(previewDir);
    struct Expect
    {
        const char *name;
        int w, h;
    };
    const Expect expects[] = {{"policeman.ico", 36, 26},
                              {"thief.ico", 32, 32},
                              {"coins.ico", 32, 32},
                              {"banknotes.ico", 32, 32},
                              {"tick.ico", 32, 32}};
    bool ok = true;
    // Room for five icons in columns 64 apart, each 16 in from the left of its column: the last
    // one covers x = 272 to 303 of 320.
    QImage board(10 * 32, 4 * 32, QImage::Format_RGB32);
    board.fill(Qt::black);
    QPainter bp(&board);
    int col = 0;
    for (const Expect &e : expects) {
        const QImage img(picturesDir + '/' + e.name);
        const QImage a = img.convertToFormat(QImage::Format_ARGB32);
        // Counts fully transparent pixels only. The icons are written with a one-bit mask, so
        // partial values are not expected.
        int transparent = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                transparent += qAlpha(a.pixel(x, y)) == 0;
        // isNull() has to be tested first, since a picture that failed to load has no pixels to
        // ask for.
        const bool corners = !a.isNull() && qAlpha(a.pixel(0, 0)) == 0 && qAlpha(a.pixel(a.width() - 1, 0)) == 0
                             && qAlpha(a.pixel(0, a.height() - 1)) == 0
                             && qAlpha(a.pixel(a.width() - 1, a.height() - 1)) == 0;
        // An icon passes if it has the expected size, clear corners, and both transparent and
        // visible pixels; a fully blank or fully filled image fails.
        const bool good = !img.isNull() && img.width() == e.w && img.height() == e.h && img.hasAlphaChannel() && corners
                          && transparent > 0 && transparent < e.w * e.h;
        std::printf("%-14s %s size %dx%d alpha %d corners-transparent %d transparent-pixels %d/%d\n", e.name,
                    good ? "OK  " : "FAIL", img.width(), img.height(), img.hasAlphaChannel(), corners, transparent,
                    e.w * e.h);
        ok &= good;
        // A file that could not be read is already marked as failed above; it gets no preview, and
        // the next icon takes its column.
        if (img.isNull())
            continue;
        // Cuts off the four characters of ".ico".
        const QString base = previewDir + '/' + QString(e.name).chopped(4);
        // Fast transformation repeats pixels without smoothing, so each one appears as a sharp 8
        // by 8 block and errors in the mask are easy to see.
        a.scaled(a.width() * 8, a.height() * 8, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .save(base + "_raw8x.png");
        QImage cell(32, 32, QImage::Format_RGB32);
        cell.fill(Qt::black);
        QPainter cp(&cell);
        // Stretches the icon to a square cell, which brings the 36 by 26 policeman back to his
        // designed proportions.
        cp.drawImage(QRect(0, 0, 32, 32), a);
        cp.end();
        cell.scaled(256, 256, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(base + "_cell8x.png");
        // a strip of the board: each icon at 1x in row 1, and on a second colour in row 3
        bp.drawImage(QRect(col * 64 + 16, 16, 32, 32), a);
        bp.fillRect(QRect(col * 64 + 16, 80, 32, 32), QColor(0, 128, 128));
        bp.drawImage(QRect(col * 64 + 16, 80, 32, 32), a);
        ++col;
    }
    bp.end();
    board.save(previewDir + "/board_1x.png");
    board.scaled(board.width() * 3, board.height() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(previewDir + "/board_3x.png");
    // Only the icon tests decide the result; a preview that cannot be saved does not change it.
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // args[0] is the program itself, so --check with its two folders makes four entries. With
    // fewer, the next test refuses the leading dashes and the usage text is shown, so no folder
    // called --check is made.
    if (args.size() >= 4 && args[1] == "--check")
        return check(args[2], args[3]);
    if (args.size() >= 2 && !args[1].startsWith("--"))
        return generate(args[1], args.size() >= 3 ? args[2] : QString());
    std::fprintf(stderr, "usage: drawart <picturesDir> [<iconsDir>]\n"
                         "       drawart --check <picturesDir> <previewDir>\n");
    // 2 stands for wrong arguments, apart from 1 for failed writing or checking.
    return 2;
}
