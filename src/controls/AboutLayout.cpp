/*
 * Lays out the About dialog at fixed coordinates. It places a picture at the top left, three text
 * rows, caption rows for the home page and mail address with their links, and a default OK button.
 * TLinkLabel draws its text underlined in blue and emits clicked with that text when the left
 * button is released inside it, and Populate connects this to the caller's callback. An empty
 * address gets neither a link nor a visible caption, and the box is centred on the primary
 * screen's available area.
 */
#include "controls/AboutLayout.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "controls/DialogFrame.h"

namespace glimmo {

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    QFont linkFont = font();
    linkFont.setUnderline(true);
    setFont(linkFont);
    QPalette linkPalette = palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    setPalette(linkPalette);
    setCursor(Qt::PointingHandCursor);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left release inside the label counts, so a press that is dragged off and released
    // outside opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(text());
}

namespace about_layout {
namespace {

// The outer size of the box is 383 x 196 with a dialog frame and a caption.
constexpr QSize ClientSize{377, 167};
constexpr int LabelWidth = 200;
constexpr int LabelHeight = 17;

QLabel* addLabel(QDialog& box, const QString& text, int left, int top) {
    auto* label = new QLabel(text, &box);
    label->setGeometry(left, top, LabelWidth, LabelHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void addLink(QDialog& box, const QString& text, int left, int top, const char* name,
             const std::function<void(const QString&)>& onLink) {
    // No label is created for empty text, so no child with that object name exists.
    if (text.isEmpty()) return;
    auto* link = new TLinkLabel(text, &box);
    link->setObjectName(QString::fromLatin1(name));
    link->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The width follows the text plus 10 pixels rather than LabelWidth, so the clickable area ends
    // near the text.
    link->setGeometry(left, top, QFontMetrics(box.font()).horizontalAdvance(text) + 10,
                      LabelHeight);
    QObject::connect(link, &TLinkLabel::clicked, &box, onLink);
}

void addPicture(QDialog& box, const QPixmap& picture) {
    auto* image = new QLabel(&box);
    image->setGeometry(8, 8, 49, 41);
    image->setAlignment(Qt::AlignCenter);
    // A null picture leaves an empty label in its place.
    if (!picture.isNull()) image->setPixmap(picture);
}

void centreOnScreen(QDialog& box) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centres a rectangle of the client size, not the framed window. Without a primary screen
        // the box is not moved.
        QRect frame(QPoint(), ClientSize);
        frame.moveCenter(screen->availableGeometry().center());
        box.move(frame.topLeft());
    }
}

}  // namespace

void Populate(QDialog& box, const QString& caption, const QPixmap& picture,
              const TAboutTexts& texts, std::function<void(const QString&)> onLink) {
    box.setWindowTitle(caption);
    // The font is set before any label is added, so the children inherit it and the measurements
    // below use it.
    box.setFont(QFont(QStringLiteral("MS PGothic"), 10));
    box.setFixedSize(ClientSize);
    SetTitleButtons(box, TTitleButtons::CloseOnly);
    addPicture(box, picture);
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setGeometry(135, 136, 105, 25);
    ok->setDefault(true);
    // OK only accepts; the box holds no result to read.
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    addLabel(box, texts.nameAndVersion, 72, 8);
    addLabel(box, texts.copyright, 72, 28);
    addLabel(box, texts.lastModify, 72, 48);
    QLabel* homePage = addLabel(box, QStringLiteral("Home Page： "), 72, 80);
    QLabel* mail = addLabel(box, QStringLiteral("E-Mail： "), 72, 96);
    // The links start at 144, or further right where the font makes the captions wider.
    const QFontMetrics metrics(homePage->font());
    const int captionsRight = 72 + std::max(metrics.horizontalAdvance(homePage->text()),
                                            metrics.horizontalAdvance(mail->text()));
    // If the wider caption measures 80 pixels, captionsRight is 152 and the links start at 154. If
    // it measures 60, captionsRight is 132 and the minimum of 144 applies.
    const int linkLeft = std::max(144, captionsRight + 2);
    addLink(box, texts.homepage, linkLeft, 80, "lblHomepage", onLink);
    addLink(box, texts.mailAddress, linkLeft, 96, "lblMailAddress", onLink);
    // An empty address is no link: its row stays blank rather than lead nowhere.
    homePage->setVisible(!texts.homepage.isEmpty());
    mail->setVisible(!texts.mailAddress.isEmpty());
    centreOnScreen(box);
}

}  // namespace about_layout
}  // namespace glimmo
