// Lines, shapes, fills and block transfers. Shapes go through a mask of the
// pixels they cover so that every raster op applies to each pixel exactly once.
#include "platform/ui/Gdi.h"

#include "platform/ui/private/GdiObjects_p.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

using namespace platform_ui;
using Kind = PlatformGdiObject::Kind;

namespace {

// The pen reduced to what drawing needs. The defaults, with null set, are what PenOf returns when
// the DC has no usable pen.
struct PenInfo {
    bool null = true;
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

// Only the low four bits of lopnStyle hold the style. A width below 1 is raised to 1, so a
// zero-width pen draws like a one-pixel pen.
PenInfo PenOf(HDC dc) {
    PenInfo p;
    HGDIOBJ pen = dc->state.pen;
    // A pen that is not a live pen object is treated the same as PS_NULL: nothing is outlined.
    if (!IsLive(pen, Kind::Pen) || (pen->pen.lopnStyle & 0xF) == PS_NULL) return p;
    p.null = false;
    p.style = static_cast<int>(pen->pen.lopnStyle & 0xF);
    p.width = std::max(pen->pen.lopnWidth.X, 1);
    p.color = pen->pen.lopnColor;
    // Wide pens draw solid, as Win32 cosmetic pens do.
    if (p.width > 1 && p.style != PS_INSIDEFRAME) p.style = PS_SOLID;
    return p;
}

// Dash patterns of one-pixel pens, alternating on and off runs.
const std::vector<int>& DashesOf(int style) {
    // Each vector is a cycle of run lengths starting with an on run; dash {18, 6} is 18 pixels on
    // and 6 off, a period of 24. The empty vector marks a solid pen, and Plot then skips dashing
    // altogether.
    static const std::vector<int> solid, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3},
        alternate{1, 1};
    switch (style) {
    case PS_DASH:
        return dash;
    case PS_DOT:
        return dot;
    case PS_DASHDOT:
        return dashDot;
    case PS_DASHDOTDOT:
        return dashDotDot;
    case PS_ALTERNATE:
        return alternate;
    default:
        return solid;
    }
}

// Visits the pixels of a one-pixel line from a towards b (Bresenham), b itself
// excluded, so that joined segments touch their shared point once.
template <typename Visit> void WalkLine(QPoint a, QPoint b, Visit visit) {
    // Integer Bresenham with one error term for both axes. For a=(0,0), b=(3,1): dx=3, dy=-1,
    // error=2; it visits (0,0), then (1,0) with error 1, then (2,1) with error 3, and stops on
    // reaching (3,1). When a equals b, nothing is visited.
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int error = dx + dy;
    while (x != b.x() || y != b.y()) {
        visit(x, y);
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
}

// A one-pixel line through the pen's raster op; `step` carries the dash phase along a polyline.
class LinePainter {
public:
    // dashes_ is initialised from pen_, which works only because pen_ is declared before dashes_.
    // Without a surface, image_ stays null and Line draws nothing.
    explicit LinePainter(HDC dc) : dc_(dc), pen_(PenOf(dc)), dashes_(DashesOf(pen_.style)) {
        QImage* image = SurfaceOf(dc);
        if (image) {
            image_ = image;
            offset_ = SurfaceOffset(dc);
            clip_ = EffectiveClip(dc);
        }
    }

    bool Null() const { return pen_.null; }
    int Width() const { return pen_.width; }

    // Device coordinates; the last point is not drawn.
    void Line(QPoint a, QPoint b) {
        if (pen_.null || !image_) return;
        // Wide pens skip the dash pattern and Plot. They are drawn solid through a mask.
        if (pen_.width > 1) {
            WideLine(a, b);
            return;
        }
        WalkLine(a, b, [this](int x, int y) { Plot(x, y); });
    }

private:
    // The dash phase advances for every visited pixel before the clip test. Dashes therefore keep
    // their place across clipped stretches and across joined segments. With the dot pattern {3,
    // 3}, step 4 gives phase 4, which passes the first run with phase 1 and lands in the off run.
    void Plot(int x, int y) {
        COLORREF color = pen_.color;
        if (!dashes_.empty()) {
            int phase = step_++ % Period();
            bool on = true;
            for (int run : dashes_) {
                if (phase < run) break;
                phase -= run;
                on = !on;
            }
            // Off pixels are skipped in transparent mode. In OPAQUE mode they are painted in the
            // background colour.
            if (!on) {
                if (dc_->state.bkMode != OPAQUE) return;
                color = dc_->state.bkColor;
            }
        }
        // The clip is in device coordinates; the offset moves the point into the surface image.
        if (!clip_.contains(QPoint(x, y))) return;
        const int ix = x + offset_.x(), iy = y + offset_.y();
        WritePixel(*image_, ix, iy, ApplyRop2(dc_->state.rop2, color, ReadPixel(*image_, ix, iy)));
    }

    // Period is called only when dashes_ is non-empty, so the modulo in Plot never divides by
    // zero.
    int Period() const {
        int sum = 0;
        for (int run : dashes_)
            sum += run;
        return sum;
    }

    // The mask box is padded by the full width on every side so the round caps fit inside it.
    // Adding 0.5 puts the stroke through pixel centres, and the mask then goes through the DC's
    // raster op in one pass.
    void WideLine(QPoint a, QPoint b) {
        const int w = pen_.width;
        const QRect box = QRect(a, b).normalized().adjusted(-w, -w, w, w);
        QImage mask = NewMask(box.size());
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.translate(-box.topLeft());
        painter.drawLine(QPointF(a) + QPointF(0.5, 0.5), QPointF(b) + QPointF(0.5, 0.5));
        painter.end();
        PaintMaskWithColor(dc_, mask, box.topLeft(), pen_.color, dc_->state.rop2);
    }

    HDC dc_;
    PenInfo pen_;
    // Refers to one of the static patterns in DashesOf, so it outlives the painter.
    const std::vector<int>& dashes_;
    QImage* image_ = nullptr;
    QPoint offset_;
    QRegion clip_;
    // Counts dashed pixels across all Line calls on this painter. A polyline drawn with one
    // painter keeps its dash rhythm from segment to segment.
    int step_ = 0;
};

// Fills a path's interior with the DC's brush and then rings it with the pen,
// both through the DC's raster op. The box is in device coordinates, right and
// bottom excluded; a null pen leaves the figure a pixel smaller at the right and
// bottom, as Win32 does.
void FillAndFrame(HDC dc, QRect box, const std::function<void(QPainterPath&, const QRectF&)>& shape) {
    // Worked example: a 10x10 box at (0,0) with a 3-pixel solid pen. grow is 1, so outer becomes
    // (-1,-1) 12x12. inset is 3, so inner is (2,2) 6x6, and the ring left for the pen is 3 pixels
    // wide. A PS_INSIDEFRAME pen does not grow, so its ring stays inside the box.
    const PenInfo pen = PenOf(dc);
    if (pen.null) box.adjust(0, 0, -1, -1);
    if (box.width() <= 0 || box.height() <= 0) return;
    const int inset = pen.null ? 0 : pen.width;
    QRectF outer(box);
    if (!pen.null && pen.style != PS_INSIDEFRAME && pen.width > 1) {
        const double grow = (pen.width - 1) / 2.0;
        outer.adjust(-grow, -grow, grow, grow);
    }
    // Both masks share this size and origin, so pixel (x, y) means the same point in each.
    const QRect maskBox = outer.toAlignedRect();
    auto maskOf = [&](const QRectF& r) {
        QImage mask = NewMask(maskBox.size());
        // An empty rectangle gives a blank mask. When the pen is wider than half the figure, the
        // inner mask is empty and the pen covers the whole shape.
        if (r.width() <= 0 || r.height() <= 0) return mask;
        QPainterPath path;
        shape(path, r.translated(-maskBox.topLeft()));
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(path, Qt::black);
        return mask;
    };
    const QImage outerMask = maskOf(outer);
    // With a null pen, inset is 0 and the brush fills the whole outer shape.
    const QImage innerMask = inset ? maskOf(outer.adjusted(inset, inset, -inset, -inset)) : outerMask;
    PaintMaskWithBrush(dc, innerMask, maskBox.topLeft(), dc->state.brush, dc->state.rop2);
    if (pen.null) return;
    // The ring is the outer mask with every inner pixel cleared. Each pixel therefore gets the
    // brush or the pen, never both, and the raster op runs once per pixel.
    QImage ring = outerMask;
    for (int y = 0; y < ring.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(ring.scanLine(y));
        const auto* inner = reinterpret_cast<const QRgb*>(innerMask.constScanLine(y));
        for (int x = 0; x < ring.width(); ++x)
            if (qAlpha(inner[x]) > 127) row[x] = 0;
    }
    PaintMaskWithColor(dc, ring, maskBox.topLeft(), pen.color, dc->state.rop2);
}

QRect DeviceBox(HDC dc, int left, int top, int right, int bottom) {
    return ToDevice(dc, RECT{left, top, right, bottom});
}

// In a ROP3 index, the pattern selects between the high and low nibbles. If the two nibbles
// differ, the result depends on the pattern; for PATCOPY (0xF0) they differ and for SRCCOPY (0xCC)
// they do not. Pixels where the brush gives no sample are skipped only for such rops. The source
// is always 0 here.
void PaintPattern(HDC dc, const QRegion& area, HBRUSH brush, Byte rop) {
    BrushSampler sampler(dc, brush);
    const QPoint offset = SurfaceOffset(dc);
    ForEachPixel(dc, area, [&](QImage& image, int x, int y) {
        COLORREF p = 0;
        if (!sampler.At(x - offset.x(), y - offset.y(), p) && ((rop >> 4) ^ rop) & 0x0F) return;
        WritePixel(image, x, y, ApplyRop3(rop, p, 0, ReadPixel(image, x, y)));
    });
}

// Bits 16 to 23 of the ROP code are the ROP3 index, for example 0xCC for SRCCOPY.
Byte RopIndex(DWORD rop) {
    return static_cast<Byte>((rop >> 16) & 0xFF);
}
// Compares the source-dependent bit pairs. SRCCOPY 0xCC gives (0x33 ^ 0xCC) & 0x33 = 0x33, so it
// uses the source. PATCOPY 0xF0 gives (0x3C ^ 0xF0) & 0x33 = 0, so it does not.
bool UsesSource(Byte rop) {
    return (((rop >> 2) ^ rop) & 0x33) != 0;
}

} // namespace

// Always paints with R2_COPYPEN, whatever the DC's raster op is. It returns 1 even when the
// rectangle is empty.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!IsLiveDC(dc) || !rect) return 0;
    // FillRect also takes a system colour index + 1 in place of a brush.
    const auto value = reinterpret_cast<uintptr_t>(brush);
    // A brush value of 6, for example, selects system colour 5. Values above SystemColorCount are
    // used as brushes unchanged.
    if (value > 0 && value <= static_cast<uintptr_t>(SystemColorCount))
        brush = GetSysColorBrush(static_cast<int>(value) - 1);
    PaintWithBrush(dc, QRegion(ToDevice(dc, *rect)), brush, R2_COPYPEN);
    return 1;
}

