// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QTemporaryFile>

#include <gtest/gtest.h>

// A test program that needs a screen of another size defines this (the window on a laptop's
// screen); the others get a desktop's screen, where the window keeps its design size. The
// offscreen platform's own screen, 800 x 600, is smaller than the window.
QSize TestScreenSize() __attribute__((weak));

int main(int argc, char** argv) {
    const QSize screen = TestScreenSize ? TestScreenSize() : QSize(1920, 1200);
    QTemporaryFile screens;
    if (screens.open()) {
        screens.write(QStringLiteral(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": %1, "height": %2,
                                         "logicalDpi": 96, "dpr": 1}]})")
                          .arg(screen.width())
                          .arg(screen.height())
                          .toUtf8());
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
