// The save pipeline of the image window: the dialog's start and what it changes, the name
// rules and questions after it, and failures that must leave the capture unsaved, the
// window open and every file as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "capture/GrabWindow.h"
#include "controls/DlgBtn.h"
#include "controls/InputBox.h"
#include "document/CaptureFile.h"
#include "document/Disp.h"
#include "document/DispSave.h"
#include "document/SaveFormats.h"
#include "document/SaveProgress.h"
#include "support/ConfigFolder.h"
#include "support/MessageBoxRecorder.h"
#include "support/PngTestSupport.h"

namespace glimmo {
namespace {

// Confirms the save dialog with Name (in the test folder) and file type Index, after
// noting where it started; Index 0 cancels it.
struct DialogAnswer {
    // The file name, as typed, that the fake dialog selects.
    QString name;
    // The 1-based file type number, used as a filter index. 0 makes the dialog reject.
    int index = 0;
    QString startFolder;
    QString startName;
    int startIndex = 0;
    // How many times the dialog ran, so tests can tell whether the save reached it.
    int shown = 0;
};

class SaveWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings = DefaultSettings();
        // Every save starts in the test's temporary folder, with the trailing slash the start
        // folder keeps.
        Settings.LastFolder = folder.path() + "/";
        disp = new TfrmDisp;
        disp->setWindowTitle("無題1");
        disp->AssignCapture(test::MakeFBitmap(pf32bit, 7, 5));
        disp->show();
        // Replaces running the real dialog. It records where the owner set the dialog to start,
        // then selects the chosen filter and file and returns Accepted without showing anything.
        SetFileDialogRunner([this](QFileDialog& dialog, TOpenDialogBtn& owner) {
            ++answer.shown;
            answer.startFolder = owner.InitialDir;
            answer.startName = owner.FileName;
            answer.startIndex = owner.FilterIndex;
            if (duringDialog) duringDialog();
            // An index of 0 rejects, which stands for Cancel.
            if (answer.index == 0) return int(QDialog::Rejected);
            // Filters are listed from 0 while type numbers start at 1, hence the minus one.
            dialog.selectNameFilter(dialog.nameFilters().at(answer.index - 1));
            dialog.selectFile(path(answer.name));
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override {
        SetFileDialogRunner({});
        SetInputBoxRunner({});
        delete disp.data();
    }

    // Names starting with a slash are used as they are, so a test can aim outside the temporary
    // folder.
    QString path(const QString& name) const {
        return name.startsWith('/') ? name : folder.path() + "/" + name;
    }
    // Hidden files are listed too, so a leftover temporary file from a failed save would show up.
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
    // An empty result means the file could not be opened, for example because it does not exist.
    QByteArray contents(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void choose(const QString& name, TSaveFileType type) {
        answer.name = name;
        answer.index = SaveFileTypeNumber(type);
    }
    // A saved or closed window deletes itself later, so posted deletes are flushed before the
    // QPointer is checked.
    bool closed() {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return disp.isNull();
    }

    test::ConfigFolder config;
    QTemporaryDir folder;
    QPointer<TfrmDisp> disp;
    DialogAnswer answer;
    // Runs inside the dialog, before it answers, to change settings the way the options button
    // could.
    std::function<void()> duringDialog;  // what the options button might do meanwhile
};

TEST_F(SaveWindow, ASavedCaptureClosesItsWindowAndTheDialogIsRemembered) {
    Settings.LastFilter = 2;
    choose("abc", TSaveFileType::Jpeg);
    EXPECT_TRUE(disp->SaveImage());
    EXPECT_EQ(answer.startFolder, folder.path() + "/");
    EXPECT_EQ(answer.startName, "無題1");
    // The dialog starts on the last used filter, and after the save that is replaced by JPEG's
    // number.
    EXPECT_EQ(answer.startIndex, 2);
    // No extension was typed, so the chosen type's extension is added.
    EXPECT_EQ(files(), QStringList{"abc.jpg"});
    EXPECT_TRUE(contents("abc.jpg").startsWith("\xFF\xD8\xFF\xE0"));
    EXPECT_EQ(Settings.LastFolder, folder.path() + "/");
    EXPECT_EQ(Settings.LastFilter, SaveFileTypeNumber(TSaveFileType::Jpeg));
    EXPECT_TRUE(closed());
}

TEST_F(SaveWindow, ANameWithAnyExtensionIsKeptWhateverTheType) {
    choose("abc.png", TSaveFileType::Jpeg);
    EXPECT_TRUE(disp->SaveImage());
    EXPECT_EQ(files(), QStringList{"abc.png"});
    EXPECT_TRUE(contents("abc.png").startsWith("\xFF\xD8"));
}

TEST_F(SaveWindow, OptionsChangedWhileTheDialogIsOpenApplyToThisSave) {
    Settings.BmpDpi = 96;
    duringDialog = [] { Settings.BmpDpi = 72; };
    choose("dpi", TSaveFileType::FullColorBitmap);
    ASSERT_TRUE(disp->SaveImage());
    const QByteArray bytes = contents("dpi.bmp");
    ASSERT_GT(bytes.size(), 46);
    // Bytes 38 and 39 hold the low half of the horizontal pixels per metre. 2834 is 72 dpi, so the
    // value set during the dialog was used, not the 96 set before it.
    EXPECT_EQ(uint8_t(bytes[38]) | uint8_t(bytes[39]) << 8, 2834);
}

TEST_F(SaveWindow, CancelChangesNothing) {
    // A folder that does not exist must still be kept as is when the dialog is cancelled.
    Settings.LastFolder = "/no/such/folder/";
    Settings.LastFilter = 6;
    EXPECT_FALSE(disp->SaveImage());
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(Settings.LastFolder, "/no/such/folder/");
    EXPECT_EQ(Settings.LastFilter, 6);
    EXPECT_EQ(disp->Tag(), 1);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_FALSE(closed());
}

TEST_F(SaveWindow, AnAppendedExtensionThatHitsAFileAsksFirst) {
    QFile old(path("shot.bmp"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    choose("shot", TSaveFileType::FullColorBitmap);
    test::MessageBoxRecorder boxes(QMessageBox::No);
    // The added ".bmp" makes the name hit an existing file, so the user is asked first. No ends
    // the save with nothing written and the window kept.
    EXPECT_FALSE(disp->SaveImage());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(path("shot.bmp")));
    // The question offers only Yes and No. The text starts with the full path of the file it would
    // replace.
    EXPECT_EQ(boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(contents("shot.bmp"), "old");
    EXPECT_EQ(disp->Tag(), 1);
    EXPECT_FALSE(closed());

    // The same recorder now answers Yes, so the next save replaces the old bytes with a bitmap and
    // closes the window.
    boxes.answer(QMessageBox::Yes);
    EXPECT_TRUE(disp->SaveImage());
    EXPECT_TRUE(contents("shot.bmp").startsWith("BM"));
    EXPECT_TRUE(closed());
}

TEST_F(SaveWindow, TheCommentBoxComesAfterTheDialogAndCancelMeansNoComment) {
    Settings.Comment = true;
    QStringList asked;
    QString reply = "夕焼け";
    SetInputBoxRunner([&](QInputDialog& box) {
        asked << box.windowTitle() << box.labelText();
        // An empty reply makes the box return Rejected, which is how the second save simulates
        // Cancel.
        if (reply.isEmpty()) return int(QDialog::Rejected);
        box.setTextValue(reply);
        return int(QDialog::Accepted);
    });
    choose("a", TSaveFileType::FullColorPng);
    ASSERT_TRUE(disp->SaveImage());
    EXPECT_EQ(asked, (QStringList{"PNGｺﾒﾝﾄ文字列", "ファイルに付けるコメント入力してください"}));
    EXPECT_EQ(QImage(path("a.png")).text("Comment"), "夕焼け");

    // The first window closed after its save, so a new one is made for the cancelled comment case.
    disp = new TfrmDisp;
    disp->AssignCapture(test::MakeFBitmap(pf32bit, 7, 5));
    reply.clear();
    choose("b", TSaveFileType::Color256Png);
    ASSERT_TRUE(disp->SaveImage());
    const auto chunks = test::ParseChunks(test::ReadFileBytes(path("b.png").toStdString()));
    EXPECT_EQ(test::FindChunk(chunks, "iTXt"), nullptr);
    int texts = 0;
    for (const auto& chunk : chunks) texts += chunk.type == "tEXt";
    EXPECT_EQ(texts, 1);  // "Software" only
}

// Each failure: the error box names the file, the capture stays unsaved in its open window,
// no file appears and an existing one keeps every byte.
TEST_F(SaveWindow, AFailedSaveKeepsTheCaptureTheWindowAndTheOldFile) {
    // A folder named like a bitmap file makes the write fail at the target itself.
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.bmp"));
    QFile old(path("old.jpg"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("precious");
    old.close();
    const struct {
        QString name;
        TSaveFileType type;
        bool emptyCapture;
    } cases[] = {
        {"folder.bmp", TSaveFileType::FullColorBitmap, false},  // the target is a folder
        {"old.jpg", TSaveFileType::Jpeg, true},  // the encoder fails on an empty picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // An empty TBitmap makes the JPEG encoder fail after the target name has been chosen.
        if (c.emptyCapture) disp->AssignCapture(TBitmap());
        choose(c.name, c.type);
        test::MessageBoxRecorder boxes;
        try {
            disp->SaveImage();
            ADD_FAILURE() << "saved";
        } catch (const Exception& error) {
            const std::string message = error.what();
            // The path must appear in double quotes in the error text.
            const std::string quoted = '"' + path(c.name).toStdString() + '"';
            EXPECT_NE(message.find(quoted), std::string::npos) << message;
            // The first and last positions of the quoted path are equal only when it occurs once.
            EXPECT_EQ(message.find(quoted), message.rfind(quoted)) << message;  // named once
        }
        EXPECT_EQ(disp->Tag(), 1);
        EXPECT_FALSE(closed());
        // Only the old file remains, with its bytes unchanged, and the folder is still a folder:
        // nothing was created or replaced.
        EXPECT_EQ(files(), QStringList{"old.jpg"});
        EXPECT_EQ(contents("old.jpg"), "precious");
        EXPECT_TRUE(QFileInfo(path("folder.bmp")).isDir());
    }
}

TEST(SaveFile, AnUnwritablePlaceIsReportedWithTheFileName) {
    const QString target = "/etc/hostname/shot.bmp";  // root cannot write under a file either
    try {
        WriteCaptureFile(test::MakeFBitmap(pf32bit, 7, 5), target, TSaveFileType::FullColorBitmap,
                         DefaultSettings(), "");
        FAIL() << "written under a regular file";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.what()).find("\"/etc/hostname/shot.bmp\""), std::string::npos)
            << error.what();
    }
}

TEST_F(SaveWindow, CloseQuestionYesSavesAndClosesButCancelInTheDialogKeepsTheWindow) {
    test::MessageBoxRecorder boxes(QMessageBox::Yes);
    // Yes in the close question opens the save dialog. The fake dialog then cancels, because no
    // answer was chosen yet, so close() returns false.
    EXPECT_FALSE(disp->close());  // Yes, then Cancel in the dialog
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(disp->Tag(), 1);
    EXPECT_EQ(disp->imgDisp->Picture().Width(), 7);

    choose("x.png", TSaveFileType::FullColorPng);
    EXPECT_TRUE(disp->close());
    EXPECT_TRUE(closed());
    EXPECT_EQ(files(), QStringList{"x.png"});
    // Each close attempt asked once, and the successful save showed no error box.
    EXPECT_EQ(boxes.shown.size(), 2u);  // the two questions, no error
}

TEST_F(SaveWindow, CloseQuestionYesWithAFailedSaveReportsItAndKeepsTheWindow) {
    test::MessageBoxRecorder boxes(QMessageBox::Yes);
    choose("/etc/hostname/x",
           TSaveFileType::FullColorBitmap);  // under a file: root cannot write there
    EXPECT_FALSE(disp->close());
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].icon, QMessageBox::Critical);
    // The error box names the path with the type's extension added.
    EXPECT_TRUE(boxes.shown[1].text.contains("x.bmp")) << boxes.shown[1].text.toStdString();
    EXPECT_EQ(disp->Tag(), 1);
    EXPECT_FALSE(closed());
}

TEST(SaveStart, LastFolderElseThePicturesFolderElseHomeNeverTheProgramsFolder) {
    QTemporaryDir home;
    // HOME is pointed at a temporary folder so that the home path and the pictures location are
    // under the test's control, and it is restored at the end.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    EXPECT_EQ(SaveStartFolder(home.path() + "/"), home.path() + "/");
    // A saved folder that does not exist falls back to home.
    EXPECT_EQ(SaveStartFolder("/no/such/folder/"), QDir::homePath());
    // The program's own folder is never used as a start, even when it exists.
    EXPECT_EQ(SaveStartFolder(QCoreApplication::applicationDirPath() + "/"), QDir::homePath());
    // The glimmo command's folder, which versions that were one program stored (a folder
    // that is not there is skipped like any other).
    if (QFileInfo(GLIMMO_COMMAND_FOLDER).isDir())
        EXPECT_EQ(SaveStartFolder(GLIMMO_COMMAND_FOLDER "/"), QDir::homePath());
    // The pictures folder is created so that it exists and can be chosen for an empty saved
    // folder.
    ASSERT_TRUE(QDir().mkpath(pictures));
    EXPECT_EQ(SaveStartFolder(""), pictures);
    qputenv("HOME", oldHome);
}

TEST(SaveNames, ExtensionAndFolderParts) {
    // Only the last path part counts, so a dot in a folder name is no extension.
    EXPECT_FALSE(HasExtension("/a.b/c"));
    EXPECT_TRUE(HasExtension("/a/c.png"));
    // A trailing dot counts as an extension, so nothing is added to such a name.
    EXPECT_TRUE(HasExtension("/a/c."));
    EXPECT_EQ(FolderOfFile("/a/b/c.png"), "/a/b/");
}

TEST(SaveProgressBar, ShownOnlyAfterHalfASecondAndHiddenAtTheEnd) {
    std::vector<int> shown;
    int hidden = 0;
    // The display callbacks are replaced so that the test records each shown percentage and counts
    // the hides.
    SetProgressDisplay({[&](int percent) { shown.push_back(percent); }, [&] { ++hidden; }});
    int64_t now = 1000;
    {
        // Time comes from the given clock, so the test moves it by hand instead of waiting.
        TSaveProgress quick([&] { return now; });
        EXPECT_TRUE(TSaveProgress::Active());
        now += 499;
        // 499 ms is under the half second, so nothing is shown, and the end of the scope hides
        // nothing either.
        quick.Report(10);
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(hidden, 0);
    {
        TSaveProgress slow([&] { return now; });
        // At exactly 500 ms the report is shown, and every later report is shown too.
        now += 500;
        slow.Report(40);
        now += 100;
        slow.Report(70);
        EXPECT_EQ(shown, (std::vector<int>{40, 70}));
    }
    // Only a progress that was shown is hidden when it ends, once.
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(TSaveProgress::Active());
    SetProgressDisplay({});
}

// The whole way on the real X server: a real screen grab in a window, the real save dialog
// filled in by key events, the file read back by Qt.
TEST(SaveEndToEnd, AGrabSavedThroughTheRealDialogDecodes) {
    test::ConfigFolder config;
    QTemporaryDir folder;
    Settings = DefaultSettings();
    Settings.LastFolder = folder.path() + "/";
    Settings.LastFilter = SaveFileTypeNumber(TSaveFileType::FullColorPng);
    // A real screen grab, so the file holds whatever the screen showed.
    auto grab = GrabWindow(false, false);
    ASSERT_TRUE(grab);
    QPointer<TfrmDisp> disp = new TfrmDisp;
    disp->setWindowTitle("無題1");
    disp->AssignCapture(*grab);
    disp->show();

    const QString target = folder.path() + "/screen";
    bool typed = false;
    QTimer driver;
    // Polls every 50 ms until the modal save dialog is active and its name field has focus. Keys
    // sent earlier could be lost.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (edit == nullptr || !dialog->isActiveWindow() || !edit->hasFocus()) return;
        driver.stop();
        // Ctrl+A selects the suggested name so the typed path replaces it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, target);
        QTest::keyClick(edit, Qt::Key_Return);
        typed = true;
    });
    driver.start(50);
    // A dialog that never became usable must not hang the test.
    QTimer::singleShot(30000, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    // The path has no extension, and the last filter is full-colour PNG, so the save writes
    // screen.png.
    EXPECT_TRUE(disp->SaveImage());
    EXPECT_TRUE(typed);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(disp.isNull());
    const QImage saved(target + ".png");
    ASSERT_EQ(saved.size(), QSize(grab->Width(), grab->Height()));
    const TColor corner = grab->Pixel(grab->Width() - 1, grab->Height() - 1);
    // The bottom-right pixel of the file must match the grab's, ignoring alpha.
    EXPECT_EQ(saved.pixel(saved.width() - 1, saved.height() - 1) & 0xFFFFFF,
              qRgb(GetRValue(corner), GetGValue(corner), GetBValue(corner)) & 0xFFFFFF);
    delete disp.data();
}

}  // namespace
}  // namespace glimmo
