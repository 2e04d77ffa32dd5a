// The file dialog with the extra button, on the real X server: the button's place, its
// event, the filter list and a run driven by key presses.
#include "controls/DlgBtn.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "controls/MessageDlg.h"

namespace glimmo {
namespace {

// Seven description|pattern pairs. Four entries share *.bmp and two share *.PNG, so only the index
// tells them apart.
const QString kSaveFilter = QStringLiteral(
    "モノクロビットマップ (*.bmp)|*.bmp|16色ビットマップ (*.bmp)|*.bmp|256色ビットマップ "
    "(*.bmp)|*.bmp|フルカラービットマップ (*.bmp)|*.bmp|JPEG(*.JPG,*.JPEG)|*.JPG;*.JPEG|"
    "256色PNG(*.PNG)|*.PNG|フルカラーPNG(*.PNG)|*.PNG");

// Each test gets a fresh temporary folder as InitialDir and "無題1" as the name. TearDown clears
// both runners, whose lambdas hold references to a test's locals, so those references do not
// outlive the test.
class DlgBtnTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        dialog_.Filter = kSaveFilter;
        dialog_.InitialDir = folder_.path();
        dialog_.FileName = QStringLiteral("無題1");
        dialog_.Options = ofOverwritePrompt | ofHideReadOnly | ofPathMustExist | ofEnableSizing;
    }
    void TearDown() override {
        SetFileDialogRunner({});
        SetMessageBoxRunner({});
    }
    // Looks up the dialog's type list by its object name; findChild gives null if there is none.
    static QComboBox* fileTypes(QFileDialog& dialog) {
        return dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    }
    QTemporaryDir folder_;
    QWidget owner_;
    TSaveDialogBtn dialog_{&owner_};
};

// chosen = 8 - index reverses the order: 1 picks 7, 7 picks 1, 4 keeps 4. At the start the runner
// sees the preset index, and the list shows split element 2 * (index - 1): for index 3 that is
// element 4, the third description. After accepting, FilterIndex is the chosen entry and FileName
// is the initial name resolved inside the folder.
TEST_F(DlgBtnTest, FilterIndexRoundTripTellsTheBitmapEntriesApart) {
    for (int index = 1; index <= 7; ++index) {
        const int chosen = 8 - index;
        int seenAtStart = 0;
        QString shown;
        SetFileDialogRunner([&](QFileDialog& dialog, TOpenDialogBtn& owner) {
            seenAtStart = owner.CurrentFilterIndex();
            shown = fileTypes(dialog)->currentText();
            dialog.selectNameFilter(dialog.nameFilters()[chosen - 1]);
            return int(QDialog::Accepted);
        });
        dialog_.FilterIndex = index;
        ASSERT_TRUE(dialog_.Execute());
        EXPECT_EQ(seenAtStart, index);
        EXPECT_EQ(shown, kSaveFilter.split(u'|')[qsizetype{2} * (index - 1)]);
        EXPECT_EQ(dialog_.FilterIndex, chosen);
        EXPECT_EQ(dialog_.FileName, folder_.filePath(QStringLiteral("無題1")));
    }
}