// The frame is the rectangle minus its one-pixel inset. For rectangles two pixels wide or high,
// the inset is empty and the whole rectangle is painted.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!IsLiveDC(dc) || !rect) return 0;
    const QRect r = ToDevice(dc, *rect);
    if (r.isEmpty()) return 0;
    const QRegion frame = QRegion(r) - QRegion(r.adjusted(1, 1, -1, -1));
    PaintWithBrush(dc, frame, brush, R2_COPYPEN);
    return 1;
}

// Only the low 24 colour bits are inverted; the brush and raster op play no part.
BOOL InvertRect(HDC dc, const RECT* rect) {
    if (!IsLiveDC(dc) || !rect) return 0;
    ForEachPixel(dc, QRegion(ToDevice(dc, *rect)),
                 [](QImage& image, int x, int y) { WritePixel(image, x, y, ~ReadPixel(image, x, y) & 0xFFFFFF); });
    return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    if (!IsLiveDC(dc) || !rect) return 0;
    const QRect r = ToDevice(dc, *rect);
    if (r.isEmpty()) return 0;
    // The one-pixel frame is xored with a checkerboard of the text and background
    // colours, by device parity, so neighbouring frames join and a second call
    // restores the pixels. Black text on white inverts every other pixel.
    const QRegion frame = QRegion(r) - QRegion(r.adjusted(1, 1, -1, -1));
    const COLORREF text = dc->state.textColor, back = dc->state.bkColor;
    const QPoint offset = SurfaceOffset(dc);
    ForEachPixel(dc, frame, [&](QImage& image, int x, int y) {
        const COLORREF pattern = ((x - offset.x() + y - offset.y()) & 1) ? back : text;
        WritePixel(image, x, y, (ReadPixel(image, x, y) ^ pattern) & 0xFFFFFF);
    });
    return 1;
}

