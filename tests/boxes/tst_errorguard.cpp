// The handler guard: what a handler throws is shown in the standard error box, and the program goes on.
#include "boxes/ErrorGuard.h"
#include "common/RecordingMessageBoxes.h"

#include <QTest>

#include <stdexcept>

class TstErrorGuard : public QObject
{
    Q_OBJECT

private slots:
    void guardShowsAndGoesOn();
};

void TstErrorGuard::guardShowsAndGoesOn()
{
    lbl::test::RecordingMessageBoxes boxes;
    lbl::boxes::ErrorGuard guard(boxes, "Labelprint");
    bool after = false;
    guard.run([] { throw std::runtime_error("Printer selected is not valid"); });
    guard.run([&after] { after = true; });
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].kind, "error");
    QCOMPARE(boxes.shown[0].title, "Labelprint");
    QCOMPARE(boxes.shown[0].text, "Printer selected is not valid.");
    QVERIFY(after);
}

QTEST_GUILESS_MAIN(TstErrorGuard)
#include "tst_errorguard.moc"
