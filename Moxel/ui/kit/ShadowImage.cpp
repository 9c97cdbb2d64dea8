// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/ShadowImage.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Box widths whose three passes together approximate a Gaussian of `sigma`.
std::array<int, 3> boxRadii(double sigma)
{
    // A box of width w has variance (w² - 1) / 12, so three equal boxes reach sigma² at w = sqrt(4
    // sigma² + 1).
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    // Widths must be odd so that each box has a centre pixel and shifts nothing sideways.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // m is how many passes take the narrower width. For sigma 2 the ideal is 4.12, so the widths
    // are 3 and 5; m is -24 / -16 = 1.5, rounded to 2, and the radii come out as 1, 1, 2.
    const double m =
        std::round((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0));
    std::array<int, 3> radii{};
    for (int i = 0; i < 3; ++i)
        radii[size_t(i)] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

// One running-sum box pass over `count` values `stride` apart.
void boxLine(uchar *line, int count, int stride, int radius, std::vector<int> &scratch)
{
    if (radius <= 0 || count <= 0)
        return;
    // The line is overwritten in place, yet the running sum must still subtract original values,
    // so it reads from this copy. Reusing the vector saves an allocation per line.
    scratch.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        scratch[size_t(i)] = line[i * stride];
    const int width = 2 * radius + 1;
    // The window starts centred on index 0. Places outside the line count as 0, so values fade out
    // towards the edges.
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += (i >= 0 && i < count) ? scratch[size_t(i)] : 0;
    for (int i = 0; i < count; ++i) {
        // Adding half the width rounds to nearest: a sum of 13 over width 5 gives 15 / 5 = 3. The
        // sum is at most 255 × width, so the result fits a byte.
        line[i * stride] = uchar((sum + width / 2) / width);
        const int leaving = i - radius;
        const int entering = i + radius + 1;
        sum -= (leaving >= 0) ? scratch[size_t(leaving)] : 0;
        sum += (entering < count) ? scratch[size_t(entering)] : 0;
    }
}

void blurAlpha(QImage &alpha, double sigma)
{
    if (sigma <= 0)
        return;
    std::vector<int> scratch;
    const int w = alpha.width();
    const int h = alpha.height();
    // QImage pads its scan lines, so stepping down a column needs the real line length, not the
    // width.
    const int stride = int(alpha.bytesPerLine());
    uchar *bits = alpha.bits();
    // A Gaussian separates into rows and columns, so each radius runs over all rows and then all
    // columns.
    for (const int radius : boxRadii(sigma)) {
        for (int y = 0; y < h; ++y)
            boxLine(bits + qsizetype(y) * stride, w, 1, radius, scratch);
        for (int x = 0; x < w; ++x)
            boxLine(bits + x, h, stride, radius, scratch);
    }
}

// Sizes are whole 64ths of a unit, so equality and hashing are exact and tiny floating-point
// differences still find the same entry.
struct Key {
    int width, height, radius, blur;
    QRgb color;
    int ratio;
    friend bool operator==(const Key &, const Key &) = default;
};

// QCache finds this by argument-dependent lookup. It must stay in step with operator==: equal keys
// have to hash alike.
size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.width, key.height, key.radius, key.blur, key.color, key.ratio);
}

// Shadows of equal cards are made once. The cost is the picture's size in
// kilobytes; 8 MB of shadows is far more than any screen shows at once.
// Windows may paint on render threads of their own, hence the lock.
QMutex s_cacheMutex;

// Call this only with s_cacheMutex held, for lookups too: QCache::object() reorders the entries by
// last use.
QCache<Key, QImage> &cache()
{
    static QCache<Key, QImage> shadows(8 * 1024);
    return shadows;
}

} // namespace

namespace ShadowImage {

// Rounded up to a whole number: 2.5 gives ceil(7.5) = 8. Negative, NaN and infinite radii give 0.
double reach(double blurRadius)
{
    return std::isfinite(blurRadius) && blurRadius > 0 ? std::ceil(3.0 * blurRadius) : 0.0;
}

QImage render(QSizeF shape, double cornerRadius, double blurRadius, const QColor &color, qreal devicePixelRatio)
{
    const qreal ratio = std::isfinite(devicePixelRatio) ? std::clamp(devicePixelRatio, 1.0, 8.0) : 1.0;
    const double margin = reach(blurRadius);
    const double width = std::clamp(shape.width(), 0.0, 8192.0);
    const double height = std::clamp(shape.height(), 0.0, 8192.0);
    // Corners cannot exceed half the shorter side: a 100 × 20 shape asked for radius 13 gets 10.
    const double radius =
        std::clamp(std::isfinite(cornerRadius) ? cornerRadius : 0.0, 0.0, std::min(width, height) / 2);
    const Key key{int(std::lround(width * 64)),
                  int(std::lround(height * 64)),
                  int(std::lround(radius * 64)),
                  int(std::lround(margin * 64)),
                  color.rgba(),
                  int(std::lround(ratio * 64))};
    {
        // The lock covers the lookup and the copy of the image, as another thread could evict the
        // entry afterwards. Drawing runs unlocked, so two threads may draw the same shadow; the
        // later insert then replaces the earlier.
        QMutexLocker lock(&s_cacheMutex);
        if (const QImage *cached = cache().object(key))
            return *cached;
    }

    // A 100 × 40 shape with margin 6 at ratio 1.5 takes 112 × 1.5 = 168 by 52 × 1.5 = 78 pixels.
    const QSize pixels(int(std::ceil((width + 2 * margin) * ratio)), int(std::ceil((height + 2 * margin) * ratio)));
    if (pixels.isEmpty())
        return {};
    QImage alpha(pixels, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        // The inner scope ends the painter before blurAlpha touches the pixels directly.
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        QPainterPath path;
        path.addRoundedRect(QRectF(margin, margin, width, height), radius, radius);
        painter.fillPath(path, Qt::black);
    }
    // The blur works on device pixels, so the standard deviation is scaled by the ratio.
    blurAlpha(alpha, (std::isfinite(blurRadius) ? std::max(blurRadius, 0.0) : 0.0) * ratio);

    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    // The whole image starts in the colour; DestinationIn then multiplies it by the mask's alpha,
    // which keeps the colour's own translucency.
    shadow.fill(color);
    {
        QPainter painter(&shadow);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, alpha);
    }
    // Set only after painting: earlier, the painter would have scaled the mask, which is already
    // in device pixels.
    shadow.setDevicePixelRatio(ratio);
    QMutexLocker lock(&s_cacheMutex);
    // The cache owns the new image and may delete it at once if it exceeds the limit, so the local
    // copy is returned. The cost is at least 1, so tiny images count too.
    cache().insert(key, new QImage(shadow), int(std::max<qsizetype>(1, shadow.sizeInBytes() / 1024)));
    return shadow;
}

} // namespace ShadowImage