// One-pixel pens draw here directly; null and wide pens go through FillAndFrame. For a 5x3 box at
// (0,0), the corners are (0,0), (4,0), (4,2) and (0,2). Each side stops before its end corner, so
// every corner is drawn exactly once.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    if (!IsLiveDC(dc)) return 0;
    const PenInfo pen = PenOf(dc);
    const QRect box = DeviceBox(dc, left, top, right, bottom);
    if (!pen.null && pen.width == 1) {
        // One-pixel pens: the interior, then the outline as a closed polyline so
        // dashed pens and raster ops touch each outline pixel once.
        PaintWithBrush(dc, QRegion(box.adjusted(1, 1, -1, -1)), dc->state.brush, dc->state.rop2);
        LinePainter line(dc);
        const QPoint a = box.topLeft(), b(box.right(), box.top()), c = box.bottomRight(), d(box.left(), box.bottom());
        // A box one pixel wide is a single column. The end is moved one past the bottom so the
        // last pixel is included, and nothing is drawn twice.
        if (box.width() == 1) {
            line.Line(a, QPoint(a.x(), box.bottom() + 1));
            return 1;
        }
        if (box.height() == 1) {
            line.Line(a, QPoint(box.right() + 1, a.y()));
            return 1;
        }
        line.Line(a, b);
        line.Line(b, c);
        line.Line(c, d);
        line.Line(d, a);
        return 1;
    }
    FillAndFrame(dc, box, [](QPainterPath& path, const QRectF& r) { path.addRect(r); });
    return 1;
}