// Choosing another type keeps a typed extension as typed, whether the type is chosen in
// the list (activation) or by the program.
TEST_F(DlgBtnTest, ChoosingATypeKeepsTheTypedName) {
    // Each case holds the typed name, the 1-based type to choose, whether the choice comes through
    // activation or selectNameFilter, and the name expected afterwards.
    const struct {
        const char* typed;
        int type;
        bool byUser;
        const char* expected;
    } cases[] = {
        {"abc.png", 5, true, "abc.png"},
        {"abc.png", 5, false, "abc.png"},
        {"shot.JPEG", 2, true, "shot.JPEG"},
    };
    for (const auto& c : cases) {
        // Types into the name field, found by its object name, then changes the type. Processing
        // events lets queued handlers run before the name is checked.
        SetFileDialogRunner([&](QFileDialog& dialog, TOpenDialogBtn&) {
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->clear();
            QTest::keyClicks(name, QString::fromUtf8(c.typed));
            if (c.byUser) {
                fileTypes(dialog)->setCurrentIndex(c.type - 1);
                // setCurrentIndex alone does not emit activated, so the signal is emitted by hand
                // to look like a user's pick.
                emit fileTypes(dialog)->activated(c.type - 1);
            } else {
                dialog.selectNameFilter(dialog.nameFilters()[c.type - 1]);
            }
            QApplication::processEvents();
            EXPECT_EQ(name->text().toStdString(), c.expected) << c.typed << " " << c.byUser;
            return int(QDialog::Accepted);
        });
        dialog_.FilterIndex = 1;
        ASSERT_TRUE(dialog_.Execute());
        // Accepting yields the folder path plus the expected name, and the chosen type as
        // FilterIndex.
        EXPECT_EQ(dialog_.FileName, folder_.path() + '/' + QString::fromUtf8(c.expected));
        EXPECT_EQ(dialog_.FilterIndex, c.type);
    }
}

