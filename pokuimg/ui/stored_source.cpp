// Opening an exported file as the source: read every record, let the user choose one with its
// grid (and mode, where the file cannot tell), decode it as the preview showed it.
#include "pokuimg/ui/stored_source.h"

#include "pokuimg/readback/decode.h"
#include "pokuimg/readback/stored_file.h"
#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/paths.h"
#include "pokuimg/ui/record_choice_dialog.h"

#include <QFileInfo>

namespace poku::ui {

using namespace poku::readback;

// Turns an exported image file into a source picture by way of a choice window. The suffix alone,
// in upper or lower case, marks such a file. The records are then read and offered as rows, and
// the chosen row's index leads back to the same record for its mode, image bytes and pixels. A
// step that fails ends in a warning and no result.
bool isStoredFileName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "img" || suffix == "cat";
}

std::optional<StoredSource> chooseStoredSource(QWidget* owner, Dialogs& dialogs,
                                               const QString& path, const ConverterState& state) {
    const auto refused = [&](const std::string& message) -> std::optional<StoredSource> {
        dialogs.warn(owner, QString::fromStdString(message));
        return std::nullopt;
    };
    const Result<StoredFile> file = readStoredFile(localPath(path));
    if (!file) return refused(file.message);

    std::vector<RecordChoiceDialog::Record> shown;
    for (const StoredRecord& r : file->records) {
        RecordChoiceDialog::Record row{QString::fromStdString(recordSummary(r)), r.tiles, {}};
        // Modes are offered only where a record has several. Their order must stay that of
        // r.modeItems, because the answer comes back as a position in this list.
        if (r.modeItems.size() > 1)
            for (int item : r.modeItems)
                row.modes << QString::fromStdString(colorModeItems()[static_cast<size_t>(item)]);
        shown.push_back(std::move(row));
    }
    RecordChoiceDialog choice(owner, std::move(shown));
    if (dialogs.runModal(&choice) != QDialog::Accepted || choice.record() < 0) return std::nullopt;

    const size_t index = static_cast<size_t>(choice.record());
    const StoredRecord& r = file->records[index];
    // Maps the position back to a mode item: with modeItems {2, 5}, a choice of 1 gives 5. Without
    // a mode choice, -1 goes to decodeItem.
    const int chosen = choice.mode() >= 0 ? r.modeItems[static_cast<size_t>(choice.mode())] : -1;
    const Result<int> item = decodeItem(r, chosen, state.modes);
    if (!item) return refused(item.message);
    const Result<Bytes> image = recordImage(*file, index);
    if (!image) return refused(image.message);
    const DecodeLayout layout{choice.tileCols(), choice.tileRows(), 0};
    Result<Picture> picture =
        decodeRecord(r, *image, settingsForItem(state.settings, *item), state.modes, layout);
    if (!picture) return refused(picture.message);
    return StoredSource{std::move(*picture), {layout.cols, layout.rows}};
}

} // namespace poku::ui
