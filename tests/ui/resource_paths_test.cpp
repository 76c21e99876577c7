// The help page and README are found beside a program in a build folder and under share/ for an
// installed program.
#include "pokuimg/ui/resource_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace poku::ui;

class ResourcePathsTest : public QObject {
    Q_OBJECT

    static void touch(const QString& path) {
        // The folders must exist before the file can be made. It stays empty, as only its presence
        // matters to the search.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

  private slots:
    void findsEachLayout_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("readme");
        // The page lies beside the program, the README two folders above it.
        QTest::newRow("build folder")
            << QStringList{"build/pokuimg/Doc/OKUImg.htm", "README.md"} << "build/pokuimg/pokuimg"
            << "build/pokuimg/Doc/OKUImg.htm"
            << "README.md";
        QTest::newRow("installed")
            << QStringList{"usr/share/pokuimg/Doc/OKUImg.htm", "usr/share/doc/pokuimg/README.md"}
            << "usr/bin/pokuimg"
            << "usr/share/pokuimg/Doc/OKUImg.htm"
            << "usr/share/doc/pokuimg/README.md";
        // The two searches differ when they find nothing: the help path still names the place
        // beside the program, while the README path is empty.
        QTest::newRow("nothing") << QStringList{} << "opt/bin/pokuimg"
                                 << "opt/bin/Doc/OKUImg.htm"
                                 << "";
    }
    void findsEachLayout() {
        QFETCH(QStringList, files);
        QFETCH(QString, program);
        QFETCH(QString, help);
        QFETCH(QString, readme);
        QTemporaryDir root;
        for (const QString& f : files)
            touch(root.filePath(f));
        // The program file itself is never created; its path alone has to be enough.
        const QString programPath = root.filePath(program);
        QCOMPARE(helpPagePath(programPath), root.filePath(help));
        // This search takes the program's folder, the one above the program's path.
        const QString found = readmePath(QFileInfo(programPath).absolutePath());
        // An empty expectation is kept empty, because joining it to the root would give the root
        // folder.
        QCOMPARE(found, readme.isEmpty() ? QString() : root.filePath(readme));
    }
};

QTEST_GUILESS_MAIN(ResourcePathsTest)
#include "resource_paths_test.moc"
