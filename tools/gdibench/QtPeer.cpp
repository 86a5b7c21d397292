// Qt's side of gdibench. The font is the face and size the GDI face table maps
// "宋体" -12 to, without antialiasing, as GDI draws it.
#include "QtPeer.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <chrono>

namespace {

// Pixel size 12 matches GDI's -12 height. Antialiasing and subpixel rendering are turned off so
// the glyphs come out as one-bit pixels, like GDI's.
QFont GdiFont() {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setPixelSize(12);
    return font;
}

} // namespace

double QtTextPass(const TTextGrid& grid, bool inRect) {
    // The image is made on the first call, with that call's grid size, and reused by later calls.
    static QImage image(grid.columns * grid.cellWidth, grid.rows * grid.cellHeight, QImage::Format_RGB32);
    const QFont font = GdiFont();
    std::vector<QString> texts;
    for (const std::string& text : grid.texts)
        texts.push_back(QString::fromStdString(text));

    // The image is filled before the clock starts, so clearing is not timed; opening the painter
    // is timed.
    image.fill(Qt::white);
    const auto start = std::chrono::steady_clock::now();
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int ascent = painter.fontMetrics().ascent();
    const int lineHeight = ascent + painter.fontMetrics().descent();
    size_t next = 0;
    for (int row = 0; row < grid.rows; ++row)
        for (int column = 0; column < grid.columns; ++column) {
            const QString& text = texts[next++ % texts.size()];
            const QRect cell(column * grid.cellWidth, row * grid.cellHeight, grid.cellWidth, grid.cellHeight);
            // The point form puts the baseline at top + (height - (ascent + descent)) / 2 +
            // ascent. For example, height 18, ascent 11 and descent 3 give top + 13, which centres
            // the line vertically.
            if (inRect)
                painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            else
                painter.drawText(QPoint(cell.left(), cell.top() + (cell.height() - lineHeight) / 2 + ascent), text);
        }
    // end() is inside the timed span, so finishing the painting counts toward the pass.
    painter.end();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double QtElidedLine(const std::string& text, TElide elide, int width) {
    static QImage image(width + 100, 20, QImage::Format_RGB32);
    const QFont font = GdiFont();
    const QString line = QString::fromStdString(text);
    image.fill(Qt::white);
    const auto start = std::chrono::steady_clock::now();
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Middle maps to Qt::ElideMiddle and End to Qt::ElideRight.
    const QString shown =
        painter.fontMetrics().elidedText(line, elide == TElide::Middle ? Qt::ElideMiddle : Qt::ElideRight, width);
    painter.drawText(QPoint(0, painter.fontMetrics().ascent()), shown);
    painter.end();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
