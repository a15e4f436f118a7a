/*
 * Drives the real save dialog with scripted user actions and checks the answer it returns. A test
 * passes Run a list of steps; while the dialog blocks, a timer hands them one by one to whichever
 * modal widget is active. Run leaves its outcome in two members, which VerifyScriptRan checks
 * afterwards. The test functions run in the order they are declared, and that order matters: the
 * dialog remembers the folder of the last save, so the two tests that expect no earlier save come
 * first. main points the environment at a temporary home before the application object exists.
 */
#include "window/qt/save_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "files/file_name.h"
#include "files/save_formats.h"

namespace {

using velmo::SaveDialogAnswer;

// One thing the user does on the dialog, or on a box it opens.
struct Step {
    // Asked again on each tick until it says yes, so a step meant for a box waits for that box to
    // open.
    std::function<bool(QWidget*)> ready;  // the active modal widget is the one to act on
    std::function<void(QWidget*)> act;
};

// Gives null for any other kind of widget, which lets OnDialog use it both as the test and as the
// cast.
QFileDialog* AsDialog(QWidget* w) { return qobject_cast<QFileDialog*>(w); }
// The object names used in these lookups are those of Qt's own widget dialog. A native dialog has
// no such children, and the lookups would give null.
QLineEdit* NameEdit(QWidget* w) { return w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
QComboBox* TypeCombo(QWidget* w) {
    return w->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}

// The action is copied into the step, which outlives this call. A message box on top of the file
// dialog is not a QFileDialog, so the step waits until that box has gone.
Step OnDialog(std::function<void(QFileDialog*)> act) {
    return {[](QWidget* w) { return AsDialog(w) != nullptr; },
            [act](QWidget* w) { act(AsDialog(w)); }};
}

// Types a name over the proposal, as the user would.
void TypeName(QFileDialog* dialog, const QString& name) {
    QLineEdit* edit = NameEdit(dialog);
    edit->selectAll();
    // Real key events go through the line edit's editing signals, as a user's typing does; setText
    // would not emit textEdited. Deleting the selection first makes the typed name stand alone.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, name);
}

// When the dialog asks about replacing a file, this click does not return until the question is
// answered, because the box runs its own event loop inside it.
void ClickSave(QFileDialog* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Save)->click();
}

// The box asking whether to replace a file; `answer` is the button the user clicks.
Step OnReplaceQuestion(QString& text, QMessageBox::StandardButton answer) {
    // The text is captured by reference, so the caller's string must live until Run returns. It is
    // read before the click, which closes the box.
    return {[](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
            [&text, answer](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                text = box->text();
                box->button(answer)->click();
            }};
}

class SaveDialogTest : public QObject {
    Q_OBJECT

public:
    explicit SaveDialogTest(QString home) : home_(std::move(home)) {}

private:
    // Runs the dialog with the Save as filter while the steps act on it in turn. A script that
    // stalls closes the dialog, so a fault fails the test instead of hanging it.
    SaveDialogAnswer Run(const QString& proposed, std::vector<Step> steps) {
        // Index of the next step to hand out. A step counts as taken once it is scheduled, not
        // when it has finished.
        std::size_t next = 0;
        bool stalled = false;
        bool pending = false;
        QElapsedTimer clock;
        clock.start();
        QTimer timer;
        timer.setInterval(10);
        // The lambda refers to locals of Run. That holds because the timer is a local too and is
        // stopped before Run returns.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* active = QApplication::activeModalWidget();
            if (active == nullptr) return;
            // The limit of 30,000 ms covers the whole script, not one step. Each tick past it
            // rejects the topmost dialog, so a stuck question box goes first and the file dialog
            // under it on a later tick.
            if (clock.elapsed() > 30'000) {
                stalled = true;
                if (auto* d = qobject_cast<QDialog*>(active)) d->reject();
                return;
            }
            if (pending || next >= steps.size() || !steps[next].ready(active)) return;
            // The step runs from a timer of its own: it may open a box that blocks inside it,
            // and this timer, which must act on that box, is not run again while it is busy.
            pending = true;
            // The widget is also the timer's context: if it is destroyed first, the step is
            // dropped, pending stays true and the time limit ends the script.
            QTimer::singleShot(0, active, [&, act = steps[next++].act, active] {
                // Cleared before the action, not after it. A click on Save may block inside the
                // replace question, and the polling timer has to be free to hand the next step to
                // that box; otherwise both would wait until the time limit.
                pending = false;
                act(active);
            });
        });
        timer.start();
        // Blocks until the dialog closes; the timer works from the dialog's own event loop.
        const SaveDialogAnswer answer =
            velmo::qt::RunSaveDialog(nullptr, velmo::kSaveFilter, proposed.toStdString());
        timer.stop();
        // Zero for a script that was used up. If the dialog closed after two of four steps, this
        // is 2.
        stepsLeft_ = steps.size() - next;
        stalled_ = stalled;
        return answer;
    }

