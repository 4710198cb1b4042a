// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop icons under resources/icons/hicolor: one picture drawn for each size of the theme, none
// an enlargement of another, a scalable one that records the same drawing, and the generator that
// makes them all.
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

const QString kIcons = QStringLiteral(KRSHLN_SOURCE_DIR "/resources/icons/hicolor");
const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QString pngPath(const QString& root, int n) {
    return QString("%1/%2x%2/apps/krshln.png").arg(root).arg(n);
}

QImage icon(int n) {
    return QImage(pngPath(kIcons, n)).convertToFormat(QImage::Format_ARGB32);
}

QImage rendered(const QString& svgFile, int n) {
    QSvgRenderer svg(svgFile);
    QImage img(n, n, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    svg.render(&p);
    p.end();
    return img;
}

// The largest difference of one colour channel or alpha over all pixels, and the mean difference.
struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference compare(const QImage& a, const QImage& b) {
    Difference d;
    long long sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int c : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))}) {
                d.largest = std::max(d.largest, c);
                sum += c;
            }
        }
    d.mean = double(sum) / (4.0 * a.width() * a.height());
    return d;
}

QImage nearestEnlargement(const QImage& small, int n) {
    QImage out(n, n, QImage::Format_ARGB32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            out.setPixel(x, y, small.pixel(x * small.width() / n, y * small.height() / n));
    return out;
}

// The steepest step of alpha between two neighbouring pixels: a drawn silhouette goes from clear to
// solid within a pixel or two at any size, an enlargement smears it over as many pixels as it enlarges.
int steepestEdge(const QImage& img) {
    int steepest = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x + 1 < img.width(); ++x)
            steepest = std::max(steepest, std::abs(qAlpha(img.pixel(x, y)) - qAlpha(img.pixel(x + 1, y))));
    return steepest;
}

TEST(DesktopIcons, EverySizeIsThereWithRoomAroundTheDrawing) {
    for (int n : kSizes) {
        SCOPED_TRACE(n);
        const QImage img = icon(n);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), QSize(n, n));
        EXPECT_TRUE(QImage(pngPath(kIcons, n)).hasAlphaChannel());
        int solid = 0, edge = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const int a = qAlpha(img.pixel(x, y));
                solid += a == 255;
                if (x == 0 || y == 0 || x == n - 1 || y == n - 1)
                    edge += a != 0;
            }
        EXPECT_GT(solid, n * n / 3) << "the drawing fills the icon";
        if (n >= 22) {
            EXPECT_EQ(edge, 0) << "the drawing touches the border";
        }
    }
    QSvgRenderer svg(kIcons + "/scalable/apps/krshln.svg");
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 256, 256));
}

TEST(DesktopIcons, NoneIsAnEnlargementOfAnother) {
    for (int n : kSizes) {
        SCOPED_TRACE(n);
        const QImage big = icon(n);
        EXPECT_GE(steepestEdge(big), 160) << "soft edges, as of a smooth enlargement";
        for (int m : kSizes) {
            if (m >= n)
                break;
            const Difference d = compare(big, nearestEnlargement(icon(m), n));
            EXPECT_GT(d.mean, 2.0) << "the " << m << " px icon enlarged";
        }
    }
}

// At 32 pixels the desktop shows the program's own icon, the window's, drawn for that size: its edges
// hard, every pixel clear or solid (half-covered pixels smear the outline into the panel there).
TEST(DesktopIcons, The32PixelOneIsTheProgramsIconWithHardEdges) {
    const QImage program = QImage(QStringLiteral(KRSHLN_SOURCE_DIR "/resources/art/icons/MAINICON.png"))
                               .convertToFormat(QImage::Format_ARGB32);
    const QImage desktop = icon(32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb a = program.pixel(x, y), b = desktop.pixel(x, y);
            ASSERT_TRUE(qAlpha(b) == 0 || qAlpha(b) == 255)
                << "alpha " << qAlpha(b) << " at " << x << "," << y;
            ASSERT_TRUE(a == b || (qAlpha(a) == 0 && qAlpha(b) == 0)) << x << "," << y;
        }
}

// Rendered at 256 pixels the scalable icon is the 256-pixel one but for the rasterisers' rounding.
TEST(DesktopIcons, TheScalableIconIsTheSameDrawing) {
    const Difference d = compare(rendered(kIcons + "/scalable/apps/krshln.svg", 256), icon(256));
    EXPECT_LT(d.mean, 1.5);
    // And it is not the small drawing: its details are there.
    EXPECT_GT(compare(rendered(kIcons + "/scalable/apps/krshln.svg", 32), icon(32)).mean, 0.5);
}

TEST(DesktopIcons, TheGeneratorRedrawsThem) {
    const QString generator = QStringLiteral(KRSHLN_BINARY_DIR "/tools/artgen");
    if (!QFile::exists(generator))
        GTEST_SKIP() << "artgen is not built";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess run;
    run.start(generator, {"--icons", out.path()});
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QString made = out.path() + "/hicolor";
    // Anti-aliased drawing differs by a unit here and there between machines.
    for (int n : kSizes) {
        SCOPED_TRACE(n);
        const QImage fresh = QImage(pngPath(made, n)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(fresh.size(), QSize(n, n));
        EXPECT_LE(compare(fresh, icon(n)).largest, 2);
    }
    const QString svg = "/scalable/apps/krshln.svg";
    ASSERT_TRUE(QFile::exists(made + svg));
    EXPECT_LE(compare(rendered(made + svg, 128), rendered(kIcons + svg, 128)).largest, 2);
    int files = 0;
    QDirIterator it(made, QDir::Files, QDirIterator::Subdirectories);
    for (; it.hasNext(); it.next())
        ++files;
    EXPECT_EQ(files, int(std::size(kSizes)) + 1) << "the generator makes exactly the committed icons";
}

} // namespace
