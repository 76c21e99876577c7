// The desktop's "open" through QDesktopServices.
#include "pokuimg/ui/shell.h"

#include <QDesktopServices>

namespace poku::ui {

bool QtShell::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace poku::ui