// The radii are half the given ellipse sizes, capped at half the rectangle. A width of 20 on a
// 10-pixel-wide rectangle gives a radius of 5.
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
    if (!IsLiveDC(dc)) return 0;
    FillAndFrame(dc, DeviceBox(dc, left, top, right, bottom), [&](QPainterPath& path, const QRectF& r) {
        path.addRoundedRect(r, std::min(width / 2.0, r.width() / 2), std::min(height / 2.0, r.height() / 2));
    });
    return 1;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    if (!IsLiveDC(dc)) return 0;
    FillAndFrame(dc, DeviceBox(dc, left, top, right, bottom),
                 [](QPainterPath& path, const QRectF& r) { path.addEllipse(r); });
    return 1;
}

// Points are converted to device space one by one, and the interior is filled by the odd-even
// rule. The mask box is padded by a pixel so edge pixels lie inside it.
BOOL Polygon(HDC dc, const POINT* points, int count) {
    if (!IsLiveDC(dc) || count < 2) return 0;
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << ToDevice(dc, points[i].X, points[i].Y);
    const QRect box = polygon.boundingRect().adjusted(-1, -1, 1, 1);
    QImage mask = NewMask(box.size());
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPolygon(polygon.translated(-box.topLeft()), Qt::OddEvenFill);
    }
    LinePainter line(dc);
    if (!line.Null()) {
        // The outline wins over the interior: keep the brush off the outline pixels.
        for (int i = 0; i < count; ++i)
            WalkLine(polygon[i] - box.topLeft(), polygon[(i + 1) % count] - box.topLeft(), [&mask](int x, int y) {
                // Outline pixels are walked in mask coordinates; valid() drops any that fall
                // outside the mask. Only one-pixel walks are cleared, even when the pen is wide.
                if (mask.valid(x, y)) mask.setPixel(x, y, 0);
            });
    }
    PaintMaskWithBrush(dc, mask, box.topLeft(), dc->state.brush, dc->state.rop2);
    // One painter draws every edge, including the closing edge back to point 0, so the dash phase
    // runs around the whole outline.
    for (int i = 0; i < count; ++i)
        line.Line(polygon[i], polygon[(i + 1) % count]);
    return 1;
}

