// TAboutDlg: the About box. It keeps only its texts and picture; each Execute builds a
// small modal window with the program's name, version, dates and two links, and frees it.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPixmap>
#include <QUrl>
#include <functional>
#include <memory>

namespace glimmo {

class TAboutDlg : public QObject {
    Q_OBJECT
  public:
    explicit TAboutDlg(QObject* owner = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& value) { caption_ = value; }
    QString SoftName() const { return softName_; }
    void SetSoftName(const QString& value) { softName_ = value; }
    QString SoftVersion() const { return softVersion_; }
    void SetSoftVersion(const QString& value) { softVersion_ = value; }
    QString Copyright() const { return copyright_; }
    void SetCopyright(const QString& value) { copyright_ = value; }
    QString LastModify() const { return lastModify_; }
    void SetLastModify(const QString& value) { lastModify_ = value; }
    QString Homepage() const { return homepage_; }
    void SetHomepage(const QString& value) { homepage_ = value; }
    QString MailAddress() const { return mailAddress_; }
    void SetMailAddress(const QString& value) { mailAddress_ = value; }
    const QPixmap& Picture() const { return picture_; }
    void SetPicture(const QPixmap& value) { picture_ = value; }

    // Builds the box, shows it modally and frees it.
    void Execute(QWidget* parent = nullptr);
    // The box as Execute shows it; the caller owns it.
    std::unique_ptr<QDialog> Build(QWidget* parent = nullptr);

    // Where a link label's text leads: web addresses as they are, anything else as mail.
    static QUrl LinkUrl(const QString& text);
    // Who opens links; the desktop's default handler unless replaced.
    void SetUrlOpener(std::function<void(const QUrl&)> opener) { opener_ = std::move(opener); }

  private:
    void openLink(const QString& text) const;

    QString caption_;
    QString softName_;
    QString softVersion_;
    QString copyright_;
    QString lastModify_;
    QString homepage_;
    QString mailAddress_;
    QPixmap picture_;
    std::function<void(const QUrl&)> opener_;
};

}  // namespace glimmo
