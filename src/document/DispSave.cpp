// The save pipeline of the image window.
#include "document/DispSave.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <string>

#include "controls/DlgBtn.h"
#include "controls/FailureText.h"
#include "controls/InputBox.h"
#include "controls/MessageDlg.h"
#include "document/CaptureFile.h"
#include "document/Disp.h"
#include "document/SaveFormats.h"
#include "document/SaveProgress.h"
#include "toolkit/Exceptions.h"

#ifndef GLIMMO_COMMAND_FOLDER
// With an empty command folder, isProgramFolder compares only against the application's own
// directory.
#define GLIMMO_COMMAND_FOLDER ""
#endif

namespace glimmo {
namespace {

// Sets the wait cursor for its lifetime, and the destructor restores it even when the write
// throws. Copying is deleted so that each set is matched by exactly one restore.
class TBusyCursor {
  public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

std::string askComment(QWidget* parent) {
    return InputBox(parent, QStringLiteral("PNGｺﾒﾝﾄ文字列"),
                    QStringLiteral("ファイルに付けるコメント入力してください"), QString())
        .toStdString();
}

// The program's folder is LastFolder's first-run default, and no place for pictures: the
// window program's own, or that of the glimmo command, which versions that were one
// program stored there.
bool isProgramFolder(const QString& folder) {
    // QDir equality compares canonical paths where it can, so two spellings of one folder still
    // match.
    const QDir dir(folder);
    const QString command = QStringLiteral(GLIMMO_COMMAND_FOLDER);
    return dir == QDir(QCoreApplication::applicationDirPath()) ||
           (!command.isEmpty() && dir == QDir(command));
}

}  // namespace

// An empty, vanished or program folder falls through to the pictures folder, then to home.
QString SaveStartFolder(const QString& lastFolder) {
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir() && !isProgramFolder(lastFolder))
        return lastFolder;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
    return QDir::homePath();
}

QString FolderOfFile(const QString& fileName) {
    // "/home/a/shot.png" gives "/home/a/"; a name without a slash gives lastIndexOf -1 plus 1, so
    // an empty string.
    return fileName.left(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}

bool HasExtension(const QString& fileName) {
    // "dir.d/shot" gives 3 > 5, which is false. A name with neither a dot nor a slash gives -1 >
    // -1, also false.
    return fileName.lastIndexOf(QLatin1Char('.')) > fileName.lastIndexOf(QLatin1Char('/'));
}

std::optional<TSaveFileType> DialogFileType(const TOpenDialogBtn& dialog) {
    return SaveFileTypeOfNumber(dialog.CurrentFilterIndex());
}

bool SaveCapture(TfrmDisp& disp) {
    TSaveDialogBtn& dialog = *disp.dlgSave;
    dialog.FileName = disp.windowTitle();
    dialog.InitialDir = SaveStartFolder(Settings.LastFolder);
    dialog.FilterIndex = SaveFileTypeNumber(StoredSaveFileType(Settings.LastFilter));
    if (!dialog.Execute()) return false;
    // The folder and filter are stored before the type check and the write, so they persist even
    // when either of these raises.
    Settings.LastFolder = FolderOfFile(dialog.FileName);
    Settings.LastFilter = dialog.FilterIndex;
    const std::optional<TSaveFileType> type = DialogFileType(dialog);
    if (!type)
        throw EInvalidGraphicOperation("Save Image: Invalid file type " +
                                       std::to_string(dialog.FilterIndex));

    // The settings are read only now: the dialog's options button may have changed them.
    QString fileName = dialog.FileName;
    // An existing extension is kept as typed, even one that does not match the chosen type.
    if (!HasExtension(fileName)) {
        fileName += SaveExtension(*type);
        // The dialog asked only about the name as typed; the extended one may hold a file.
        if (QFileInfo::exists(fileName) && !AskReplaceFile(&disp, fileName)) return false;
    }
    std::string comment;
    if (IsPngFileType(*type) && Settings.Comment) comment = askComment(&disp);

    // The cursor is declared before the progress object, so the progress display is hidden before
    // the cursor is restored.
    TBusyCursor busy;
    TSaveProgress progress;
    try {
        WriteCaptureFile(disp.imgDisp->Picture(), fileName, *type, Settings, comment,
                         progress.Handler());
    } catch (const std::exception& error) {
        // Only std::exception is wrapped; the user text names the file and what() goes along as
        // the detail.
        throw EFailureReport(
            QStringLiteral(
                "ファイル「%1」を保存できませんでした。画像はこのウィンドウに残っています。"
                "保存先に書き込めるか、空き容量が足りているかを確かめるか、"
                "別の場所を選んで、もう一度保存してください。")
                .arg(fileName),
            error.what());
    }
    // The tag is set only after a complete write, so any raise above leaves the capture marked
    // unsaved.
    disp.SetTag(CaptureSaved);
    return true;
}

// For callers that must not raise: a failure becomes the error box and a false result, the same as
// a cancel.
bool SaveCaptureReported(TfrmDisp& disp) {
    try {
        return SaveCapture(disp);
    } catch (const std::exception& error) {
        ShowFailure(&disp, error);
        return false;
    }
}

bool TfrmDisp::SaveImage() {
    if (!SaveCapture(*this)) return false;
    close();  // asks nothing now: the flag is 0
    return true;
}

}  // namespace glimmo
