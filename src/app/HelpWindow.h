// THelpWindow: the program's help viewer. The bundled Japanese pages are shown in a text
// browser beside a contents list and a keyword index with a search field.
#pragma once

#include <QWidget>

#include "app/HelpIndex.h"

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace glimmo {

class THelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // The contents page and list.
    void ShowContents();
    // The keyword index, with the search field ready for typing.
    void ShowIndex();
    void ShowPage(const QString& page);

    QTabWidget* tabs;
    QListWidget* lstContents;
    QLineEdit* edtSearch;
    QListWidget* lstKeywords;
    QTextBrowser* browser;

  private:
    void fillKeywords(const QString& search);
    QWidget* makeIndexPage();

    QList<THelpEntry> contents_;
    QList<THelpEntry> keywords_;
};

// The bundled help file, as text (empty when missing).
QString HelpResourceText(const QString& name);

}  // namespace glimmo