// Each segment excludes its end point, so shared vertices are drawn once and the final point is
// not drawn. Sharing one painter keeps the dash phase continuous across segments.
BOOL Polyline(HDC dc, const POINT* points, int count) {
    if (!IsLiveDC(dc) || count < 2) return 0;
    LinePainter line(dc);
    for (int i = 1; i < count; ++i)
        line.Line(ToDevice(dc, points[i - 1].X, points[i - 1].Y), ToDevice(dc, points[i].X, points[i].Y));
    return 1;
}

BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines) {
    if (!IsLiveDC(dc)) return 0;
    for (DWORD i = 0; i < polylines; ++i) {
        // Entries with a count below 2 draw nothing but still advance points by their count. The
        // function returns 1 whatever the individual polylines return.
        Polyline(dc, points, static_cast<int>(counts[i]));
        points += counts[i];
    }
    return 1;
}

// The current position stays in logical coordinates and is updated even when the pen is null. The
// end point is left for the next LineTo to start from.
BOOL LineTo(HDC dc, int x, int y) {
    if (!IsLiveDC(dc)) return 0;
    LinePainter line(dc);
    const POINT from = dc->state.position;
    line.Line(ToDevice(dc, from.X, from.Y), ToDevice(dc, x, y));
    dc->state.position = {x, y};
    return 1;
}

// Returns the colour read back from the surface, not the requested one.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    if (!SetPixelV(dc, x, y, color)) return CLR_INVALID;
    return GetPixel(dc, x, y);
}

// Writes the colour as given, ignoring the raster op. A point outside the clip returns 0.
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
    if (!IsLiveDC(dc)) return 0;
    const QPoint p = ToDevice(dc, x, y);
    if (!EffectiveClip(dc).contains(p)) return 0;
    const QPoint offset = SurfaceOffset(dc);
    WritePixel(*SurfaceOf(dc), p.x() + offset.x(), p.y() + offset.y(), color);
    return 1;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    if (!IsLiveDC(dc)) return CLR_INVALID;
    const QPoint p = ToDevice(dc, x, y);
    if (!EffectiveClip(dc).contains(p)) return CLR_INVALID;
    const QPoint offset = SurfaceOffset(dc);
    return ReadPixel(*SurfaceOf(dc), p.x() + offset.x(), p.y() + offset.y());
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    if (!IsLiveDC(dc)) return 0;
    PaintPattern(dc, QRegion(ToDevice(dc, RECT{x, y, x + width, y + height})), dc->state.brush, RopIndex(rop));
    return 1;
}

