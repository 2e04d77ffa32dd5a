// The options dialog where users meet it, on the real X server: from the frame's tool menu,
// and from the "オプション" button of a real save dialog during a save.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/Main.h"
#include "controls/CLCBox.h"
#include "controls/DlgBtn.h"
#include "controls/SpinNvalEdit.h"
#include "document/Disp.h"
#include "settings/Config.h"
#include "settings/Data.h"
#include "support/ConfigFolder.h"

namespace glimmo {
namespace {

// Runs Act on the first modal dialog of type T once it is active: for dialogs that run
// their own loop. A dialog that never comes fails the test instead of hanging it.
template <class T>
void whenModal(std::function<void(T&)> act) {
    auto* poll = new QTimer;
    auto* waited = new int(0);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog && dialog->isActiveWindow()) {
            poll->stop();
            act(*dialog);
        } else if (++*waited > 500) {
            poll->stop();
            ADD_FAILURE() << "no " << T::staticMetaObject.className() << " came up";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
        } else {
            return;
        }
        poll->deleteLater();
        delete waited;
    });
    poll->start(20);
}

void typeInto(QWidget* field, const QString& text) {
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, text);
}

class OptionsOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    TfrmDisp* newCapture() {
        TfrmDisp* disp = frame.NewWindow();
        TBitmap bitmap(64, 48, pf32bit);
        for (int y = 0; y < 48; ++y) {
            auto* row = static_cast<uint8_t*>(bitmap.ScanLine(y));
            for (int x = 0; x < 64 * 4; ++x) row[x] = static_cast<uint8_t>(x * 7 + y * 13);
        }
        disp->AssignCapture(std::move(bitmap));
        return disp;
    }

    test::ConfigFolder config;
    TfrmMain frame;
};

TEST_F(OptionsOnScreen, OkFromTheFrameRefreshesTheTogglesAndEveryBackground) {
    TfrmDisp* first = newCapture();
    TfrmDisp* second = frame.NewWindow();
    ASSERT_NE(first, second);
    ASSERT_TRUE(frame.actMouseCapture->isChecked());

    whenModal<TfrmConfig>([](TfrmConfig& d) {
        EXPECT_EQ(d.pagConfig->currentWidget(), d.tabMain);
        d.cboBkColor->setFocus(Qt::TabFocusReason);
        QTest::keyClick(d.cboBkColor, Qt::Key_Home);  // "黒"
        d.pagConfig->setCurrentWidget(d.tabOption);
        QTest::mouseClick(d.chkMouseCapture, Qt::LeftButton);
        QTest::mouseClick(d.chkNoWait, Qt::LeftButton);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    frame.mnuOption->trigger();
    EXPECT_FALSE(frame.actMouseCapture->isChecked());
    EXPECT_TRUE(frame.actNoWait->isChecked());
    EXPECT_EQ(first->BkColor(), clBlack);
    EXPECT_EQ(second->BkColor(), clBlack);

    whenModal<TfrmConfig>([](TfrmConfig& d) {
        d.pagConfig->setCurrentWidget(d.tabOption);
        QTest::mouseClick(d.chkNoWait, Qt::LeftButton);
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    frame.mnuOption->trigger();
    EXPECT_TRUE(frame.actNoWait->isChecked());
    EXPECT_TRUE(Settings.NoWait);
}

// The quantisation value of the DC coefficient in the first table of a JPEG file.
int firstQuantValue(const QByteArray& jpeg) {
    const qsizetype table = jpeg.indexOf("\xFF\xDB");
    return table < 0 || table + 5 >= jpeg.size() ? -1 : static_cast<uint8_t>(jpeg[table + 5]);
}

TEST_F(OptionsOnScreen, QualityChangedFromTheSaveDialogAppliesToTheSaveInProgress) {
    QTemporaryDir folder;
    Settings.LastFolder = folder.path() + "/";
    Settings.LastFilter = 4;
    ASSERT_EQ(Settings.Quality, 80);
    TfrmDisp* disp = newCapture();

    whenModal<QFileDialog>([disp](QFileDialog& files) {
        auto* types = files.findChild<QComboBox*>("fileTypeCombo");
        auto* name = files.findChild<QLineEdit*>("fileNameEdit");
        if (!types || !name) {
            ADD_FAILURE() << "the file dialog has no type list or name field";
            return files.reject();
        }
        types->setFocus(Qt::TabFocusReason);
        QTest::keyClick(types, Qt::Key_Down);  // the 24-bit bitmap type to JPEG
        EXPECT_EQ(disp->dlgSave->CurrentFilterIndex(), 5);
        whenModal<TfrmConfig>([](TfrmConfig& d) {
            EXPECT_EQ(d.pagConfig->currentWidget(), d.tabJpeg);
            typeInto(d.numQuality, "30");
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
        QTest::mouseClick(disp->dlgSave->OptionButton(), Qt::LeftButton);
        EXPECT_TRUE(files.isVisible());
        EXPECT_EQ(Settings.Quality, 30);
        name->selectAll();
        typeInto(name, "shot");
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTRY_VERIFY_WITH_TIMEOUT(frame.actSaveAs->isEnabled(), 5000);
    frame.actSaveAs->trigger();

    QFile written(folder.path() + "/shot.jpg");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // libjpeg scales the DC value 16 of its luminance table by 5000 / quality percent:
    // 27 at quality 30, where the old quality 80 gives 6.
    EXPECT_EQ(firstQuantValue(written.readAll()), 27);
}

}  // namespace
}  // namespace glimmo
