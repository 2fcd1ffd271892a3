// Writes the game's own icon pictures into a hicolor icon theme folder for installing:
// DIR/16x16/apps/brawlino.png and DIR/32x32/apps/brawlino.png (the sizes the icon is drawn in).
#include "widgets/artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: export_icons DIR\n");
        return 2;
    }
    // Pictures only: no display is needed wherever the build runs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (const int size : {16, 32}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QImage icon = CArtwork::RenderAppIcon(size);
        if (icon.isNull() || !QDir().mkpath(folder) ||
            !icon.save(folder + QStringLiteral("/brawlino.png"), "PNG")) {
            std::fprintf(stderr, "export_icons: could not write the %dx%d icon\n", size, size);
            return 1;
        }
    }
    return 0;
}