// A copy is a stretch whose source and target sizes match.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    return StretchBlt(dc, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, DWORD rop) {
    if (!IsLiveDC(dc)) return 0;
    const Byte code = RopIndex(rop);
    const QRect target = ToDevice(dc, RECT{x, y, x + width, y + height});
    // Rops that ignore the source never touch the source DC, so it may be absent or invalid here.
    if (!UsesSource(code)) {
        PaintPattern(dc, QRegion(target), dc->state.brush, code);
        return 1;
    }
    if (!IsLiveDC(source) || width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return 0;
    QImage* sourceImage = SurfaceOf(source);
    if (!sourceImage) return 0;
    // Within one image, read from a copy of the source area so the transfer
    // sees the pixels as they were.
    const QPoint sourceOffset = SurfaceOffset(source);
    QImage copied;
    QPoint copiedAt;
    // When source and target share an image, the source area is copied first, padded by a pixel
    // and cut to the image. copiedAt then shifts source coordinates into the copy. For separate
    // images it stays (0,0).
    if (sourceImage == SurfaceOf(dc)) {
        const QPoint a = ToDevice(source, sourceX, sourceY) + sourceOffset;
        const QRect area = QRect(a, a + QPoint(sourceWidth, sourceHeight)).normalized().adjusted(-1, -1, 1, 1);
        copiedAt = area.intersected(sourceImage->rect()).topLeft();
        copied = sourceImage->copy(area.intersected(sourceImage->rect()));
    }
    const QImage& from = copied.isNull() ? *sourceImage : copied;
    const QPoint s0 = ToDevice(source, sourceX, sourceY);
    const QPoint d0 = ToDevice(dc, x, y);
    const bool sourceMono = BitsPerPixelOf(source) == 1, destMono = BitsPerPixelOf(dc) == 1;
    const COLORREF sourceBack = source->state.bkColor;
    const COLORREF text = dc->state.textColor, back = dc->state.bkColor;
    BrushSampler sampler(dc, dc->state.brush);
    const bool usesPattern = ((code >> 4) ^ code) & 0x0F;
    QImage* image = SurfaceOf(dc);
    if (!image) return 1;
    const QPoint offset = SurfaceOffset(dc);
    // Every row maps its columns alike: the source column of each target
    // column is worked out once, and rows are stretched whole.
    std::vector<int> sourceColumns(static_cast<size_t>(target.width()));
    for (int dx = target.left(); dx <= target.right(); ++dx) {
        const double tx = (dx - d0.x() + 0.5) / width;
        sourceColumns[static_cast<size_t>(dx - target.left())] =
            static_cast<int>(std::floor(s0.x() + tx * sourceWidth)) + sourceOffset.x() - copiedAt.x();
    }
    // Fast path: a plain copy between two 32-bit RGB images moves whole pixels and forces alpha
    // opaque. No colour conversion or raster op is needed.
    const bool plainCopy =
        code == RopIndex(SRCCOPY) && from.format() == QImage::Format_RGB32 && image->format() == QImage::Format_RGB32;
    for (const QRect& r : QRegion(target) & EffectiveClip(dc))
        for (int dy = r.top(); dy <= r.bottom(); ++dy) {
            const double ty = (dy - d0.y() + 0.5) / height;
            const int sy = static_cast<int>(std::floor(s0.y() + ty * sourceHeight)) + sourceOffset.y() - copiedAt.y();
            // Rows and columns that map outside the source image leave the target pixels
            // unchanged.
            if (sy < 0 || sy >= from.height()) continue;
            const int iy = dy + offset.y();
            const int* columns = sourceColumns.data() + (r.left() - target.left());
            if (plainCopy) {
                const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(sy));
                auto* out = reinterpret_cast<QRgb*>(image->scanLine(iy)) + r.left() + offset.x();
                for (int i = 0; i < r.width(); ++i)
                    if (columns[i] >= 0 && columns[i] < from.width()) out[i] = in[columns[i]] | 0xFF000000u;
                continue;
            }
            for (int i = 0; i < r.width(); ++i) {
                const int sx = columns[i];
                if (sx < 0 || sx >= from.width()) continue;
                COLORREF s = ReadPixel(from, sx, sy);
                // Monochrome to colour: 0 takes the text colour, 1 the background colour;
                // colour to monochrome: the source's background colour becomes 1, all else 0.
                if (sourceMono && !destMono)
                    s = (s & 0xFFFFFF) ? back : text;
                else if (!sourceMono && destMono)
                    s = (s & 0xFFFFFF) == sourceBack ? 0xFFFFFF : 0;
                const int dx = r.left() + i, ix = dx + offset.x();
                COLORREF p = 0;
                // The pattern is sampled at device coordinates. Where the brush gives no sample,
                // the pattern counts as 0.
                if (usesPattern && !sampler.At(dx, dy, p)) p = 0;
                WritePixel(*image, ix, iy, ApplyRop3(code, p, s, ReadPixel(*image, ix, iy)));
            }
        }
    return 1;
}
