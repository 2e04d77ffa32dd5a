/*
 * Builds the help viewer. Both entry lists are read from the bundled files once, in the
 * constructor. The contents list and the keyword index each drive the text browser through
 * ShowPage, which resolves a page against the bundled help root. Typing in the search field
 * refills the keyword list from the keyword entries, and pressing Return selects the first match
 * so its page shows at once.
 */
#include "app/HelpWindow.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/Icons.h"

namespace glimmo {

namespace {
const QString HelpRoot = QStringLiteral("qrc:/help/");
}

QString HelpResourceText(const QString& name) {
    // The resource paths below resolve only once the bundled resources are registered, which
    // MenuImage does as a side effect before it reads anything.
    MenuImage(0);  // registers the bundled resources
    QFile file(QStringLiteral(":/help/") + name);
    // A missing file yields an empty string, which parses to no entries and leaves that list
    // empty.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

THelpWindow::THelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      tabs(new QTabWidget),
      lstContents(new QListWidget),
      edtSearch(new QLineEdit),
      lstKeywords(new QListWidget),
      browser(new QTextBrowser),
      contents_(ParseHelpEntries(HelpResourceText(QStringLiteral("contents.txt")))),
      keywords_(ParseHelpEntries(HelpResourceText(QStringLiteral("keywords.txt")))) {
    setWindowTitle(QStringLiteral("Glimmo ヘルプ"));
    setWindowIcon(FrameIcon());
    resize(760, 520);
    for (const THelpEntry& entry : contents_) lstContents->addItem(entry.text);
    tabs->addTab(lstContents, QStringLiteral("目次"));
    tabs->addTab(makeIndexPage(), QStringLiteral("キーワード"));
    auto* splitter = new QSplitter;
    splitter->addWidget(tabs);
    splitter->addWidget(browser);
    splitter->setSizes({220, 540});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
    connect(lstContents, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means there is no current item; the check keeps contents_ in range.
        if (row >= 0 && row < contents_.size()) ShowPage(contents_[row].page);
    });
}

QWidget* THelpWindow::makeIndexPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    edtSearch->setPlaceholderText(QStringLiteral("キーワードを入力"));
    layout->addWidget(edtSearch);
    layout->addWidget(lstKeywords);
    // An empty search matches every entry, so the index starts with all keywords listed.
    fillKeywords({});
    connect(edtSearch, &QLineEdit::textChanged, this, &THelpWindow::fillKeywords);
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] {
        if (lstKeywords->count() > 0) lstKeywords->setCurrentRow(0);
    });
    connect(lstKeywords, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // The page comes from UserRole, set in fillKeywords; a null item, when there is no current
        // row, shows nothing.
        if (item) ShowPage(item->data(Qt::UserRole).toString());
    });
    return page;
}

void THelpWindow::fillKeywords(const QString& search) {
    lstKeywords->clear();
    for (const THelpEntry& entry : MatchingEntries(keywords_, search)) {
        auto* item = new QListWidgetItem(entry.text, lstKeywords);
        item->setData(Qt::UserRole, entry.page);
    }
}

void THelpWindow::ShowPage(const QString& page) {
    browser->setSource(QUrl(HelpRoot + page));
}

void THelpWindow::ShowContents() {
    tabs->setCurrentIndex(0);
    ShowPage(QStringLiteral("index.html"));
    show();
    raise();
    activateWindow();
}

void THelpWindow::ShowIndex() {
    tabs->setCurrentIndex(1);
    show();
    raise();
    activateWindow();
    edtSearch->setFocus();
    edtSearch->selectAll();
}

}  // namespace glimmo
