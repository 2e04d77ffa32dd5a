/*
 * Builds a hidden progress bar in the status bar and hands the save progress display two
 * callbacks: one sets the percentage and shows the bar, the other hides it again.
 */
#include "app/SaveProgressBar.h"

#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>

#include "document/SaveProgress.h"

namespace glimmo {

void InstallSaveProgressBar(QStatusBar& bar) {
    auto* progress = new QProgressBar(&bar);
    progress->setObjectName(QStringLiteral("SaveProgressBar"));
    // The callback's percent goes straight into setValue, so it is read on a scale from 0 to 100.
    progress->setRange(0, 100);
    progress->setMaximumWidth(200);
    progress->hide();
    bar.addPermanentWidget(progress);
    // The display outlives no frame: a bar that is gone shows nothing.
    const QPointer<QProgressBar> guarded(progress);
    SetProgressDisplay({[guarded](int percent) {
                            if (!guarded) return;
                            guarded->setValue(percent);
                            guarded->show();
                        },
                        [guarded] {
                            if (guarded) guarded->hide();
                        }});
}

}  // namespace glimmo