// A file whose contents never end (/proc/kmsg) would hang the list: icons and type names
// come from names alone. A PNG without an extension is listed by its name, not its bytes,
// and a FIFO in the folder is left alone.
TEST_F(DlgBtnTest, TheListNeverReadsAFilesContents) {
    // "picture" starts with a PNG signature. The length is given explicitly because the literal
    // contains NUL bytes that would end a plain C string early.
    QFile picture(folder_.filePath("picture"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    picture.close();
    // A FIFO without a writer blocks a reader that opens it, so listing it must not open it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder_.filePath("pipe")).constData(), 0600), 0);

    QString listedType;
    SetFileDialogRunner([&](QFileDialog& dialog, TOpenDialogBtn&) {
        // If the model is missing, the runner rejects at once instead of dereferencing null.
        // Otherwise it waits up to 20 s for both entries to appear, reads the type of "picture",
        // and rejects, so Execute returns false.
        auto* model = dialog.findChild<QFileSystemModel*>();
        EXPECT_NE(model, nullptr);
        if (model == nullptr) return int(QDialog::Rejected);
        const auto listed = [&] {
            return model->index(folder_.filePath("picture")).isValid() &&
                   model->index(folder_.filePath("pipe")).isValid();
        };
        EXPECT_TRUE(QTest::qWaitFor(listed, 20000));
        QTest::qWait(200);  // the reader thread fills in the types after the names
        listedType = model->type(model->index(folder_.filePath("picture")));
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(dialog_.Execute());
    // A type that mentions PNG could only have come from the file's bytes, since the name has no
    // extension.
    EXPECT_FALSE(listedType.contains("PNG")) << listedType.toStdString();
}

// Placed means: the same left edge and size as Cancel, fully below Cancel and below the bottom of
// the type list, and still inside the dialog's height. This is checked after showing and again
// after growing the dialog by 240×120. The width test waits for the resize to take effect.
TEST_F(DlgBtnTest, OptionButtonStaysUnderCancelWhenResized) {
    bool checked = false;
    SetFileDialogRunner([&](QFileDialog& dialog, TOpenDialogBtn& owner) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QPushButton* option = owner.OptionButton();
        QWidget* cancel = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
        const auto placedUnderCancel = [&] {
            const QRect o(option->mapTo(&dialog, QPoint(0, 0)), option->size());
            const QRect c(cancel->mapTo(&dialog, QPoint(0, 0)), cancel->size());
            const QWidget* types = fileTypes(dialog);
            const int controlsBottom = types->mapTo(&dialog, QPoint(0, types->height())).y();
            return option->isVisible() && o.left() == c.left() && o.size() == c.size() &&
                   o.top() > c.bottom() && o.top() >= controlsBottom &&
                   o.bottom() < dialog.height();
        };
        EXPECT_EQ(option->text(), "オプション");
        EXPECT_TRUE(QTest::qWaitFor(placedUnderCancel, 5000));
        dialog.resize(dialog.size() + QSize(240, 120));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return dialog.width() > 700 && placedUnderCancel(); }, 5000));
        // With no OnClick set, the click must leave the dialog open. After Execute returns,
        // OptionButton() is null, so the button exists only during a run.
        QTest::mouseClick(option, Qt::LeftButton);  // no OnClick: nothing happens
        checked = dialog.isVisible();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(dialog_.Execute());
    EXPECT_TRUE(checked);
    EXPECT_EQ(dialog_.OptionButton(), nullptr);
}

// OnClick reads the live type: the first click sees the preset 2, two Down presses move the list
// to 4, and the second click sees 4. The rejected run leaves FilterIndex at 2 and FileName as the
// bare "無題1", not resolved to a path.
TEST_F(DlgBtnTest, OnClickSeesTheTypeChosenAtThatMomentAndCancelKeepsTheValues) {
    std::vector<int> seen;
    dialog_.OnClick = [&](TOpenDialogBtn& sender) {
        seen.push_back(sender.CurrentFilterIndex());
        EXPECT_TRUE(sender.Dialog()->isVisible());
    };
    SetFileDialogRunner([&](QFileDialog& dialog, TOpenDialogBtn& owner) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(owner.OptionButton(), Qt::LeftButton);
        QTest::keyClick(fileTypes(dialog), Qt::Key_Down);
        QTest::keyClick(fileTypes(dialog), Qt::Key_Down);
        QTest::mouseClick(owner.OptionButton(), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    dialog_.FilterIndex = 2;
    EXPECT_FALSE(dialog_.Execute());
    EXPECT_EQ(seen, (std::vector<int>{2, 4}));
    EXPECT_EQ(dialog_.FilterIndex, 2);
    EXPECT_EQ(dialog_.FileName, "無題1");
}

// Files are created with mixed-case extensions. Entry 5 (*.JPG;*.JPEG) must list both JPEG names,
// entry 7 only ABC.PNG, and entry 1 only pic.Bmp. abc.txt never matches.
TEST_F(DlgBtnTest, PatternsListUpperAndLowerCaseNames) {
    for (const char* name : {"abc.jpg", "ABC.PNG", "Mixed.JpEg", "pic.Bmp", "abc.txt"}) {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        int index;
        QStringList listed;
    } cases[] = {{5, {"Mixed.JpEg", "abc.jpg"}}, {7, {"ABC.PNG"}}, {1, {"pic.Bmp"}}};
    for (const auto& c : cases) {
        QStringList listed;
        SetFileDialogRunner([&](QFileDialog& dialog, TOpenDialogBtn&) {
            dialog.show();
            auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
            // Reads the rows under the view's root and sorts them, so the row order of the model
            // does not matter.
            const auto names = [&] {
                QStringList result;
                const QModelIndex root = view->rootIndex();
                for (int row = 0; row < view->model()->rowCount(root); ++row)
                    result << view->model()->index(row, 0, root).data().toString();
                result.sort();
                return result;
            };
            (void)QTest::qWaitFor([&] { return names() == c.listed; }, 5000);
            listed = names();
            return int(QDialog::Rejected);
        });
        dialog_.FilterIndex = c.index;
        dialog_.Execute();
        EXPECT_EQ(listed.join(u' ').toStdString(), c.listed.join(u' ').toStdString()) << c.index;
    }
}

// With ofOldStyleDialog there is no option button, neither through OptionButton() nor as a child
// named "OptionButton". Accepting a name inside a missing subfolder shows a message naming that
// folder, and Execute returns false.
TEST_F(DlgBtnTest, PlainDialogHasNoButtonAndMissingFoldersAreRefused) {
    QString warning;
    SetMessageBoxRunner([&](QMessageBox& box) {
        warning = box.text();
        return int(QMessageBox::Ok);
    });
    bool hadButton = true;
    SetFileDialogRunner([&](QFileDialog& dialog, TOpenDialogBtn& owner) {
        hadButton = owner.OptionButton() != nullptr ||
                    dialog.findChild<QPushButton*>(QStringLiteral("OptionButton")) != nullptr;
        dialog.selectFile(QStringLiteral("missing/x.png"));
        // accept is virtual, so calling it through QDialog still runs the file dialog's own
        // override, validation included.
        static_cast<QDialog&>(dialog).accept();
        // Returning result() reports whatever accept decided, so a refused name comes back as
        // rejected.
        return dialog.result();
    });
    dialog_.Options |= ofOldStyleDialog;
    EXPECT_FALSE(dialog_.Execute());
    EXPECT_FALSE(hadButton);
    EXPECT_TRUE(warning.contains(folder_.filePath(QStringLiteral("missing"))))
        << warning.toStdString();
}

// One wording for "already exists", the program's own, in the dialog as after it.
TEST_F(DlgBtnTest, TheOverwriteQuestionIsTheProgramsOwn) {
    // "taken.bmp" exists and the message runner answers No. Exactly one question must appear: the
    // program's own full path followed by its Japanese wording, and no second one from the dialog.
    QFile existing(folder_.filePath(QStringLiteral("taken.bmp")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QStringList questions;
    SetMessageBoxRunner([&](QMessageBox& box) {
        questions << box.text();
        return int(QMessageBox::No);
    });
    SetFileDialogRunner([&](QFileDialog& dialog, TOpenDialogBtn&) {
        dialog.selectFile(QStringLiteral("taken.bmp"));
        static_cast<QDialog&>(dialog).accept();
        return dialog.result();
    });
    EXPECT_FALSE(dialog_.Execute());
    EXPECT_EQ(questions, QStringList{existing.fileName() +
                                     QStringLiteral("は既に存在します。\n置き換えますか？")});
}

// The real modal loop, answered by key presses: a name that exists is refused at the
// overwrite question, then a new name is typed and confirmed with Enter.
TEST_F(DlgBtnTest, RealModalRunDrivenByKeys) {
    QFile existing(folder_.filePath(QStringLiteral("taken.png")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QStringList steps;
    QTimer driver;
    driver.setInterval(50);
    // Every 50 ms the handler looks at the active modal window and the focus widget. It acts only
    // when the modal window is active and something holds focus.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* focus = QApplication::focusWidget();
        if (modal == nullptr || !modal->isActiveWindow() || focus == nullptr) return;
        if (qobject_cast<QFileDialog*>(modal) && qobject_cast<QLineEdit*>(focus)) {
            // The steps list drives the sequence. When empty, "taken.png" is typed. At size 1 it
            // waits for the question. At size 2 "chosen" is typed. After that it does nothing.
            const QString name = steps.isEmpty() ? "taken.png" : "chosen";
            if (steps.size() == 1 || steps.size() > 2) return;
            // Ctrl+A selects the current name, so the typed text replaces it.
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focus, name);
            steps << name;
            // The overwrite question runs its own loop inside this key press; pressed from
            // this timer's handler, it would keep the timer from firing again.
            QTimer::singleShot(0, focus, [focus] { QTest::keyClick(focus, Qt::Key_Return); });
        } else if (qobject_cast<QMessageBox*>(modal) && steps.size() == 1) {
            steps << "question";
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    driver.start();
    // Entry 7 is *.PNG. Even so, "chosen" comes back without an extension added.
    dialog_.FilterIndex = 7;
    ASSERT_TRUE(dialog_.Execute());
    EXPECT_EQ(steps, (QStringList{"taken.png", "question", "chosen"}));
    EXPECT_EQ(dialog_.FileName, folder_.filePath(QStringLiteral("chosen")));
    EXPECT_EQ(dialog_.FilterIndex, 7);
}

}  // namespace
}  // namespace glimmo
