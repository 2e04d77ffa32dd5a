#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBrowser>

#include "app/CommandLine.h"
#include "app/HelpWindow.h"
#include "app/Main.h"
#include "controls/AboutDlg.h"
#include "support/ConfigFolder.h"

namespace glimmo {
namespace {

QString pageText(const QString& page) {
    return HelpResourceText(page.section('#', 0, 0));
}

TEST(Help, EveryContentsAndIndexEntryLeadsToABundledPageAndAnchor) {
    for (const char* list : {"contents.txt", "keywords.txt"}) {
        const auto entries = ParseHelpEntries(HelpResourceText(list));
        EXPECT_GT(entries.size(), 5) << list;
        for (const THelpEntry& entry : entries) {
            const QString text = pageText(entry.page);
            EXPECT_FALSE(text.isEmpty()) << entry.page.toStdString();
            const QString anchor = entry.page.section('#', 1);
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(text.contains("id=\"" + anchor + "\"")) << entry.page.toStdString();
            }
        }
    }
}

// One version for the whole program: the About box shows the major and minor part of what
// --version prints.
TEST(Help, AboutBoxAndVersionOptionShowTheSameVersion) {
    test::ConfigFolder config;
    TfrmMain frame;
    const QString shown = frame.AboutDlg->SoftVersion();
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+$").match(shown).hasMatch()) << shown.toStdString();
    EXPECT_TRUE(QRegularExpression("^Glimmo " + QRegularExpression::escape(shown) + "\\.\\d+\n$")
                    .match(QString::fromStdString(VersionText()))
                    .hasMatch())
        << VersionText();
}

TEST(Help, PagesDescribeEveryCommandOfTheFrame) {
    test::ConfigFolder config;
    TfrmMain frame;
    QString allPages;
    for (const THelpEntry& entry : ParseHelpEntries(HelpResourceText("contents.txt")))
        allPages += pageText(entry.page);
    for (QAction* command : frame.findChildren<QAction*>()) {
        const QString name = command->objectName();
        if (command->isSeparator() || !(name.startsWith("act") || name.startsWith("mnu"))) continue;
        // "名前を付けて保存(&A)..." is described as "名前を付けて保存(A)".
        QString caption = command->text().remove('&').remove("...");
        caption.remove(QRegularExpression("\\(.\\)$"));
        EXPECT_TRUE(allPages.contains(caption)) << "missing: " << caption.toStdString();
    }
}

TEST(Help, SearchFieldNarrowsTheKeywordsAndShowsThePage) {
    THelpWindow help;
    help.ShowIndex();
    EXPECT_EQ(help.tabs->currentIndex(), 1);
    help.edtSearch->setText("jpeg");
    ASSERT_GE(help.lstKeywords->count(), 2);
    for (int i = 0; i < help.lstKeywords->count(); ++i)
        EXPECT_TRUE(help.lstKeywords->item(i)->text().contains("JPEG", Qt::CaseInsensitive));
    help.lstKeywords->setCurrentRow(0);
    EXPECT_TRUE(help.browser->toPlainText().contains("JPEG"));

    help.ShowContents();
    EXPECT_EQ(help.tabs->currentIndex(), 0);
    EXPECT_TRUE(help.browser->toPlainText().contains("目次"));
}

}  // namespace
}  // namespace glimmo
