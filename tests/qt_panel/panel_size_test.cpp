// The check panel keeps its size whatever it has to say: a pasted paper result of 10,000
// characters and a sheet of sixty 99s leave it within the screen.
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QtTest>

#include "fake_platform.h"
#include "sheets.h"
#include "window/form.h"
#include "window/qt/check_panel.h"
#include "window/qt/main_window.h"

class PanelSizeTest : public QObject {
    Q_OBJECT

private slots:
    void longTextsNeverGrowThePanelPastTheScreen();
};

void PanelSizeTest::longTextsNeverGrowThePanelPastTheScreen() {
    velmo::test::FakePlatform platform;
    velmo::qt::MainWindow window(&platform);
    QVERIFY(window.Load());
    window.show();
    velmo::qt::CheckPanel& panel = window.checkPanel();
    panel.ShowBeside();
    const QSize screen = panel.screen()->availableGeometry().size();
    const auto within = [&] {
        QCoreApplication::processEvents();
        return panel.frameGeometry().width() <= screen.width() &&
               panel.frameGeometry().height() <= screen.height() && panel.width() <= 800;
    };
    const QSize before = panel.size();

    auto* paper = panel.findChild<QLineEdit*>(QStringLiteral("paperResult"));
    paper->setText(QString(10000, QLatin1Char('7')));
    emit paper->editingFinished();
    auto* error = panel.findChild<QLabel*>(QStringLiteral("resultError"));
    QVERIFY(error->isVisible());
    QVERIFY(error->text().size() < 200);
    QVERIFY(within());

    velmo::test::SheetTexts sixty;
    sixty.fill(QStringLiteral("99").toStdString());
    velmo::test::WriteSheet(window.form().Ref(), sixty);
    window.form().Verify_Click();
    panel.Refresh();
    // Judged with the search's word shown, which comes from another thread.
    QVERIFY(QTest::qWaitFor([&] { return !panel.Searching(); }, 20000));
    QVERIFY(within());
    // The findings scroll in their own area rather than stretch the panel.
    auto* findings = panel.findChild<QScrollArea*>(QStringLiteral("findings"));
    QVERIFY(findings != nullptr);
    QVERIFY(findings->widget()->sizeHint().height() > findings->viewport()->height());
    QCOMPARE(panel.size(), before);
}

QTEST_MAIN(PanelSizeTest)
#include "panel_size_test.moc"