    QString Documents() const { return home_ + QStringLiteral("/Documents"); }

    // Call it after each Run, since the next one overwrites both members. A failing QVERIFY in
    // here returns from this helper alone: the failure is recorded, but the calling test carries
    // on.
    void VerifyScriptRan() {
        QVERIFY(!stalled_);
        QCOMPARE(stepsLeft_, std::size_t{0});
    }

    QString home_;
    std::size_t stepsLeft_ = 0;
    bool stalled_ = false;

private slots:
    // Runs before any save of this run, which would make the dialog open where that save went.
    void withoutAHomeItOpensInTheWorkingFolder() {
        const QByteArray home = qgetenv("HOME");
        qunsetenv("HOME");
        QTemporaryDir working;
        QVERIFY(working.isValid());
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(working.path()));
        QString directory;
        Run(QStringLiteral("x"), {OnDialog([&](QFileDialog* d) {
                // Rejecting keeps this run from leaving a remembered folder behind for the next
                // test.
                directory = d->directory().absolutePath();
                d->reject();
            })});
        // Folder and HOME are put back before the checks, because a failing check returns at once
        // and the later tests need both.
        QDir::setCurrent(before);
        qputenv("HOME", home);
        VerifyScriptRan();
        // The temporary path may lead through a symbolic link, while the current directory is
        // reported resolved, so the expected path is resolved too.
        QCOMPARE(directory, QFileInfo(working.path()).canonicalFilePath());
    }

    // Runs first of those that save: no save has been made yet in this run.
    void opensInDocumentsWithTheProposalAndTheTextType() {
        QString directory, shown, type, title;
        QStringList filters;
        // Starts at the value that fails, so a step that did not run cannot pass the check.
        bool native = true;
        const SaveDialogAnswer answer =
            Run(QStringLiteral("Open - Black Player (2) - White Player (2)"),
                {OnDialog([&](QFileDialog* d) {
                    directory = d->directory().absolutePath();
                    shown = NameEdit(d)->text();
                    filters = d->nameFilters();
                    type = d->selectedNameFilter();
                    native = !d->testOption(QFileDialog::DontUseNativeDialog);
                    title = d->windowTitle();
                    ClickSave(d);
                })});
        VerifyScriptRan();
        QCOMPARE(directory, Documents());
        QCOMPARE(shown, QStringLiteral("Open - Black Player (2) - White Player (2).txt"));
        // Both types use *.txt, so the extension cannot tell them apart: the index has to come
        // from the type selected.
        QCOMPARE(filters,
                 QStringList({QStringLiteral("Text (*.txt)"), QStringLiteral("Isaac (*.txt)")}));
        QCOMPARE(type, QStringLiteral("Text (*.txt)"));
        QVERIFY(!native);
        QVERIFY(answer.accepted);
        QCOMPARE(QString::fromStdString(answer.fileName),
                 Documents() + QStringLiteral("/Open - Black Player (2) - White Player (2).txt"));
        // Types count from 1; 0 is what a cancelled dialog reports.
        QCOMPARE(answer.filterIndex, 1);
        // The dialog only chooses the file.
        QVERIFY(QDir(Documents()).isEmpty());
    }

    void theSecondTypeIsIndexTwo() {
        const SaveDialogAnswer answer = Run(QStringLiteral("game"), {OnDialog([](QFileDialog* d) {
                                                QTest::keyClick(TypeCombo(d), Qt::Key_Down);
                                                ClickSave(d);
                                            })});
        VerifyScriptRan();
        QVERIFY(answer.accepted);
        QCOMPARE(answer.filterIndex, 2);
    }

    void theTxtSuffix_data() {
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("typed");  // empty: the proposal is kept
        QTest::addColumn<QString>("saved");
        // Taken as a file name, this proposal has a suffix already: everything after the last dot,
        // " Lee (31)". The .txt must be added all the same.
        QTest::newRow("proposal with dots of its own") << "Rd. 3 - J. Smith (33) - K. Lee (31)"
                                                       << ""
                                                       << "Rd. 3 - J. Smith (33) - K. Lee (31).txt";
        QTest::newRow("proposal already ending in .txt") << "game.txt"
                                                         << ""
                                                         << "game.txt";
        QTest::newRow("typed without an extension") << "x"
                                                    << "final"
                                                    << "final.txt";
        // Unlike the dots in a proposal, an extension the user types is respected: final.log does
        // not become final.log.txt.
        QTest::newRow("typed with an extension of its own") << "x"
                                                            << "final.log"
                                                            << "final.log";
        QTest::newRow("typed with .txt") << "x"
                                         << "final.txt"
                                         << "final.txt";
    }

    void theTxtSuffix() {
        QFETCH(QString, proposed);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        const SaveDialogAnswer answer = Run(proposed, {OnDialog([&](QFileDialog* d) {
                                                if (!typed.isEmpty()) TypeName(d, typed);
                                                ClickSave(d);
                                            })});
        VerifyScriptRan();
        QVERIFY(answer.accepted);
        QCOMPARE(QString::fromStdString(answer.fileName), Documents() + u'/' + saved);
    }

    void replacingAFileAsksFirst() {
        const QString existing = Documents() + QStringLiteral("/kept.txt");
        {
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Read back at the end, to show that answering Yes neither empties nor removes the
            // file.
            file.write("F5D6\r\n");
        }
        QString firstQuestion, secondQuestion;
        bool stillOpenAfterNo = false;
        const SaveDialogAnswer answer =
            Run(QStringLiteral("x"),
                {OnDialog([](QFileDialog* d) {
                     // Typed without its extension, yet the question must name kept.txt: the
                     // suffix has to be added before the dialog looks for an existing file.
                     TypeName(d, QStringLiteral("kept"));
                     ClickSave(d);
                 }),
                 OnReplaceQuestion(firstQuestion, QMessageBox::No), OnDialog([&](QFileDialog* d) {
                     // No closes just the question, so the same dialog becomes active again and
                     // Save can be clicked a second time.
                     stillOpenAfterNo = d->isVisible();
                     ClickSave(d);
                 }),
                 OnReplaceQuestion(secondQuestion, QMessageBox::Yes)});
        VerifyScriptRan();
        QVERIFY(firstQuestion.contains(QStringLiteral("kept.txt already exists")));
        QVERIFY(stillOpenAfterNo);
        QVERIFY(!secondQuestion.isEmpty());
        QVERIFY(answer.accepted);
        QCOMPARE(QString::fromStdString(answer.fileName), existing);
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("F5D6\r\n"));
        QFile::remove(existing);
    }

    void aCancelledDialogReportsNoChoice() {
        const SaveDialogAnswer answer =
            Run(QStringLiteral("game"), {OnDialog([](QFileDialog* d) {
                    // Picks the second type before cancelling, so the index of 0 expected below
                    // shows that a cancelled choice is not passed on.
                    QTest::keyClick(TypeCombo(d), Qt::Key_Down);
                    auto* buttons = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                    buttons->button(QDialogButtonBox::Cancel)->click();
                })});
        VerifyScriptRan();
        QVERIFY(!answer.accepted);
        QCOMPARE(answer.filterIndex, 0);
        QVERIFY(answer.fileName.empty());
    }

    void opensWhereTheLastSaveWent() {
        const QString elsewhere = home_ + QStringLiteral("/games");
        QVERIFY(QDir().mkpath(elsewhere));
        Run(QStringLiteral("x"), {OnDialog([&](QFileDialog* d) {
                // Typing a full path chooses a folder other than the current one. Accepting the
                // dialog is enough for it to be remembered; no file is written here.
                TypeName(d, elsewhere + QStringLiteral("/round1"));
                ClickSave(d);
            })});
        VerifyScriptRan();
        QString directory;
        Run(QStringLiteral("x"), {OnDialog([&](QFileDialog* d) {
                directory = d->directory().absolutePath();
                d->reject();
            })});
        VerifyScriptRan();
        QCOMPARE(directory, elsewhere);
    }

    // The name Save as proposes for 10,000 characters in the Black box: Return saves it.
    void aVeryLongNameIsProposedShortEnoughToSave() {
        // The accented letter takes two bytes in UTF-8, so lengths in characters and in bytes
        // differ for the full name.
        const std::string proposed = velmo::ProposedFileName(
            "Open", std::string(10000, 'B') + "\u00e9", "White Player", velmo::DiscCount{33, 31});
        bool saveEnabled = false;
        const SaveDialogAnswer answer =
            Run(QString::fromStdString(proposed), {OnDialog([&](QFileDialog* d) {
                    auto* buttons = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                    saveEnabled = buttons->button(QDialogButtonBox::Save)->isEnabled();
                    QTest::keyClick(NameEdit(d), Qt::Key_Return);
                })});
        VerifyScriptRan();
        QVERIFY(saveEnabled);
        QVERIFY(answer.accepted);
        const QString saved = QFileInfo(QString::fromStdString(answer.fileName)).fileName();
        QCOMPARE(saved, QString::fromStdString(proposed) + QStringLiteral(".txt"));
        // The limit is counted in bytes, as file systems commonly count it: 251 for the proposal
        // and 4 for ".txt". The ending checked next takes 29 of them, leaving 226 for what stands
        // before it.
        QCOMPARE(QFile::encodeName(saved).size(), qsizetype{255});
        QVERIFY(saved.endsWith(QStringLiteral(" (33) - White Player (31).txt")));
        // The name can be created as it is.
        QFile file(QString::fromStdString(answer.fileName));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        file.close();
        QVERIFY(file.remove());
    }

    void aVanishedFolderFallsBackToDocuments() {
        const QString gone = home_ + QStringLiteral("/gone");
        QVERIFY(QDir().mkpath(gone));
        Run(QStringLiteral("x"), {OnDialog([&](QFileDialog* d) {
                TypeName(d, gone + QStringLiteral("/game"));
                ClickSave(d);
            })});
        VerifyScriptRan();
        // Removed after the dialog has remembered it, so the next run meets a remembered path that
        // no longer exists.
        QVERIFY(QDir(gone).removeRecursively());
        QString directory;
        Run(QStringLiteral("x"), {OnDialog([&](QFileDialog* d) {
                directory = d->directory().absolutePath();
                d->reject();
            })});
        VerifyScriptRan();
        QCOMPARE(directory, Documents());
    }
};

}  // namespace

int main(int argc, char** argv) {
    // A home of its own, so the dialog never looks at the real user's folders.
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    // Qt expects the runtime directory to be open to its owner alone and complains about other
    // permissions.
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.path().toUtf8());
    // The desktop's user-dirs file is looked up here and can move Documents elsewhere. With an
    // empty configuration folder, Documents falls back to the one made under the temporary home.
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/runtime")).toUtf8());
    QApplication app(argc, argv);
    SaveDialogTest test(home.path());
    return QTest::qExec(&test, argc, argv);
}

#include "save_dialog_test.moc"
