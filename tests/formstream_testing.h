// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers shared by the form stream tests: stream bytes by hand, test
// pictures, and error checks.

#include "toolkit/formstream.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace formtest {

// A length byte and the bytes.
inline QByteArray str(QByteArrayView s) {
    QByteArray out(1, char(s.size()));
    out += s;
    return out;
}
inline QByteArray bytes(std::initializer_list<int> list) {
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}
inline QByteArray le32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return bytes({int(u & 0xff), int(u >> 8 & 0xff), int(u >> 16 & 0xff), int(u >> 24 & 0xff)});
}
inline const QByteArray kEnd(1, '\0');

inline QByteArray spriteBytes(int w, int h, const QByteArray& pixels) {
    return le32(w) + le32(h) + pixels;
}

// A picture whose every pixel differs from its neighbours.
inline QImage testPattern(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 40, y * 60, 255 - x * 20));
    return image;
}

// The file Qt's own writer makes of a picture.
inline QByteArray qtFile(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image));
    return out;
}

template <class F> std::string errorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace formtest

#define EXPECT_ERROR_HAS(expr, fragment)                                                                     \
    do {                                                                                                     \
        const std::string what_ = formtest::errorOf([&] { (void)(expr); });                                  \
        EXPECT_NE(what_.find(fragment), std::string::npos)                                                   \
            << "error: " << what_ << "\nexpected: " << fragment;                                             \
    } while (0)
