#include "pokuimg/cli/input_picture.h"

#include "pokuimg/io/picture_file.h"

#include <QtGlobal>

namespace poku::cli {
namespace {

// Qt's decoders report their troubles (for example "libpng error") as Qt messages; a refused
// picture is reported with the loader's own message instead.
void quietQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

class QuietQtMessages {
  public:
    QuietQtMessages() : previous_(qInstallMessageHandler(quietQtMessage)) {}
    ~QuietQtMessages() { qInstallMessageHandler(previous_); }
    QuietQtMessages(const QuietQtMessages&) = delete;
    QuietQtMessages& operator=(const QuietQtMessages&) = delete;

  private:
    QtMessageHandler previous_;
};

} // namespace

bool loadInputPicture(const std::string& path, const SettingsFlags& settings, std::ostream& err,
                      InputPicture& out) {
    Result<Picture> source = [&] {
        QuietQtMessages quiet;
        return io::loadPictureFile(path);
    }();
    if (!source) {
        err << source.message << '\n';
        return false;
    }
    Result<RenderGrid> grid = settings.apply(out.state, source->width, source->height);
    if (!grid) {
        err << grid.message << '\n';
        return false;
    }
    out.source = std::move(*source);
    out.grid = *grid;
    return true;
}

} // namespace poku::cli
