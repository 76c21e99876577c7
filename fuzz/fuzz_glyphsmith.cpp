// Fuzz target: a picture file loaded into Glyphsmith's bitmap (Qt's readers, the grey mapping),
// then the record text of the result, in both bitmap sizes.
#include "glyphsmith/model/record.h"
#include "glyphsmith/picture_load.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_glyphsmith";
    static char* argv[] = {name, nullptr};
    static auto app = std::make_unique<QCoreApplication>(argc, argv);
    static QTemporaryDir dir;
    const QString path = dir.filePath("input");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    for (int bitmapSize : {8, 16}) {
        auto bitmap = glyphsmith::loadPictureFile(path, bitmapSize);
        if (bitmap) (void)glyphsmith::forgeRecord(*bitmap);
    }
    return 0;
}
