/*
 * Builds TAboutDlg's box and checks what it shows and where its two link labels lead. Clicking a
 * label hands an address to the opener set with SetUrlOpener, so the test collects the addresses
 * instead of opening them. The link labels must begin to the right of every caption.
 */
#include "controls/AboutDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace glimmo {
namespace {

TEST(AboutDlg, LinksReachTheOpenerAsTheRightAddress) {
    // A homepage is passed on unchanged only with a lower-case http or https scheme. Otherwise it
    // is opened like a mail address, with mailto: in front.
    const struct {
        const char* homepage;
        const char* expected;
    } cases[] = {
        {"http://glimmo.example.org/", "http://glimmo.example.org/"},
        {"https://glimmo.example.org/a?b=1", "https://glimmo.example.org/a?b=1"},
        {"HTTPS://upper.example.org/", "mailto:HTTPS://upper.example.org/"},
    };
    for (const auto& c : cases) {
        TAboutDlg about;
        about.SetHomepage(c.homepage);
        about.SetMailAddress("someone@example.org");
        std::vector<QUrl> opened;
        about.SetUrlOpener([&](const QUrl& url) { opened.push_back(url); });

        const auto box = about.Build();
        box->show();
        // Each click sends one address, homepage first, so opened[0] is the homepage and opened[1]
        // the mail address.
        QTest::mouseClick(box->findChild<QLabel*>("lblHomepage"), Qt::LeftButton);
        QTest::mouseClick(box->findChild<QLabel*>("lblMailAddress"), Qt::LeftButton);
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_EQ(opened[0].toString(), c.expected);
        EXPECT_EQ(opened[1].toString(), "mailto:someone@example.org");
    }
}

TEST(AboutDlg, BoxShowsTheTextsOfTheComponent) {
    TAboutDlg about;
    about.SetSoftName("Glimmo");
    about.SetSoftVersion("1.0");
    about.SetLastModify("2026/12/16");
    const auto box = about.Build();
    EXPECT_EQ(box->windowTitle(), "バージョン情報");
    QStringList texts;
    // Collects every label's text, so the test does not depend on which label holds which line.
    for (const QLabel* label : box->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("Glimmo Version 1.0"));
    EXPECT_TRUE(texts.contains("Last Modify： 2026/12/16"));
}

// With the program's Japanese font the captions are wider than on the original system: the
// links must still start after them, not over them.
TEST(AboutDlg, LinksStartAfterTheirCaptions) {
    TAboutDlg about;
    about.SetHomepage("http://glimmo.example.org/");
    about.SetMailAddress("someone@example.org");
    const auto box = about.Build();
    for (const char* name : {"lblHomepage", "lblMailAddress"}) {
        const QLabel* link = box->findChild<QLabel*>(name);
        ASSERT_NE(link, nullptr);
        for (const QLabel* caption : box->findChildren<QLabel*>()) {
            // Captions are the labels ending in a full-width colon and a space. Each link is
            // checked against every caption.
            if (!caption->text().endsWith("： ")) continue;
            // The caption's right edge comes from its text width in its own font rather than its
            // label width, so a wider font is accounted for.
            const int captionRight =
                caption->x() + QFontMetrics(caption->font()).horizontalAdvance(caption->text());
            EXPECT_GE(link->x(), captionRight)
                << name << " after " << caption->text().toStdString();
        }
    }
}

}  // namespace
}  // namespace glimmo
