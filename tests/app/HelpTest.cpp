/*
 * Tests the bundled help against the rest of the program. Contents and keyword lists parsed from
 * resource text must lead to pages and anchors that exist. The About box must agree with the
 * command-line version text and link to a local file. Every command caption of the frame must
 * appear in some page. The help window's search field must filter the keywords and switch tabs.
 * Pages are loaded through pageText, which drops any fragment, so an entry with an anchor still
 * finds its page.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>

#include "app/CommandLine.h"
#include "app/HelpWindow.h"
#include "app/Main.h"
#include "controls/AboutDlg.h"
#include "support/ConfigFolder.h"

namespace glimmo {
namespace {

// Keeps only the text before the first '#', so "options.html#wait" loads "options.html"; a page
// without '#' is used whole.
QString pageText(const QString& page) {
    return HelpResourceText(page.section('#', 0, 0));
}

// Only the literal id="anchor" spelling with double quotes counts as a match; an anchor written
// any other way fails here.
TEST(Help, EveryContentsAndIndexEntryLeadsToABundledPageAndAnchor) {
    for (const char* list : {"contents.txt", "keywords.txt"}) {
        const auto entries = ParseHelpEntries(HelpResourceText(list));
        // More than five entries, so a parse that returns an empty list cannot pass the loop below
        // without checking anything.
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

// One version for the whole program, and no address that leads nowhere: the About box
// shows what --version prints and points at the README, which exists.
TEST(Help, AboutBoxShowsTheVersionOptionsVersionAndAnExistingReadme) {
    test::ConfigFolder config;
    TfrmMain frame;
    // VersionText ends in a newline, so the expected string adds one after the version.
    EXPECT_EQ("Glimmo " + frame.AboutDlg->SoftVersion().toStdString() + "\n", VersionText());
    const QUrl homepage(frame.AboutDlg->Homepage());
    // The homepage must be a file URL pointing at a real file, and LinkUrl of the same string must
    // give back that exact URL.
    EXPECT_TRUE(homepage.isLocalFile()) << homepage.toString().toStdString();
    EXPECT_TRUE(QFileInfo(homepage.toLocalFile()).isFile());
    EXPECT_EQ(TAboutDlg::LinkUrl(frame.AboutDlg->Homepage()), homepage);
    EXPECT_TRUE(frame.AboutDlg->MailAddress().isEmpty());
}

// The wait has a lower bound only: the spin buttons stop at 10000, typed digits do not.
TEST(Help, TheOptionsPagePromisesNoUpperBoundForTheWait) {
    const QString page = pageText("options.html");
    // Cuts the page after the wait heading and up to the first closing list tag, so only that
    // item's text is checked; a missing heading gives an empty string and the next check fails
    // showing it.
    const QString wait = page.section(QStringLiteral("ウェイト(W)"), 1).section("</li>", 0, 0);
    EXPECT_TRUE(wait.contains(QStringLiteral("50 ミリ秒以上"))) << wait.toStdString();
    EXPECT_FALSE(wait.contains(QStringLiteral("〜"))) << wait.toStdString();
}

TEST(Help, PagesDescribeEveryCommandOfTheFrame) {
    test::ConfigFolder config;
    TfrmMain frame;
    QString allPages;
    // Only pages reached from the contents list are joined; a command described only in a page
    // listed under keywords would count as missing.
    for (const THelpEntry& entry : ParseHelpEntries(HelpResourceText("contents.txt")))
        allPages += pageText(entry.page);
    for (QAction* command : frame.findChildren<QAction*>()) {
        const QString name = command->objectName();
        // Separators and actions not named with the two command prefixes are skipped, so actions
        // Qt or widgets add themselves are not required in the help.
        if (command->isSeparator() || !(name.startsWith("act") || name.startsWith("mnu"))) continue;
        // "名前を付けて保存(&A)..." is described as "名前を付けて保存(A)".
        QString caption = command->text().remove('&').remove("...");
        caption.remove(QRegularExpression("\\(.\\)$"));
        EXPECT_TRUE(allPages.contains(caption)) << "missing: " << caption.toStdString();
    }
}

TEST(Help, SearchFieldNarrowsTheKeywordsAndShowsThePage) {
    THelpWindow help;
    // ShowIndex selects tab 1 and ShowContents tab 0.
    help.ShowIndex();
    EXPECT_EQ(help.tabs->currentIndex(), 1);
    // The list is checked right after setText with no event processing, so the filtering must
    // happen directly on the text change.
    help.edtSearch->setText("jpeg");
    ASSERT_GE(help.lstKeywords->count(), 2);
    for (int i = 0; i < help.lstKeywords->count(); ++i)
        EXPECT_TRUE(help.lstKeywords->item(i)->text().contains("JPEG", Qt::CaseInsensitive));
    // Selecting a row alone must load its page into the browser.
    help.lstKeywords->setCurrentRow(0);
    EXPECT_TRUE(help.browser->toPlainText().contains("JPEG"));

    help.ShowContents();
    EXPECT_EQ(help.tabs->currentIndex(), 0);
    EXPECT_TRUE(help.browser->toPlainText().contains("目次"));
}

}  // namespace
}  // namespace glimmo
